// Scheme packages read from real encrypted archives: the items of SchemeParams.ini with the INI
// value syntax (integers, Booleans as integers, line breaks in texts, keys in any letter case,
// sections in file order, a section "dump" in lower case a script), the files unpacked without
// their folders, and the login check.
#include "engines/SchemePackage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "ZipBuilder.h"
#include "engines/SchemeInstall.h"
#include "util/FileSystem.h"
#include "util/Text.h"

using testing::ElementsAre;

namespace {

// The facts of one package item that the test compares; the defaulted == lets ElementsAre match
// whole items field by field.
struct TItemFacts {
    bool IsDump;
    int Order;
    std::wstring FileName, Caption;
    bool IsSysExec;
    bool operator==(const TItemFacts&) const = default;
};

// gtest finds this PrintTo through argument-dependent lookup, so a failed ElementsAre prints each
// item as, for example, "script 1 L"…owner.sql" L"" as SYS" instead of raw bytes.
void PrintTo(const TItemFacts& item, std::ostream* out) {
    *out << (item.IsDump ? "dump " : "script ") << item.Order << " " << testing::PrintToString(item.FileName) << " "
         << testing::PrintToString(item.Caption) << (item.IsSysExec ? " as SYS" : "");
}

// IsDump is true only when the item's dynamic type is TImpDumpItem or derives from it, and
// IsSysExec is read only from a TScriptItem, so any other kind reports false.
TItemFacts Facts(const TAbstractSchemePackageItem& item) {
    const auto* script = dynamic_cast<const TScriptItem*>(&item);
    return {dynamic_cast<const TImpDumpItem*>(&item) != nullptr, item.Order(), item.FileName(), item.Caption(),
            script && script->IsSysExec()};
}

class SchemePackageTest : public testing::Test {
protected:
    // Points TEMP at the test's own folder, so the package unpacks under it, and keeps the earlier
    // value for the destructor to put back.
    SchemePackageTest() {
        wchar_t saved[MAX_PATH] = L"";
        GetEnvironmentVariableW(L"TEMP", saved, MAX_PATH);
        FSavedTemp = saved;
        SetEnvironmentVariableW(L"TEMP", FTemp.Path().c_str());
    }
    // Runs after every test, failed ones included, so later tests see the process's original TEMP.
    ~SchemePackageTest() override { SetEnvironmentVariableW(L"TEMP", FSavedTemp.c_str()); }

    // Declared before FSavedTemp and built first, so FTemp.Path() is ready in the constructor
    // body.
    TTempFolder FTemp;
    std::wstring FSavedTemp;
};

TEST_F(SchemePackageTest, TheItemsAreReadWithTheIniValueSyntaxInFileOrder) {
    // The archive password is converted to bytes in the ANSI code page before it encrypts the
    // entries.
    const std::string password = EncodeText(NORVIK_SCHEME_PACKAGE_PASSWORD, CP_ACP);
    // The expected items below follow from these values: Order=3 stays 3, and #13#10 in Caption
    // becomes CRLF; "order=0x1" (lower-case key, hex) gives 1 with IsSysExec=1 true; "[dump]" in
    // lower case is still a script, and "True" gives false; "12abc" gives order 0 and "yes" false;
    // "0x10" is non-zero and so true. SCHEME_INFO holds the log-on and gives no item.
    const std::string ini =
        "[SCHEME_INFO]\r\nlogin=SCOTT\r\nPassword=tiger\r\n"
        "[tables]\r\nOrder=3\r\nFileName=tables.sql\r\nCaption=Tables#13#10of the scheme\r\n"
        "[owner]\r\norder=0x1\r\nFileName=owner.sql\r\nIsSysExec=1\r\n"
        "[dump]\r\nOrder=2\r\nFileName=grants.sql\r\nIsSysExec=True\r\n"
        "[words]\r\nOrder=12abc\r\nFileName=words.sql\r\nIsSysExec=yes\r\n"
        "[hex]\r\nOrder=-7\r\nFileName=hex.sql\r\nIsSysExec=0x10\r\n";
    TZipBuilder archive;
    // Every entry uses the same password; tables.sql alone sits inside a folder of the archive.
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"SchemeParams.ini", ini},
             {"sql/tables.sql", "create table t (x number);"},
             {"owner.sql", "create user x identified by y;"},
             {"grants.sql", "grant select on t to public;"},
             {"words.sql", "select 2 from dual;"},
             {"hex.sql", "select 1 from dual;"}})
        archive.Add({.Name = name, .Content = content, .Password = password});
    archive.Save(FTemp / L"scheme.spz");

    TSchemePackage package;
    package.LoadPackage(FTemp / L"scheme.spz");
    const std::wstring folder = package.WorkingFolder();
    // The working folder ends in a separator, so the first ExtractFileDir only drops that
    // separator and the second yields its parent, which must be FTemp itself.
    EXPECT_EQ(ExtractFileDir(ExtractFileDir(folder)), FTemp.Path()) << "a folder of its own in the temporary folder";
    // The key "login" is written in lower case in the INI and is still read.
    EXPECT_EQ(package.Info().Login(), L"SCOTT");
    EXPECT_EQ(package.Info().Password(), L"tiger");
    std::vector<TItemFacts> items;
    // Items are gathered by index, so the expectation below checks that they follow the sections'
    // order in the file, not their Order values.
    for (size_t i = 0; i < package.Count(); ++i) items.push_back(Facts(package.Items(i)));
    EXPECT_THAT(items, ElementsAre(TItemFacts{false, 3, folder + L"tables.sql", L"Tables\r\nof the scheme", false},
                                   TItemFacts{false, 1, folder + L"owner.sql", L"", true},
                                   TItemFacts{false, 2, folder + L"grants.sql", L"", false},
                                   TItemFacts{false, 0, folder + L"words.sql", L"", false},
                                   TItemFacts{false, -7, folder + L"hex.sql", L"", true}));
    // In the archive this file was sql/tables.sql, but it lies directly in the working folder.
    EXPECT_TRUE(FileExists(folder + L"tables.sql")) << "unpacked without its folder";
    // grants.sql comes from the third item section, so its index is 2; a name that matches nothing
    // gives -1.
    EXPECT_EQ(package.IndexOf(folder + L"grants.sql"), 2);
    EXPECT_EQ(package.IndexOf(folder + L"GRANTS.sql"), -1) << "file names compare exactly";
}

// Table-driven: the name must start with a letter and may go on with letters, digits, $, # and _,
// up to 30 characters; 31 characters, an empty name, a leading digit or underscore, blanks,
// punctuation, quotes and Cyrillic letters all fail.
TEST(OracleIdentifierTest, OnlyPlainNamesPass) {
    const struct {
        std::wstring Name;
        bool Plain;
    } cases[] = {
        {L"SCOTT", true},
        {L"s$c#o_t9", true},
        {L"A23456789012345678901234567890", true},
        {L"A234567890123456789012345678901", false},
        {L"", false},
        {L"9SCOTT", false},
        {L"_SCOTT", false},
        {L"SCOTT CASCADE", false},
        {L"x; drop user sys", false},
        {L"\"SCOTT\"", false},
        {L"SCOTT/tiger", false},
        {L"СКОТТ", false},
    };
    // Printing the name labels the failing case.
    for (const auto& c : cases) EXPECT_EQ(IsPlainOracleIdentifier(c.Name), c.Plain) << testing::PrintToString(c.Name);
}

}  // namespace
