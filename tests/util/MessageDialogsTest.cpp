// The message dialog as a user meets it: real windows, driven by posted clicks and keys.
#include "util/MessageDialogs.h"

#include "WindowInspector.h"
#include "util/Exceptions.h"
#include "gui/Application.h"
#include "gui/Control.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Geometry tolerance: the layout is computed at 96 DPI and scaled.
constexpr int kPixelTolerance = 2;

// A snapshot of the dialog taken while it is open, so checks can run after it has closed.
struct TDialogView {
    std::wstring Caption;
    TWindowInfo Icon;
    TWindowInfo Label;
    std::vector<TWindowInfo> Buttons;  // left to right
    SIZE Client{};
};

bool IsIconControl(HWND window) {
    // SS_TYPEMASK isolates the static control's kind, which tells the icon apart from the text
    // label.
    return (GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
}

TDialogView ReadDialog(HWND dialog) {
    TDialogView view;
    view.Caption = WindowText(dialog);
    for (const TWindowInfo& control : ChildControls(dialog, L"Static"))
        (IsIconControl(control.Handle) ? view.Icon : view.Label) = control;
    view.Buttons = ChildControls(dialog, L"Button");
    // Sorting by left edge makes Buttons[i] the i-th button from the left, which the tests index
    // into.
    std::sort(view.Buttons.begin(), view.Buttons.end(),
              [](const TWindowInfo& a, const TWindowInfo& b) { return a.Rect.left < b.Rect.left; });
    view.Client = ClientSize(dialog);
    return view;
}

// Shows the dialog, lets the driver act on it, and returns what the dialog returned.
int RunDialog(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons,
              const std::function<void(HWND)>& driver, const std::wstring& caption = {}) {
    // The value stays -1 unless MessageDlg returns.
    int result = -1;
    RunWithDriver([&] { result = MessageDlg(text, kind, buttons, caption); }, driver);
    return result;
}

// Presses a key where the keyboard would send it: to the control with the focus.
void PressKey(HWND dialog, WORD key) {
    PostKey(FocusedWindow(dialog), key);
}

// Replaces the clipboard's content with a text no dialog shows.
void ClearClipboard() {
    SetClipboardText(L"(nothing copied)");
}

// Waits until a copy has arrived on the clipboard. Keys are handled in the order they were
// posted, so this also shows that every key posted before the copy has been handled.
bool WaitForClipboard(const std::wstring& expected) {
    return WaitFor([&] { return ClipboardText() == expected; });
}

TEST(NormalizeMessageText, EndsInExactlyOneFullStopOrQuestionMark) {
    const struct {
        const wchar_t* Text;
        const wchar_t* Expected;
    } cases[] = {
        {L"Роботу програми буде завершено", L"Роботу програми буде завершено."},
        {L"Продовжити встановлення...?", L"Продовжити встановлення?"},
        {L"Зачекайте...", L"Зачекайте."},
        {L"Помилка!", L"Помилка."},
        {L"Видалити? ", L"Видалити?"},
        {L"Так?!.", L"Так?"},
        {L"Версія 10.2 встановлена", L"Версія 10.2 встановлена."},
        {L"Рядок перший.\r\nРядок другий\r\n", L"Рядок перший.\r\nРядок другий."},
        {L"", L"."},
        {L" ?! ", L"?"},
    };
    // Trailing ".", "!", "..." and spaces are stripped, and a "?" anywhere in that trailing run
    // wins, so "Так?!." gives "Так?". Inner dots such as in "10.2" stay, a trailing CRLF is
    // dropped before the full stop is added, and empty text becomes ".".
    for (const auto& c : cases) EXPECT_EQ(NormalizeMessageText(c.Text), c.Expected) << c.Text;
}

TEST(MessageDlg, CaptionAndIconFollowTheKind) {
    const struct {
        TMsgDlgType Kind;
        const wchar_t* Caption;
        bool HasIcon;
    } cases[] = {
        {mtWarning, L"Увага", true},
        {mtError, L"Помилка", true},
        {mtInformation, L"Інформація", true},
        {mtConfirmation, L"Підтвердження", true},
        {mtCustom, L"test_dialogs", false},  // the application's title: by default the program's name
    };
    for (const auto& c : cases) {
        TDialogView view;
        RunDialog(L"Текст", c.Kind, mbOKOnly, [&](HWND dialog) {
            view = ReadDialog(dialog);
            ClickButton(view.Buttons.at(0).Handle);
        });
        EXPECT_EQ(view.Caption, c.Caption);
        EXPECT_EQ(view.Icon.Visible, c.HasIcon) << c.Caption;
        // The label shows the normalised text, with its added full stop.
        EXPECT_EQ(view.Label.Text, L"Текст.");
    }
}

TEST(MessageDlg, GivenCaptionOrApplicationTitleReplacesTheDefault) {
    std::wstring given;
    RunDialog(L"Текст", mtError, mbOKOnly, [&](HWND dialog) {
        given = WindowText(dialog);
        PressKey(dialog, VK_ESCAPE);
    }, L"Власний заголовок");
    EXPECT_EQ(given, L"Власний заголовок");

    // The shared application title is changed for this check and restored before the expectation.
    const std::wstring defaultTitle = Application().Title();
    Application().SetTitle(L"НОРВІК");
    std::wstring custom;
    // ShowInfo captions the dialog with the application title, not the "Інформація" that
    // mtInformation gives MessageDlg.
    RunWithDriver([] { ShowInfo(L"Готово"); }, [&](HWND dialog) {
        custom = WindowText(dialog);
        PressKey(dialog, VK_ESCAPE);
    });
    Application().SetTitle(defaultTitle);
    EXPECT_EQ(custom, L"НОРВІК");
}

TEST(MessageDlg, ButtonsComeInTableOrderAndReturnTheirResults) {
    const std::vector<std::wstring> captions = {
        L"Т&ак", L"Н&і", L"О&К", L"Від&міна", L"П&рипинити", L"П&овторити", L"Про&пустити",
        L"В&сі", L"Ні &для всіх", L"Так для &всіх", L"Де&тальніше", L"За&крити", L"Допомо&га"};
    // Three buttons share or lack results: "Детальніше" returns mrOk, "Закрити" returns mrNo and
    // "Допомога" has none.
    const std::vector<int> results = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore,
                                      mrAll, mrNoToAll, mrYesToAll, mrOk, mrNo, mrNone};
    // The 13 low bits are set, one per button. Each mb constant is a bit position, as 1u << mbOK
    // below shows.
    constexpr TMsgDlgButtons all = (1u << 13) - 1;

    std::vector<std::wstring> shown;
    RunDialog(L"Усі кнопки", mtConfirmation, all, [&](HWND dialog) {
        for (const TWindowInfo& button : ReadDialog(dialog).Buttons) shown.push_back(button.Text);
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(shown, captions);

    for (std::size_t i = 0; i < captions.size(); ++i) {
        const int result = RunDialog(L"Усі кнопки", mtConfirmation, all, [&](HWND dialog) {
            ClickButton(ReadDialog(dialog).Buttons.at(i).Handle);
            // A button without a result leaves the dialog open; Escape then presses "Відміна".
            if (results[i] == mrNone) PressKey(dialog, VK_ESCAPE);
        });
        // For "Допомога" the result comes from the Escape pressed after it, so mrCancel is
        // expected.
        EXPECT_EQ(result, results[i] == mrNone ? mrCancel : results[i]) << captions[i];
    }

    // A subset keeps the table order, whatever order the caller names them in.
    shown.clear();
    // Buttons builds the bit set from the listed constants.
    RunDialog(L"Три кнопки", mtWarning, Buttons({mbCancel, mbYes, mbNo}), [&](HWND dialog) {
        for (const TWindowInfo& button : ReadDialog(dialog).Buttons) shown.push_back(button.Text);
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Т&ак", L"Н&і", L"Від&міна"}));
}

TEST(MessageDlg, EscapeAndCloseBoxFollowTheCancelButtonRule) {
    const struct {
        const char* Name;
        TMsgDlgType Kind;
        TMsgDlgButtons Buttons;
        int Expected;  // -1: Escape does nothing, the first button is clicked afterwards
    } cases[] = {
        {"OK alone is the cancel button", mtInformation, mbOKOnly, mrOk},
        {"no is the cancel button", mtConfirmation, mbYesNo, mrNo},
        {"cancel wins over no", mtConfirmation, mbYesNoCancel, mrCancel},
        {"a no-result button alone is the cancel button", mtWarning, Buttons({mbClose}), mrNo},
        {"a single button that is not OK closes", mtWarning, Buttons({mbYes}), mrCancel},
        {"OK with another button is not cancel", mtWarning, Buttons({mbOK, mbDetails}), -1},
        {"a custom message always closes", mtCustom, Buttons({mbYes, mbIgnore}), mrCancel},
        {"otherwise nothing happens", mtError, Buttons({mbAbort, mbRetry, mbIgnore}), -1},
    };
    for (const auto& c : cases) {
        for (const bool closeBox : {false, true}) {
            const int result = RunDialog(L"Скасувати?", c.Kind, c.Buttons, [&](HWND dialog) {
                // WM_SYSCOMMAND with SC_CLOSE is what the title bar's close box sends.
                if (closeBox)
                    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    PressKey(dialog, VK_ESCAPE);
                // When nothing is expected to happen, the dialog is ended by clicking the first
                // button.
                if (c.Expected == -1) ClickButton(ReadDialog(dialog).Buttons.at(0).Handle);
            });
            // The first button in table order is OK when OK is in the set, and otherwise Abort in
            // the only other case expected to do nothing.
            const int firstResult = c.Buttons & (1u << mbOK) ? mrOk : mrAbort;
            EXPECT_EQ(result, c.Expected == -1 ? firstResult : c.Expected)
                << c.Name << (closeBox ? " (close box)" : " (Escape)");
        }
    }
}

TEST(MessageDlg, HotKeysPressTheirButtonsWithoutCtrl) {
    // Each key is the Latin key that carries the Cyrillic hot-key letter on the Ukrainian layout.
    // For example, 'S' carries "і" of "Н&і" and 'F' carries "а" of "Т&ак". "О&К" and "За&крити"
    // both sit on 'R'.
    const struct {
        TMsgDlgButtons Buttons;
        WORD Key;
        int Expected;
    } cases[] = {
        {mbYesNo, 'S', mrNo},
        {mbYesNo, 'F', mrYes},
        {mbOKOnly, 'R', mrOk},
        {mbYesNoCancel, 'V', mrCancel},
        {Buttons({mbAbort, mbRetry, mbIgnore}), 'J', mrRetry},
        {Buttons({mbOK, mbClose}), 'R', mrOk},  // two buttons on one key: the first one
        {Buttons({mbNoToAll, mbYesToAll}), 'D', mrYesToAll},
    };
    for (const auto& c : cases) {
        const int result = RunDialog(L"Продовжити?", mtConfirmation, c.Buttons,
                                     [&](HWND dialog) { PressKey(dialog, c.Key); });
        EXPECT_EQ(result, c.Expected) << "key " << static_cast<char>(c.Key);
    }

    // With Ctrl held the key is not a hot key; a keystroke that is no hot key does nothing either.
    const int result = RunDialog(L"Продовжити?", mtConfirmation, mbYesNo, [&](HWND dialog) {
        // The clipboard is cleared first, so WaitForClipboard sees only the copy made here.
        ClearClipboard();
        {
            // While Ctrl is held, 'S' must not press "Ні". The copy that Ctrl+C makes arrives only
            // after the 'S' was handled, and the dialog is still open.
            THeldKeys ctrl(dialog, {VK_CONTROL});
            PressKey(dialog, 'S');
            PressKey(dialog, 'C');
            EXPECT_TRUE(WaitForClipboard(L"Продовжити?"));
        }
        // 'Q' presses no button, and the following 'F' presses "Так". The mrYes result shows that
        // neither Ctrl+S nor 'Q' closed the dialog.
        PressKey(dialog, 'Q');
        PressKey(dialog, 'F');
    });
    EXPECT_EQ(result, mrYes);
}

TEST(MessageDlg, TabMovesTheFocusAndEnterPressesTheFocusedButton) {
    const int result = RunDialog(L"Продовжити?", mtConfirmation, mbYesNoCancel, [&](HWND dialog) {
        PressKey(dialog, VK_TAB);
        PressKey(dialog, VK_RETURN);
    });
    // Tab moved the focus from "Так" to "Ні", so the focus starts on the first button.
    EXPECT_EQ(result, mrNo);
}

TEST(MessageDlg, CtrlCAndCtrlInsertCopyTheNormalisedText) {
    // Both Ctrl+C and Ctrl+Insert copy, and what lands on the clipboard is the normalised text,
    // with "!!!" turned into a full stop.
    for (const WORD key : {WORD('C'), WORD(VK_INSERT)}) {
        ClearClipboard();
        bool copied = false;
        RunDialog(L"Файл не знайдено!!!", mtError, mbOKOnly, [&](HWND dialog) {
            {
                THeldKeys ctrl(dialog, {VK_CONTROL});
                PressKey(dialog, key);
                copied = WaitForClipboard(L"Файл не знайдено.");
            }
            PressKey(dialog, VK_ESCAPE);
        });
        EXPECT_TRUE(copied) << "key " << key << ", clipboard: " << testing::PrintToString(ClipboardText());
    }
}

TEST(MessageDlg, ShortTextTakesTheWidthOfTheButtonRow) {
    TDialogView view;
    RunDialog(L"Так", mtConfirmation, mbYesNo, [&](HWND dialog) {
        view = ReadDialog(dialog);
        PressKey(dialog, VK_ESCAPE);
    });
    ASSERT_EQ(view.Buttons.size(), 2u);
    // Two 75-wide buttons at an 83 pitch with 12-pixel margins give 12 + 83 + 75 + 12 = 182, which
    // is 2 * 83 + 4 + 12, at 96 DPI.
    EXPECT_NEAR(view.Client.cx, ScaleByDpi(2 * 83 + 4 + 12), kPixelTolerance);
    // The client height is the label's height plus 78 for the margins and the button row.
    EXPECT_NEAR(view.Client.cy, view.Label.Rect.bottom - view.Label.Rect.top + ScaleByDpi(78), kPixelTolerance);
    EXPECT_NEAR(view.Icon.Rect.left, ScaleByDpi(16), kPixelTolerance);
    EXPECT_NEAR(view.Icon.Rect.top, ScaleByDpi(16), kPixelTolerance);
    // The label starts at 56, that is 16 for the margin, 32 for the icon and 8 for the gap, and it
    // is level with the icon's top.
    EXPECT_NEAR(view.Label.Rect.left, ScaleByDpi(56), kPixelTolerance);
    EXPECT_NEAR(view.Label.Rect.top, ScaleByDpi(16), kPixelTolerance);
    for (std::size_t i = 0; i < view.Buttons.size(); ++i) {
        const RECT& r = view.Buttons[i].Rect;
        EXPECT_NEAR(r.left, ScaleByDpi(12 + 83 * static_cast<int>(i)), kPixelTolerance);
        EXPECT_NEAR(r.right - r.left, ScaleByDpi(75), kPixelTolerance);
        // Each button's top sits 36 above the client's bottom.
        EXPECT_NEAR(r.top, view.Client.cy - ScaleByDpi(36), kPixelTolerance);
    }
}

TEST(MessageDlg, LongTextWidensTheDialogAndCentresTheButtons) {
    // Without an icon the text moves left to 12 and no icon width is added.
    const struct {
        TMsgDlgType Kind;
        int TextLeft;
        int IconWidth;
    } cases[] = {{mtWarning, 56, 32}, {mtCustom, 12, 0}};
    for (const auto& c : cases) {
        TDialogView view;
        RunDialog(L"Конфігураційний пакет setup.conf не знайдено поруч із програмою встановлення\r\n"
                  L"Другий рядок",
                  c.Kind, mbYesNoCancel, [&](HWND dialog) {
                      view = ReadDialog(dialog);
                      PressKey(dialog, VK_ESCAPE);
                  });
        ASSERT_EQ(view.Buttons.size(), 3u);
        const int textWidth = view.Label.Rect.right - view.Label.Rect.left;
        const int textHeight = view.Label.Rect.bottom - view.Label.Rect.top;
        EXPECT_GT(textWidth, ScaleByDpi(3 * 83 + 4));
        EXPECT_GT(textHeight, ScaleByDpi(20)) << "two lines";
        EXPECT_NEAR(view.Label.Rect.left, ScaleByDpi(c.TextLeft), kPixelTolerance);
        // With an icon the client width is the text width plus 70 at 96 DPI. Without one it is the
        // text width plus 38.
        EXPECT_NEAR(view.Client.cx, ScaleByDpi(c.IconWidth + 38) + textWidth, kPixelTolerance);
        // The three-button row spans 2 * 83 + 75 = 241 and is centred: its first button starts at
        // half of what is left.
        const int firstLeft = (view.Client.cx - ScaleByDpi(2 * 83 + 75)) / 2;
        for (std::size_t i = 0; i < view.Buttons.size(); ++i)
            EXPECT_NEAR(view.Buttons[i].Rect.left, firstLeft + ScaleByDpi(83 * static_cast<int>(i)), kPixelTolerance);
    }
}

TEST(MessageDlg, OverlongLinesWrapToStayOnTheScreen) {
    std::wstring text;
    // Sixty repetitions give one line of about 2,600 characters with no break in it.
    for (int i = 0; i < 60; ++i) text += L"Дуже довге повідомлення без розривів рядка ";
    TDialogView view;
    RunDialog(text, mtWarning, mbOKOnly, [&](HWND dialog) {
        view = ReadDialog(dialog);
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_LT(view.Client.cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LT(view.Label.Rect.right, view.Client.cx);
    // Taller than five 13-pixel lines means the text was wrapped.
    EXPECT_GT(view.Label.Rect.bottom - view.Label.Rect.top, ScaleByDpi(5 * 13)) << "wrapped into several lines";
}

TEST(MessageDlg, OtherWindowsOfTheThreadAreDisabledWhileItIsShown) {
    // A visible top-level window of this same thread, which the dialog must disable.
    HWND other = CreateWindowExW(0, L"STATIC", L"Інше вікно", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    bool enabledMeanwhile = true;
    RunDialog(L"Текст", mtInformation, mbOKOnly, [&](HWND dialog) {
        // The state is read while the dialog is open, and it is checked again after the dialog has
        // closed.
        enabledMeanwhile = IsWindowEnabled(other) != FALSE;
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
}

TEST(MessageDlg, RejectsAnEmptyButtonSet) {
    // An empty button set throws EAssertionFailed instead of showing a dialog.
    EXPECT_THROW(MessageDlg(L"Текст", mtWarning, 0), EAssertionFailed);
}

TEST(MessageDialogPrompt, WarnsWithOKAndAsksWithYesAndNo) {
    TMessageDialogPrompt prompt;
    TDialogView warning;
    RunWithDriver([&] { prompt.Warn(L"Файл не знайдено"); }, [&](HWND dialog) {
        warning = ReadDialog(dialog);
        ClickButton(warning.Buttons.at(0).Handle);
    });
    EXPECT_EQ(warning.Caption, L"Увага");
    EXPECT_EQ(warning.Label.Text, L"Файл не знайдено.");
    ASSERT_EQ(warning.Buttons.size(), 1u);
    EXPECT_EQ(warning.Buttons[0].Text, L"О&К");

    for (const auto& [button, answer] : {std::pair{0, true}, std::pair{1, false}}) {
        // The flag starts opposite to the expected answer, so the check cannot pass with the flag
        // left unchanged.
        bool confirmed = !answer;
        RunWithDriver([&] { confirmed = prompt.ConfirmWarning(L"Запустити?"); }, [&](HWND dialog) {
            const TDialogView question = ReadDialog(dialog);
            EXPECT_EQ(question.Caption, L"Увага");
            ASSERT_EQ(question.Buttons.size(), 2u);
            EXPECT_EQ(question.Buttons[0].Text, L"Т&ак");
            EXPECT_EQ(question.Buttons[1].Text, L"Н&і");
            ClickButton(question.Buttons.at(button).Handle);
        });
        EXPECT_EQ(confirmed, answer);
    }
}

}  // namespace
