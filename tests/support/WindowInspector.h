// Finds, reads and drives real windows from a test: top-level windows of a process or thread,
// their controls, button clicks, keys (with modifiers held in the keyboard state the window's
// thread reads), the clipboard, and modal windows run on the test's thread while a helper
// thread drives them.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct TWindowInfo {
    HWND Handle = nullptr;
    std::wstring ClassName;
    std::wstring Text;
    RECT Rect{};  // in the client coordinates of the top-level window
    bool Visible = false;
    bool Enabled = false;
};

// Which top-level windows to find; empty or zero fields match anything.
// Every member has an initializer, so designated initializers may name only what they need.
struct TWindowFilter {
    DWORD ProcessId = 0;
    DWORD ThreadId = 0;
    std::wstring Caption{};
    std::wstring ClassName{};
    bool VisibleOnly = true;
};

std::wstring WindowClassName(HWND window);
std::wstring WindowText(HWND window);
std::vector<HWND> FindTopLevelWindows(const TWindowFilter& filter);

// Polls the condition until it holds or the time is up; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);
// The first window that matches, or nullptr when none appeared in time.
HWND WaitForTopLevelWindow(const TWindowFilter& filter, DWORD timeoutMs = 10000);

// Every control inside the top-level window, depth first, siblings in z-order.
std::vector<TWindowInfo> ChildControls(HWND topLevel);
// The controls of one window class (e.g. L"Button"), in the same order.
std::vector<TWindowInfo> ChildControls(HWND topLevel, const std::wstring& className);
// The size of the window's client area.
SIZE ClientSize(HWND window);

// Presses a button as a mouse click does, without waiting for the result.
void ClickButton(HWND button);
// The control of the top-level window that has the keyboard focus, or the window itself.
HWND FocusedWindow(HWND topLevel);
// Posts a key press and release to the window, as the keyboard would.
void PostKey(HWND target, WORD key);
// Posts what a keyboard delivers for Alt with `key` while a layout is active in which that key
// gives `character` (the key L gives "д" in the Ukrainian one): the key's messages and the
// character. Wine follows the X server's keymap, whatever layout the program activates, so a
// test cannot have Cyrillic characters typed.
void PostAltCharacter(HWND target, WORD key, wchar_t character);
// Presses and releases a key through the system's input, to whatever window has the focus.
void SendKey(WORD key);
// Handles the pending messages of the calling thread as the program's message loop does: key
// preview by the form, then the dialog keys (Tab, arrows, hot keys).
void ProcessMessagesAsTheProgram();

// Holds modifier keys (VK_CONTROL, VK_SHIFT, VK_MENU) down in the keyboard state of the thread
// that owns the window, for the life of the object. Posted keys do not change the keyboard
// state, so this is how a window sees Ctrl with a posted key.
class THeldKeys {
public:
    THeldKeys(HWND window, std::initializer_list<BYTE> keys);
    ~THeldKeys();
    THeldKeys(const THeldKeys&) = delete;
    THeldKeys& operator=(const THeldKeys&) = delete;

private:
    void SetHeld(bool held);

    DWORD FThread;
    bool FAttached;
    std::vector<BYTE> FKeys;
};

std::wstring ClipboardText();
void SetClipboardText(const std::wstring& text);

// Runs `modal` on the calling thread while a helper thread waits for a new visible top-level
// window of this thread and hands it to `driver`. When the driver returns and the modal window
// is still open after a grace period, the test fails and the modal loop is ended, so a broken
// dialog cannot hang the test program.
void RunWithDriver(const std::function<void()>& modal, const std::function<void(HWND window)>& driver);
// The name of the item selected in the tree of the shell's folder browser.
std::wstring FolderBrowserSelection(HWND browser);
// Selects the folder in the shell's folder browser, waiting until its tree shows it selected, and
// presses OK.
void ChooseInFolderBrowser(HWND browser, const std::wstring& folder);
// Runs `action` on the calling thread while a helper thread hands every new visible top-level
// window with controls that this thread opens meanwhile (message boxes one after the other) to
// `answer`, once each.
void RunAnsweringEach(const std::function<void()>& action, const std::function<void(HWND window)>& answer);
