// What install engines and checks may ask of the wizard (progress, the options page's values,
// default install paths and the wait panel), and the windows the core opens through the wizard.
#pragma once

#include <string>

#include "config/InstallerTypes.h"
#include "util/UserPrompt.h"

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual int GetPercent() = 0;
    // Percent -1 keeps the bar, an empty text keeps the label; then pending window messages
    // are processed and the thread pauses 500 ms, so that the user can follow the steps.
    virtual void SetProgress(int percent, const std::wstring& text) = 0;
    virtual void SetProgressText(const std::wstring& text) = 0;
};

// The install choices of the options page.
class IWizardOptions {
public:
    virtual ~IWizardOptions() = default;
    // 0: shortcuts for the current user, 1: for all users.
    virtual int GetShortcutsForAllUsers() = 0;
    virtual bool GetDesktopShortcut() = 0;
    virtual bool GetStartMenuShortcut() = 0;
    virtual bool GetAddToFirewall() = 0;
};

class IUI : public IProgress {
public:
    virtual void AddNote(const std::wstring& text) = 0;
    virtual std::wstring GetDBTemplateFileName() = 0;
    virtual int GetDBPort() = 0;
    virtual std::wstring GetSysPassword() = 0;
    virtual std::wstring GetDefaultInstallPath(TOperationType type) = 0;
    virtual IWizardOptions& GetOptions() = 0;
    virtual void SetWaitMode(bool active) = 0;
    virtual void SetWaitText(const std::wstring& text) = 0;
    virtual void SetWaitPosition(int value) = 0;
    virtual void SetWaitTotal(int value) = 0;
};

// The windows of the setup, which live above the core: the program entry hands the core an
// implementation before Initialize.
class TInstallScriptProps;

class IInstallerWindows {
public:
    virtual ~IInstallerWindows() = default;
    // The initialisation window, shown while the configuration loads.
    virtual void ShowInitWindow() = 0;
    virtual void CloseInitWindow() = 0;
    // Creates the wizard's main window with its controller and shows its first page.
    virtual void CreateMainWindow() = 0;
    // Makes the main window run the unattended script once the message loop runs.
    virtual void ArmUnattendedScript(const TInstallScriptProps& script, TOperationsTypeSet installed) = 0;
    // The main window's IUI; none while there is no main window.
    virtual IUI* QueryUI() = 0;
    // What the core and the layers below it tell or ask the user.
    virtual IUserPrompt& Prompt() = 0;
};
