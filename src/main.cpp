// Program entry: the start-up checks, then the installer core opens the wizard and the message
// loop runs until its main window closes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "core/StartupChecks.h"
#include "util/Exceptions.h"
#include "gui/Application.h"
#include "util/SystemLibraries.h"
#include "util/Text.h"

namespace {

const wchar_t* const ApplicationTitle = L"НОРВІК";

// The box for an error nobody handled: the program cannot go on.
void ShowFatalError(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), ApplicationTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

int Run() {
    try {
        GetInstallerCore().Initialize();
        Application().SetTitle(ApplicationTitle);
        Application().SetHelpFile(L"setup.chm");
        Application().Run();
        return 0;
    } catch (const Exception& error) {
        ShowFatalError(error.Message());
    } catch (const std::exception& error) {
        ShowFatalError(DecodeText(error.what(), CP_ACP));
    }
    return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HardenDllSearchPath();  // before anything can load a library by name from the medium's folder
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!CanRun()) {
        ReleaseSingleInstance();
        return 0;
    }
    CoInitialize(nullptr);
    const int exitCode = Run();
    Application().DestroyMainForm();
    ReleaseInstallerCore();
    SetConfigController(nullptr);
    CoUninitialize();
    ReleaseSingleInstance();
    return exitCode;
}
