/*
 * Reads scheme packages. The archive is unpacked into the working folder, and SchemeParams.ini is
 * read section by section through the system's INI routines into an owner and a list of items.
 * Each item's file name is checked and turned into a full path. ReadPackage reports each problem
 * to a finding callback: LoadPackage's throws, CheckPackage's collects. The list and the owner
 * change only when the whole package is usable. ExecuteItems then sorts the items and dispatches
 * them to an ISchemeInstaller, and RemoveSchemeWorkingFolder deletes what was unpacked.
 */
#include "engines/SchemePackage.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <optional>

#include "engines/SchemeInstall.h"
#include "log/LoggedFileOperations.h"
#include "util/FileSystem.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"
#include "zip/ZipReader.h"

namespace {

const wchar_t* const ParamsFileName = L"SchemeParams.ini";

// What a system INI routine fills into a buffer: grown until the text fits. The routine returns the
// characters it copied, which is the buffer's size less slack when the text was cut.
template <typename TRead>
std::wstring ReadGrowing(TRead read, DWORD slack) {
    // Starts at 1024 characters and doubles, stopping once the text left more room than slack, or
    // at 1<<24 characters with what fits then. With slack 1, a return of 1023 from a buffer of
    // 1024 means the text was cut, so the next try uses 2048.
    for (DWORD size = 1024;; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD copied = read(buffer.data(), size);
        if (copied + slack < size || size >= (1u << 24)) {
            buffer.resize(copied);
            return buffer;
        }
    }
}

// The names of a list ended by an empty name, as the INI routines return it.
std::vector<std::wstring> SplitNullList(const std::wstring& list) {
    std::vector<std::wstring> names;
    for (size_t start = 0; start < list.size();) {
        // A missing terminator makes find return npos, which min turns into the end of the text.
        const size_t end = std::min(list.find(L'\0', start), list.size());
        // Empty names are skipped, so the list's final empty entry adds nothing.
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// iswxdigit may accept non-ASCII digits, so only characters below 128 count.
bool IsHexDigit(wchar_t c) { return std::iswxdigit(c) && c < 128; }
bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The whole text as an integer: an optional sign, then decimal digits or "0x" and hexadecimal
// digits; nothing else, and nothing beyond the range of an integer.
std::optional<int> ParseInteger(const std::wstring& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ++i;
    int base = 10;
    // "0x" needs at least one digit after it; "0x" alone stays decimal and fails at the 'x'.
    if (text.size() > i + 2 && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign alone, is not a number.
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (base == 16 ? !IsHexDigit(c) : !IsDecimalDigit(c)) return std::nullopt;
        value = value * base + (IsDecimalDigit(c) ? c - L'0' : std::towlower(c) - L'a' + 10);
        // INT_MAX+1 is let through so that "-2147483648" becomes INT_MIN. The bound also keeps a
        // long string of digits from overflowing long long.
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // A positive 2147483648 passed the bound above and is refused here.
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

// A name that stands for a file in the working folder itself, and nowhere else.
bool IsBareFileName(const std::wstring& name) {
    // "." and ".." pass a character check but name folders, so they are refused outright.
    return !name.empty() && name != L"." && name != L".." && HasValidNameCharacters(name);
}

}  // namespace

// --- INI reading -------------------------------------------------------------------------

TIniSection::TIniSection(std::wstring iniFile, std::wstring section)
    : FIniFile(std::move(iniFile)), FSection(std::move(section)) {}

std::wstring TIniSection::ReadRaw(const wchar_t* key) const {
    return ReadGrowing(
        [&](wchar_t* buffer, DWORD size) {
            // Slack 1: when the value is cut, this routine returns the buffer's size less one. A
            // missing key gives the empty default.
            return GetPrivateProfileStringW(FSection.c_str(), key, L"", buffer, size, FIniFile.c_str());
        },
        1);
}

// A missing or invalid value reads as 0, without a word.
int TIniSection::ReadInteger(const wchar_t* key) const { return ParseInteger(ReadRaw(key)).value_or(0); }

bool TIniSection::HasInteger(const wchar_t* key) const { return ParseInteger(ReadRaw(key)).has_value(); }

bool TIniSection::ReadBool(const wchar_t* key) const { return ReadInteger(key) != 0; }

std::wstring TIniSection::ReadString(const wchar_t* key) const {
    // The literal six characters "#13#10" stand for a line break, since an INI value holds one
    // line.
    return MultiReplace(ReadRaw(key), {L"#13#10"}, {L"\r\n"});
}

std::vector<std::wstring> IniSectionNames(const std::wstring& iniFile) {
    // Slack 2, because the list is cut with its double ending and the routine returns the size
    // less two.
    return SplitNullList(ReadGrowing(
        [&](wchar_t* buffer, DWORD size) { return GetPrivateProfileSectionNamesW(buffer, size, iniFile.c_str()); },
        2));
}

bool IniSectionExists(const std::wstring& iniFile, const std::wstring& section) {
    return !ReadGrowing(
                [&](wchar_t* buffer, DWORD size) {
                    // A null key asks for the section's key names, so an empty result means the
                    // section is missing or has no keys.
                    return GetPrivateProfileStringW(section.c_str(), nullptr, L"", buffer, size, iniFile.c_str());
                },
                2)
                .empty();
}

void TIniSectionContainer::LoadFromIni(const std::wstring& iniFile, const std::wstring& section) {
    Assert(!iniFile.empty());
    ReadKeys(TIniSection(iniFile, section));
}

// --- The package's objects ---------------------------------------------------------------

void TSchemePackageInfo::ReadKeys(const TIniSection& section) {
    FLogin = section.ReadString(L"Login");
    FPassword = section.ReadString(L"Password");
}

void TAbstractSchemePackageItem::ReadKeys(const TIniSection& section) {
    FOrder = section.ReadInteger(L"Order");
    FFileName = section.ReadString(L"FileName");
    FCaption = section.ReadString(L"Caption");
}

void TScriptItem::ReadKeys(const TIniSection& section) {
    TAbstractSchemePackageItem::ReadKeys(section);
    FIsSysExec = section.ReadBool(L"IsSysExec");
}

void TScriptItem::Apply(ISchemeInstaller& installer) {
    // An empty caption leaves the caption already on the progress page.
    if (!Caption().empty()) installer.SetCaption(Caption());
    if (IsSysExec())
        installer.RunSysScript(FileName());
    else
        installer.RunOwnerScript(FileName());
}

int TScriptList::IndexOf(const std::wstring& fileName) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FileName() == fileName) return static_cast<int>(i);
    return -1;
}

// --- The package -------------------------------------------------------------------------

TSchemePackage::TSchemePackage() : FWorkingFolder(GetTempFolder(true) + NewGuidString() + L"\\") {}

void TSchemePackage::LoadPackage(const std::wstring& packageFile) {
    // The first refusing problem throws ESchemePackageError with its message, ending the reading.
    // Problems that do not refuse are ignored.
    ReadPackage(packageFile, [](const std::wstring& message, bool refuses) {
        if (refuses) throw ESchemePackageError(message);
    });
}

std::vector<std::wstring> TSchemePackage::CheckPackage(const std::wstring& packageFile) {
    std::vector<std::wstring> problems;
    // The current owner and items are set aside because a successful read replaces them; they are
    // restored below.
    const TSchemePackageInfo info = FInfo;
    std::vector<std::unique_ptr<TAbstractSchemePackageItem>> items = std::move(FItems);
    try {
        ReadPackage(packageFile, [&problems](const std::wstring& message, bool) { problems.push_back(message); });
    } catch (const EZipError& error) {
        problems.push_back(error.Message());
    }
    // Deleted directly rather than through the logged file operations.
    DeleteFolderTree(FWorkingFolder);
    FInfo = info;
    FItems = std::move(items);
    return problems;
}

bool TSchemePackage::ReadPackage(const std::wstring& packageFile, const TFinding& found) {
    UnzipFiles(packageFile, NORVIK_SCHEME_PACKAGE_PASSWORD, FWorkingFolder);
    const std::wstring iniFile = FWorkingFolder + ParamsFileName;
    const std::wstring iniPlace = L"файлу " + std::wstring(ParamsFileName) + L" пакета схеми БД \"" + packageFile + L"\"";
    if (!FileExists(iniFile)) {
        found(L"У пакеті схеми БД \"" + packageFile + L"\" немає файлу " + ParamsFileName + L".", true);
        return false;
    }
    bool usable = true;
    // A missing section refuses the package, yet reading goes on when the finding returns, so
    // CheckPackage lists every other problem too.
    if (!IniSectionExists(iniFile, TSchemePackageInfo::SectionName)) {
        found(L"У " + iniPlace + L" немає розділу " + TSchemePackageInfo::SectionName + L".", true);
        usable = false;
    }
    TSchemePackageInfo info;
    info.LoadFromIni(iniFile, TSchemePackageInfo::SectionName);
    // Reported without refusing here; the install refuses the login later, in CheckLogin.
    if (usable && !IsPlainOracleIdentifier(info.Login()))
        found(L"Логін власника \"" + info.Login() + L"\" у розділі " + TSchemePackageInfo::SectionName + L" " +
                  iniPlace + L" не є простим ім'ям Oracle: встановлення схеми буде відхилено.",
              false);
    std::vector<std::unique_ptr<TAbstractSchemePackageItem>> items;
    std::vector<std::wstring> sections;
    for (const std::wstring& section : IniSectionNames(iniFile)) {
        if (section == TSchemePackageInfo::SectionName) continue;
        std::unique_ptr<TAbstractSchemePackageItem> item;
        // Compared in exact letter case, so a section named "dump" becomes a script item.
        if (section == TImpDumpItem::SectionName)
            item = std::make_unique<TImpDumpItem>();
        else
            item = std::make_unique<TScriptItem>();
        item->LoadFromIni(iniFile, section);
        // Values the items read as 0 without a word.
        const TIniSection keys(iniFile, section);
        if (!keys.HasInteger(L"Order"))
            found(L"У розділі " + section + L" " + iniPlace + L" значення Order \"" + keys.ReadString(L"Order") +
                      L"\" не є цілим числом; програма бере 0.",
                  false);
        // An empty IsSysExec is the normal default and is not reported.
        if (section != TImpDumpItem::SectionName && !keys.ReadString(L"IsSysExec").empty() &&
            !keys.HasInteger(L"IsSysExec"))
            found(L"У розділі " + section + L" " + iniPlace + L" значення IsSysExec \"" + keys.ReadString(L"IsSysExec") +
                      L"\" не є числом; програма бере 0 (сценарій від імені власника схеми).",
                  false);
        // Compared with every earlier item, so three items of equal Order give two messages for
        // the third.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Order() == item->Order())
                found(L"Розділи " + sections[i] + L" і " + section + L" " + iniPlace + L" мають однаковий Order " +
                          std::to_wstring(item->Order()) + L"; вони виконуються в порядку файлу.",
                      false);
        // A name with a folder would reach outside the package.
        if (!IsBareFileName(item->FileName()) || !FileExists(FWorkingFolder + item->FileName())) {
            found(L"У пакеті схеми БД \"" + packageFile + L"\" немає файлу \"" + item->FileName() +
                      L"\", названого в розділі " + section + L" файлу " + ParamsFileName + L".",
                  true);
            // Reading continues so that later problems are still reported.
            usable = false;
        }
        // Apply later passes this full path back, and IndexOf matches items by it.
        item->SetFileName(FWorkingFolder + item->FileName());
        items.push_back(std::move(item));
        sections.push_back(section);
    }
    // Nothing is assigned, so FInfo and FItems keep their earlier contents.
    if (!usable) return false;
    FInfo = info;
    FItems = std::move(items);
    return true;
}

void TSchemePackage::ExecuteItems(ISchemeInstaller& installer) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
    for (const auto& item : FItems)
        if (!installer.HasSqlErrors()) item->Apply(installer);
}

void RemoveSchemeWorkingFolder(const std::wstring& folder, TDebugFilesUtils& fileOps) {
    if (!DirectoryExists(folder)) return;
    // The package's entries are unpacked without their folders: the working folder holds files only.
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW entry;
    // Names are gathered first and deleted after the search handle is closed.
    if (const TUniqueFindHandle search(FindFirstFileW((folder + L"*").c_str(), &entry)); search) {
        do {
            // Subfolders, "." and ".." included, are passed over.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + entry.cFileName);
        } while (FindNextFileW(search.Get(), &entry));
    }
    for (const std::wstring& file : files) fileOps.DeleteFile(file);
    // Removed only after its files, since a folder must be empty to go.
    fileOps.RemoveDir(folder);
}
