// The initialisation window as the user meets it: a real tool window with the sweeping block,
// shown and closed again by the installer core's start-up, also when the start-up fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <vector>

#include "ConfigFixture.h"
#include "WindowInspector.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "gui/GradientProgress.h"
#include "wizard/InitWindow.h"
#include "wizard/InstallerWindows.h"
#include "util/Processes.h"

namespace {

const std::wstring kCaption = L"Зачекайте, iнiцiалiзацiя...";

std::vector<HWND> InitWindows() {
    // Hidden windows are included, so a window that still exists but is not shown still counts.
    return FindTopLevelWindows({.ThreadId = GetCurrentThreadId(), .Caption = kCaption, .VisibleOnly = false});
}

TXProgress* ProgressOf(HWND window) {
    // Returns a progress bar only when the window has exactly one child control and that control
    // maps to a TXProgress; otherwise it returns nullptr.
    const std::vector<TWindowInfo> controls = ChildControls(window);
    return controls.size() == 1 ? dynamic_cast<TXProgress*>(TControl::FromHandle(controls[0].Handle)) : nullptr;
}

class InitWindowTest : public testing::Test {
protected:
    // Closes the window even when a test stops early on a failed assertion.
    ~InitWindowTest() override { CloseInitWindow(); }
};

TEST_F(InitWindowTest, ShowsOneCentredToolWindowWithTheBlockAndCloses) {
    ShowInitWindow();
    // A second call while the window is up creates no second window.
    ShowInitWindow();
    const std::vector<HWND> windows = InitWindows();
    ASSERT_EQ(windows.size(), 1u);
    const HWND window = windows[0];

    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) << "no buttons on the caption";
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, ScaleByDpi(297));
    EXPECT_EQ(client.cy, ScaleByDpi(68));
    RECT frame{};
    GetWindowRect(window, &frame);
    // The window is centred when the sum of its edges equals the screen size on each axis, within
    // one pixel.
    EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
    EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);

    TXProgress* progress = ProgressOf(window);
    ASSERT_NE(progress, nullptr);
    const TBounds bounds = progress->Bounds();
    EXPECT_EQ(bounds.Left, 8);
    EXPECT_EQ(bounds.Top, 24);
    EXPECT_EQ(bounds.Width, 281);
    EXPECT_EQ(bounds.Height, 16);
    const TXProgressProperties& p = progress->Properties();
    EXPECT_EQ(p.BarType, brBlockGradient);
    EXPECT_EQ(p.CaptionType, ctNone);
    EXPECT_EQ(p.Max, 100);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(progress->Handle(), WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_GE(font.lfWeight, FW_BOLD);

    CloseInitWindow();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(InitWindows().empty());
}

TEST_F(InitWindowTest, TimerMovesTheBlockOnePositionATickAndRestartsAfter100) {
    ShowInitWindow();
    const std::vector<HWND> windows = InitWindows();
    ASSERT_EQ(windows.size(), 1u);
    TXProgress* progress = ProgressOf(windows[0]);
    ASSERT_NE(progress, nullptr);
    // Starting at 98, the first six ticks show the wrap-around from 100 back to 0.
    progress->SetPosition(98);
    std::vector<int> positions;
    progress->OnChange = [&] { positions.push_back(progress->Properties().Position); };

    // Messages are processed for up to 5000 ms, so the window's timer can fire and the positions
    // can be gathered.
    ASSERT_TRUE(WaitFor(
        [&] {
            ProcessMessages();
            return positions.size() >= 6;
        },
        5000));
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 6), (std::vector<int>{99, 100, 0, 1, 2, 3}));
    CloseInitWindow();
}

// Records the captions of the windows of this thread that are shown while it lives.
class TShownWindows {
public:
    TShownWindows() {
        // Instance is static, so only one recorder may exist at a time; the hook covers only this
        // thread's windows.
        Instance = this;
        FHook = SetWindowsHookExW(WH_CALLWNDPROC, &TShownWindows::Hook, nullptr, GetCurrentThreadId());
    }
    ~TShownWindows() {
        UnhookWindowsHookEx(FHook);
        Instance = nullptr;
    }
    TShownWindows(const TShownWindows&) = delete;
    TShownWindows& operator=(const TShownWindows&) = delete;

    std::set<std::wstring> Captions;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // WM_SHOWWINDOW with a non-zero wParam means the window is being shown. Each such window's
        // caption is recorded.
        if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam && Instance)
            Instance->Captions.insert(WindowText(message->hwnd));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline TShownWindows* Instance = nullptr;
    HHOOK FHook;
};

class InitWindowCoreTest : public TConfigFixture {};

TEST_F(InitWindowCoreTest, InitializeClosesTheWindowWhenLoadingFails) {
    TConfigText config;
    // A component class that does not exist makes the loading fail, so Initialize throws.
    config.Tree = L"<Node Components=\"TNoSuchClass\"/>";
    UseConfig(config.Text());
    TInstallerWindows windows;
    GetInstallerCore().SetWindows(&windows);
    TShownWindows shown;
    EXPECT_THROW(GetInstallerCore().Initialize(), Exception);
    // The window was shown during the start-up and is gone after the exception.
    EXPECT_TRUE(shown.Captions.contains(kCaption)) << "the window was never shown";
    EXPECT_TRUE(InitWindows().empty());
}

}  // namespace
