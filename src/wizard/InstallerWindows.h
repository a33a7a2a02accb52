// The windows the installer core opens through the wizard: the initialisation window, the
// main window with its controller, and the program's message dialogs for what the core and
// the layers below it tell the user.
#pragma once

#include "core/InstallerInterfaces.h"
#include "util/MessageDialogs.h"

class TInstallerWindows : public IInstallerWindows {
public:
    void ShowInitWindow() override;
    void CloseInitWindow() override;
    void CreateMainWindow() override;
    IUI* QueryUI() override;
    IUserPrompt& Prompt() override { return FPrompt; }

private:
    TMessageDialogPrompt FPrompt;
};
