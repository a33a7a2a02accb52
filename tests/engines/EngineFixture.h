// What the install engines' tests share: a progress page and options page that record what the
// engines ask of them, a clock that records the report pauses instead of waiting, a core with the
// test's configuration, the medium's archives, shell folders and system environment inside the
// test's own folder and registry, and readers of the log tree.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "ZipBuilder.h"
#include "core/InstallerCore.h"
#include "log/InstallLog.h"
#include "util/Clock.h"

struct TProgressCall {
    int Percent;
    std::wstring Text;
    bool operator==(const TProgressCall&) const = default;
};
void PrintTo(const TProgressCall& call, std::ostream* out);

// The progress page and the options page as the engines see them.
class TRecordingUI : public IUI, public IWizardOptions {
public:
    int GetPercent() override { return Percent; }
    void SetProgress(int percent, const std::wstring& text) override;
    void SetProgressText(const std::wstring& text) override { SetProgress(-1, text); }
    void AddNote(const std::wstring&) override {}
    std::wstring GetDBTemplateFileName() override { return DBTemplateFileName; }
    int GetDBPort() override { return DBPort; }
    std::wstring GetSysPassword() override { return SysPassword; }
    // The component's DefaultInstallPath, as the wizard answers.
    std::wstring GetDefaultInstallPath(TOperationType type) override;
    IWizardOptions& GetOptions() override { return *this; }
    void SetWaitMode(bool) override {}
    void SetWaitText(const std::wstring&) override {}
    void SetWaitPosition(int) override {}
    void SetWaitTotal(int) override {}

    int GetShortcutsForAllUsers() override { return AllUsers ? 1 : 0; }
    bool GetDesktopShortcut() override { return Desktop; }
    bool GetStartMenuShortcut() override { return StartMenu; }
    bool GetAddToFirewall() override { return Firewall; }

    // The texts set, in call order, the empty ones left out.
    std::vector<std::wstring> Texts() const;

    int Percent = 0;
    std::wstring SysPassword;  // as entered on the options page
    int DBPort = 1521;
    std::wstring DBTemplateFileName;  // as chosen on the options page
    std::vector<TProgressCall> Calls;
    // Called with each report after it is recorded: a test looks at the machine at that step.
    std::function<void(const TProgressCall&)> OnProgress;
    bool AllUsers = false, Desktop = false, StartMenu = false, Firewall = false;
};

// The system's time and tick; pauses are counted, not waited.
class TPauseRecordingClock : public IClock {
public:
    SYSTEMTIME Now() override;
    void Sleep(DWORD milliseconds) override { Pauses.push_back(milliseconds); }
    ULONGLONG TickCount() override { return GetTickCount(); }

    std::vector<DWORD> Pauses;
};

class TEngineFixture : public TConfigFixture, public IInstallerWindows, public IUserPrompt {
protected:
    TEngineFixture();
    ~TEngineFixture() override;

    // A fresh core with the configuration, its windows answering with UI.
    void Load(const TConfigText& config);

    // Writes the archive where the medium keeps it: "<setup folder>files\<folder>\<name>.zip".
    void PutArchive(const std::wstring& folder, const std::wstring& name, const TZipBuilder& archive);

    // The folders that stand in for the shell's (a trailing separator each).
    std::wstring UserDesktop() const { return FTemp / L"Shell\\Desktop\\"; }
    std::wstring CommonDesktop() const { return FTemp / L"Shell\\Common Desktop\\"; }
    std::wstring UserPrograms() const { return FTemp / L"Shell\\Programs\\"; }
    std::wstring CommonPrograms() const { return FTemp / L"Shell\\Common Programs\\"; }

    TRecordingUI UI;
    TPauseRecordingClock FClock;
    // The notices shown, in order.
    std::vector<std::wstring> Notices;

private:
    void ShowInitWindow() override {}
    void CloseInitWindow() override {}
    void CreateMainWindow() override {}
    void ArmUnattendedScript(const TInstallScriptProps&, TOperationsTypeSet) override {}
    IUI* QueryUI() override { return &UI; }
    IUserPrompt& Prompt() override { return *this; }
    void ReportError(const std::wstring& text) override;
    void Warn(const std::wstring& text) override;
    void Inform(const std::wstring& text) override { Notices.push_back(text); }
    bool ConfirmWarning(const std::wstring& text) override;
    TPromptAnswer AskYesNoCancel(const std::wstring& text) override;

    std::vector<std::wstring> FArchives;
};

// A configuration attribute, " name=\"value\"", with its value escaped and line breaks kept.
std::wstring Attribute(const std::wstring& name, const std::wstring& value);

// The machine's system environment variable, as stored.
std::wstring SystemVariable(const std::wstring& name);
void SetSystemVariable(const std::wstring& name, const std::wstring& value);

// Reading the log tree.
// The entry of the operation created last: the last entry under "Main".
const TNodeList& LastOperationEntry();
std::vector<std::wstring> ChildNames(const TNodeList& node);
// The first child of that name; the test fails when there is none.
const TNodeList& Child(const TNodeList& node, const std::wstring& name);
bool HasChild(const TNodeList& node, const std::wstring& name);
// Every entry of that name in the subtree, depth first.
std::vector<const TNodeList*> Descendants(const TNodeList& node, const std::wstring& name);
// The "Data" of every "DebugFilesUtils" entry of that operation in the subtree, with its result.
std::vector<std::wstring> FileOperations(const TNodeList& node, const std::wstring& operation);
