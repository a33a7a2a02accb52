// The demo medium's stand-in for a workstation application: a window that says which program
// of the complex it stands for (its own file name) and where it was installed.
#include <windows.h>

#include <string>

namespace {

std::wstring ModulePath() {
    wchar_t path[MAX_PATH] = L"";
    // With a null module handle this is the path of the running program file, so the window
    // reports wherever this copy was installed.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // Posting the quit message makes GetMessageW in wWinMain return 0 once the window is
        // closed, which ends the message loop; every other message gets the default handling.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const std::wstring path = ModulePath();
    // The name is everything after the last backslash: "C:\Apps\x.exe" gives "x.exe". With no
    // backslash, find_last_of returns npos, npos + 1 wraps to 0, and the whole path is kept.
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one is the Windows convention for the matching system brush as a
    // class background.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"NorvikDemoApplication";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(windowClass.lpszClassName, (L"НОРВІК: " + name).c_str(), WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 520, 160, nullptr, nullptr, instance, nullptr);
    const std::wstring text = L"Демонстраційна програма комплексу НОРВІК.\r\nВстановлена в " + path;
    // The static child control shows both lines of text inside the 520 x 160 main window.
    CreateWindowW(L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 12, 12, 480, 80, window, nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; the "> 0" test leaves the loop in both
    // cases.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
