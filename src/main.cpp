// Program entry: the start-up checks, then the installer core opens the wizard and the message
// loop runs until its main window closes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "core/StartupChecks.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "util/MessageDialogs.h"
#include "util/SystemLibraries.h"
#include "wizard/InstallerWindows.h"

namespace {

// COM in this thread for the life of the object.
class TComInitialization {
public:
    TComInitialization() : FInitialized(SUCCEEDED(CoInitialize(nullptr))) {}
    ~TComInitialization() {
        if (FInitialized) CoUninitialize();
    }
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;

private:
    bool FInitialized;
};

// An error that reaches this level (one raised while the configuration loads) ends the program
// after the application's error box; those raised in the wizard's handlers end in the same box
// and the wizard goes on.
int Run(IInstallerWindows& windows) {
    try {
        GetInstallerCore().SetWindows(&windows);
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>());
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
    HardenDllSearchPath();  // before anything can load a library by name from the medium's folder
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    TUniqueHandle instanceMutex;  // held until the process ends
    TMessageDialogPrompt prompt;
    if (!CanRun(instanceMutex, prompt)) return 0;
    const TComInitialization com;
    Application().SetTitle(L"НОРВІК");
    TInstallerWindows windows;  // outlives the core, which keeps a reference
    const int exitCode = Run(windows);
    Application().DestroyMainForm();
    ReleaseInstallerCore();
    SetConfigController(nullptr);
    return exitCode;
}
