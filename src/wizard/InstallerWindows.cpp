#include "wizard/InstallerWindows.h"

#include "gui/Application.h"
#include "wizard/InitWindow.h"
#include "wizard/MainWindow.h"

void TInstallerWindows::ShowInitWindow() { ::ShowInitWindow(); }
void TInstallerWindows::CloseInitWindow() { ::CloseInitWindow(); }
void TInstallerWindows::CreateMainWindow() { CreateWizardMainWindow(); }

IUI* TInstallerWindows::QueryUI() {
    auto* wizard = dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm());
    return wizard ? &wizard->Controler() : nullptr;
}
