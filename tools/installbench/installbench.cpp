// Times an application's install and uninstall through the install operation, for the benchmark
// script, beside the two floors they stand on: the ZIP reader's extraction of the same archive
// and the deletion of the same tree by a bare loop of DeleteFileW and RemoveDirectoryW.
// Usage: installbench WORK_FOLDER. The archive lies where the medium keeps it, beside this
// program: files\arm\bench.zip. The install goes to WORK_FOLDER\install, the extraction to
// WORK_FOLDER\extract, the log to WORK_FOLDER\profile; the report pauses are switched off.
// Prints the four times in milliseconds, the number of files and the final log size in bytes.
#include <windows.h>

#include <cstdio>
#include <string>

#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "engines/CustomInstall.h"
#include "engines/InstallClasses.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "zip/ZipReader.h"

namespace {

// The progress and options pages of a run nobody watches: no pauses, no shortcuts, no firewall.
class TSilentUI : public IUI, public IWizardOptions, public IInstallerWindows, public IUserPrompt {
public:
    // The path given here is what GetDefaultInstallPath returns for every operation type, so the
    // configured install lands in WORK_FOLDER\install\.
    explicit TSilentUI(std::wstring installPath) : FInstallPath(std::move(installPath)) {}

    int GetPercent() override { return FPercent; }
    // A percent of -1 changes only the text, so GetPercent keeps returning the last real percent.
    void SetProgress(int percent, const std::wstring&) override {
        if (percent != -1) FPercent = percent;
    }
    void SetProgressText(const std::wstring&) override {}
    void AddNote(const std::wstring&) override {}
    std::wstring GetDBTemplateFileName() override { return {}; }
    int GetDBPort() override { return 0; }
    std::wstring GetSysPassword() override { return {}; }
    std::wstring GetDefaultInstallPath(TOperationType) override { return FInstallPath; }
    IWizardOptions& GetOptions() override { return *this; }
    void SetWaitMode(bool) override {}
    void SetWaitText(const std::wstring&) override {}
    void SetWaitPosition(int) override {}
    void SetWaitTotal(int) override {}

    // Shortcut and firewall options all answer no, so the timed install does none of this extra
    // work.
    int GetShortcutsForAllUsers() override { return 0; }
    bool GetDesktopShortcut() override { return false; }
    bool GetStartMenuShortcut() override { return false; }
    bool GetAddToFirewall() override { return false; }

    void ShowInitWindow() override {}
    void CloseInitWindow() override {}
    void CreateMainWindow() override {}
    void ArmUnattendedScript(const TInstallScriptProps&, TOperationsTypeSet) override {}
    IUI* QueryUI() override { return this; }
    IUserPrompt& Prompt() override { return *this; }
    void ReportError(const std::wstring&) override {}
    void Warn(const std::wstring&) override {}
    void Inform(const std::wstring&) override {}
    // Warnings are refused and three-way questions cancelled, while errors are dropped. A run that
    // meets one therefore shows up only as Install or Uninstall returning false, with the details
    // in the log.
    bool ConfirmWarning(const std::wstring&) override { return false; }
    TPromptAnswer AskYesNoCancel(const std::wstring&) override { return TPromptAnswer::Cancel; }

private:
    std::wstring FInstallPath;
    int FPercent = 0;
};

class TStopwatch {
public:
    // The stopwatch starts when it is constructed, so each one is declared just before the step it
    // times.
    TStopwatch() {
        QueryPerformanceFrequency(&FFrequency);
        QueryPerformanceCounter(&FStart);
    }
    double ElapsedMs() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // For example, a counter difference of 30,000,000 at a frequency of 10,000,000 per second
        // gives 3000 ms.
        return 1000.0 * static_cast<double>(now.QuadPart - FStart.QuadPart) / static_cast<double>(FFrequency.QuadPart);
    }

private:
    LARGE_INTEGER FFrequency, FStart;
};

// The bare deletion of a tree: its files, then its folders, deepest first.
void DeleteTree(const std::wstring& folder) {
    // The recursion empties each subfolder first, because RemoveDirectoryW removes only an empty
    // folder.
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Without skipping these entries, the walk would recurse into the folder itself and
            // its parent.
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(folder + L"\\" + name);
            else
                DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// The configuration has a single component node, with the install path spliced into
// DefaultInstallPath. It also sets the firewall registration to False and names a registry key of
// its own.
std::wstring Config(const std::wstring& installPath) {
    return L"<?xml version=\"1.0\"?><Config ConfigVersion=\"bench\"><GUI><InterfaceProps InstallerTitle=\"bench\"/>"
           L"<ComponentTree><Node Components=\"TArm1Props\"/></ComponentTree><WizardPageParams/></GUI>"
           L"<InstallComponents><Arm1Props OperationTypeCaption=\"Bench\" RegistryKey=\"NorvikInstallBench\" "
           L"NeedFreeSpace=\"1\" ProgrammName=\"bench\" IsNeedFirewallRegistration=\"False\" DefaultInstallPath=\"" +
           installPath + L"\"/></InstallComponents>"
           L"<InstallScriptProps Action=\"iatUnknown\" LastPage=\"wpNone\" Operations=\"\"/><ThirdPartyProducts/></Config>";
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Returns -1 when the file cannot be read, such as a missing log; otherwise the two 32-bit
    // halves are joined into one size.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: installbench WORK_FOLDER\n", stderr);
        return 2;
    }
    const std::wstring work = argv[1];
    const std::wstring archivePath = GetSetupDir() + L"files\\arm\\bench.zip";
    // The install folder keeps a trailing backslash. The extract folder has none, because
    // DeleteTree appends "\*" itself.
    const std::wstring extractFolder = work + L"\\extract", installFolder = work + L"\\install\\";
    try {
        CoInitialize(nullptr);
        // This is set before the core exists, so the log lands under WORK_FOLDER\profile as the
        // usage says.
        SetEnvironmentVariableW(L"ALLUSERSPROFILE", (work + L"\\profile").c_str());

        // The extraction time includes opening the archive as well as writing its files.
        const TStopwatch extraction;
        const TZipReader archive(archivePath);
        archive.ExtractAll(extractFolder, true);
        const double extractMs = extraction.ElapsedMs();
        const TStopwatch deletion;
        // The bare deletion works on the extracted tree, the same files the install will lay down,
        // so both floors measure the same tree.
        DeleteTree(extractFolder);
        const double deleteMs = deletion.ElapsedMs();

        TSilentUI ui(installFolder);
        // The controller is set before the core is fetched and loads its configuration; the
        // windows are attached before that load.
        SetConfigController(TConfigController::FromText(Config(installFolder)));
        auto& core = dynamic_cast<TInstallerCore&>(GetInstallerCore());
        core.SetWindows(&ui);
        core.LoadConfiguration();
        core.SetActionType(iatInstall);
        const TStopwatch install;
        // A fresh install object is created for each step, with the core's action type switched
        // before each one.
        if (!CreateInstallByType(otFirstARM)->Install()) throw Exception(L"the install failed; see the log");
        const double installMs = install.ElapsedMs();
        core.SetActionType(iatUninstall);
        const TStopwatch uninstall;
        if (!CreateInstallByType(otFirstARM)->Uninstall()) throw Exception(L"the uninstall failed; see the log");
        const double uninstallMs = uninstall.ElapsedMs();
        // An uninstall that leaves the folder behind is reported as a failure instead of being
        // timed.
        if (DirectoryExists(installFolder)) throw Exception(L"the uninstall left the install folder");

        // The log size is read after both runs, so it is the final size of the log.
        std::printf("files=%u extract_ms=%.0f install_ms=%.0f delete_ms=%.0f uninstall_ms=%.0f log_bytes=%lld\n",
                    static_cast<unsigned>(archive.Entries().size()), extractMs, installMs, deleteMs, uninstallMs,
                    FileSize(core.GetLogFileName()));
        ReleaseInstallerCore();
        SetConfigController(nullptr);
        return 0;
    } catch (const Exception& error) {
        // Any failure above, including a failed install or uninstall, prints its description and
        // ends with 1. Code 2 is kept for bad usage.
        std::fputws((error.Describe() + L"\n").c_str(), stderr);
        return 1;
    }
}
