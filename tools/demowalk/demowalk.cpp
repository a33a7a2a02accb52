// Walks the wizard on the demo medium as a person would: starts setup.exe, and on every page
// takes a screenshot, then clicks what a person clicks there (the large link on the welcome
// page, Install on the action page, the accepting choice on the licence page, then Next) until
// Next can take it no further; then closes the wizard and answers the question. It walks twice:
// on a machine with nothing installed, and with one application recorded as installed.
// Usage: demowalk SETUP_EXE SCREENSHOT_FOLDER
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TControlInfo {
    HWND Handle;
    std::wstring ClassName, Text;
};

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = L"";
    GetClassNameW(window, name, 128);
    return name;
}

BOOL CALLBACK CollectVisible(HWND child, LPARAM data) {
    if (IsWindowVisible(child))
        reinterpret_cast<std::vector<TControlInfo>*>(data)->push_back({child, ClassOf(child), TextOf(child)});
    return TRUE;
}

// The controls of a window that the user can see.
std::vector<TControlInfo> VisibleControls(HWND window) {
    std::vector<TControlInfo> controls;
    EnumChildWindows(window, CollectVisible, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

BOOL CALLBACK FindExitButton(HWND child, LPARAM found) {
    if (TextOf(child) != L"В&ихід") return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// The wizard's main window is the one with the footer's Exit button (the initialisation
// window is a form of the same class).
bool IsWizardWindow(HWND window) {
    bool found = false;
    EnumChildWindows(window, FindExitButton, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct TSearch {
    DWORD ProcessId;
    const wchar_t* ClassName;
    const wchar_t* Caption;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->ProcessId || !IsWindowVisible(window)) return TRUE;
    if (search->ClassName && ClassOf(window) != search->ClassName) return TRUE;
    if (search->Caption && TextOf(window) != search->Caption) return TRUE;
    if (search->ClassName && !IsWizardWindow(window)) return TRUE;
    search->Found = window;
    return FALSE;
}

HWND WaitForWindow(DWORD processId, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs) {
    TSearch search{processId, className, caption, nullptr};
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.Found) return search.Found;
        Sleep(50);
    }
    return nullptr;
}

// Clicks the middle of a control with the mouse, as a person does.
void ClickAt(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    Sleep(700);  // let the wizard handle the click and repaint
}

// Saves the window as it is on the screen as a 24-bit BMP.
void SaveScreenshot(HWND window, const std::wstring& path) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const DWORD rowSize = ((width * 3 + 3) / 4) * 4, imageSize = rowSize * height;
    BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize),
                            0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, &header, sizeof(header), &written, nullptr);
    WriteFile(file, &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr);
    WriteFile(file, bits, imageSize, &written, nullptr);
    CloseHandle(file);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The first visible control whose text starts with textStart.
HWND FindControl(HWND window, const std::wstring& textStart) {
    for (const TControlInfo& control : VisibleControls(window))
        if (control.Text.rfind(textStart, 0) == 0) return control.Handle;
    return nullptr;
}

// The page's own step towards the next page, when it has one; else Next.
bool TakeTheNextStep(HWND wizard) {
    if (HWND link = FindControl(wizard, L"Продукти НОРВІК")) {
        ClickAt(link);
        return true;
    }
    if (HWND install = FindControl(wizard, L"Встановлення")) {
        if (IsWindowEnabled(install)) {
            ClickAt(install);
            return true;
        }
    }
    HWND next = FindControl(wizard, L"&Далі");
    if (!next || !IsWindowEnabled(next)) return false;
    ClickAt(next);
    return true;
}

// One walk from the first page to where Next leads no further; screenshots are numbered on from
// `shot`. Returns false when the wizard did not open or close.
bool Walk(const std::wstring& program, const std::wstring& folder, const char* scenario, int& shot) {
    std::printf("%s\n", scenario);
    std::wstring commandLine = L"\"" + program + L"\"";
    const std::wstring medium = program.substr(0, program.find_last_of(L'\\'));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, medium.c_str(),
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start setup.exe\n");
        return false;
    }
    HWND wizard = WaitForWindow(process.dwProcessId, L"NorvikForm", nullptr, 60000);
    if (!wizard) {
        std::fprintf(stderr, "the wizard did not open\n");
        TerminateProcess(process.hProcess, 1);
        return false;
    }
    Sleep(1000);
    for (int page = 1; page <= 20; ++page) {
        const std::wstring title = TextOf(wizard);
        // A person reads the licence and accepts it before going on.
        if (HWND accept = FindControl(wizard, L"Я ознайомився"))
            if (SendMessageW(accept, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickAt(accept);
        wchar_t name[32];
        wsprintfW(name, L"\\page-%02d.bmp", ++shot);
        SaveScreenshot(wizard, folder + name);
        std::printf("  page-%02d: %s\n", shot, Utf8(title).c_str());
        // The walk ends where Next leads no further.
        if (!TakeTheNextStep(wizard) || TextOf(wizard) == title) break;
    }
    PostMessageW(wizard, WM_CLOSE, 0, 0);
    if (HWND question = WaitForWindow(process.dwProcessId, nullptr, L"Підтвердження", 10000))
        if (HWND yes = FindControl(question, L"Т&ак")) ClickAt(yes);
    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf(ended ? "  the wizard closed\n" : "  the wizard did not close\n");
    return ended;
}

// Records the demo's dispatcher application as installed for the life of the object, as an
// earlier run would have, so that the wizard offers its actions.
class TInstalledDispatcher {
public:
    TInstalledDispatcher() {
        FCreatedParent = RegOpenKeyExW(HKEY_LOCAL_MACHINE, Parent, 0, KEY_READ, &FKey) != ERROR_SUCCESS;
        if (!FCreatedParent) RegCloseKey(FKey);
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, Record, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr);
        SetValue(L"PATH", L"C:\\Program Files\\Norvik\\Dispatcher\\");
        SetValue(L"CONFIGVERSION", L"2026.12-demo");
        RegCloseKey(FKey);
    }
    ~TInstalledDispatcher() {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, Record);
        if (FCreatedParent) RegDeleteKeyW(HKEY_LOCAL_MACHINE, Parent);
    }

private:
    static constexpr const wchar_t* Parent = L"Software\\Karvel\\InstalledComponents";
    static constexpr const wchar_t* Record = L"Software\\Karvel\\InstalledComponents\\Dispatcher";
    void SetValue(const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(FKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    HKEY FKey = nullptr;
    bool FCreatedParent = false;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: demowalk SETUP_EXE SCREENSHOT_FOLDER\n");
        return 2;
    }
    int shot = 0;
    if (!Walk(argv[1], argv[2], "A machine with nothing installed:", shot)) return 1;
    const TInstalledDispatcher installed;
    return Walk(argv[1], argv[2], "A machine where the dispatcher application is installed:", shot) ? 0 : 1;
}
