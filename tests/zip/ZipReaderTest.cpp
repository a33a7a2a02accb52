/*
 * Tests the ZIP reader end to end. Each test builds an archive with TZipBuilder or opens a
 * prepared archive from the test binaries folder. It then opens it with TZipReader and checks
 * entry metadata, extraction to memory and to folders with or without their paths, and the
 * EZipError messages for unsafe names, wrong passwords, damaged data and unreadable files. Helpers
 * at the top make repeatable text and binary content from a seed, list the extracted tree, and
 * read file times, sizes and CRCs to compare against what was stored. Parameterized suites run one
 * test body over tables of cases, and the last two tests cover UnzipFiles, which extracts flat and
 * returns the paths it wrote.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <set>

#include "TempFolder.h"
#include "ZipBuilder.h"
#include "util/Exceptions.h"
#include "zip/ZipReader.h"
#include "zip/ZipCrypto.h"
#include "zip/ZipFormat.h"
#include "util/Text.h"

using testing::HasSubstr;

namespace {

// Builds exactly size bytes by appending words picked by a linear congruential generator, so a
// seed always gives the same text. The size counts bytes, not characters: the two-byte Cyrillic
// word means the final resize can cut a UTF-8 sequence in half. The CR LF in one word makes the
// text look like real line-based files.
std::string Text(std::size_t size, unsigned seed) {
    static const char* const words[] = {"install ", "repair ",     "scheme ", "oracle ",
                                        "folder ",  "archive\r\n", "листок "};
    std::string text;
    while (text.size() < size) text += words[((seed = seed * 1103515245 + 12345) >> 16) % 7];
    text.resize(size);
    return text;
}

// Same generator as Text, but each byte keeps the low 8 bits of state >> 16, giving content that
// barely compresses.
std::string Binary(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

// UTF-8 conversions through the project's own code-page helpers, used to compare archive byte
// names with the wide names the reader reports.
std::wstring Widen(const std::string& utf8) { return DecodeText(utf8, CP_UTF8); }
std::string Utf8(const std::wstring& text) { return EncodeText(text, CP_UTF8); }

// Archive names use "/" as the separator; extracted paths on disk use "\", so expected trees and
// file paths go through this first.
std::wstring WithBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// The message of the EZipError that action throws.
std::wstring ZipErrorOf(const std::function<void()>& action) {
    // Only EZipError is caught; any other exception leaves this helper and fails the test on its
    // own. If nothing is thrown, a non-fatal failure is recorded and an empty message is returned,
    // which then also fails the callers' HasSubstr checks.
    try {
        action();
    } catch (const EZipError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "no EZipError was thrown";
    return {};
}

// Every file and folder below root as relative paths; folders end with "\".
std::set<std::wstring> TreeOf(const std::wstring& root) {
    std::set<std::wstring> tree;
    // relative is either empty or ends with "\", so the search pattern is root\relative* and each
    // name found can be appended to it directly.
    std::function<void(const std::wstring&)> walk = [&](const std::wstring& relative) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((root + L"\\" + relative + L"*").c_str(), &found);
        // A root that does not exist gives an empty set, which is how tests assert that extraction
        // created no folder at all.
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            // Folders are recorded with a trailing "\" and walked recursively, so an implicitly
            // created parent such as "docs\" shows up even if no entry names it.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                tree.insert(relative + name + L"\\");
                walk(relative + name + L"\\");
            } else {
                tree.insert(relative + name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    };
    walk(L"");
    return tree;
}

// The file's modification time as the local DOS date and time an archive stores.
std::pair<WORD, WORD> DosTimeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    FILETIME local;
    // The conversion to local time comes first because DOS date and time in an archive are local
    // and carry no time zone. The result can then be compared directly with the words an entry
    // stores.
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    WORD date = 0, time = 0;
    FileTimeToDosDateTime(&local, &date, &time);
    return {date, time};
}

// Size and CRC-32 of a file, read in pieces so that big files cost no memory.
std::pair<std::uint64_t, std::uint32_t> SizeAndCrcOf(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    // A fixed 1 MiB buffer keeps memory flat however large the file is, which matters for the 50
    // MiB files of the streaming test.
    std::vector<char> buffer(1 << 20);
    std::uint64_t size = 0;
    uLong crc = crc32(0, nullptr, 0);
    // read() turns false on the final short read, but gcount() still holds that last piece. The
    // second condition processes it, and the next pass ends with gcount() of zero.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount()));
        size += in.gcount();
    }
    return {size, static_cast<std::uint32_t>(crc)};
}

std::uint32_t CrcOf(const std::string& bytes) {
    return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// Each test gets a fresh temporary folder. FTemp is declared first so it is constructed before the
// two paths built from it. The destination folder is not created here, so tests can check whether
// the reader creates it.
class ZipReaderTest : public testing::Test {
protected:
    TTempFolder FTemp;
    const std::wstring FArchive = FTemp / L"test.zip";
    const std::wstring FDest = FTemp / L"out";
};

// --- Round trip -------------------------------------------------------------------------------

struct TProtection {
    // Name labels the case in gtest output; an empty Password means the entries are stored
    // unencrypted.
    const char* Name;
    std::string Password;
    // When set, the builder puts size and CRC after the data instead of in the local header, so
    // the reader must take them from the central directory.
    bool DataDescriptor;
    friend void PrintTo(const TProtection& p, std::ostream* out) { *out << p.Name; }
};

class ZipRoundTripTest : public ZipReaderTest, public testing::WithParamInterface<TProtection> {};

TEST_P(ZipRoundTripTest, ExtractsEveryEntryToMemoryAndToFolders) {
    const TProtection& protection = GetParam();
    struct TSample {
        std::string Name;
        std::string Content;
        std::uint16_t Method;
        std::uint16_t DosTime;
    };
    // Sizes reach beyond the reader's 256 KiB chunks, in input as well as in output.
    const std::vector<TSample> samples = {
        {"readme.txt", Text(1000, 1), 0, 0x528F},
        {"docs/guide.txt", Text(700 * 1024, 2), 8, 0xBF7D},
        {"docs/img/", "", 0, 0x528F},
        {"docs/img/logo.bin", Binary(300 * 1024, 3), 8, 0x0000},
        {"empty.txt", "", 0, 0x528F},
        {"big-stored.bin", Binary(600 * 1024, 4), 0, 0x528F},
    };
    // Every sample gets the same protection from the parameter, so each run is all plain, all
    // encrypted, or all encrypted with data descriptors.
    TZipBuilder builder;
    for (const TSample& sample : samples)
        builder.Add({.Name = sample.Name,
                     .Content = sample.Content,
                     .Method = sample.Method,
                     .Password = protection.Password,
                     .DataDescriptor = protection.DataDescriptor,
                     .DosTime = sample.DosTime});
    builder.Save(FArchive);

    TZipReader reader(FArchive);
    // With the Plain case this sets an empty password, which the reader must accept for
    // unencrypted entries.
    reader.SetPassword(protection.Password);
    // ASSERT rather than EXPECT, because the loop below indexes Entries() by sample position and
    // would read past the end on a short list.
    ASSERT_EQ(reader.Entries().size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TZipEntry& entry = reader.Entries()[i];
        SCOPED_TRACE(samples[i].Name);
        EXPECT_EQ(entry.Name, Widen(samples[i].Name));
        EXPECT_EQ(entry.UncompressedSize, samples[i].Content.size());
        EXPECT_EQ(entry.Crc32, CrcOf(samples[i].Content));
        // An entry counts as a folder exactly when its stored name ends with "/"; "docs/img/" is
        // the only one here.
        EXPECT_EQ(entry.IsFolder(), samples[i].Name.back() == '/');
        EXPECT_EQ(entry.IsEncrypted(), !protection.Password.empty());
        EXPECT_EQ(reader.ExtractToMemory(entry), samples[i].Content);
    }

    // Keeping folders recreates "docs\" as well, although no entry names it, because it is the
    // parent of "docs\guide.txt".
    reader.ExtractAll(FDest, true);
    EXPECT_EQ(TreeOf(FDest), (std::set<std::wstring>{L"big-stored.bin", L"docs\\", L"docs\\guide.txt", L"docs\\img\\",
                                                     L"docs\\img\\logo.bin", L"empty.txt", L"readme.txt"}));
    for (const TSample& sample : samples) {
        if (sample.Name.back() == '/') continue;
        const std::wstring path = FDest + L"\\" + Widen(sample.Name);
        SCOPED_TRACE(sample.Name);
        EXPECT_EQ(ReadBytes(path), sample.Content);
        // Every file is expected to carry the same date word and its own sample time word. This
        // shows that extraction sets each file's modification time from the entry's stored DOS
        // date and time.
        EXPECT_EQ(DosTimeOf(path), std::make_pair(WORD{0x4E6F}, WORD{sample.DosTime}));
    }

    const std::wstring flat = FTemp / L"flat";
    // Flat extraction drops all folder entries and path parts, writing each file under its bare
    // name; the names here do not collide.
    reader.ExtractAll(flat, false);
    EXPECT_EQ(TreeOf(flat),
              (std::set<std::wstring>{L"big-stored.bin", L"empty.txt", L"guide.txt", L"logo.bin", L"readme.txt"}));
    EXPECT_EQ(ReadBytes(flat + L"\\guide.txt"), samples[1].Content);

    const std::wstring single = FTemp / L"single";
    // ExtractToFolder returns the full path it wrote, so the same entry lands in two places
    // depending on keepFolders.
    EXPECT_EQ(reader.ExtractToFolder(reader.Entries()[3], single, true), single + L"\\docs\\img\\logo.bin");
    EXPECT_EQ(reader.ExtractToFolder(reader.Entries()[3], single, false), single + L"\\logo.bin");
    // A folder entry extracted flat writes nothing and returns an empty path. The tree below
    // therefore holds only what the two calls above created.
    EXPECT_EQ(reader.ExtractToFolder(reader.Entries()[2], single, false), L"");
    EXPECT_EQ(TreeOf(single), (std::set<std::wstring>{L"docs\\", L"docs\\img\\", L"docs\\img\\logo.bin", L"logo.bin"}));
}

// The third case also puts a space and "@" in the password, so the password bytes reach the cipher
// as they are.
INSTANTIATE_TEST_SUITE_P(Protections, ZipRoundTripTest,
                         testing::Values(TProtection{"Plain", "", false}, TProtection{"Encrypted", "secret", false},
                                         TProtection{"EncryptedWithDataDescriptor", "p@ss w0rd", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ZipReaderTest, ReplacesAnExistingReadOnlyFile) {
    TZipBuilder().Add({.Name = "readme.txt", .Content = "new"}).Save(FArchive);
    CreateDirectoryW(FDest.c_str(), nullptr);
    const std::wstring target = FDest + L"\\readme.txt";
    WriteBytes(target, "old content");
    // A read-only target cannot simply be overwritten; the test expects ExtractAll to clear that
    // and replace the content.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);

    TZipReader(FArchive).ExtractAll(FDest, true);
    EXPECT_EQ(ReadBytes(target), "new");
}

// --- Names --------------------------------------------------------------------------------------

TEST_F(ZipReaderTest, FindsEntriesLikeWindowsFileNames) {
    // This name is passed as UTF-8 bytes with the UTF-8 flag set, so the reader must decode it as
    // UTF-8 rather than through a code page.
    const std::string cyrillic = "Документи/звіт.txt";
    TZipBuilder()
        .Add({.Name = "docs/guide.txt", .Content = "guide"})
        .Add({.Name = cyrillic, .Content = "звіт", .Utf8Name = true})
        .Save(FArchive);
    TZipReader reader(FArchive);

    ASSERT_EQ(reader.Entries().size(), 2u);
    EXPECT_EQ(reader.Entries()[1].Name, L"Документи/звіт.txt");
    // Find ignores case, Cyrillic included, and accepts "\" for "/". It matches only the full
    // path, so the bare "guide.txt" finds nothing.
    EXPECT_EQ(reader.Find(L"DOCS\\Guide.TXT"), &reader.Entries()[0]);
    EXPECT_EQ(reader.Find(L"ДОКУМЕНТИ\\ЗВІТ.txt"), &reader.Entries()[1]);
    EXPECT_EQ(reader.Find(L"guide.txt"), nullptr);

    // Entry, unlike Find, throws when nothing matches; the message names the entry in quotes and
    // the archive path.
    const std::wstring message = ZipErrorOf([&] { reader.Entry(L"params.xml"); });
    EXPECT_THAT(message, HasSubstr(L"\"params.xml\""));
    EXPECT_THAT(message, HasSubstr(FArchive));

    reader.ExtractAll(FDest, true);
    EXPECT_EQ(ReadBytes(FDest + L"\\Документи\\звіт.txt"), "звіт");
}

// An entry stored under those name bytes; a file holds its own name (with "\\") in UTF-8.
TZipBuilderEntry SelfNamedEntry(std::string storedName, const std::wstring& name, std::uint16_t versionMadeBy) {
    // The content is the entry's own name written with "\" and encoded in UTF-8, so a misdecoded
    // name shows up both in the path and in the bytes read back. Folder names end with "\" and get
    // no content.
    const std::wstring path = WithBackslashes(name);
    return {.Name = std::move(storedName),
            .Content = path.back() == L'\\' ? "" : Utf8(path),
            .VersionMadeBy = versionMadeBy};
}

// Extracts the archive keeping its folders and checks that every entry of SelfNamedEntry got its name.
void ExpectNamesAndFiles(const std::wstring& archive, const std::vector<std::wstring>& names,
                         const std::wstring& dest) {
    // Entries must come back in archive order with exactly these names. After extraction, every
    // name must exist on disk, and every file must hold its own name.
    TZipReader reader(archive);
    std::vector<std::wstring> read;
    for (const TZipEntry& entry : reader.Entries()) read.push_back(entry.Name);
    EXPECT_EQ(read, names);
    reader.ExtractAll(dest, true);
    std::set<std::wstring> expectedTree;
    for (const std::wstring& name : names) {
        const std::wstring path = WithBackslashes(name);
        expectedTree.insert(path);
        // Folders only need to exist in the tree; they have no content to compare.
        if (path.back() != L'\\') {
            EXPECT_EQ(ReadBytes(dest + L"\\" + path), Utf8(path)) << testing::PrintToString(path);
        }
    }
    EXPECT_EQ(TreeOf(dest), expectedTree);
}

// Names without the UTF-8 flag as Windows' own tools (Explorer's compressed folders) write them:
// in the OEM code page of the system, made by "MS-DOS". Only the rows of the code page this
// process runs with are checked; test_zip_cyrillic runs the Cyrillic row under a Ukrainian locale.
struct TOemNames {
    const char* Name;
    unsigned CodePage;
    std::vector<std::wstring> Names;
    friend void PrintTo(const TOemNames& n, std::ostream* out) { *out << n.Name; }
};

class ZipOemNamesTest : public ZipReaderTest, public testing::WithParamInterface<TOemNames> {};

TEST_P(ZipOemNamesTest, ReadsUnflaggedNamesInTheSystemsOemCodePage) {
    const TOemNames& names = GetParam();
    // The Windows conversion follows the system OEM code page, so a row for a different code page
    // cannot pass here and is skipped rather than failed.
    if (GetOEMCP() != names.CodePage) GTEST_SKIP() << "the OEM code page here is " << GetOEMCP();
    TZipBuilder builder;
    for (const std::wstring& name : names.Names) {
        const std::string bytes = EncodeText(name, names.CodePage);
        // Guards the table itself: a name that does not survive the round trip through its code
        // page would test the table, not the reader.
        ASSERT_EQ(DecodeText(bytes, names.CodePage), name) << "the row must hold names of its code page";
        builder.Add(SelfNamedEntry(bytes, name, 20));  // MS-DOS
    }
    builder.Save(FArchive);
    ExpectNamesAndFiles(FArchive, names.Names, FDest);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ZipOemNamesTest,
    testing::Values(
        TOemNames{"Cyrillic", 866, {L"Програми/", L"Програми/Налаштування.txt", L"Єнот та їжак.txt", L"Отчёт.doc"}},
        TOemNames{"Western", 437, {L"Übersicht/", L"Übersicht/Größe.txt"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Tools outside Windows (macOS, Info-ZIP on Linux) write UTF-8 names without setting the flag.
TEST_F(ZipReaderTest, ReadsUnflaggedUtf8NamesAsToolsOutsideWindowsWriteThem) {
    const std::vector<std::wstring> names = {L"Документи/", L"Документи/звіт.txt", L"世界.txt", L"readme.txt"};
    TZipBuilder builder;
    for (const std::wstring& name : names)
        builder.Add(SelfNamedEntry(Utf8(name), name, 0x0314));  // Unix
    builder.Save(FArchive);
    ExpectNamesAndFiles(FArchive, names, FDest);

    // A prepared archive written by Info-ZIP, checked beside the built one so that real tool
    // output is covered, not just the builder's idea of it.
    TZipReader infoZip(TestBinDir() + L"\\tests\\zip\\infozip-names.zip");
    std::set<std::wstring> infoZipNames;
    for (const TZipEntry& entry : infoZip.Entries()) infoZipNames.insert(entry.Name);
    // A set, so the check does not depend on the order in which that archive lists its entries.
    EXPECT_EQ(infoZipNames, (std::set<std::wstring>{L"Документи/", L"Документи/звіт.txt", L"世界.txt"}));
    const std::wstring infoZipDest = FTemp / L"infozip";
    infoZip.ExtractAll(infoZipDest, true);
    EXPECT_EQ(TreeOf(infoZipDest), (std::set<std::wstring>{L"Документи\\", L"Документи\\звіт.txt", L"世界.txt"}));
}

// Info-ZIP's Unicode Path extra field: version 1, the CRC-32 of the stored name, the UTF-8 name.
std::string UnicodePathField(const std::string& storedName, const std::wstring& name) {
    // The header id is written as bytes 0x75 0x70, which is 0x7075 in little-endian order. The
    // length counts the version byte, the 4 CRC bytes and the UTF-8 name. Its high byte is always
    // zero, so this helper serves names of up to 250 UTF-8 bytes.
    const std::string utf8 = Utf8(name);
    std::string field = {'\x75', '\x70', static_cast<char>(5 + utf8.size()), '\0', '\x01'};  // id, length, version
    const std::uint32_t crc = CrcOf(storedName);
    // The CRC of the stored name bytes goes in little-endian order, low byte first; the reader
    // uses it to tell whether the field still belongs to the name.
    for (int shift = 0; shift < 32; shift += 8) field += static_cast<char>(crc >> shift);
    return field + utf8;
}

// Both entries carry a field. Only the first field's CRC matches its entry's stored bytes, so only
// that entry takes its name from the field.
TEST_F(ZipReaderTest, TakesTheNameFromTheUnicodePathFieldThatMatchesTheStoredName) {
    // Info-ZIP on Windows stores the name as well as the OEM code page holds it ("?" for "і").
    const std::string stored = EncodeText(L"Звіт.txt", 866);
    TZipBuilder()
        .Add({.Name = stored, .Content = "a", .Extra = UnicodePathField(stored, L"Звіт.txt")})
        // Renamed by a tool that did not know the field: the field is stale and the stored name holds.
        .Add({.Name = "renamed.txt", .Content = "b", .Extra = UnicodePathField(stored, L"Старе.txt")})
        .Save(FArchive);
    TZipReader reader(FArchive);
    ASSERT_EQ(reader.Entries().size(), 2u);
    EXPECT_EQ(reader.Entries()[0].Name, L"Звіт.txt");
    EXPECT_EQ(reader.Entries()[1].Name, L"renamed.txt");
    reader.ExtractAll(FDest, true);
    EXPECT_EQ(TreeOf(FDest), (std::set<std::wstring>{L"Звіт.txt", L"renamed.txt"}));
}

// Safe cases must extract without error. Reason is the text the error must contain; the default is
// the phrase for names that would escape the destination folder.
struct TNameCase {
    const char* Name;
    bool Safe;
    const wchar_t* Reason = L"за межі папки призначення";
    friend void PrintTo(const TNameCase& c, std::ostream* out) { *out << c.Name; }
};

class ZipUnsafeNameTest : public ZipReaderTest, public testing::WithParamInterface<TNameCase> {};

TEST_P(ZipUnsafeNameTest, RefusesNamesThatLeaveTheDestinationOrThatWindowsDoesNotWriteAsTheyAre) {
    const TNameCase& name = GetParam();
    TZipBuilder()
        .Add({.Name = "good.txt", .Content = "good"})
        .Add({.Name = name.Name, .Content = "evil"})
        .Save(FArchive);
    TZipReader reader(FArchive);
    // The destination is nested two folders deep and not created. A name that climbed out would
    // still land inside FTemp, where the tree check below would find it.
    const std::wstring dest = FTemp / L"a\\b\\out";

    // Both modes must refuse. Even in flat mode the name is checked in full, not only its last
    // part.
    for (bool keepFolders : {true, false}) {
        SCOPED_TRACE(keepFolders);
        if (name.Safe) {
            EXPECT_NO_THROW(reader.ExtractAll(dest, keepFolders));
            continue;
        }
        const std::wstring message = ZipErrorOf([&] { reader.ExtractAll(dest, keepFolders); });
        EXPECT_THAT(message, HasSubstr(L"\"" + Widen(name.Name) + L"\""));
        EXPECT_THAT(message, HasSubstr(name.Reason));
        // The single-entry call applies the same check as ExtractAll, so neither path can write
        // the entry.
        EXPECT_THAT(ZipErrorOf([&] { reader.ExtractToFolder(reader.Entries()[1], dest, keepFolders); }),
                    HasSubstr(name.Reason));
        // Names are checked before anything is written.
        EXPECT_EQ(TreeOf(FTemp.Path()), std::set<std::wstring>{L"test.zip"});
    }
}

// Covers climbing out with either separator, a ".." hidden in a path or followed by a blank,
// rooted paths, UNC paths, and drive-qualified and drive-relative names. The last two rows contain
// dots that are not ".." parts and must pass.
INSTANTIATE_TEST_SUITE_P(Names, ZipUnsafeNameTest,
                         testing::Values(TNameCase{"../evil.txt", false}, TNameCase{"..\\evil.txt", false},
                                         TNameCase{"docs/../../evil.txt", false}, TNameCase{"docs/..", false},
                                         TNameCase{"docs/.. /evil.txt", false}, TNameCase{"/evil.txt", false},
                                         TNameCase{"\\evil.txt", false},
                                         TNameCase{"\\\\server\\share\\evil.txt", false},
                                         TNameCase{"C:\\evil.txt", false}, TNameCase{"C:evil.txt", false},
                                         TNameCase{"c:/evil.txt", false}, TNameCase{"..config/a..b.txt", true},
                                         TNameCase{"docs/.hidden", true}));

// Devices, characters that names cannot hold, and dots or blanks that Windows drops from the end.
const wchar_t* const NotAWindowsName = L"не може бути іменем файлу чи папки в Windows";
// Device names are refused with any extension, in any case and as folder parts; so are characters
// Windows forbids and a trailing dot or blank on any part. The last three rows only resemble
// device names and must pass.
INSTANTIATE_TEST_SUITE_P(
    WindowsNames, ZipUnsafeNameTest,
    testing::Values(TNameCase{"AUX.txt", false, NotAWindowsName}, TNameCase{"docs/nul", false, NotAWindowsName},
                    TNameCase{"com1", false, NotAWindowsName}, TNameCase{"Lpt9.log", false, NotAWindowsName},
                    TNameCase{"con/readme.txt", false, NotAWindowsName}, TNameCase{"a<b>.txt", false, NotAWindowsName},
                    TNameCase{"a|b.txt", false, NotAWindowsName}, TNameCase{"why?.txt", false, NotAWindowsName},
                    TNameCase{"star*.txt", false, NotAWindowsName}, TNameCase{"say\"hi\".txt", false, NotAWindowsName},
                    TNameCase{"tab\t.txt", false, NotAWindowsName}, TNameCase{"readme.txt.", false, NotAWindowsName},
                    TNameCase{"readme.txt ", false, NotAWindowsName}, TNameCase{"docs./x.txt", false, NotAWindowsName},
                    TNameCase{"console.txt", true}, TNameCase{"com10.txt", true}, TNameCase{"auxiliary/x.txt", true}));

// --- Passwords ----------------------------------------------------------------------------------

// A wrong password that still passes the one-byte check of the entry's encryption header.
std::string PasswordPassingHeaderCheck(const std::wstring& archive, const TZipEntry& entry) {
    // Searches "wrong0", "wrong1", and so on until one decrypts the entry's encryption header so
    // that its last byte equals the CRC's top byte. One candidate in about 256 passes, so the loop
    // ends quickly. The offset assumes the archive starts with this entry's local header and that
    // the header has no extra field, as the builder writes these archives.
    const std::string bytes = ReadBytes(archive);
    const std::string name = "secret.txt";  // the entry name these archives use
    const std::string header = bytes.substr(zip::LocalHeaderSize + name.size(), ZipCryptoHeaderSize);
    for (int i = 0;; ++i) {
        const std::string candidate = "wrong" + std::to_string(i);
        std::string decrypted = header;
        TZipCrypto(candidate).Decrypt(decrypted.data(), decrypted.size());
        // Without a data descriptor the header's check byte is the high byte of the CRC-32, so
        // this candidate gets past that check.
        if (static_cast<unsigned char>(decrypted.back()) == entry.Crc32 >> 24) return candidate;
    }
}

TEST_F(ZipReaderTest, RefusesAWrongPassword) {
    for (std::uint16_t method : {0, 8}) {
        SCOPED_TRACE(method);
        TZipBuilder()
            .Add({.Name = "secret.txt", .Content = Text(5000, 9), .Method = method, .Password = "secret"})
            .Save(FArchive);
        TZipReader reader(FArchive);
        const TZipEntry& entry = reader.Entries()[0];

        // An empty password, a password differing only in case, and one that passes the header
        // check. The last can only be caught from the data itself: a CRC mismatch, or broken
        // deflate data for method 8.
        for (const std::string& password :
             {std::string(), std::string("Secret"), PasswordPassingHeaderCheck(FArchive, entry)}) {
            SCOPED_TRACE(password);
            reader.SetPassword(password);
            EXPECT_THAT(ZipErrorOf([&] { reader.ExtractToMemory(entry); }), HasSubstr(L"невірний пароль"));
            const std::wstring message = ZipErrorOf([&] { reader.ExtractAll(FDest, true); });
            EXPECT_THAT(message, HasSubstr(L"невірний пароль"));
            EXPECT_THAT(message, HasSubstr(L"\"secret.txt\""));
            EXPECT_THAT(message, HasSubstr(FArchive));
            // A refused entry leaves nothing behind, not even the destination folder.
            EXPECT_EQ(TreeOf(FDest), std::set<std::wstring>{});
        }
        // After failed attempts the same reader still extracts with the right password, so a
        // failure leaves no state that spoils later calls.
        reader.SetPassword("secret");
        EXPECT_EQ(reader.ExtractToMemory(entry), Text(5000, 9));
    }
}

// --- Damage -------------------------------------------------------------------------------------

struct TDamageCase {
    const char* Name;
    TZipBuilderEntry Entry;
    const wchar_t* Expected;
    friend void PrintTo(const TDamageCase& c, std::ostream* out) { *out << c.Name; }
};

class ZipDamagedEntryTest : public ZipReaderTest, public testing::WithParamInterface<TDamageCase> {};

TEST_P(ZipDamagedEntryTest, FailsAndLeavesNoPartialFile) {
    const TDamageCase& damage = GetParam();
    // The good entry comes first, so ExtractAll writes it before reaching the damaged one. This
    // tests that only the damaged file is removed.
    TZipBuilder().Add({.Name = "good.txt", .Content = "good"}).Add(damage.Entry).Save(FArchive);
    TZipReader reader(FArchive);
    const TZipEntry& entry = reader.Entries()[1];

    EXPECT_THAT(ZipErrorOf([&] { reader.ExtractToMemory(entry); }), HasSubstr(damage.Expected));
    // An earlier version of the file is gone too: what is left must never pass for the entry.
    CreateDirectoryW(FDest.c_str(), nullptr);
    // A file already at the damaged entry's path must be gone after the failure, not left in place
    // or partly overwritten.
    WriteBytes(FDest + L"\\bad.bin", "earlier version");
    const std::wstring message = ZipErrorOf([&] { reader.ExtractAll(FDest, true); });
    EXPECT_THAT(message, HasSubstr(damage.Expected));
    EXPECT_THAT(message, HasSubstr(L"\"bad.bin\""));
    EXPECT_EQ(TreeOf(FDest), std::set<std::wstring>{L"good.txt"});
}

// The 400000-byte contents exceed one read chunk, so each fault is found after part of the file
// has been written. Method 12 is outside the methods the reader handles and must be named in the
// message.
INSTANTIATE_TEST_SUITE_P(
    Damage, ZipDamagedEntryTest,
    testing::Values(TDamageCase{"StoredWrongCrc",
                                {.Name = "bad.bin", .Content = Binary(400000, 5), .Method = 0, .Crc = 0x12345678},
                                L"контрольна сума CRC не збігається"},
                    TDamageCase{"DeflatedWrongCrc",
                                {.Name = "bad.bin", .Content = Text(400000, 5), .Crc = 0x12345678},
                                L"контрольна сума CRC не збігається"},
                    TDamageCase{"BrokenDeflateStream",
                                {.Name = "bad.bin", .Content = Text(400000, 5), .BreakDeflateStream = true},
                                L"стиснуті дані неправильні"},
                    TDamageCase{"CutDeflateStream",
                                {.Name = "bad.bin", .Content = Text(400000, 5), .CutDeflateStream = true},
                                L"стиснуті дані неправильні"},
                    TDamageCase{"UnsupportedMethod",
                                {.Name = "bad.bin", .Content = "bzip2 data", .Method = 12},
                                L"метод стиснення 12 не підтримується"}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Archives that cannot be read ---------------------------------------------------------------

// A self-extractor's stub: a real Windows program of the tests.
std::string ProgramStub() { return ReadBytes(TestBinDir() + L"\\tests\\fixture_sleeper.exe"); }

// What follows some archives: padding, a signature, and bytes that look like the end record of an
// empty archive, which must not hide the real one.
const std::string Trailer = std::string("trailing bytes PK\x05\x06") + std::string(40, '\0');

// The bytes of the archive the builder writes.
std::string Built(const TZipBuilder& builder, const std::wstring& scratch) {
    // The scratch file is overwritten by each call, so the bytes are read back at once.
    builder.Save(scratch);
    return ReadBytes(scratch);
}

TEST_F(ZipReaderTest, ReadsArchivesWithBytesBeforeOrAfterThem) {
    // The archive comment means the end record does not sit at a fixed distance from the file's
    // end.
    const std::string archive = Built(TZipBuilder()
                                          .Add({.Name = "a.txt", .Content = Text(3000, 1)})
                                          .Add({.Name = "docs/b.bin", .Content = Binary(3000, 2), .Method = 0})
                                          .SetComment("archive comment"),
                                      FArchive);
    const std::string stub = ProgramStub();
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"program in front", stub + archive},
        {"bytes after the end record", archive + Trailer},
        {"both", stub + archive + Trailer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One path is reused and overwritten per case, while each case extracts into its own
        // folder named after the case.
        const std::wstring path = FTemp / L"sfx.exe";
        const std::wstring dest = FTemp / Widen(c.Name);
        WriteBytes(path, c.Bytes);
        // With a stub in front, every offset the archive stores is off by the stub's length; the
        // reader must find the shift and still read both entries.
        TZipReader reader(path);
        ASSERT_EQ(reader.Entries().size(), 2u);
        EXPECT_EQ(reader.ExtractToMemory(reader.Entries()[0]), Text(3000, 1));
        EXPECT_EQ(reader.ExtractToMemory(reader.Entries()[1]), Binary(3000, 2));
        reader.ExtractAll(dest, true);
        EXPECT_EQ(TreeOf(dest), (std::set<std::wstring>{L"a.txt", L"docs\\", L"docs\\b.bin"}));
    }
}

TEST_F(ZipReaderTest, NamesTheReasonAnArchiveCannotBeRead) {
    const std::string archive = Built(TZipBuilder()
                                          .Add({.Name = "a.txt", .Content = Text(3000, 1)})
                                          .Add({.Name = "b.txt", .Content = Text(3000, 2)})
                                          .SetComment("archive comment"),
                                      FArchive);
    const std::string stub = ProgramStub();
    std::string localHeaderDamaged = archive, directoryDamaged = archive;
    localHeaderDamaged[0] = 'X';
    // Breaks the signature of the first central directory header while leaving the end record
    // intact.
    directoryDamaged[archive.find("PK\x01\x02")] = 'X';
    const struct {
        const char* Name;
        std::string Bytes;
        const wchar_t* Expected;
    } cases[] = {
        {"cut in half", archive.substr(0, archive.size() / 2), L"пошкоджений або неповний"},
        {"last byte lost", archive.substr(0, archive.size() - 1), L"пошкоджений або неповний"},
        {"bytes lost inside", archive.substr(0, 100) + archive.substr(200), L"пошкоджений або неповний"},
        {"program in front, bytes lost inside", stub + archive.substr(0, 100) + archive.substr(200),
         L"пошкоджений або неповний"},
        {"cut in half, other bytes after", archive.substr(0, archive.size() / 2) + "other bytes",
         L"пошкоджений або неповний"},
        {"local header damaged", localHeaderDamaged, L"пошкоджений або неповний"},
        {"directory damaged", directoryDamaged, L"пошкоджений або неповний"},
        {"program in front, wrong CRC",
         stub + Built(TZipBuilder().Add({.Name = "a.txt", .Content = "a", .Crc = 0x12345678}), FTemp / L"crc.zip"),
         L"контрольна сума CRC не збігається"},
        {"empty file", "", L"не є ZIP-архівом"},
        {"text file", "This is not an archive at all, just some text.\r\n", L"не є ZIP-архівом"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::wstring path = FTemp / L"broken.zip";
        WriteBytes(path, c.Bytes);
        // The constructor or any extraction may throw, and either counts, since damage may be
        // found on opening or only when the data is read.
        const std::wstring message = ZipErrorOf([&] {
            TZipReader reader(path);
            for (const TZipEntry& entry : reader.Entries()) reader.ExtractToMemory(entry);
        });
        EXPECT_THAT(message, HasSubstr(c.Expected));
        // Whatever the reason, the message names the archive path in quotes.
        EXPECT_THAT(message, HasSubstr(L"\"" + path + L"\""));
    }
    const std::wstring missing = FTemp / L"missing.zip";
    // A file that cannot be opened gets its own message prefix. The system's reason follows after
    // the colon.
    EXPECT_THAT(ZipErrorOf([&] { TZipReader reader(missing); }),
                HasSubstr(L"Не вдалося відкрити ZIP-архів \"" + missing + L"\": "));
}

TEST_F(ZipReaderTest, ReadsEmptyArchivesAndArchivesWithComments) {
    // An archive with no entries opens without error and extracts nothing, not even the
    // destination folder.
    TZipBuilder().Save(FArchive);
    EXPECT_TRUE(TZipReader(FArchive).Entries().empty());
    TZipReader(FArchive).ExtractAll(FDest, true);
    EXPECT_EQ(GetFileAttributesW(FDest.c_str()), INVALID_FILE_ATTRIBUTES);

    // A comment may itself hold the end-record signature; only the real record ends the file.
    TZipBuilder().Add({.Name = "a.txt", .Content = "a"}).SetComment("see PK\x05\x06 and more").Save(FArchive);
    TZipReader reader(FArchive);
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.ExtractToMemory(reader.Entries()[0]), "a");
}

// --- Size ---------------------------------------------------------------------------------------

TEST_F(ZipReaderTest, StreamsLargeEntriesWithoutHoldingThem) {
    // Each entry is 50 MiB. The stored one repeats a 1 MiB block 50 times; the deflated one
    // repeats a 16 KiB block 3200 times and is also encrypted, so decryption and inflation both
    // stream.
    constexpr std::uint64_t EntrySize = 50ull << 20;
    const std::string storedBlock = Binary(1 << 20, 11);
    const std::string deflatedBlock = Binary(16 << 10, 12);  // repeats within the deflate window
    TZipBuilder()
        .Add({.Name = "stored.bin", .Content = storedBlock, .Repeat = EntrySize / storedBlock.size(), .Method = 0})
        .Add({.Name = "deflated.bin",
              .Content = deflatedBlock,
              .Repeat = EntrySize / deflatedBlock.size(),
              .Password = "pw"})
        .Save(FArchive);
    TZipReader reader(FArchive);
    reader.SetPassword("pw");

    PROCESS_MEMORY_COUNTERS before{}, after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    reader.ExtractAll(FDest, false);
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    // The peak working set during extraction must stay within 16 MiB of the working set before it.
    // Holding either 50 MiB entry in memory would exceed that.
    EXPECT_LT(after.PeakWorkingSetSize, before.WorkingSetSize + (16u << 20));

    for (const TZipEntry& entry : reader.Entries())
        EXPECT_EQ(SizeAndCrcOf(FDest + L"\\" + entry.Name), std::make_pair(EntrySize, entry.Crc32)) << entry.Name;
}

// --- Archives written by Info-ZIP ---------------------------------------------------------------

struct TInfoZipCase {
    const char* Archive;
    // An empty string marks the archives without encryption; it is also what the test sets as the
    // password for them.
    const char* Password;
    friend void PrintTo(const TInfoZipCase& c, std::ostream* out) { *out << c.Archive; }
};

class ZipInfoZipTest : public ZipReaderTest, public testing::WithParamInterface<TInfoZipCase> {};

TEST_P(ZipInfoZipTest, ReadsWhatInfoZipWrites) {
    // Archives are taken from the build output folder; the files they were made from come from the
    // source folder and serve as the expected contents.
    const std::wstring archive = TestBinDir() + L"\\tests\\zip\\" + Widen(GetParam().Archive);
    const std::wstring sources = TestSourceDir() + L"\\tests\\fixtures\\zip\\infozip";
    TZipReader reader(archive);
    reader.SetPassword(GetParam().Password);

    std::set<std::wstring> names;
    for (const TZipEntry& entry : reader.Entries()) names.insert(entry.Name);
    EXPECT_EQ(names,
              (std::set<std::wstring>{L"docs/", L"docs/guide.txt", L"docs/img/", L"docs/img/logo.bin", L"readme.txt"}));

    reader.ExtractAll(FDest, true);
    EXPECT_EQ(TreeOf(FDest), (std::set<std::wstring>{L"docs\\", L"docs\\guide.txt", L"docs\\img\\",
                                                     L"docs\\img\\logo.bin", L"readme.txt"}));
    for (const TZipEntry& entry : reader.Entries()) {
        if (entry.IsFolder()) continue;
        SCOPED_TRACE(entry.Name);
        const std::wstring relative =
            entry.FolderName().empty() ? entry.FileName() : entry.FolderName() + L"\\" + entry.FileName();
        EXPECT_EQ(ReadBytes(FDest + L"\\" + relative), ReadBytes(sources + L"\\" + relative));
        // The time written to disk must match the DOS date and time the entry holds, whatever
        // those are in the prepared archive.
        EXPECT_EQ(DosTimeOf(FDest + L"\\" + relative), std::make_pair(entry.DosDate, entry.DosTime));
        // A non-empty password in the table means every file entry must be encrypted, and an empty
        // one means none may be.
        EXPECT_EQ(entry.IsEncrypted(), *GetParam().Password != '\0');
    }
}

// Covers encryption, ZIP64 records, and a program placed in front both with the stored offsets
// unchanged and with them adjusted for the program.
INSTANTIATE_TEST_SUITE_P(Archives, ZipInfoZipTest,
                         testing::Values(TInfoZipCase{"infozip-encrypted.zip", "secret"},
                                         TInfoZipCase{"infozip-zip64.zip", ""},
                                         // a program in front, the offsets as they were and as "zip -A" adjusts them
                                         TInfoZipCase{"infozip-sfx.exe", ""},
                                         TInfoZipCase{"infozip-sfx-adjusted.exe", ""}));

TEST_F(ZipReaderTest, RefusesAWrongPasswordForInfoZipArchives) {
    TZipReader reader(TestBinDir() + L"\\tests\\zip\\infozip-encrypted.zip");
    // The password differs only in case from the one the encrypted archive was made with.
    reader.SetPassword("Secret");
    for (const TZipEntry& entry : reader.Entries()) {
        if (entry.IsFolder()) continue;
        // Info-ZIP writes data descriptors, so the header check uses the modification time.
        EXPECT_TRUE(entry.Flags & zip::FlagDataDescriptor) << entry.Name;
        EXPECT_THAT(ZipErrorOf([&] { reader.ExtractToMemory(entry); }), HasSubstr(L"невірний пароль"));
    }
}

// ---- Flat extraction

TEST(UnzipFiles, ExtractsEveryEntryFlatAndListsTheFiles) {
    // The folder entry is skipped, and files inside folders land directly in dest. The password
    // only matters for the one encrypted entry; the others are stored plain.
    TTempFolder temp;
    const std::wstring archive = temp / L"package.zip";
    TZipBuilder()
        .Add({.Name = "install.sql", .Content = "select 1 from dual;"})
        .Add({.Name = "scripts/", .Content = "", .Method = 0})
        .Add({.Name = "scripts/users.sql", .Content = "create user norvik;", .Password = "pkg.pass"})
        .Add({.Name = "scripts/data/norvik.dmp", .Content = "DUMP", .Method = 0})
        .Save(archive);
    const std::wstring dest = temp / L"work";

    const std::vector<std::wstring> files = UnzipFiles(archive, L"pkg.pass", dest);

    // The returned paths follow archive order and include only files, never folders.
    EXPECT_THAT(files, testing::ElementsAre(dest + L"\\install.sql", dest + L"\\users.sql", dest + L"\\norvik.dmp"));
    EXPECT_EQ(ReadBytes(dest + L"\\install.sql"), "select 1 from dual;");
    EXPECT_EQ(ReadBytes(dest + L"\\users.sql"), "create user norvik;");
    EXPECT_EQ(ReadBytes(dest + L"\\norvik.dmp"), "DUMP");
    // Flat extraction must not create the "scripts" folder even though the archive has an entry
    // for it.
    EXPECT_EQ(GetFileAttributesW((dest + L"\\scripts").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(UnzipFiles, FailureRaisesTheReasonForTheUser) {
    TTempFolder temp;
    const std::wstring archive = temp / L"package.zip";
    TZipBuilder().Add({.Name = "users.sql", .Content = "create user norvik;", .Password = "pkg.pass"}).Save(archive);

    // On failure, UnzipFiles raises the reader's EZipError with a message for the user. It must
    // open by naming the entry it could not extract, then give the archive path and the reason.
    try {
        UnzipFiles(archive, L"wrong", temp / L"work");
        FAIL() << "no error";
    } catch (const EZipError& error) {
        EXPECT_THAT(error.Message(), testing::StartsWith(L"Не вдалося розпакувати запис \"users.sql\""));
        EXPECT_THAT(error.Message(), HasSubstr(archive));
        EXPECT_THAT(error.Message(), HasSubstr(L"невірний пароль"));
    }
}

}  // namespace
