// The real setupconf.exe, the medium author's tool, run as a child process: the demo medium
// validates clean; one damaged copy of it with a fault of every kind planted gets every fault
// reported at its place; faults of the package itself; the package made by pack and read back
// by unpack and by the program's configuration reader; usage errors.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>

#include "TempFolder.h"
#include "ZipBuilder.h"
#include "config/ConfigController.h"
#include "util/Processes.h"
#include "util/Text.h"

namespace {

// Encodes to code page 1251 (windows-1251), the encoding in which these tests put params.xml into
// packages.
std::string Ansi1251(const std::wstring& text) { return EncodeText(text, 1251); }

// Tests that change the medium first copy this folder into their own temporary folder.
std::wstring DemoMedium() { return TestBinDir() + L"\\demo-medium"; }

// The demo's params.xml as its source keeps it (UTF-8).
std::wstring DemoParams() { return DecodeText(ReadBytes(TestSourceDir() + L"\\demo\\params.xml"), CP_UTF8); }

// Replaces only the first occurrence; when the text is absent, the test records a failure and gets
// the text back unchanged, so the later plants still run.
std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
    const size_t found = text.find(from);
    EXPECT_NE(found, std::wstring::npos) << "the demo's params.xml has no " << EncodeText(from, CP_UTF8);
    if (found != std::wstring::npos) text.replace(found, from.size(), to);
    return text;
}

// A package with the single entry params.xml holding the given bytes under the given password, the
// form setup.conf has here.
void WritePackage(const std::wstring& path, const std::string& params, const std::string& password) {
    TZipBuilder().Add({.Name = "params.xml", .Content = params, .Password = password}).Save(path);
}

// Both passwords are the program's own constants, turned into the 1251 bytes the archive is given.
std::string PackagePassword() { return Ansi1251(NORVIK_CONF_PASSWORD); }
std::string SchemePassword() { return Ansi1251(NORVIK_SCHEME_PACKAGE_PASSWORD); }

struct TToolRun {
    int ExitCode = -1;
    std::vector<std::wstring> Lines;
    std::wstring Output;
};

// Runs setupconf.exe with the arguments, reads its output as UTF-8 and splits it at CRLF into
// Lines without empty ones: "a\r\n\r\nb\r\n" gives {"a", "b"}.
TToolRun RunTool(const std::wstring& arguments) {
    const TCapturedRun run =
        RunProcessCaptured(L"\"" + TestBinDir() + L"\\setupconf.exe\" " + arguments, {}, {}, CP_UTF8);
    TToolRun result{run.ExitCode, {}, run.Output};
    for (size_t start = 0; start < run.Output.size();) {
        // When no CRLF is left, find gives npos and min clamps it to the size, so the last piece
        // runs to the end; start then passes the size and the loop stops.
        const size_t end = std::min(run.Output.find(L"\r\n", start), run.Output.size());
        if (end > start) result.Lines.push_back(run.Output.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

// Quoting keeps a path with spaces as one argument.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// The lines that report a problem: "place: message", all but the closing count.
std::vector<std::wstring> ProblemLines(const TToolRun& run) {
    std::vector<std::wstring> lines;
    for (const std::wstring& line : run.Lines)
        if (!line.starts_with(L"Знайдено проблем:")) lines.push_back(line);
    return lines;
}

// Each test gets its own temporary folder; the medium copy lives in its "medium" subfolder.
class SetupConfTest : public testing::Test {
protected:
    std::wstring Medium() const { return FTemp / L"medium"; }
    std::wstring MediumFile(const std::wstring& relative) const { return Medium() + L"\\" + relative; }

    void CopyDemoMedium() { ASSERT_TRUE(CopyFolder(DemoMedium(), Medium())); }

    TTempFolder FTemp;
};

// The clean demo gives exit code 0 and a single line, the summary saying no problem was found.
TEST_F(SetupConfTest, TheDemoMediumValidatesClean) {
    const TToolRun run = RunTool(L"validate " + Quoted(DemoMedium()));
    EXPECT_EQ(run.ExitCode, 0) << EncodeText(run.Output, CP_UTF8);
    ASSERT_EQ(run.Lines.size(), 1u) << EncodeText(run.Output, CP_UTF8);
    EXPECT_TRUE(run.Lines[0].ends_with(L"перевірено: проблем не знайдено.")) << EncodeText(run.Output, CP_UTF8);
}

// Every kind of fault at once in one copy of the demo medium: each is reported, at its place.
TEST_F(SetupConfTest, ReportsEveryFaultOfADamagedMediumAtItsPlace) {
    CopyDemoMedium();
    std::wstring params = DemoParams();
    // Fault 1: the dispatcher's IsNeedFirewallRegistration gets a value that is neither False nor
    // True, which is reported on Arm1Props.
    params = Replaced(params, L"ProgrammName=\"dispatcher.exe\"\n               AdditionalUninstallFiles=\"dispatcher.ini\" IsNeedFirewallRegistration=\"True\"",
                      L"ProgrammName=\"dispatcher.exe\"\n               AdditionalUninstallFiles=\"dispatcher.ini\" IsNeedFirewallRegistration=\"Так\"");
    // The operator's element loses IsNeedFirewallRegistration altogether, so the value is reported
    // as not given.
    params = Replaced(params, L"ProgrammName=\"operator.exe\"\n               IsNeedFirewallRegistration=\"False\"",
                      L"ProgrammName=\"operator.exe\"");
    // The node now also names TArm9Props, a class with no element, and TVideo1, which the tree's
    // fourth node already names.
    params = Replaced(params, L"Components=\"TArm3Props\"", L"Components=\"TArm3Props, TArm9Props, TVideo1\"");
    // A second Video1 element, reported as repeated at Video1[2].
    params = Replaced(params, L"</InstallComponents>", L"  <Video1 OperationTypeCaption=\"Друге відео\"/>\n  </InstallComponents>");
    // Operation types the tool does not accept.
    params = Replaced(params, L"Operations=\"\"", L"Operations=\"otFirstARM otTenthARM\"");
    // A HelpContext that is not an integer.
    params = Replaced(params, L"HelpContext=\"10\"", L"HelpContext=\"десять\"");
    // Arm3Props takes the registry key operator, which Arm2Props already has.
    params = Replaced(params, L"RegistryKey=\"Admin\"", L"RegistryKey=\"operator\"");
    // Removing wpResult leaves WizardPageParams without one of its pages.
    params = Replaced(params, L"<wpResult CaptionBold=\"Завершення\" Caption=\"Роботу майстра завершено\" HelpContext=\"140\"/>", L"");
    // The damaged text goes back into setup.conf in 1251 under the right password, so only its
    // content is at fault.
    WritePackage(MediumFile(L"setup.conf"), Ansi1251(params), PackagePassword());

    // Archive faults: admin.zip is deleted, videoview.exe is stored with the CRC 1, which does not
    // match its 3000 bytes beside a sound entry, and the Oracle client file is plain text.
    DeleteFileW(MediumFile(L"files\\arm\\admin.zip").c_str());
    TZipBuilder()
        .Add({.Name = "videoview.exe", .Content = std::string(3000, 'v'), .Crc = 1})
        .Add({.Name = "doc/readme.txt", .Content = "readme"})
        .Save(MediumFile(L"files\\arm\\videoview.zip"));
    WriteBytes(MediumFile(L"files\\oracle\\instantclient_10_2.zip"), "not an archive at all");
    // Scheme packages: norvik_main is under a wrong password; norvik_arch is under the right one,
    // and its SchemeParams.ini has Order "first", IsSysExec "True" and a script, missing.sql, that
    // is not stored; all three are reported at the package.
    TZipBuilder()
        .Add({.Name = "SchemeParams.ini", .Content = "[SCHEME_INFO]\r\nLogin=NORVIK_MAIN\r\n", .Password = "wrong"})
        .Save(MediumFile(L"Files\\scheme\\norvik_main.spz"));
    TZipBuilder()
        .Add({.Name = "SchemeParams.ini",
              .Content = "[SCHEME_INFO]\r\nLogin=NORVIK_ARCH\r\n[OWNER]\r\nOrder=first\r\nFileName=create_owner.sql\r\n"
                         "IsSysExec=True\r\n[OBJECTS]\r\nOrder=2\r\nFileName=missing.sql\r\n",
              .Password = SchemePassword()})
        .Add({.Name = "create_owner.sql", .Content = "create user NORVIK_ARCH identified by x;", .Password = SchemePassword()})
        .Save(MediumFile(L"Files\\scheme\\norvik_arch.spz"));
    // Removed files the medium needs: a database template, the licence, the help file, an outside
    // product's install.cmd and an answer file of the server.
    DeleteFileW(MediumFile(L"files\\templates\\norvik_large.dbt").c_str());
    DeleteFileW(MediumFile(L"files\\licence\\licence.rtf").c_str());
    DeleteFileW(MediumFile(L"setup.chm").c_str());
    DeleteFileW(MediumFile(L"files\\ThirdProducts\\codecs\\install.cmd").c_str());
    DeleteFileW(MediumFile(L"files\\responce\\server_uninst.iss").c_str());

    // Found problems give exit code 1.
    const TToolRun run = RunTool(L"validate " + Quoted(Medium()));
    const std::string output = EncodeText(run.Output, CP_UTF8);
    EXPECT_EQ(run.ExitCode, 1) << output;

    // Each place inside params.xml opens with this prefix; places in other files are paths
    // relative to the medium, in the letter case the tool writes.
    const std::wstring params_ = L"setup.conf › params.xml /NorvikSetup";
    // For each fault: a name for the failure message, the exact place that must open its line and
    // a part of the message that must follow.
    const struct {
        const char* Fault;
        std::wstring Place;
        std::wstring Message;
    } faults[] = {
        {"unknown Boolean value", params_ + L"/InstallComponents/Arm1Props [IsNeedFirewallRegistration]",
         L"значення \"Так\" неприпустиме; потрібне одне зі значень False, True."},
        {"missing required property", params_ + L"/InstallComponents/Arm2Props [IsNeedFirewallRegistration]",
         L"значення не задано"},
        {"unknown element class", params_ + L"/GUI/ComponentTree/Node[2]/Node[2] [Components]",
         L"невідомий клас елемента TArm9Props."},
        {"unknown operation type", params_ + L"/InstallScriptProps [Operations]", L"значення \"otFirstARM otTenthARM\""},
        {"integer of the wrong type", params_ + L"/GUI/WizardPageParams/wpWelcome [HelpContext]", L"потрібне ціле число."},
        {"class named in two tree nodes", params_ + L"/GUI/ComponentTree/Node[4] [Components]",
         L"клас TVideo1 уже названо у вузлі /NorvikSetup/GUI/ComponentTree/Node[2]/Node[2]"},
        {"element given twice", params_ + L"/InstallComponents/Video1[2]", L"елемент Video1 повторюється"},
        {"duplicated registry key", params_ + L"/InstallComponents/Arm3Props [RegistryKey]",
         L"уже має /NorvikSetup/InstallComponents/Arm2Props"},
        {"missing page element", params_ + L"/GUI/WizardPageParams", L"немає елемента wpResult."},
        {"missing archive", L"files\\arm\\admin.zip", L"немає файлу"},
        {"archive entry with a bad CRC", L"files\\arm\\videoview.zip › videoview.exe", L"CRC"},
        {"archive that is no ZIP", L"files\\oracle\\instantclient_10_2.zip", L"не є ZIP-архівом"},
        {"scheme package with a wrong password", L"Files\\scheme\\norvik_main.spz", L"невірний пароль"},
        {"SchemeParams.ini naming a missing script", L"Files\\scheme\\norvik_arch.spz", L"немає файлу \"missing.sql\""},
        {"Order that is no number", L"Files\\scheme\\norvik_arch.spz", L"значення Order \"first\" не є цілим числом"},
        {"IsSysExec that is no number", L"Files\\scheme\\norvik_arch.spz", L"значення IsSysExec \"True\" не є числом"},
        {"missing template", L"files\\templates\\norvik_large.dbt", L"шаблон бази даних"},
        {"missing licence", L"files\\licence\\licence.rtf", L"ліцензійна угода"},
        {"missing help file", L"setup.chm", L"файл довідки"},
        {"missing outside product", L"Files\\ThirdProducts\\codecs\\install.cmd", L"сторонній продукт"},
        {"missing answer file of the server", L"Files\\responce\\server_uninst.iss", L"немає файлу"},
    };
    const std::vector<std::wstring> lines = ProblemLines(run);
    // A fault counts as reported when a line starts with its place and ": " and contains its
    // message part; several faults may share a place, as the three of norvik_arch.spz do.
    for (const auto& fault : faults) {
        const bool reported = std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
            return line.starts_with(fault.Place + L": ") && line.find(fault.Message) != std::wstring::npos;
        });
        EXPECT_TRUE(reported) << fault.Fault << " not reported in:\n" << output;
    }
    // Nothing but the planted faults, and the count says so.
    EXPECT_EQ(lines.size(), std::size(faults)) << output;
    // The closing line gives the count of problem lines, here 21.
    EXPECT_EQ(run.Lines.back(), L"Знайдено проблем: " + std::to_wstring(lines.size()) + L".");
}

// A package that the program cannot read at all: the one problem is the package's.
TEST_F(SetupConfTest, ReportsAPackageThatCannotBeRead) {
    // The demo's params in 1251, the bytes a valid package holds.
    const std::string params = Ansi1251(DemoParams());
    // Each case plants one package the program cannot read; Place is where the single problem must
    // be reported.
    const struct {
        const char* Fault;
        std::function<void(const std::wstring& package)> Plant;
        std::wstring Place, Message;
    } cases[] = {
        {"wrong package password", [&](const std::wstring& p) { WritePackage(p, params, "wrong"); }, L"setup.conf",
         L"невірний пароль"},
        {"no params.xml", [&](const std::wstring& p) { TZipBuilder().Add({.Name = "other.xml", .Content = params}).Save(p); },
         L"setup.conf", L"не містить файлу params.xml"},
        {"params.xml not well-formed",
         [&](const std::wstring& p) { WritePackage(p, params.substr(0, params.size() / 2), PackagePassword()); },
         L"setup.conf › params.xml", L"There is a fail on XML document parse"},
        {"no package", [](const std::wstring& p) { DeleteFileW(p.c_str()); }, L"setup.conf", L"ZIP-архів"},
    };
    // One copy serves every case: each plant writes or removes setup.conf afresh, and the rest of
    // the medium stays valid, so only the package can be at fault.
    CopyDemoMedium();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fault);
        c.Plant(MediumFile(L"setup.conf"));
        const TToolRun run = RunTool(L"validate " + Quoted(Medium()));
        const std::vector<std::wstring> lines = ProblemLines(run);
        EXPECT_EQ(run.ExitCode, 1);
        // Exactly one problem line: nothing inside an unreadable package is reported; an ASSERT
        // failure here ends the whole test, not just this case.
        ASSERT_EQ(lines.size(), 1u) << EncodeText(run.Output, CP_UTF8);
        EXPECT_TRUE(lines[0].starts_with(c.Place + L": ")) << EncodeText(run.Output, CP_UTF8);
        EXPECT_NE(lines[0].find(c.Message), std::wstring::npos) << EncodeText(run.Output, CP_UTF8);
    }
}

// pack stores windows-1251 whatever the input's encoding, unpack gives the stored bytes back, and
// the program's reader reads the package.
TEST_F(SetupConfTest, PacksParamsInWindows1251ThatTheProgramReads) {
    const std::wstring demo = DemoParams();
    // The same text, but declaring UTF-8; its expected stored form is the demo in 1251,
    // declaration included, so pack must write the windows-1251 declaration back.
    const std::wstring utf8Declared = Replaced(demo, L"encoding=\"windows-1251\"", L"encoding=\"UTF-8\"");
    // Bytes given to pack and the bytes unpack must return; the third input has bytes 0xC0 0xC1
    // that never occur in valid UTF-8, so it can only be read as windows-1251 and must be stored
    // unchanged.
    const struct {
        const char* Input;
        std::string Bytes;
        std::string Stored;
    } cases[] = {
        {"UTF-8 under a declaration of windows-1251 (the demo's)", EncodeText(demo, CP_UTF8), Ansi1251(demo)},
        // The declaration then names the stored encoding.
        {"UTF-8 with its byte-order mark and declared", "\xEF\xBB\xBF" + EncodeText(utf8Declared, CP_UTF8), Ansi1251(demo)},
        {"windows-1251, kept byte for byte", Ansi1251(demo) + "<!-- \xC0\xC1 -->", Ansi1251(demo) + "<!-- \xC0\xC1 -->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        // Every case overwrites params.xml and setup.conf in FTemp, so the cases share the same
        // files in turn.
        WriteBytes(FTemp / L"params.xml", c.Bytes);
        const TToolRun pack = RunTool(L"pack " + Quoted(FTemp / L"params.xml") + L" " + Quoted(FTemp / L"setup.conf"));
        ASSERT_EQ(pack.ExitCode, 0) << EncodeText(pack.Output, CP_UTF8);

        const TToolRun unpack = RunTool(L"unpack " + Quoted(FTemp / L"setup.conf") + L" " + Quoted(FTemp / L"back.xml"));
        ASSERT_EQ(unpack.ExitCode, 0) << EncodeText(unpack.Output, CP_UTF8);
        // Byte for byte: unpack returns what pack stored, not the input.
        EXPECT_EQ(ReadBytes(FTemp / L"back.xml"), c.Stored);

        // The program's reader opens the package itself; the version and the title come from the
        // demo's content.
        const TConfigController program(FTemp / L"setup.conf");
        EXPECT_EQ(program.GetConfigVersion(), L"2026.12-demo");
        EXPECT_EQ(program.GetConfigNodes().GetGUINode().SelectSingleNode(L"InterfaceProps").Attribute(L"InstallerTitle"),
                  L"Встановлення комплексу НОРВІК");
    }
}

TEST_F(SetupConfTest, RefusesWhatItCannotPackOrUnpack) {
    // Each input must make pack fail with exit code 1 and the given message; the mark ✓ sits on
    // the third line of its input, which the message names.
    const struct {
        const char* Case;
        std::string Params;
        std::wstring Message;
    } cases[] = {
        {"a character windows-1251 lacks", EncodeText(L"<?xml version=\"1.0\"?>\n<R>\n<A T=\"✓\"/></R>", CP_UTF8),
         L"(рядок 3) неможливо записати в кодуванні windows-1251"},
        {"declared UTF-8, not UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R T=\"\xC0\xC1\"/>", L"не є правильним UTF-8"},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"KOI8-U\"?><R/>", L"Кодування документа \"KOI8-U\""},
        {"not well-formed", "<?xml version=\"1.0\"?><R><A></R>", L"не є правильним XML-документом"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        WriteBytes(FTemp / L"params.xml", c.Params);
        const TToolRun run = RunTool(L"pack " + Quoted(FTemp / L"params.xml") + L" " + Quoted(FTemp / L"setup.conf"));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Output.find(c.Message), std::wstring::npos) << EncodeText(run.Output, CP_UTF8);
        // A refused pack writes no package; since no case succeeds, the file is absent before each
        // case too.
        EXPECT_EQ(GetFileAttributesW((FTemp / L"setup.conf").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // unpack of a package that does not exist and validate of a folder that does not exist also
    // end with exit code 1.
    const TToolRun unpack = RunTool(L"unpack " + Quoted(FTemp / L"absent.conf") + L" " + Quoted(FTemp / L"p.xml"));
    EXPECT_EQ(unpack.ExitCode, 1);
    EXPECT_NE(unpack.Output.find(L"Не вдалося відкрити ZIP-архів"), std::wstring::npos) << EncodeText(unpack.Output, CP_UTF8);
    const TToolRun validate = RunTool(L"validate " + Quoted(FTemp / L"absent"));
    EXPECT_EQ(validate.ExitCode, 1);
    EXPECT_NE(validate.Output.find(L"не знайдено"), std::wstring::npos) << EncodeText(validate.Output, CP_UTF8);
}

TEST_F(SetupConfTest, TellsItsUsageOnWrongArguments) {
    // Usage errors end with exit code 2, apart from the 1 of found problems: no command, validate
    // without a folder, pack with one path, unpack with three, and an unknown command.
    for (const wchar_t* arguments : {L"", L"validate", L"pack only-one.xml", L"unpack a b c", L"check medium"}) {
        SCOPED_TRACE(EncodeText(arguments, CP_UTF8));
        const TToolRun run = RunTool(arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Output.starts_with(L"Використання:")) << EncodeText(run.Output, CP_UTF8);
    }
}

}  // namespace
