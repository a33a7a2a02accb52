// The windows the installer core opens through the wizard: the initialisation window, the
// main window with its controller, and the program's message dialogs for what the core and
// the layers below it tell the user.
#pragma once

#include "core/InstallerInterfaces.h"
#include <memory>

#include "util/MessageDialogs.h"
#include "wizard/InstallScript.h"

class TInstallerWindows : public IInstallerWindows {
public:
    void ShowInitWindow() override;
    void CloseInitWindow() override;
    void CreateMainWindow() override;
    void ArmUnattendedScript(const TInstallScriptProps& script, TOperationsTypeSet installed) override;
    IUI* QueryUI() override;
    IUserPrompt& Prompt() override { return FPrompt; }

private:
    TMessageDialogPrompt FPrompt;
    std::unique_ptr<TInstallScript> FScript;
};
