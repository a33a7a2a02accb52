// Program entry: the start-up checks, then the installer core opens the wizard and the message
// loop runs until its main window closes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "core/StartupChecks.h"
#include "gui/Application.h"

namespace {

// An error that reaches this level (one raised while the configuration loads) ends the program
// after the application's error box; those raised in the wizard's handlers end in the same box
// and the wizard goes on.
int Run() {
    try {
        GetInstallerCore().Initialize();
        Application().SetHelpFile(L"setup.chm");
        Application().Run();
        return 0;
    } catch (...) {
        Application().HandleException();
    }
    return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!CanRun()) {
        ReleaseSingleInstance();
        return 0;
    }
    CoInitialize(nullptr);
    Application().SetTitle(L"НОРВІК");
    const int exitCode = Run();
    Application().DestroyMainForm();
    ReleaseInstallerCore();
    SetConfigController(nullptr);
    CoUninitialize();
    ReleaseSingleInstance();
    return exitCode;
}
