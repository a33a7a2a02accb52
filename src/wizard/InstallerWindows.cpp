#include "wizard/InstallerWindows.h"

#include "gui/Application.h"
#include "wizard/InitWindow.h"
#include "wizard/MainWindow.h"

void TInstallerWindows::ShowInitWindow() { ::ShowInitWindow(); }
void TInstallerWindows::CloseInitWindow() { ::CloseInitWindow(); }
void TInstallerWindows::CreateMainWindow() { CreateWizardMainWindow(); }

void TInstallerWindows::ArmUnattendedScript(const TInstallScriptProps& script, TOperationsTypeSet installed) {
    auto& wizard = dynamic_cast<TfrmMainSetupWizard&>(*Application().MainForm());
    FScript = std::make_unique<TInstallScript>(script, installed, wizard.Controler());
    // Once the window is up and the message loop runs; at most once a run.
    wizard.PostCall([this] { FScript->Run(); });
}

IUI* TInstallerWindows::QueryUI() {
    auto* wizard = dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm());
    return wizard ? &wizard->Controler() : nullptr;
}
