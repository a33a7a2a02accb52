/*
 * Installs and removes a database scheme. DoInstall records the run and loads the package through
 * TSchemePackage. It then drops any existing owner as SYS and lets the package's items call back
 * into RunOwnerScript, RunSysScript and ImportDump. DoUninstall undoes the install, or the part of
 * it that was made, from the values in the registry record. The working folder, which holds the
 * owner's password, is removed whether the install succeeds, fails or throws. A record that did
 * not exist before a failed install is deleted again.
 */
#include "engines/SchemeInstall.h"

#include <optional>

#include "config/ComponentProperties.h"
#include "config/ConfigController.h"
#include "config/ConfigElements.h"
#include "core/InstallerCore.h"
#include "engines/SimulatedProgress.h"
#include "registry/InstallRecords.h"
#include "util/FileSystem.h"
#include "util/Text.h"

namespace {

// Replaced in SYS scripts with the owner's password; the true beside it asks for the value to be
// masked in the log.
const wchar_t* const SchemePasswordPlaceholder = L"%SCHEME_PASSWORD%";
// The record's value naming the package's working folder while an install runs.
const wchar_t* const WorkingFolderValue = L"WorkingFolder";
const size_t MaxOracleNameLength = 30;

bool IsLatinLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// A script that cannot be read raises EOSError rather than running as empty text.
std::wstring ReadScript(const std::wstring& path) {
    const std::optional<std::wstring> text = ReadTextFile(path);
    if (!text) throw EOSError(L"Не вдалося прочитати файл \"" + path + L"\"");
    return *text;
}

}  // namespace

std::wstring SchemePackagePath(const std::wstring& setupDir, const std::wstring& packageName) {
    return setupDir + L"Files\\scheme\\" + packageName;
}

bool IsPlainOracleIdentifier(const std::wstring& name) {
    // The first character must be a letter, so "A1_B" passes while "1AB", "_AB" and "A-B" do not.
    if (name.empty() || name.size() > MaxOracleNameLength || !IsLatinLetter(name[0])) return false;
    for (const wchar_t c : name)
        if (!IsLatinLetter(c) && !(c >= L'0' && c <= L'9') && c != L'_' && c != L'$' && c != L'#') return false;
    return true;
}

TSchemeInstall::TSchemeInstall(TOperationType kind) : TCustomInstall(kind, L"TSchemeInstall") {}

// --- Install and uninstall ---------------------------------------------------------------

bool TSchemeInstall::DoInstall() {
    // Taken before anything is written, so a failure deletes only a record this run created, and a
    // repeated install keeps the earlier record.
    const bool wasRecorded = InstalledRecordExists(Manager().GetRegistryKey(Kind()));
    bool success = false;
    try {
        success = InstallPackage();
    } catch (...) {
        // Cleans up on an exception as on a failure, then lets the exception go on.
        FPackage.RemoveWorkingFolder(FileOps());
        if (!wasRecorded) DeleteRegistryRecord();
        throw;
    }
    // It holds the owner's password.
    FPackage.RemoveWorkingFolder(FileOps());
    // On success, or when the record already existed, it stays, with the working folder's value
    // emptied because the folder is gone.
    if (!success && !wasRecorded)
        DeleteRegistryRecord();
    else
        WriteRegistryValues(Kind(), {WorkingFolderValue}, {L""});
    return success;
}

bool TSchemeInstall::InstallPackage() {
    ReportProgress(10, L"Видобуток налаштувань схеми БД");
    // Each is recorded before it is made, so that the uninstall of an install ended half-way (a
    // crash, a power loss) finds the working folder, which holds the owner's password, and the owner.
    WriteRegistryValues(Kind(), {L"ConfigVersion", WorkingFolderValue},
                        {GetConfigController().GetConfigVersion(), FPackage.WorkingFolder()});
    // A failed load returns with only ConfigVersion and WorkingFolder recorded; DoInstall then
    // deletes the record unless it existed before.
    if (!LoadPackage()) return false;
    const std::wstring& login = FPackage.Info().Login();
    // The login is checked before it is recorded, so a refused login never reaches the record.
    if (!CheckLogin(login)) return false;
    WriteRegistryValues(Kind(), {L"Login"}, {login});
    // The scheme starts empty; the drop's progress target is 15.
    DropScheme(login, 15);
    // Splits the range up to 85 among the items; this is skipped for a package without items.
    if (FPackage.Count() > 0) TFakeProgressHelper::SetupLocalMax(static_cast<int>(FPackage.Count()), 85, UI());
    // The items call back into this object through ISchemeInstaller.
    FPackage.ExecuteItems(*this);
    // An error of any command counts, the drop's too.
    return !HasSqlErrors();
}

bool TSchemeInstall::LoadPackage() {
    const TSchemeProps* props = Manager().GetSchemeProps(Kind());
    Assert(props != nullptr);
    const std::wstring packageFile = SchemePackagePath(Manager().GetSetupDir(), props->SchemePackageName());
    try {
        FPackage.LoadPackage(packageFile);
        return true;
    } catch (const Exception& error) {
        LogException(L"LoadPackage", error);
        Manager().GetPrompt().Warn(error.Message());
        return false;
    }
}

bool TSchemeInstall::DoUninstall() {
    // An install that was ended half-way left its working folder.
    const std::wstring workingFolder = ReadRegistryValue(WorkingFolderValue);
    if (IsDeletableFolderPath(workingFolder))
        RemoveSchemeWorkingFolder(IncludeTrailingBackslash(workingFolder), FileOps());
    const std::wstring login = ReadRegistryValue(L"Login");
    // The install stopped before the login was written, so it made no scheme.
    if (login.empty()) {
        Log(L"У записі схеми немає логіна власника: видаляти нічого", L"DropScheme");
    } else {
        // Returns before DeleteRegistryRecord, so a refused owner keeps its record.
        if (!CheckLogin(login)) return false;
        DropScheme(login, 90);
    }
    DeleteRegistryRecord();
    return true;
}

bool TSchemeInstall::CheckLogin(const std::wstring& login) {
    if (IsPlainOracleIdentifier(login)) return true;
    Log(L"Логін власника схеми \"" + login +
            L"\" не є простим ім'ям Oracle (латинська літера, далі латинські літери, цифри, _, $, #; не більше 30 "
            L"знаків): схему не змінено",
        L"SchemeLogin");
    return false;
}

void TSchemeInstall::DropScheme(const std::wstring& login, int target) {
    // The login is passed into the drop script as its parameter, which is why every caller checks
    // it first.
    RunSqlScript(GetInstallerCore().GetParams().GetManagementScripts().DropSchema(), L"sys", {{login}},
                 L"Видалення схеми", target, UI().GetSysPassword());
}

// --- The package's items -----------------------------------------------------------------

int TSchemeInstall::ItemTarget(const std::wstring& fileName) const {
    // The item's position in the package's list gives its progress target. The list holds full
    // paths, which is what Apply passes in.
    return TFakeProgressHelper::LocalMax(FPackage.IndexOf(fileName));
}

void TSchemeInstall::SetCaption(const std::wstring& text) { UI().SetProgressText(text); }

void TSchemeInstall::RunOwnerScript(const std::wstring& fileName) {
    // Connects with the owner's credentials from the package's SCHEME_INFO section.
    RunSqlScript(ReadScript(fileName), FPackage.Info().Login(), {}, L"", ItemTarget(fileName),
                 FPackage.Info().Password());
}

void TSchemeInstall::RunSysScript(const std::wstring& fileName) {
    RunSqlScript(ReadScript(fileName), L"sys", {}, L"", ItemTarget(fileName), UI().GetSysPassword(),
                 {{SchemePasswordPlaceholder, {FPackage.Info().Password(), true}}});
}

void TSchemeInstall::ImportDump(const std::wstring& fileName) {
    // The Oracle home is read from the database install's record, not from this scheme's record.
    const std::wstring oracleHome = ReadInstalledValue(Manager().GetRegistryKey(otDatabase), L"ORACLE_HOME");
    const std::wstring& login = FPackage.Info().Login();
    // On the command line the password would be in the log and in every process listing.
    const TTemporaryFile parameters(FPackage.WorkingFolder() + NewGuidString() + L".par");
    SaveTextToFile(parameters.Path(), L"userid=" + login + L"/" + FPackage.Info().Password());
    // For owner SCOTT, for example, this gives "fromuser=SCOTT touser=SCOTT" and the log file
    // import_SCOTT.log in the log folder.
    const std::wstring command = L"\"" + IncludeTrailingBackslash(oracleHome) + L"BIN\\imp.exe\" parfile=\"" +
                                 parameters.Path() + L"\" fromuser=" + login + L" touser=" + login + L" file=\"" +
                                 fileName + L"\" GRANTS=N  log=\"" + Manager().GetLogFolder() + L"import_" + login +
                                 L".log\" ";
    // Sets the flag that HasSqlErrors reports, so ExecuteItems skips every later item.
    if (RunCommand(command, ItemTarget(fileName), L"", L"Встановлення довідників " + ExtractFileName(fileName)) != 0)
        FImportFailed = true;
}
