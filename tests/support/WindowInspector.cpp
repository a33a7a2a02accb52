/*
 * Lets tests find, read and drive windows of this or other processes. It can list top-level
 * windows matching a filter, list child controls, poll a condition, post or send keys, fake held
 * keys, and read or write the clipboard. Text is read with timed messages, so a hung window yields
 * empty text instead of blocking. RunWithDriver and RunAnsweringEach run modal code on the calling
 * thread while a helper thread polls for new top-level windows of that thread. The helper then
 * drives or answers those windows.
 */
#include "WindowInspector.h"

#include <gtest/gtest.h>

#include "gui/Form.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <set>

namespace {

// The interval between checks of a WaitFor condition.
constexpr DWORD kPollMs = 10;
constexpr DWORD kMessageTimeoutMs = 5000;
// How long a modal window may stay open after its driver has finished.
constexpr DWORD kGraceMs = 5000;

// Repeat count 1 goes in bits 0–15 and the scan code in bits 16–23. Bit 24 (extended key) is set
// for Insert, Delete, and VK_PRIOR through VK_DOWN (page keys, End, Home, arrows). A release also
// sets bits 30 (previous state) and 31 (transition).
LPARAM KeyLParam(WORD key, bool release) {
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    if (key == VK_INSERT || key == VK_DELETE || (key >= VK_PRIOR && key <= VK_DOWN)) lParam |= 1 << 24;
    if (release) lParam |= (1 << 30) | (1u << 31);
    return lParam;
}

// A thread that runs the function until Join (or the destructor) waits for it. The win32 flavour
// of the toolchain, chosen so that the program loads on Windows XP, has no std::thread.
class THelperThread {
public:
    // FBody is declared before FHandle, so the body is in place before the thread starts and calls
    // Run on this object.
    explicit THelperThread(std::function<void()> body)
        : FBody(std::move(body)), FHandle(CreateThread(nullptr, 0, &Run, this, 0, nullptr)) {
        if (!FHandle) ADD_FAILURE() << "cannot start a helper thread, error " << GetLastError();
    }
    ~THelperThread() { Join(); }
    // Can be called repeatedly; after the first call the handle is null and later calls return at
    // once.
    void Join() {
        if (!FHandle) return;
        WaitForSingleObject(FHandle, INFINITE);
        CloseHandle(FHandle);
        FHandle = nullptr;
    }
    THelperThread(const THelperThread&) = delete;
    THelperThread& operator=(const THelperThread&) = delete;

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<THelperThread*>(self)->FBody();
        return 0;
    }

    std::function<void()> FBody;
    HANDLE FHandle;
};

RECT RectInClientOf(HWND window, HWND topLevel) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // Maps the rectangle's two corner points from screen coordinates into the client coordinates
    // of the top-level window.
    MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

std::wstring WindowClassName(HWND window) {
    wchar_t name[256] = {};
    // Names longer than 255 characters are cut off.
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

// Asked of the window itself (edit controls keep their own text), with a timeout so that
// a window whose thread does not answer fails the test instead of hanging it.
std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    // A timeout or a hung window gives empty text. The extra character in the buffer is room for
    // the terminating null.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        kMessageTimeoutMs, &copied);
    // The copied count excludes the null, so the string holds the text alone.
    text.resize(copied);
    return text;
}

namespace {

struct TTopLevelSearch {
    const TWindowFilter& Filter;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TTopLevelSearch*>(data);
    const TWindowFilter& filter = search.Filter;
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    // A zero or empty filter field matches every window. Because of short-circuiting, the caption
    // message is sent only to windows that passed every other test.
    const bool matches = (!filter.ProcessId || processId == filter.ProcessId) &&
                         (!filter.ThreadId || threadId == filter.ThreadId) &&
                         (!filter.VisibleOnly || IsWindowVisible(window)) &&
                         (filter.ClassName.empty() || WindowClassName(window) == filter.ClassName) &&
                         (filter.Caption.empty() || WindowText(window) == filter.Caption);
    if (matches) search.Found.push_back(window);
    // TRUE keeps the enumeration going, so every top-level window is checked.
    return TRUE;
}

struct TChildSearch {
    HWND TopLevel;
    std::vector<TWindowInfo> Controls;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TChildSearch*>(data);
    // EnumChildWindows also visits grandchildren, so nested controls are listed too. Rectangles
    // are relative to the top-level window's client area.
    search.Controls.push_back({window, WindowClassName(window), WindowText(window), RectInClientOf(window, search.TopLevel),
                               IsWindowVisible(window) != FALSE, IsWindowEnabled(window) != FALSE});
    return TRUE;
}

}  // namespace

std::vector<HWND> FindTopLevelWindows(const TWindowFilter& filter) {
    TTopLevelSearch search{filter, {}};
    EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. The condition
    // is checked at least once, even with a zero timeout.
    const DWORD started = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - started >= timeoutMs) return false;
        Sleep(kPollMs);
    }
}

HWND WaitForTopLevelWindow(const TWindowFilter& filter, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            const std::vector<HWND> windows = FindTopLevelWindows(filter);
            // When several windows match, the first one enumerated is taken.
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

std::vector<TWindowInfo> ChildControls(HWND topLevel) {
    TChildSearch search{topLevel, {}};
    EnumChildWindows(topLevel, &CollectChild, reinterpret_cast<LPARAM>(&search));
    return search.Controls;
}

std::vector<TWindowInfo> ChildControls(HWND topLevel, const std::wstring& className) {
    std::vector<TWindowInfo> controls = ChildControls(topLevel);
    // Class names are compared without regard to case.
    std::erase_if(controls, [&](const TWindowInfo& c) { return _wcsicmp(c.ClassName.c_str(), className.c_str()) != 0; });
    return controls;
}

SIZE ClientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void ClickButton(HWND button) {
    // Posted rather than sent, so the click runs later on the button's thread and this thread is
    // not blocked if the click opens a modal window.
    PostMessageW(button, BM_CLICK, 0, 0);
}

HWND FocusedWindow(HWND topLevel) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // Asks the window's thread for its focus. It falls back to the top-level window when that
    // focus is unknown or lies outside the window.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(topLevel, nullptr), &info) && info.hwndFocus &&
        (info.hwndFocus == topLevel || IsChild(topLevel, info.hwndFocus)))
        return info.hwndFocus;
    return topLevel;
}

void PostKey(HWND target, WORD key) {
    PostMessageW(target, WM_KEYDOWN, key, KeyLParam(key, false));
    PostMessageW(target, WM_KEYUP, key, KeyLParam(key, true));
}

void PostAltCharacter(HWND target, WORD key, wchar_t character) {
    // Bit 29 is the context code, which marks Alt as held.
    constexpr LPARAM altHeld = 1 << 29;
    PostMessageW(target, WM_SYSKEYDOWN, key, KeyLParam(key, false) | altHeld);
    PostMessageW(target, WM_SYSCHAR, character, KeyLParam(key, false) | altHeld);
    PostMessageW(target, WM_SYSKEYUP, key, KeyLParam(key, true) | altHeld);
}

// Unlike PostKey, this injects system input, so it reaches whichever window has the keyboard
// focus.
void SendKey(WORD key) {
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void ProcessMessagesAsTheProgram() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Putting the quit back lets the caller's own message loop still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the test's own loop
            break;
        }
        DispatchWithPreview(msg);
    }
}

// Threads that share one input state share one keyboard state; setting it from here is then
// what the window's thread reads with GetKeyState.
THeldKeys::THeldKeys(HWND window, std::initializer_list<BYTE> keys)
    : FThread(GetWindowThreadProcessId(window, nullptr)), FKeys(keys) {
    // Attaching is skipped for the window's own thread. When attaching fails, the keyboard state
    // is set for this thread only.
    FAttached = FThread != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), FThread, TRUE);
    SetHeld(true);
}

THeldKeys::~THeldKeys() {
    SetHeld(false);
    if (FAttached) AttachThreadInput(GetCurrentThreadId(), FThread, FALSE);
}

void THeldKeys::SetHeld(bool held) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    for (BYTE key : FKeys) {
        // The high bit 0x80 marks a key as down; zero clears both down and toggle.
        state[key] = held ? 0x80 : 0;
        // The left-hand key of the pair, as a real keyboard reports it.
        if (key == VK_CONTROL) state[VK_LCONTROL] = state[key];
        if (key == VK_SHIFT) state[VK_LSHIFT] = state[key];
        if (key == VK_MENU) state[VK_LMENU] = state[key];
    }
    SetKeyboardState(state);
}

namespace {

// Another process may hold the clipboard for a moment.
bool OpenClipboardPatiently() {
    return WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 2000);
}

}  // namespace

std::wstring ClipboardText() {
    if (!OpenClipboardPatiently()) return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::wstring& text) {
    // The size includes the terminating null.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // On failure the test is marked failed and the function returns.
    ASSERT_TRUE(OpenClipboardPatiently());
    EmptyClipboard();
    // After success the clipboard owns the memory; only on failure is it freed here.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    CloseClipboard();
}

void RunWithDriver(const std::function<void()>& modal, const std::function<void(HWND window)>& driver) {
    const DWORD modalThread = GetCurrentThreadId();
    TWindowFilter ofThisThread;
    ofThisThread.ThreadId = modalThread;
    // Windows already open are left out, so only windows the modal code opens count.
    const std::vector<HWND> before = FindTopLevelWindows(ofThisThread);
    std::atomic<bool> modalDone = false;
    std::atomic<bool> forcedQuit = false;

    THelperThread helper([&] {
        HWND window = nullptr;
        // Waits up to 10 seconds. When several new windows qualify, the loop keeps the last one
        // found; it also gives up once the modal code has returned without any window.
        WaitFor(
            [&] {
                // A dialog has controls; windows that come and go without any (tool tips and the
                // like) are not what the driver waits for.
                for (HWND candidate : FindTopLevelWindows(ofThisThread))
                    if (std::find(before.begin(), before.end(), candidate) == before.end() &&
                        GetWindow(candidate, GW_CHILD))
                        window = candidate;
                return window != nullptr || modalDone;
            },
            10000);
        if (window)
            driver(window);
        else if (!modalDone)
            ADD_FAILURE() << "no window appeared";
        // After the driver, the modal code has kGraceMs to return. Otherwise WM_QUIT is posted to
        // its thread to end its message loop.
        if (!WaitFor([&] { return modalDone.load(); }, kGraceMs)) {
            ADD_FAILURE() << "the modal window is still open after its driver finished";
            forcedQuit = true;
            PostThreadMessageW(modalThread, WM_QUIT, 0, 0);
        }
    });

    // The destructor runs even if the modal code throws. It sets the done flag so the helper stops
    // waiting, joins the helper, and removes a forced WM_QUIT still queued so it does not end the
    // test's next loop.
    struct TJoin {
        THelperThread& Helper;
        std::atomic<bool>& Done;
        std::atomic<bool>& ForcedQuit;
        ~TJoin() {
            Done = true;
            Helper.Join();
            MSG quit;
            if (ForcedQuit) PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        }
    } join{helper, modalDone, forcedQuit};
    // The modal code runs on this thread and blocks here while the helper drives its window.
    modal();
}

void RunAnsweringEach(const std::function<void()>& action, const std::function<void(HWND window)>& answer) {
    TWindowFilter ofThisThread;
    ofThisThread.ThreadId = GetCurrentThreadId();
    const std::vector<HWND> before = FindTopLevelWindows(ofThisThread);
    std::atomic<bool> done = false;
    THelperThread helper([&] {
        std::set<HWND> answered;
        // Each new window with a child is answered once. The answer runs on the helper thread
        // while the action blocks this one.
        while (!done) {
            for (HWND window : FindTopLevelWindows(ofThisThread))
                if (std::find(before.begin(), before.end(), window) == before.end() && !answered.contains(window) &&
                    GetWindow(window, GW_CHILD)) {
                    answered.insert(window);
                    answer(window);
                }
            Sleep(kPollMs);
        }
    });
    action();
    // The flag is set before the helper's destructor joins it at the end of the scope.
    done = true;
}

std::wstring FolderBrowserSelection(HWND browser) {
    const HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    wchar_t text[MAX_PATH] = L"";
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    // TVGN_CARET gives the selected item; with no selection the function returns an empty string.
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
    return text;
}

void ChooseInFolderBrowser(HWND browser, const std::wstring& folder) {
    // Without a backslash, npos + 1 wraps to 0 and the whole string is used. For example,
    // "C:\\Oracle\\ora92" gives "ora92".
    const std::wstring name = folder.substr(folder.find_last_of(L'\\') + 1);
    // The browser may still be filling its tree: the selection is asked for until it shows.
    const bool selected = WaitFor([&] {
        // wParam TRUE tells the browser that lParam is a path string.
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        return FolderBrowserSelection(browser) == name;
    });
    if (!selected) ADD_FAILURE() << "the folder browser does not select " << testing::PrintToString(folder);
    // OK is clicked even when the selection did not show, after the failure is reported.
    ClickButton(GetDlgItem(browser, IDOK));
}
