// The memo window as a user meets it: real windows, driven by posted clicks and keys.
#include "util/MessageMemo.h"

#include "WindowInspector.h"

#include <gtest/gtest.h>

namespace {

struct TMemoView {
    std::wstring Caption;
    TWindowInfo Memo;
    TWindowInfo Ok;
    SIZE Client{};
    bool ReadOnly = false;
    bool MemoHasFocus = false;
};

TMemoView ReadMemoWindow(HWND window) {
    TMemoView view;
    view.Caption = WindowText(window);
    // The first Edit and the first Button; at() throws if either is missing.
    view.Memo = ChildControls(window, L"Edit").at(0);
    view.Ok = ChildControls(window, L"Button").at(0);
    view.Client = ClientSize(window);
    view.ReadOnly = (GetWindowLongW(view.Memo.Handle, GWL_STYLE) & ES_READONLY) != 0;
    view.MemoHasFocus = FocusedWindow(window) == view.Memo.Handle;
    return view;
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    // EM_GETSEL writes the selection's start and end character positions.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

TEST(ShowMemo, ShowsTheTextReadOnlyAboveTheOkButton) {
    TMemoView view;
    RunWithDriver([] { ShowMemo(L"Запит", L"select *\nfrom dual\r\nwhere 1 = 1"); }, [&](HWND window) {
        view = ReadMemoWindow(window);
        ClickButton(view.Ok.Handle);
    });
    EXPECT_EQ(view.Caption, L"Запит");
    // A lone "\n" comes out as "\r\n", the break the edit control shows.
    EXPECT_EQ(view.Memo.Text, L"select *\r\nfrom dual\r\nwhere 1 = 1");
    EXPECT_TRUE(view.ReadOnly);
    EXPECT_TRUE(view.MemoHasFocus);
    EXPECT_EQ(view.Ok.Text, L"Ok");
    // The memo fills the window above the button panel.
    EXPECT_EQ(view.Memo.Rect.left, 0);
    EXPECT_EQ(view.Memo.Rect.top, 0);
    EXPECT_EQ(view.Memo.Rect.right, view.Client.cx);
    EXPECT_LT(view.Memo.Rect.bottom, view.Ok.Rect.top);
    EXPECT_LT(view.Ok.Rect.bottom, view.Client.cy);
}

TEST(ShowMemo, TypingDoesNotChangeTheTextAndCtrlASelectsAll) {
    const std::wstring text = L"Рядок 1\r\nРядок 2";
    std::wstring textAfterTyping;
    std::pair<DWORD, DWORD> before, after;
    bool allSelected = false;
    RunWithDriver([&] { ShowMemo(L"Журнал", text); }, [&](HWND window) {
        const HWND memo = ChildControls(window, L"Edit").at(0).Handle;
        before = Selection(memo);
        // A character is posted straight to the memo, and the read-only memo keeps its text.
        PostMessageW(memo, WM_CHAR, L'x', 1);
        {
            THeldKeys ctrl(window, {VK_CONTROL});
            PostKey(memo, 'A');
            // Selecting all is the range from 0 to the text's length, 16 characters here.
            allSelected = WaitFor([&] { return Selection(memo) == std::pair<DWORD, DWORD>(0, DWORD(text.size())); });
        }
        textAfterTyping = WindowText(memo);
        after = Selection(memo);
        PostKey(memo, VK_ESCAPE);
    });
    // The after value is the full selection, so a different before shows that Ctrl+A made it.
    EXPECT_NE(before, after) << "all selected from the start";
    EXPECT_TRUE(allSelected) << after.first << ".." << after.second;
    EXPECT_EQ(textAfterTyping, text);
}

TEST(ShowMemo, EnterAndEscapeCloseIt) {
    for (const WORD key : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
        // RunWithDriver fails the test when the window stays open.
        RunWithDriver([] { ShowMemo(L"Журнал", L"Текст"); },
                      [&](HWND window) { PostKey(FocusedWindow(window), key); });
    }
}

}  // namespace
