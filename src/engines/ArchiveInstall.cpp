#include "engines/ArchiveInstall.h"

#include <shlwapi.h>

#include <algorithm>
#include <unordered_set>

#include "config/ComponentProperties.h"
#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "engines/Firewall.h"
#include "oracle/OracleClient.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/RegistryValues.h"
#include "util/Shell.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"
#include "zip/ZipReader.h"

namespace {

const wchar_t* const SettingsKeyPrefix = L"software\\karvel\\";
const wchar_t* const StartMenuFolder = L"Karvel\\";
const wchar_t* const ShortcutExtension = L".lnk";
const wchar_t* const HelpShortcutPrefix = L"Довiдка ";
const wchar_t* const OracleLanguage = L"AMERICAN_UKRAINE.CL8MSWIN1251";

// The folder of a path, up to and including its last separator; "" when it has none.
std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// Whether the folder's listing holds nothing but "." and ".."; a folder that cannot be listed is not empty.
bool HoldsNothing(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const TUniqueFindHandle search(FindFirstFileW((IncludeTrailingBackslash(folder) + L"*").c_str(), &entry));
    if (!search) return false;
    do {
        if (wcscmp(entry.cFileName, L".") != 0 && wcscmp(entry.cFileName, L"..") != 0) return false;
    } while (FindNextFileW(search.Get(), &entry));
    return true;
}

// Whether the path lies below the folder (given with its trailing separator), letter case aside.
bool IsPathBelow(const std::wstring& path, const std::wstring& folder) {
    return path.size() > folder.size() && SameText(path.substr(0, folder.size()), folder);
}

bool EndsWithText(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}

bool IsShellFolder(const std::wstring& folder) {
    for (const bool currentUser : {true, false})
        for (const std::wstring& shellFolder : {GetDesktopFolder(currentUser), GetProgramsFolder(currentUser)})
            if (!shellFolder.empty() && SameText(IncludeTrailingBackslash(shellFolder), folder)) return true;
    return false;
}

std::vector<std::wstring> SplitPathList(const std::wstring& list) {
    std::vector<std::wstring> elements;
    for (size_t start = 0;;) {
        const size_t end = list.find(L';', start);
        elements.push_back(list.substr(start, end - start));
        if (end == std::wstring::npos) return elements;
        start = end + 1;
    }
}

void SetSystemVariable(const std::wstring& name, const std::wstring& value) {
    if (SetSystemEnvVar(name, value) < 0)
        throw EOSError(L"Не вдалося відкрити розділ системних змінних оточення, щоб записати " + name);
}

// Puts the system variable back as it was: deleted when it had no value.
void RestoreSystemVariable(const std::wstring& name, const std::wstring& value) {
    if (value.empty())
        DeleteSystemEnvVar(name);
    else
        SetSystemVariable(name, value);
}

}  // namespace

std::wstring AppendPathElement(const std::wstring& list, const std::wstring& element) {
    return list.empty() ? element : list + L";" + element;
}

bool HasPathElement(const std::wstring& list, const std::wstring& element) {
    const std::vector<std::wstring> elements = SplitPathList(list);
    return std::any_of(elements.begin(), elements.end(), [&](const std::wstring& e) { return SameText(e, element); });
}

std::wstring RemovePathElement(const std::wstring& list, const std::wstring& element) {
    std::vector<std::wstring> elements = SplitPathList(list);
    const auto last = std::find_if(elements.rbegin(), elements.rend(),
                                   [&](const std::wstring& e) { return SameText(e, element); });
    if (last == elements.rend()) return list;
    elements.erase(std::next(last).base());
    std::wstring result;
    for (size_t i = 0; i < elements.size(); ++i) result += (i ? L";" : L"") + elements[i];
    return result;
}

// --- TFromArchiveInstall -----------------------------------------------------------------

TFromArchiveInstall::TFromArchiveInstall(TOperationType kind, const std::wstring& className)
    : TCustomInstall(kind, className) {
    // Repair and uninstall work on the folder the product went to, not on the default; a damaged
    // folder (relative, a root) is not taken, so that nothing is installed there or judged by it.
    const std::wstring recordedPath = ReadRegistryValue(L"Path");
    if (IsDeletableFolderPath(recordedPath) && IsPlainFullPath(recordedPath))
        SetInstallPath(recordedPath);
    else if (!recordedPath.empty())
        Log(L"Path: \"" + recordedPath + L"\"", L"IgnoredRecordItem");
    ReadInstalledLists();
}

void TFromArchiveInstall::ReadInstalledLists() {
    const struct {
        const wchar_t* Name;
        TInstalledPathList& List;
        bool Folders;
    } lists[] = {{L"InstalledFiles", FInstalledFiles, false}, {L"InstalledFolders", FInstalledFolders, true}};
    for (const auto& list : lists) {
        for (const std::wstring& item : SplitDelimitedText(ReadRegistryValue(list.Name))) {
            // Only what this product's install writes is taken: anything else would be read
            // relative to some current folder, name a whole drive or what others own.
            if (IsOwnRecordedPath(item, list.Folders))
                list.List.Add(list.Folders ? IncludeTrailingBackslash(item) : item);
            else
                Log(std::wstring(list.Name) + L": \"" + item + L"\"", L"IgnoredRecordItem");
        }
    }
}

// The install writes full paths as the system spells them: the files below the product's folder
// and its shortcuts on a desktop or in the family's start-menu folder; the folders it made for
// its own folder (the folder, those below it and its missing parents) and the start-menu folder.
bool TFromArchiveInstall::IsOwnRecordedPath(const std::wstring& path, bool folder) const {
    if (!IsDeletableFolderPath(path) || !IsPlainFullPath(path)) return false;
    const std::wstring& installPath = GetInstallPath();
    if (IsPathBelow(path, installPath)) return true;
    if (folder && (SameText(IncludeTrailingBackslash(path), installPath) || IsPathBelow(installPath, IncludeTrailingBackslash(path))))
        return true;
    for (const bool currentUser : {true, false}) {
        const std::wstring startMenu = IncludeTrailingBackslash(GetProgramsFolder(currentUser)) + StartMenuFolder;
        if (folder && SameText(IncludeTrailingBackslash(path), startMenu)) return true;
        if (!folder && EndsWithText(path, ShortcutExtension) &&
            (SameText(FolderOf(path), startMenu) || SameText(FolderOf(path), IncludeTrailingBackslash(GetDesktopFolder(currentUser)))))
            return true;
    }
    return false;
}

bool TFromArchiveInstall::IsUsingFiles(const std::wstring& exePath, std::vector<TModuleUse>& modules) {
    bool inUse = FInstalledFiles.Contains(exePath);
    for (TModuleUse& module : modules) {
        module.Used = FInstalledFiles.Contains(module.Path);
        inUse = inUse || module.Used;
    }
    return inUse;
}

bool TFromArchiveInstall::DoInstall() {
    FWasRecorded = InstalledRecordExists(Manager().GetRegistryKey(Kind()));
    FChanges = {};
    const TInstalledPathList filesBefore = FInstalledFiles, foldersBefore = FInstalledFolders;
    RecordNewFolders(GetInstallPath());
    const bool success = Unpack();
    if (success) {
        try {
            ReportProgress(60, L"");
            RegisterComponents();
            ReportProgress(70, L"Реєстрація компонентів");
            SaveRecord();
        } catch (...) {
            Rollback(filesBefore, foldersBefore);
            throw;
        }
    } else {
        Rollback(filesBefore, foldersBefore);
    }
    ReportProgress(100, L"");
    return success;
}

bool TFromArchiveInstall::Unpack() {
    auto entry = std::make_unique<TUnzipLogNode>();
    bool success = false;
    try {
        const TZipReader archive(GetArchivePath());
        RecordArchiveEntries(archive);
        // An install ended half-way (a crash, a power loss) leaves a record that names all it may
        // have written, so that the uninstall removes it.
        SaveRecord();
        ReportProgress(20, L"Екстрагування файлів програми");
        DescribeArchive(*entry, archive, GetInstallPath());
        archive.ExtractAll(GetInstallPath(), true);
        success = true;
    } catch (const Exception& error) {
        entry->AddException(error);
    }
    AddLogNode(std::move(entry));
    return success;
}

// Every file and folder of the archive is recorded before anything is written, so that what
// did not exist yet is known to be this install's own.
void TFromArchiveInstall::RecordArchiveEntries(const TZipReader& archive) {
    const std::wstring& installPath = GetInstallPath();
    for (const TZipEntry& entry : archive.Entries()) {
        const std::wstring folder = entry.FolderName();
        const std::wstring folderPath = folder.empty() ? installPath : installPath + folder + L"\\";
        if (!folder.empty()) RecordNewFolders(folderPath);
        const std::wstring fileName = entry.FileName();
        if (!fileName.empty()) AddInstalledFile(folderPath + fileName);
    }
}

void TFromArchiveInstall::RecordNewFolders(const std::wstring& folder) {
    std::vector<std::wstring> missing;
    for (std::wstring level = IncludeTrailingBackslash(folder);
         !level.empty() && !FInstalledFolders.Contains(level) && !DirectoryExists(level); level = ParentFolder(level))
        missing.push_back(level);
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        FInstalledFolders.Add(*level);
        FChanges.CreatedFolders.push_back(*level);
    }
}

void TFromArchiveInstall::AddInstalledFile(const std::wstring& path) {
    if (FInstalledFiles.Add(path) && !FileExists(path)) FChanges.CreatedFiles.push_back(path);
}

void TFromArchiveInstall::AddUndoStep(const std::wstring& description, std::function<void()> undo) {
    FChanges.UndoSteps.emplace_back(description, std::move(undo));
}

void TFromArchiveInstall::SaveRecord() {
    WriteRegistryValues(Kind(), {L"Path", L"ConfigVersion"}, {GetInstallPath(), GetConfigController().GetConfigVersion()});
    WriteRegistryValues(Kind(), {L"InstalledFiles", L"InstalledFolders"},
                        {FInstalledFiles.DelimitedText(), FInstalledFolders.DelimitedText()});
}

void TFromArchiveInstall::Rollback(const TInstalledPathList& filesBefore, const TInstalledPathList& foldersBefore) {
    const TLogScope rollback(*this, std::make_unique<TTimedNode>(L"Rollback", L"Скасування змін невдалого встановлення"));
    for (auto step = FChanges.UndoSteps.rbegin(); step != FChanges.UndoSteps.rend(); ++step) {
        try {
            step->second();
            Log(step->first, L"Undo");
        } catch (const Exception& error) {
            LogException(L"Undo " + step->first, error);
        }
    }
    for (auto file = FChanges.CreatedFiles.rbegin(); file != FChanges.CreatedFiles.rend(); ++file)
        if (FileExists(*file)) FileOps().DeleteFile(*file);
    // Created folders come parents first.
    for (auto folder = FChanges.CreatedFolders.rbegin(); folder != FChanges.CreatedFolders.rend(); ++folder)
        if (DirectoryExists(*folder) && HoldsNothing(*folder)) FileOps().RemoveDir(*folder);
    FInstalledFiles = filesBefore;
    FInstalledFolders = foldersBefore;
    FChanges = {};
    if (!FWasRecorded && InstalledRecordExists(Manager().GetRegistryKey(Kind()))) {
        DeleteRegistryRecord();
        Log(Manager().GetRegistryKey(Kind()), L"DeleteRecord");
    } else if (!FWasRecorded) {
        DeleteEmptyInstalledComponentsKey();  // made on the way to a record that could not be written
    } else {
        // A failed repair leaves the record as it found it.
        try {
            SaveRecord();
        } catch (const Exception& error) {
            LogException(L"Rollback.SaveRecord", error);
        }
    }
}

bool TFromArchiveInstall::DoUninstall() {
    ReportProgress(10, L"");
    ReportProgress(20, L"");
    UnregisterComponents();
    ReportProgress(40, L"Видалення файлів");
    const std::vector<std::wstring>& files = FInstalledFiles.Items();
    for (size_t i = files.size(); i-- > 0;) {
        FileOps().DeleteFile(files[i]);
        // A folder can be empty only once its last file in the list has gone: the folder is
        // looked at then, not after each of its files.
        const std::wstring folder = FolderOf(files[i]);
        if (i > 0 && SameText(FolderOf(files[i - 1]), folder)) continue;
        if (FInstalledFolders.Contains(folder) && HoldsNothing(folder)) RemoveCreatedFolderUp(folder);
    }
    ReportProgress(50, L"Видалення додаткових файлів");
    DeleteAdditionalFiles();
    ReportProgress(60, L"Видалення директорій програми");
    std::vector<std::pair<std::wstring, std::wstring>> folders;  // key, folder
    for (const std::wstring& folder : FInstalledFolders.Items()) folders.emplace_back(UpperCaseOrdinal(folder), folder);
    std::sort(folders.begin(), folders.end());
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        if (DirectoryExists(folder->second)) RemoveCreatedFolderUp(folder->second);
    ReportProgress(70, L"Скасувати реєстрацію програми");
    DeleteRegistryRecord();
    FInstalledFiles.Clear();
    FInstalledFolders.Clear();
    return true;
}

void TFromArchiveInstall::RemoveCreatedFolderUp(const std::wstring& folder) {
    for (std::wstring level = IncludeTrailingBackslash(folder);
         FInstalledFolders.Contains(level) && !IsShellFolder(level) && FileOps().RemoveDir(level);
         level = ParentFolder(level)) {
    }
}

// --- TArmInstall -------------------------------------------------------------------------

TArmInstall::TArmInstall(TOperationType kind) : TFromArchiveInstall(kind, L"TArmInstall") {}

const TArmProps& TArmInstall::Props() const {
    const TArmProps* props = Manager().GetArmProps(Kind());
    Assert(props != nullptr);
    return *props;
}

std::wstring TArmInstall::ExePath() const { return GetInstallPath() + Props().GetFileName() + L".exe"; }

std::wstring TArmInstall::GetArchivePath() const { return ArmArchivePath(Manager().GetSetupDir(), Props().GetFileName()); }

bool TArmInstall::DoUninstall() {
    if (TWinFwHelper::IsFirewallServiceRunning()) {
        // A program that was never added (the user declined it) is no reason to keep its files.
        try {
            TWinFwHelper().RemoveApplication(ExePath());
        } catch (const Exception& error) {
            LogException(L"TArmInstall.RemoveFirewallException", error);
        }
    }
    return TFromArchiveInstall::DoUninstall();
}

void TArmInstall::UnregisterComponents() {
    const std::wstring name = Props().GetProgrammRegistryKeyName();
    if (name.empty()) return;  // the key would be all of software\karvel, every product's settings
    const std::wstring key = SettingsKeyPrefix + name;
    SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    try {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, key, key);
    } catch (const Exception& error) {
        LogException(L"TArmInstall.SpecifiedDelete.DeleteHKLM", error);
    }
    try {
        for (const std::wstring& profile : RegistrySubkeyNames(HKEY_USERS, L"HKEY_USERS")) {
            const std::wstring profileKey = profile + L"\\" + key;
            DeleteRegistryTree(HKEY_USERS, profileKey, profileKey);
        }
    } catch (const Exception& error) {
        LogException(L"TArmInstall.SpecifiedDelete.DeleteHKU", error);
    }
}

void TArmInstall::RegisterComponents() {
    if (Kind() == otVideo1 || Kind() == otVideo2 || Kind() == otVideo3) return;
    IWizardOptions& options = UI().GetOptions();
    const std::wstring exe = ExePath();
    if (options.GetAddToFirewall() && Props().IsNeedFirewallRegistration() && TWinFwHelper::IsFirewallServiceRunning()) {
        TWinFwHelper firewall;
        if (firewall.IsFirewallEnabled()) {
            ReportStep(L"Додання \"" + Caption() + L"\" до перелiку виключень брэндмауэра");
            firewall.AddApplication(Caption(), exe, NET_FW_SCOPE_ALL, NET_FW_IP_VERSION_ANY);
            AddUndoStep(L"Виключення брандмауера " + exe, [exe] { TWinFwHelper().RemoveApplication(exe); });
        }
    }
    if (options.GetDesktopShortcut() || options.GetStartMenuShortcut()) {
        ReportStep(L"Створення ярликів");
        CreateShortcuts(options, Props().ShortcutName() + ShortcutExtension, exe);
        if (!Props().HelpFileName().empty())
            CreateShortcuts(options, HelpShortcutPrefix + Props().ShortcutName() + ShortcutExtension,
                            GetInstallPath() + Props().HelpFileName());
    }
}

void TArmInstall::CreateShortcuts(IWizardOptions& options, const std::wstring& name, const std::wstring& target) {
    const bool currentUserOnly = options.GetShortcutsForAllUsers() != 1;
    if (options.GetDesktopShortcut()) {
        const std::wstring path = GetDesktopFolder(currentUserOnly) + L"\\" + name;
        AddInstalledFile(path);
        SaveRecord();
        CreateShortcut(path, target);
    }
    if (options.GetStartMenuShortcut()) {
        // The start-menu folder is the product family's own: the last product's uninstall
        // removes it, whichever product made it.
        const std::wstring folder = GetProgramsFolder(currentUserOnly) + L"\\" + StartMenuFolder;
        RecordNewFolders(folder);
        FInstalledFolders.Add(folder);
        const std::wstring path = folder + name;
        AddInstalledFile(path);
        SaveRecord();
        ForceDirectories(folder);
        CreateShortcut(path, target);
    }
}

void TArmInstall::DeleteAdditionalFiles() {
    const std::wstring base = IncludeTrailingBackslash(GetInstallPath());
    for (const std::wstring& mask : SplitCommaText(Props().AdditionalUninstallFiles())) {
        if (mask.empty()) continue;
        std::vector<std::wstring> matches;
        WIN32_FIND_DATAW entry;
        const TUniqueFindHandle search(FindFirstFileW((base + mask).c_str(), &entry));
        if (!search) continue;
        do {
            if (wcscmp(entry.cFileName, L".") != 0 && wcscmp(entry.cFileName, L"..") != 0)
                matches.push_back(base + entry.cFileName);
        } while (FindNextFileW(search.Get(), &entry));
        for (const std::wstring& match : matches) FileOps().DeleteFile(match);
        if (!matches.empty() && HoldsNothing(base)) RemoveCreatedFolderUp(base);
    }
}

// --- TInstantClientInstall ---------------------------------------------------------------

TInstantClientInstall::TInstantClientInstall(TOperationType kind)
    : TFromArchiveInstall(kind, L"TInstantClientInstall") {}

std::wstring TInstantClientInstall::GetArchivePath() const {
    return InstantClientArchivePath(Manager().GetSetupDir(), Manager().GetInstantClientFileName());
}

// --- The medium's archives -----------------------------------------------------------------

std::wstring ArmArchivePath(const std::wstring& setupDir, const std::wstring& fileName) {
    return MultiReplace(L"%INSTALL_DRIVE%\\files\\arm\\%PROGRAM_NAME%.zip", {L"%INSTALL_DRIVE%", L"%PROGRAM_NAME%"},
                        {setupDir, fileName});
}

std::wstring InstantClientArchivePath(const std::wstring& setupDir, const std::wstring& fileName) {
    return MultiReplace(L"%INSTALL_DRIVE%\\files\\oracle\\%PROGRAM_NAME%.zip", {L"%INSTALL_DRIVE%", L"%PROGRAM_NAME%"},
                        {setupDir, fileName});
}

void TInstantClientInstall::RegisterComponents() {
    ReportStep(L"Встановлення змінних оточування");
    const std::wstring folder = GetInstallPath();
    const std::wstring systemPath = GetSystemEnvVar(L"PATH"), language = GetSystemEnvVar(L"NLS_LANG"),
                       home = GetSystemEnvVar(L"ORACLE_HOME"), ownPath = ProcessEnvironmentVariable(L"PATH").value_or(L"");
    AddUndoStep(L"PATH, NLS_LANG, ORACLE_HOME", [=] {
        SetEnvironmentVariableW(L"PATH", ownPath.c_str());
        RestoreSystemVariable(L"ORACLE_HOME", home);
        RestoreSystemVariable(L"NLS_LANG", language);
        RestoreSystemVariable(L"PATH", systemPath);
    });
    // A repair finds the folder there already, put by the first install; a new install adds it
    // even so, since the uninstall takes away the last such element only.
    if (!WasRecorded() || !HasPathElement(systemPath, folder))
        SetSystemVariable(L"PATH", AppendPathElement(systemPath, folder));
    SetSystemVariable(L"NLS_LANG", OracleLanguage);
    SetSystemVariable(L"ORACLE_HOME", folder);
    // The client library is loaded from this folder later in this run.
    if (!HasPathElement(ownPath, folder)) SetEnvironmentVariableW(L"PATH", AppendPathElement(ownPath, folder).c_str());
}

void TInstantClientInstall::UnregisterComponents() {
    // A check or a script of this run may have loaded the client library from this folder, and
    // Windows deletes no library a process has loaded.
    ReleaseOracleClient();
    ReportStep(L"Видалення змінних оточування");
    const std::wstring folder = ReadRegistryValue(L"Path");
    if (!folder.empty()) {
        const std::wstring systemPath = GetSystemEnvVar(L"PATH");
        const std::wstring remaining = RemovePathElement(systemPath, folder);
        if (remaining != systemPath) SetSystemVariable(L"PATH", remaining);
    }
    DeleteSystemEnvVar(L"NLS_LANG");
    DeleteSystemEnvVar(L"ORACLE_HOME");
}
