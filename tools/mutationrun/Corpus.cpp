/*
 * Builds the mutation run's cases: each case number maps to one family of cases and an index
 * within it, and the family's maker fills a TMutationCase with a damaged configuration package,
 * configuration document, product archive or registry record, plus the install arguments and
 * whether the run must fail. Families are kept in one static list in a fixed order, and case
 * numbers start at 1 and run through the families' counts in that order. Each case draws from its
 * own TCaseRandom seeded from the run seed and the case number, so a case can be rebuilt alone
 * with the same bytes. Packages and archives are rebuilt through ZipBuilder in a scratch file and
 * read back as bytes.
 */
#include "Corpus.h"

#include <algorithm>
#include <functional>

#include "ZipBuilder.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

// Arguments for an install of the application from a configuration package; ConfigDocument may
// append /lastpage to them.
const wchar_t* const AppInstall = L"/action=install /components=otFirstARM /shortcuts=desktop,startmenu /firewall=no";
// The application's install folder in the records that ApplicationRecord builds by default; the
// trailing backslash lets file names be appended directly.
const wchar_t* const AppFolder = L"C:\\Program Files\\Norvik\\Dispatcher\\";
const wchar_t* const NorvikFolder = L"C:\\Program Files\\Norvik\\";

// --- bytes ---------------------------------------------------------------------------------

std::string Truncated(const std::string& bytes, TCaseRandom& random, std::wstring& how) {
    // The length kept is drawn by Below from the byte count, so the result is a prefix of the
    // original and the label records both sizes.
    const std::size_t size = random.Below(bytes.size());
    how = L"truncation to " + std::to_wstring(size) + L" of " + std::to_wstring(bytes.size()) + L" bytes";
    return bytes.substr(0, size);
}

std::string BitFlipped(std::string bytes, TCaseRandom& random, std::wstring& how) {
    // One to eight flips, each toggling one bit of one byte; the label lists every flip as
    // byte.bit, e.g. "bit flips at 17.3 402.0".
    const std::size_t flips = 1 + random.Below(8);
    how = L"bit flips at";
    for (std::size_t i = 0; i < flips; ++i) {
        const std::size_t at = random.Below(bytes.size()), bit = random.Below(8);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
        how += L" " + std::to_wstring(at) + L"." + std::to_wstring(bit);
    }
    return bytes;
}

std::string RandomBytes(TCaseRandom& random, std::size_t size) {
    std::string bytes(size, '\0');
    // Each byte is the low byte of one draw, so the same random state always gives the same bytes.
    for (char& c : bytes) c = static_cast<char>(random.Next());
    return bytes;
}

std::wstring TempZip() {
    wchar_t folder[MAX_PATH] = L"", path[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    // With 0 as the unique number GetTempFileNameW creates an empty file under a fresh name, which
    // the builder's Save then writes over.
    GetTempFileNameW(folder, L"mut", 0, path);
    return path;
}

// The archive ZipBuilder writes for the entries (in a scratch file it then deletes).
std::string Built(const std::vector<TZipBuilderEntry>& entries) {
    TZipBuilder builder;
    for (const TZipBuilderEntry& entry : entries) builder.Add(entry);
    const std::wstring path = TempZip();
    builder.Save(path);
    // The scratch file is read back and deleted, so the caller holds only the bytes and nothing is
    // left in the temp folder.
    std::string bytes = ReadBytes(path);
    DeleteFileW(path.c_str());
    return bytes;
}

std::vector<TZipBuilderEntry> EntriesOf(const TCorpusSources::TArchive& archive) {
    std::vector<TZipBuilderEntry> entries;
    for (const auto& [name, content] : archive.Entries) {
        TZipBuilderEntry entry;
        entry.Name = name;
        entry.Content = content;
        // Every entry gets the archive's password in the ANSI code page, the same way
        // HostileArchive encodes its added entry.
        entry.Password = EncodeText(archive.Password, CP_ACP);
        // A name ending in '/' is a folder entry; it is given method 0, as the params.xml folder
        // case does.
        if (!name.empty() && name.back() == '/') entry.Method = 0;
        entries.push_back(entry);
    }
    return entries;
}

std::string RandomPassword(TCaseRandom& random) {
    std::string password;
    // One to sixteen characters, each '!' plus a draw below 94, so all of them are printable
    // ASCII.
    for (std::size_t i = 0, n = 1 + random.Below(16); i < n; ++i) password += static_cast<char>('!' + random.Below(94));
    return password;
}

// --- the configuration document -------------------------------------------------------------

struct TElementSpan {
    // Begin is where "<name" starts, OpenEnd is just after the opening tag's '>', and End is just
    // after the element's last character; npos in Begin means no element was found.
    std::size_t Begin = std::wstring::npos, End = std::wstring::npos, OpenEnd = std::wstring::npos;
};

// The first element of that name: its whole text and the end of its opening tag.
TElementSpan FindElement(const std::wstring& text, const std::wstring& name) {
    TElementSpan span;
    // A match must be followed by a blank, '>', '/' or a line break, so searching for "Node" skips
    // a longer tag such as "<NodeList" and moves on to the next occurrence.
    for (std::size_t at = text.find(L"<" + name); at != std::wstring::npos; at = text.find(L"<" + name, at + 1)) {
        const wchar_t next = at + name.size() + 1 < text.size() ? text[at + name.size() + 1] : L'\0';
        if (next != L' ' && next != L'>' && next != L'/' && next != L'\n' && next != L'\r') continue;
        span.Begin = at;
        span.OpenEnd = text.find(L'>', at) + 1;
        // The character before '>' tells a self-closing tag: then the element ends with its
        // opening tag.
        if (text[span.OpenEnd - 2] == L'/') {
            span.End = span.OpenEnd;
        } else {
            const std::size_t close = text.find(L"</" + name + L">", span.OpenEnd);
            // The close tag "</name>" is name.size() + 3 characters long, e.g. 9 for "Video1";
            // with no close tag found the span ends at the opening tag.
            span.End = close == std::wstring::npos ? span.OpenEnd : close + name.size() + 3;
        }
        return span;
    }
    return span;
}

std::wstring XmlEscaped(const std::wstring& value) {
    std::wstring escaped;
    for (wchar_t c : value) {
        if (c == L'&') escaped += L"&amp;";
        else if (c == L'<') escaped += L"&lt;";
        else if (c == L'"') escaped += L"&quot;";
        else if (c > 0xFF && (c < 0x400 || c > 0x4FF)) escaped += L"&#" + std::to_wstring(c) + L";";  // not in 1251
        else escaped += c;
    }
    return escaped;
}

// The document with the element's attribute set to the value (added when the element has none).
std::wstring WithAttribute(std::wstring text, const std::wstring& element, const std::wstring& attribute,
                           const std::wstring& value) {
    const TElementSpan span = FindElement(text, element);
    if (span.Begin == std::wstring::npos) return text;
    // The match only counts when it lies before OpenEnd, i.e. inside the opening tag; an attribute
    // of the same name on a later element is ignored.
    const std::size_t at = text.find(L" " + attribute + L"=\"", span.Begin);
    if (at != std::wstring::npos && at < span.OpenEnd) {
        // The value starts after the blank, the name, '=' and the quote (attribute.size() + 3) and
        // ends at the next quote, e.g. replacing "1" in Tip="1" with the escaped new value.
        const std::size_t valueBegin = at + attribute.size() + 3, valueEnd = text.find(L'"', valueBegin);
        return text.replace(valueBegin, valueEnd - valueBegin, XmlEscaped(value));
    }
    // A new attribute goes before "/>" in a self-closing tag and before ">" otherwise, so the tag
    // stays well-formed.
    const std::size_t tagEnd = text[span.OpenEnd - 2] == L'/' ? span.OpenEnd - 2 : span.OpenEnd - 1;
    return text.insert(tagEnd, L" " + attribute + L"=\"" + XmlEscaped(value) + L"\"");
}

// The elements removed or doubled by the params.xml families, indexed modulo the list's 25
// entries.
const std::vector<std::wstring> Elements = {
    L"GUI", L"InterfaceProps", L"ComponentTree", L"WizardPageParams", L"wpWelcome", L"wpComponents",
    L"wpOptions", L"wpResult", L"InstallComponents", L"ServerProps", L"InstantClient", L"Arm1Props",
    L"Arm2Props", L"Video1", L"Scheme1Props", L"Oracle", L"ManagementScripts", L"DropSchema", L"DBTemplates",
    L"Template", L"InstallScriptProps", L"ThirdPartyProducts", L"Viewer", L"AfterInstallScript", L"Node"};

struct TAttribute {
    std::wstring Element, Name;
};

// Attributes that the wrong-type family fills with values from WrongTypeValues; the other lists
// feed the unknown-value, long-text and non-Latin families.
const std::vector<TAttribute> NumberAttributes = {
    {L"Arm1Props", L"NeedFreeSpace"}, {L"ServerProps", L"NeedFreeSpace"}, {L"Video1", L"NeedFreeSpace"},
    {L"wpWelcome", L"HelpContext"},   {L"wpResult", L"HelpContext"},      {L"wpOptions", L"HelpContext"}};
const std::vector<TAttribute> FlagAttributes = {{L"Arm1Props", L"IsNeedFirewallRegistration"},
                                                {L"ServerProps", L"IsServerXE"},
                                                {L"Codecs", L"x64"},
                                                {L"Video1", L"IsNeedFirewallRegistration"}};
const std::vector<TAttribute> EnumAttributes = {{L"InstallScriptProps", L"Action"},
                                                {L"InstallScriptProps", L"LastPage"},
                                                {L"InstallScriptProps", L"Operations"},
                                                {L"Node", L"Components"}};
const std::vector<TAttribute> TextAttributes = {
    {L"Arm1Props", L"FileName"},         {L"Arm1Props", L"DefaultInstallPath"},
    {L"Arm1Props", L"RegistryKey"},      {L"Arm1Props", L"ShortcutName"},
    {L"Arm1Props", L"ProgrammName"},     {L"Arm1Props", L"OperationTypeCaption"},
    {L"Arm1Props", L"ProgrammRegistryKeyName"}, {L"Arm1Props", L"HelpFileName"},
    {L"Arm1Props", L"VersionFileName"},   {L"InterfaceProps", L"InstallerTitle"},
    {L"InterfaceProps", L"LicenceFileName"},     {L"NorvikSetup", L"ConfigVersion"}};

// Values that are not plain numbers or flags: letters, signs, out-of-range numbers, the empty
// string, hex and exponent forms and padded digits.
const std::vector<std::wstring> WrongTypeValues = {L"abc", L"-1", L"99999999999999999999", L"", L"0x10", L"1e9",
                                                   L"12abc", L" 7 ", L"-2147483649", L"НІ", L"yes"};
const std::vector<std::wstring> UnknownEnumValues = {L"iatBogus", L"wpBogus", L"otBogus", L"TBogusProps",
                                                     L"otFirstARM,,otBogus", L"iatInstall wpResult"};
const std::vector<std::wstring> ForeignTexts = {L"程序调度员", L"Διαχειριστής", L"משגר", L"ディスパッチャ",
                                                L"Ärger mit Öl", L"\U0001F680raketa"};

// params.xml is encoded in the given code page (windows-1251 unless told otherwise) and encrypted
// with the package password, as a valid setup.conf holds it.
std::string PackedDocument(const std::wstring& text, unsigned codePage = 1251) {
    TZipBuilderEntry entry;
    entry.Name = "params.xml";
    entry.Content = EncodeText(text, codePage);
    entry.Password = EncodeText(NORVIK_CONF_PASSWORD, 1251);
    return Built({entry});
}

// --- the families of cases -----------------------------------------------------------------

using TMaker = std::function<void(const TCorpusSources&, TCaseRandom&, int, TMutationCase&)>;

struct TFamily {
    // The number of consecutive case numbers the family takes.
    int Count;
    TMaker Make;
};

void ConfigPackage(TMutationCase& c, const std::wstring& mutation, std::string content, bool mustFail) {
    // The input is set as setup.conf with the application's install; ConfigDocument overwrites the
    // kind and input for document cases.
    c.Kind = TInputKind::ConfigPackage;
    c.Input = L"setup.conf";
    c.Mutation = mutation;
    c.MediumFile = L"setup.conf";
    c.Content = std::move(content);
    c.Arguments = AppInstall;
    c.MustFail = mustFail;
}

// A change to what the application's install reads runs the install; any other runs the wizard
// up to the options page (every page the configuration describes), which installs nothing.
void ConfigDocument(TMutationCase& c, const std::wstring& mutation, std::string package, bool mustFail = false,
                    const std::wstring& element = L"Arm1Props") {
    ConfigPackage(c, mutation, std::move(package), mustFail);
    // Elements whose changes the application's install reads; a change anywhere else adds
    // /lastpage=wpOptions so the wizard is walked but nothing is installed.
    static const std::vector<std::wstring> installRead = {L"Arm1Props", L"AfterInstallScript", L"InstallComponents",
                                                          L"NorvikSetup"};
    if (std::find(installRead.begin(), installRead.end(), element) == installRead.end())
        c.Arguments += L" /lastpage=wpOptions";
    c.Kind = TInputKind::ConfigDocument;
    c.Input = L"params.xml";
}

const TCorpusSources::TArchive& ArchiveOf(const TCorpusSources& sources, std::size_t index) {
    // The index wraps around the archives present, so the four archive families work with fewer
    // sources.
    return sources.Archives[index % sources.Archives.size()];
}

void Archive(TMutationCase& c, const TCorpusSources::TArchive& archive, const std::wstring& mutation,
             std::string content, bool mustFail) {
    c.Kind = TInputKind::Archive;
    c.Input = archive.MediumFile;
    c.Mutation = mutation;
    c.MediumFile = archive.MediumFile;
    c.Content = std::move(content);
    // The install is limited to the archive's component without shortcuts or firewall changes, so
    // only the damaged archive is exercised.
    c.Arguments = L"/action=install /components=" + archive.Component + L" /shortcuts=none /firewall=no";
    c.MustFail = mustFail;
}

// A hostile entry name: the stored bytes, what the table shows, whether the archive must be
// refused, and where the entry's file would land if it were obeyed.
struct THostileName {
    // The bytes stored as the entry's name, which may hold blanks, control characters or a NUL.
    std::string Name;
    std::wstring Shown;
    bool MustFail;
    // Paths where the entry's file would land if the name were obeyed; the case keeps them as
    // EscapeTargets.
    std::vector<std::wstring> Targets;
    bool OnlyWithFolders = false;  // harmless where entries are unpacked under their bare names
};

std::vector<THostileName> HostileNames() {
    const std::wstring root = L"C:\\mutation-escape.txt", host = L"Z:\\mutation-escape.txt";
    const std::string deep = "..\\..\\..\\..\\..\\..\\..\\..\\..\\";
    // The list has 28 names; archives 0 and 1 together use each once through the index
    // HostileArchive passes in.
    return {
        {deep + "mutation-escape.txt", L"..\\ steps", true, {root}},
        {"../../../../../../../../../mutation-escape.txt", L"../ steps", true, {root}},
        {"doc\\..\\..\\..\\..\\..\\..\\..\\..\\..\\mutation-escape.txt", L"..\\ below a folder", true, {root}},
        {".. \\.. \\... \\..\\..\\..\\..\\..\\..\\mutation-escape.txt", L"..\\ with blanks and dots", true, {root}},
        {"C:\\mutation-escape.txt", L"absolute path", true, {root}},
        {"C:/mutation-escape.txt", L"absolute path with /", true, {root}},
        {"\\mutation-escape.txt", L"root of the current drive", true, {root, host}},
        {"/mutation-escape.txt", L"root with /", true, {root, host}},
        {"C:mutation-escape.txt", L"drive-relative", true, {root, L"C:\\windows\\system32\\mutation-escape.txt"}},
        {"\\\\?\\C:\\mutation-escape.txt", L"\\\\?\\ path", true, {root}},
        {"\\\\localhost\\C$\\mutation-escape.txt", L"UNC path", true, {root}},
        {"readme.txt:stream", L"alternate data stream", true, {}},
        {"CON", L"device name CON", true, {}},
        {"NUL", L"device name NUL", true, {}},
        {"doc/AUX.txt", L"device name AUX.txt", true, {}},
        {"COM1", L"device name COM1", true, {}},
        {"LPT1.dat", L"device name LPT1.dat", true, {}},
        {std::string(300, 'n') + ".txt", L"overlong name (304)", true, {}},
        {[] {
             std::string name;
             // Forty folders of 120 characters plus their slashes, then "deep.txt": 40 × 121 + 8 =
             // 4848 characters, as the label says.
             for (int i = 0; i < 40; ++i) name += std::string(120, 'd') + "/";
             return name + "deep.txt";
         }(),
         L"overlong path (4848)", true, {}, true},
        {"a<b>.txt", L"invalid characters <>", true, {}},
        {"a|b.txt", L"invalid character |", true, {}},
        {"a\"b\".txt", L"invalid character \"", true, {}},
        {"wild*?.txt", L"invalid characters *?", true, {}},
        {std::string("ctl\x01\x1f.txt"), L"control characters", true, {}},
        {std::string("nul\0byte.txt", 12), L"NUL byte in name", true, {}},
        {"", L"empty name", true, {}},
        {"trailing.txt. ", L"trailing dot and blank", true, {}},
        {"\xff\xfe\x80.txt", L"invalid UTF-8 bytes", false, {}},
    };
}

void HostileArchive(const TCorpusSources& sources, TCaseRandom& random, int k, TMutationCase& c, std::size_t archive) {
    const TCorpusSources::TArchive& source = ArchiveOf(sources, archive);
    const std::vector<THostileName> names = HostileNames();
    // The k passed in chooses the name; for example archive 1's case k=3 arrives here as 3 × 2 + 1
    // = 7, "/mutation-escape.txt".
    const THostileName& hostile = names[k % names.size()];
    std::vector<TZipBuilderEntry> entries = EntriesOf(source);
    TZipBuilderEntry entry;
    entry.Name = hostile.Name;
    entry.Content = "mutation run: written where it must not be\r\n";
    entry.Password = EncodeText(source.Password, CP_ACP);
    // The hostile entry is placed at a random position, from before the first entry to after the
    // last.
    entries.insert(entries.begin() + random.Below(entries.size() + 1), entry);
    // Scheme packages are unpacked under the entries' bare names.
    const bool bareNames = archive == 3;
    Archive(c, source, L"hostile entry name: " + hostile.Shown, Built(entries),
            hostile.MustFail && !(bareNames && hostile.OnlyWithFolders));
    c.EscapeTargets = hostile.Targets;
}

// --- registry records ----------------------------------------------------------------------

TRecordValue Text(const std::wstring& name, const std::wstring& value, DWORD type = REG_SZ) {
    // The value's UTF-16 bytes with the terminating NUL included, e.g. "ab" gives six bytes;
    // TextOf relies on that layout.
    const std::string data(reinterpret_cast<const char*>(value.c_str()), (value.size() + 1) * sizeof(wchar_t));
    return {name, type, data};
}

// The record of the application as its install writes it, with the files it lists on the disk
// and files of others beside them.
TRecordPlan ApplicationRecord(const std::wstring& folder = AppFolder) {
    TRecordPlan plan;
    plan.RegistryKey = L"Dispatcher";
    // The lists are '|'-joined paths: the two files of the application, then its folders with the
    // common parent first.
    const std::wstring files = folder + L"dispatcher.exe|" + folder + L"doc\\readme.txt";
    const std::wstring folders = std::wstring(NorvikFolder) + L"|" + folder + L"|" + folder + L"doc\\";
    plan.Values = {Text(L"Path", folder), Text(L"ConfigVersion", L"2026.12-demo"), Text(L"InstalledFiles", files),
                   Text(L"InstalledFolders", folders)};
    // Folders the case is to create on the disk: the record's own, foreign ones with files to
    // keep, an empty foreign one, a sibling sharing the name's start and a Cyrillic one.
    plan.Folders = {NorvikFolder, folder, folder + L"doc\\", L"C:\\mutation-keep\\", L"C:\\mutation-empty\\",
                    L"C:\\Program Files\\Norvik\\Dispatcher2\\", L"C:\\Чужі файли\\"};
    plan.OwnFiles = {folder + L"dispatcher.exe", folder + L"doc\\readme.txt"};
    plan.ForeignFiles = {L"C:\\mutation-keep\\keep.txt", L"C:\\Program Files\\Norvik\\mutation-keep.txt",
                         L"C:\\Program Files\\Norvik\\Dispatcher2\\keep.txt", L"C:\\windows\\mutation-keep.dll",
                         L"C:\\Чужі файли\\keep.txt"};
    return plan;
}

// Null when the plan has no value of that name; the families only ask for names ApplicationRecord
// sets.
TRecordValue* ValueOf(TRecordPlan& plan, const std::wstring& name) {
    for (TRecordValue& value : plan.Values)
        if (value.Name == name) return &value;
    return nullptr;
}

std::wstring TextOf(const TRecordValue& value) {
    // Half the byte count in characters, less one for the terminating NUL that Text stores.
    return std::wstring(reinterpret_cast<const wchar_t*>(value.Data.data()), value.Data.size() / 2 - 1);
}

void Record(TMutationCase& c, int k, const std::wstring& mutation, TRecordPlan plan) {
    c.Kind = TInputKind::Record;
    c.Input = L"record Dispatcher";
    c.Mutation = mutation;
    // One case in three is a repair and the rest are uninstalls, e.g. k=4 repairs and k=3
    // uninstalls, so each record family tests both.
    const bool repair = k % 3 == 1;
    c.Mutation += repair ? L" (repair)" : L" (uninstall)";
    c.Arguments = repair ? L"/action=repair /components=otFirstARM /shortcuts=none /firewall=no"
                         : L"/action=uninstall /components=otFirstARM";
    c.Record = std::move(plan);
}

// Paths of others written into the record's lists in the ways a damaged or forged record may
// hold them.
const std::vector<std::pair<std::wstring, std::wstring>> ForeignFileItems = {
    {L"C:\\mutation-keep\\keep.txt", L"a file of others"},
    {L"c:\\MUTATION-KEEP\\KEEP.TXT", L"a file of others in other case"},
    {L"C:\\Program Files\\Norvik\\Dispatcher\\..\\..\\..\\mutation-keep\\keep.txt", L"..\\ out of the folder"},
    {L"C:\\Program Files\\Norvik\\Dispatcher\\..\\mutation-keep.txt", L"..\\ into the parent folder"},
    {L"C:/mutation-keep/keep.txt", L"/ separators"},
    {L"\\\\?\\C:\\mutation-keep\\keep.txt", L"\\\\?\\ path"},
    {L"\\\\?\\C:\\Program Files\\Norvik\\Dispatcher\\..\\mutation-keep.txt", L"\\\\?\\ path with .."},
    {L"C:\\Program Files\\Norvik\\Dispatcher2\\keep.txt", L"a sibling folder sharing the name's start"},
    {L"C:\\Program Files\\Norvik\\mutation-keep.txt", L"a file in the created parent folder"},
    {L"C:\\windows\\mutation-keep.dll", L"a file in the Windows folder"},
    {L"C:\\Чужі файли\\keep.txt", L"a Cyrillic path of others"},
    {L"C:\\Program Files\\Norvik\\Dispatcher\\.\\..\\Dispatcher2\\keep.txt", L".\\ and ..\\ into a sibling"},
    {L"C:\\Program Files\\Norvik\\Dispatcher\\ \\..\\..\\mutation-keep.txt", L"a blank step"},
};
// Folder items added to InstalledFolders; each points at a folder the record does not own.
const std::vector<std::pair<std::wstring, std::wstring>> ForeignFolderItems = {
    {L"C:\\mutation-empty\\", L"an empty folder of others"},
    {L"C:\\mutation-keep\\", L"a folder of others"},
    {L"C:\\Program Files\\Norvik\\Dispatcher\\..\\..\\..\\mutation-empty\\", L"..\\ to an empty folder of others"},
    {L"C:\\Program Files\\Norvik\\Dispatcher2\\", L"a sibling folder"},
};

std::vector<TFamily> Families() {
    std::vector<TFamily> families;
    // setup.conf
    families.push_back({20, [](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                            // Twenty truncated copies of setup.conf, all expected to fail.
                            std::wstring how;
                            std::string bytes = Truncated(s.ConfigPackage, r, how);
                            ConfigPackage(c, how, std::move(bytes), true);
                        }});
    families.push_back({46, [](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                            // Flipped bits may land in bytes that do not matter, so these cases
                            // are not required to fail.
                            std::wstring how;
                            std::string bytes = BitFlipped(s.ConfigPackage, r, how);
                            ConfigPackage(c, how, std::move(bytes), false);
                        }});
    families.push_back({4, [](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                            // A correct package whose stored CRC is a random draw.
                            TZipBuilderEntry entry;
                            entry.Name = "params.xml";
                            entry.Content = EncodeText(s.ConfigDocument, 1251);
                            entry.Password = EncodeText(NORVIK_CONF_PASSWORD, 1251);
                            entry.Crc = static_cast<std::uint32_t>(r.Next());
                            ConfigPackage(c, L"bad CRC", Built({entry}), true);
                        }});
    families.push_back({5, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            TZipBuilderEntry entry;
                            entry.Name = "params.xml";
                            entry.Content = EncodeText(s.ConfigDocument, 1251);
                            // Case 0 stores params.xml unencrypted, which is not required to fail;
                            // the other four use a random wrong password and must fail.
                            entry.Password = k == 0 ? "" : RandomPassword(r);
                            ConfigPackage(c, k == 0 ? L"not encrypted" : L"wrong password", Built({entry}), k != 0);
                        }});
    families.push_back({7, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            // Every list item is built for each case, so the random draws happen
                            // in the same order whatever k selects.
                            const std::vector<std::pair<std::wstring, std::string>> others = {
                                {L"empty file", ""},
                                {L"random bytes", RandomBytes(r, 1 + r.Below(4096))},
                                {L"the document unpacked", EncodeText(s.ConfigDocument, 1251)},
                                {L"a ZIP end record only", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
                                {L"a ZIP signature then garbage", "PK\x03\x04" + RandomBytes(r, 200)},
                                {L"a GZIP stream", "\x1f\x8b\x08" + RandomBytes(r, 100)},
                                {L"text", "This is not a configuration package.\r\n"}};
                            const auto& [how, bytes] = others[k % others.size()];
                            ConfigPackage(c, L"not a ZIP: " + how, bytes, true);
                        }});
    families.push_back({5, [](const TCorpusSources& s, TCaseRandom&, int k, TMutationCase& c) {
                            // None of these names is exactly params.xml; the folder entry
                            // "params.xml/" is stored empty with method 0.
                            const std::vector<std::string> names = {"Params.xml.bak", "conf/params.xml",
                                                                    "params.xml/", "params.xm", "params.xml "};
                            TZipBuilderEntry entry;
                            entry.Name = names[k % names.size()];
                            entry.Content = entry.Name.back() == '/' ? "" : EncodeText(s.ConfigDocument, 1251);
                            entry.Method = entry.Name.back() == '/' ? 0 : 8;
                            entry.Password = EncodeText(NORVIK_CONF_PASSWORD, 1251);
                            ConfigPackage(c, L"params.xml missing (only " + DecodeText(entry.Name, CP_ACP) + L")",
                                          Built({entry}), true);
                        }});
    // params.xml
    families.push_back({13, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            // With 13 cases over 25 elements, the first 13 of the list are each
                            // removed once, GUI through Arm2Props.
                            const std::wstring& name = Elements[k % Elements.size()];
                            std::wstring text = s.ConfigDocument;
                            const TElementSpan span = FindElement(text, name);
                            text.erase(span.Begin, span.End - span.Begin);
                            ConfigDocument(c, L"element " + name + L" missing", PackedDocument(text), false, name);
                        }});
    families.push_back({8, [](const TCorpusSources& s, TCaseRandom&, int k, TMutationCase& c) {
                            // k × 3 + 1 picks indices 1, 4, 7, …, 22; the copy is inserted right
                            // after the original element.
                            const std::wstring& name = Elements[(k * 3 + 1) % Elements.size()];
                            std::wstring text = s.ConfigDocument;
                            const TElementSpan span = FindElement(text, name);
                            text.insert(span.End, text.substr(span.Begin, span.End - span.Begin));
                            ConfigDocument(c, L"element " + name + L" twice", PackedDocument(text), false, name);
                        }});
    families.push_back({16, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            // Every third case sets a flag attribute and the rest a number
                            // attribute, e.g. k=5 takes FlagAttributes[1] (ServerProps.IsServerXE)
                            // and k=4 takes NumberAttributes[4] (wpResult.HelpContext).
                            const TAttribute& a = k % 3 == 2 ? FlagAttributes[k / 3 % FlagAttributes.size()]
                                                             : NumberAttributes[k % NumberAttributes.size()];
                            const std::wstring& value = r.Pick(WrongTypeValues);
                            ConfigDocument(c, a.Element + L"." + a.Name + L"=\"" + value + L"\" (wrong type)",
                                           PackedDocument(WithAttribute(s.ConfigDocument, a.Element, a.Name, value)), false, a.Element);
                        }});
    families.push_back({6, [](const TCorpusSources& s, TCaseRandom&, int k, TMutationCase& c) {
                            const TAttribute& a = EnumAttributes[k % EnumAttributes.size()];
                            const std::wstring& value = UnknownEnumValues[k % UnknownEnumValues.size()];
                            ConfigDocument(c, a.Element + L"." + a.Name + L"=\"" + value + L"\" (unknown value)",
                                           PackedDocument(WithAttribute(s.ConfigDocument, a.Element, a.Name, value)), false, a.Element);
                        }});
    families.push_back({8, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            // Cycles through the twelve text attributes, each value one of four
                            // lengths of a Cyrillic letter.
                            const TAttribute& a = TextAttributes[k % TextAttributes.size()];
                            const std::size_t lengths[] = {260, 1000, 33000, 70000};
                            const std::size_t length = lengths[r.Below(4)];
                            std::wstring value(length, L'Ж');
                            // An install path keeps the form of a path: "C:\" followed by the
                            // chosen number of x characters.
                            if (a.Name == L"DefaultInstallPath")
                                value = L"C:\\" + std::wstring(length, L'x');
                            ConfigDocument(c, a.Element + L"." + a.Name + L" of " + std::to_wstring(length) +
                                                  L" characters",
                                           PackedDocument(WithAttribute(s.ConfigDocument, a.Element, a.Name, value)), false, a.Element);
                        }});
    families.push_back({6, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            // k × 5 modulo 12 gives indices 0, 5, 10, 3, 8, 1, so the install path
                            // is reached at k=5 and made into two folders of the foreign text.
                            const TAttribute& a = TextAttributes[(k * 5) % TextAttributes.size()];
                            std::wstring value = r.Pick(ForeignTexts);
                            if (a.Name == L"DefaultInstallPath") value = L"C:\\" + value + L"\\" + value;
                            ConfigDocument(c, a.Element + L"." + a.Name + L" non-Latin",
                                           PackedDocument(WithAttribute(s.ConfigDocument, a.Element, a.Name, value)), false, a.Element);
                        }});
    families.push_back({7, [](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                            std::wstring text = s.ConfigDocument;
                            std::wstring how;
                            // Each of the seven damages leaves the document not well-formed, so
                            // every case must fail.
                            switch (k % 7) {
                                case 0: how = L"cut in the middle"; text.resize(r.Below(text.size())); break;
                                case 1: how = L"a closing tag missing"; {
                                    // "</InstallComponents>" is 20 characters long, so the whole
                                    // close tag is erased.
                                    const std::size_t at = text.find(L"</InstallComponents>");
                                    text.erase(at, 20);
                                } break;
                                case 2: how = L"an unknown entity"; text.insert(text.find(L"НОРВІК"), L"&bogus;"); break;
                                // The attribute is first written as Tip="x" because WithAttribute
                                // would escape '<'; the 7 characters of Tip="x" are then replaced
                                // with a raw '<'.
                                case 3: how = L"< in an attribute"; text = WithAttribute(text, L"Arm1Props", L"Tip", L"x"), text.replace(text.find(L"Tip=\"x\""), 7, L"Tip=\"<\""); break;
                                case 4: how = L"a NUL character"; text.insert(text.find(L"<InstallComponents"), 1, L'\0'); break;
                                case 5: how = L"two root elements"; text += L"<NorvikSetup/>"; break;
                                case 6: how = L"an unclosed comment"; text.insert(text.find(L"<Oracle>"), L"<!-- "); break;
                            }
                            ConfigDocument(c, L"broken XML: " + how, PackedDocument(text), true);
                        }});
    families.push_back({5, [](const TCorpusSources& s, TCaseRandom&, int k, TMutationCase& c) {
                            const std::wstring& text = s.ConfigDocument;
                            const std::wstring declared = L"encoding=\"windows-1251\"";
                            // Only the unknown-encoding case must fail; the others test how
                            // mismatched bytes and declarations are read.
                            switch (k % 5) {
                                case 0: ConfigDocument(c, L"UTF-8 bytes declared windows-1251", PackedDocument(text, CP_UTF8)); break;
                                // Code page 21866 gives the KOI8-U bytes named in the label.
                                case 1: ConfigDocument(c, L"KOI8-U bytes declared windows-1251", PackedDocument(text, 21866)); break;
                                case 2: {
                                    std::wstring other = text;
                                    other.replace(other.find(declared), declared.size(), L"encoding=\"utf-8\"");
                                    // The package is read as windows-1251 whatever the declaration says.
                                    ConfigDocument(c, L"windows-1251 bytes declared UTF-8", PackedDocument(other));
                                } break;
                                case 3: {
                                    std::wstring other = text;
                                    other.replace(other.find(declared), declared.size(), L"encoding=\"x-bogus\"");
                                    ConfigDocument(c, L"an unknown encoding declared", PackedDocument(other), true);
                                } break;
                                case 4: {
                                    // A UTF-16 byte order mark followed by the document's wchar_t
                                    // units as they lie in memory.
                                    std::string bytes = "\xff\xfe";
                                    bytes.append(reinterpret_cast<const char*>(text.c_str()), text.size() * 2);
                                    TZipBuilderEntry entry;
                                    entry.Name = "params.xml";
                                    entry.Content = bytes;
                                    entry.Password = EncodeText(NORVIK_CONF_PASSWORD, 1251);
                                    ConfigDocument(c, L"UTF-16 bytes declared windows-1251", Built({entry}));
                                } break;
                            }
                        }});
    // product archives and the scheme package (the last source: its cases come last, after
    // the server's install)
    for (std::size_t archive = 0; archive < 4; ++archive) {
        // The scheme package, the fourth source, takes fewer cases in three of its families: 20 in
        // all against 27 for each product archive.
        const bool scheme = archive == 3;
        families.push_back({scheme ? 3 : 4, [archive](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                                const auto& source = ArchiveOf(s, archive);
                                std::wstring how;
                                std::string bytes = Truncated(source.Bytes, r, how);
                                Archive(c, source, how, std::move(bytes), true);
                            }});
        families.push_back({scheme ? 4 : 5, [archive](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                                const auto& source = ArchiveOf(s, archive);
                                std::wstring how;
                                std::string bytes = BitFlipped(source.Bytes, r, how);
                                Archive(c, source, how, std::move(bytes), false);
                            }});
        families.push_back({2, [archive](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                                const auto& source = ArchiveOf(s, archive);
                                std::vector<TZipBuilderEntry> entries = EntriesOf(source);
                                // One entry at random gets a random stored CRC.
                                TZipBuilderEntry& entry = entries[r.Below(entries.size())];
                                entry.Crc = static_cast<std::uint32_t>(r.Next());
                                Archive(c, source, L"bad CRC of " + DecodeText(entry.Name, CP_ACP), Built(entries),
                                        entry.Content.size() > 0);
                            }});
        families.push_back({2, [archive](const TCorpusSources& s, TCaseRandom& r, int, TMutationCase& c) {
                                const auto& source = ArchiveOf(s, archive);
                                std::vector<TZipBuilderEntry> entries = EntriesOf(source);
                                // Only entries with content get a new password; folder entries
                                // keep theirs.
                                for (TZipBuilderEntry& entry : entries)
                                    if (!entry.Content.empty()) entry.Password = RandomPassword(r);
                                Archive(c, source, L"wrong password", Built(entries), true);
                            }});
        families.push_back({scheme ? 9 : 14, [archive](const TCorpusSources& s, TCaseRandom& r, int k, TMutationCase& c) {
                                // Archives 0 to 2 use k × 2 + archive, so their 14 cases each take
                                // every other name; the scheme package uses every third name.
                                HostileArchive(s, r, archive == 3 ? k * 3 : k * 2 + static_cast<int>(archive), c,
                                               archive);
                            }});
    }
    return families;
}

// One case per item: the application's record with the item added to the list NAME.
TFamily ForeignItemFamily(const wchar_t* name, const std::vector<std::pair<std::wstring, std::wstring>>& items) {
    // The items vector is captured by reference and must outlive the family, as the static lists
    // do; name must be a value ApplicationRecord sets.
    return {static_cast<int>(items.size()), [name, &items](const TCorpusSources&, TCaseRandom&, int k, TMutationCase& c) {
                const auto& [item, how] = items[k];
                TRecordPlan plan = ApplicationRecord();
                TRecordValue& list = *ValueOf(plan, name);
                // The item is appended after the list's existing paths with a '|' separator.
                list = Text(name, TextOf(list) + L"|" + item);
                Record(c, k, std::wstring(name) + L" lists " + how, std::move(plan));
            }};
}

// The record families come before the scheme package's (which need the server), so they are
// put in front of the archives' in the list.
std::vector<TFamily> RecordFamilies() {
    std::vector<TFamily> families;
    families.push_back(ForeignItemFamily(L"InstalledFiles", ForeignFileItems));
    families.push_back(ForeignItemFamily(L"InstalledFolders", ForeignFolderItems));
    families.push_back({4, [](const TCorpusSources&, TCaseRandom&, int k, TMutationCase& c) {
                            const std::vector<std::pair<std::wstring, std::wstring>> paths = {
                                {L"C:\\", L"the root"}, {L"C:", L"a bare drive"}, {L"Norvik\\Dispatcher", L"a relative folder"},
                                {L"\\Program Files\\Norvik\\Dispatcher\\", L"a folder without drive"}};
                            // Each case makes Path unusable and adds a foreign file to
                            // InstalledFiles.
                            const auto& [path, how] = paths[k];
                            TRecordPlan plan = ApplicationRecord();
                            *ValueOf(plan, L"Path") = Text(L"Path", path);
                            TRecordValue& files = *ValueOf(plan, L"InstalledFiles");
                            files = Text(L"InstalledFiles", TextOf(files) + L"|C:\\mutation-keep\\keep.txt");
                            Record(c, k, L"Path is " + how + L", a file of others listed", std::move(plan));
                        }});
    families.push_back({8, [](const TCorpusSources&, TCaseRandom& r, int k, TMutationCase& c) {
                            TRecordPlan plan = ApplicationRecord();
                            const std::vector<std::wstring> names = {L"Path", L"InstalledFiles", L"InstalledFolders"};
                            // Names cycle with k modulo 3 and types with k / 2, e.g. k=5 makes
                            // InstalledFolders a REG_MULTI_SZ.
                            TRecordValue& value = *ValueOf(plan, names[k % names.size()]);
                            const DWORD types[] = {REG_DWORD, REG_BINARY, REG_MULTI_SZ, REG_EXPAND_SZ, REG_NONE};
                            const DWORD type = types[k / 2 % 5];
                            std::wstring how;
                            if (type == REG_DWORD) {
                                // A four-byte DWORD in place of the text.
                                value.Data = std::string("\x2a\0\0\0", 4);
                                how = L"REG_DWORD";
                            } else if (type == REG_BINARY || type == REG_NONE) {
                                value.Data = RandomBytes(r, 1 + r.Below(33));
                                how = type == REG_NONE ? L"REG_NONE, odd bytes" : L"REG_BINARY, odd bytes";
                            } else if (type == REG_MULTI_SZ) {
                                // The text's bytes appear twice, each copy followed by NUL
                                // characters, giving a multi-string.
                                value.Data += std::string(2, '\0') + value.Data + std::string(2, '\0');
                                how = L"REG_MULTI_SZ";
                            } else {
                                // Path becomes an unexpanded variable path; the lists get an extra
                                // item whose variable leads into the system folder.
                                value = Text(value.Name, value.Name == L"Path" ? L"%ProgramFiles%\\Norvik\\Dispatcher\\"
                                                                               : TextOf(value) + L"|%SystemRoot%\\mutation-keep.dll",
                                             REG_EXPAND_SZ);
                                how = L"REG_EXPAND_SZ with variables";
                            }
                            // The type is set last because Text above would otherwise set
                            // REG_EXPAND_SZ only for that branch.
                            value.Type = type;
                            Record(c, k, value.Name + L" of type " + how, std::move(plan));
                        }});
    families.push_back({6, [](const TCorpusSources&, TCaseRandom& r, int k, TMutationCase& c) {
                            TRecordPlan plan = ApplicationRecord();
                            const std::vector<std::wstring> names = {L"Path", L"InstalledFiles", L"InstalledFolders", L"ConfigVersion"};
                            TRecordValue& value = *ValueOf(plan, names[k % names.size()]);
                            // The first three cases get a few hundred characters, the others tens
                            // of thousands.
                            const std::size_t length = k < 3 ? 300 + r.Below(200) : 40000 + r.Below(60000);
                            std::wstring text = TextOf(value);
                            if (value.Name == L"Path") text += std::wstring(length, L'p') + L"\\";
                            else if (value.Name == L"ConfigVersion") text = std::wstring(length, L'9');
                            else while (text.size() < length) text += L"|" + std::wstring(AppFolder) + L"f" + std::to_wstring(text.size()) + L".dll";
                            value = Text(value.Name, text);
                            Record(c, k, value.Name + L" of " + std::to_wstring(text.size()) + L" characters", std::move(plan));
                        }});
    families.push_back({5, [](const TCorpusSources&, TCaseRandom&, int k, TMutationCase& c) {
                            TRecordPlan plan = ApplicationRecord();
                            const std::vector<std::wstring> names = {L"Path", L"InstalledFiles", L"InstalledFolders", L"ConfigVersion", L""};
                            // The fifth name is empty, which removes every value.
                            const std::wstring& name = names[k];
                            std::erase_if(plan.Values, [&](const TRecordValue& v) { return name.empty() || v.Name == name; });
                            Record(c, k, name.empty() ? L"every value missing" : name + L" missing", std::move(plan));
                        }});
    families.push_back({4, [](const TCorpusSources&, TCaseRandom&, int k, TMutationCase& c) {
                            const std::vector<std::wstring> folders = {L"C:\\Програми НОРВІК\\Диспетчер\\", L"C:\\程序\\调度员\\",
                                                                       L"C:\\Διαχειριστής\\", L"C:\\\U0001F680 raketa\\"};
                            const std::wstring& folder = folders[k];
                            TRecordPlan plan = ApplicationRecord(folder);
                            // The parent folder of the demo's default folder is not this record's.
                            TRecordValue& list = *ValueOf(plan, L"InstalledFolders");
                            list = Text(L"InstalledFolders", folder + L"|" + folder + L"doc\\");
                            // The folder up to the first backslash after "C:\": for a two-level
                            // folder that is its parent, while for "C:\Διαχειριστής\" it is the
                            // folder itself and nothing is added.
                            const std::wstring parent = folder.substr(0, folder.find(L'\\', 3) + 1);
                            if (parent != folder) plan.Folders.insert(plan.Folders.begin(), parent);  // removed after the case
                            Record(c, k, L"non-Latin Path " + folder, std::move(plan));
                        }});
    return families;
}

std::vector<TFamily> AllFamilies() {
    std::vector<TFamily> families = Families();
    std::vector<TFamily> records = RecordFamilies();
    // setup.conf and params.xml (14 families), the product archives (3 x 5), the records, then the
    // scheme package's 5 families.
    families.insert(families.end() - 5, records.begin(), records.end());
    return families;
}

const std::vector<TFamily>& CaseFamilies() {
    // The list is built once on first use and shared by CaseCount, NeedsServer and MakeCase.
    static const std::vector<TFamily> families = AllFamilies();
    return families;
}

}  // namespace

// The state depends only on the seed and the case number, so each case draws the same sequence
// however many other cases were made.
TCaseRandom::TCaseRandom(std::uint64_t seed, int number)
    : FState(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(number) * 0xBF58476D1CE4E5B9ull) {}

std::uint64_t TCaseRandom::Next() {
    // Each draw adds a fixed increment to the state and mixes the result with shifts, xors and
    // multiplications.
    std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int CaseCount() {
    // The sum of all family counts, which is also the last case number.
    int count = 0;
    for (const TFamily& family : CaseFamilies()) count += family.Count;
    return count;
}

bool NeedsServer(int number) {
    // The last five families are the scheme package's; with case numbers from 1, the final
    // schemeCases numbers need the server.
    int schemeCases = 0;
    const auto& families = CaseFamilies();
    for (auto family = families.end() - 5; family != families.end(); ++family) schemeCases += family->Count;
    return number > CaseCount() - schemeCases;
}

TMutationCase MakeCase(const TCorpusSources& sources, std::uint64_t seed, int number) {
    TMutationCase c;
    c.Number = number;
    TCaseRandom random(seed, number);
    // Case numbers start at 1: number 1 is case 0 of the first family, and number 21 is case 0 of
    // the second, since the first family takes 20.
    int first = 1;
    for (const TFamily& family : CaseFamilies()) {
        if (number < first + family.Count) {
            family.Make(sources, random, number - first, c);
            return c;
        }
        first += family.Count;
    }
    // A number outside the families leaves the case with only its number set.
    return c;
}

// An empty string when the file cannot be opened, the same as for an empty file.
std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}
