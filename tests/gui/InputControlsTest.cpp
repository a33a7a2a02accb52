// The toolkit's input controls in real windows: the spin box, the text box, the check box and the
// group box, driven by posted mouse clicks and keys as the user drives them.
#include "gui/Application.h"
#include "gui/CheckBox.h"
#include "gui/Edit.h"
#include "gui/Form.h"
#include "gui/GroupBox.h"
#include "gui/RadioGroup.h"
#include "gui/SpinEdit.h"

#include "WindowInspector.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

class InputControlsTest : public testing::Test {
protected:
    // The form is shown and made the foreground window so focus changes and keys reach its
    // controls; then messages are handled.
    InputControlsTest() {
        FForm.Show();
        SetForegroundWindow(FForm.Handle());
        ProcessMessagesAsTheProgram();
    }

    // A mouse click at the point of the control's client area, then the messages it causes.
    static void ClickAt(HWND control, int x, int y) {
        const LPARAM point = MAKELPARAM(x, y);
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
        // Both are posted before the one pump, so they are handled in order; the release carries
        // no key flags.
        PostMessageW(control, WM_LBUTTONUP, 0, point);
        ProcessMessagesAsTheProgram();
    }
    static void Click(HWND control) {
        // Clicks the centre of the control's client area.
        const SIZE size = ClientSize(control);
        ClickAt(control, size.cx / 2, size.cy / 2);
    }
    static void Type(HWND edit, const std::wstring& text) {
        // Every character is posted to the same window before messages are handled once.
        for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
        ProcessMessagesAsTheProgram();
    }
    static void Key(HWND target, WORD key) {
        PostKey(target, key);
        ProcessMessagesAsTheProgram();
    }
    // Returns the one child of this class under the form, failing the current test otherwise; null
    // when none is found, so callers check for it.
    HWND Only(const std::wstring& className) const {
        const std::vector<TWindowInfo> found = ChildControls(FForm.Handle(), className);
        EXPECT_EQ(found.size(), 1u) << testing::PrintToString(className);
        return found.empty() ? nullptr : found.front().Handle;
    }

    // A 400 by 200 client area that every control made in a test sits in.
    TForm FForm{{.Caption = L"Input", .ClientWidth = 400, .ClientHeight = 200}};
};

// ---- Spin box

class SpinEditTest : public InputControlsTest {
protected:
    // Also makes a second text box to take the focus when the spin box is left, finds the spin
    // box's inner edit and expects exactly one up-down control under the form.
    TSpinEdit& Create(const TSpinEditParams& params) {
        FSpin = std::make_unique<TSpinEdit>(FForm, params);
        FOther = std::make_unique<TEdit>(FForm, TEditParams{.Bounds = {10, 100, 100, 22}});
        // at(0) throws if the spin box has no Edit child.
        FEdit = ChildControls(FSpin->Handle(), L"Edit").at(0).Handle;
        FArrows = Only(UPDOWN_CLASSW);
        return *FSpin;
    }
    // A quarter of the height hits the upper arrow; three quarters, in ClickDown, hits the lower
    // one.
    void ClickUp() { ClickAt(FArrows, ClientSize(FArrows).cx / 2, ClientSize(FArrows).cy / 4); }
    void ClickDown() { ClickAt(FArrows, ClientSize(FArrows).cx / 2, ClientSize(FArrows).cy * 3 / 4); }
    // Empties the box as the user does: everything selected, then deleted.
    void Clear() {
        SetFocus(FEdit);
        // 0 to −1 selects all of the text, so the Delete that follows empties the box.
        SendMessageW(FEdit, EM_SETSEL, 0, -1);
        Key(FEdit, VK_DELETE);
    }
    // Moving the focus away is what makes the box correct its shown text to the limits.
    void LeaveBox() {
        SetFocus(FOther->Handle());
        ProcessMessagesAsTheProgram();
    }

    std::unique_ptr<TSpinEdit> FSpin;
    std::unique_ptr<TEdit> FOther;
    HWND FEdit = nullptr, FArrows = nullptr;
};

TEST_F(SpinEditTest, ArrowsAndKeysStepWithinTheLimits) {
    TSpinEdit& spin = Create({.Bounds = {10, 10, 80, 22}, .Min = 1, .Max = 65535, .Value = 1521});
    ASSERT_NE(FArrows, nullptr);
    EXPECT_EQ(WindowText(FEdit), L"1521");
    RECT box{}, arrows{};
    GetWindowRect(FEdit, &box);
    GetWindowRect(FArrows, &arrows);
    // Up to 2 pixels of overlap are allowed.
    EXPECT_GE(arrows.left, box.right - 2) << "the arrows sit beside the text, not over it";

    ClickUp();
    EXPECT_EQ(spin.Value(), 1522);
    EXPECT_EQ(WindowText(FEdit), L"1522");
    ClickDown();
    // 1522 less two steps gives 1520.
    ClickDown();
    EXPECT_EQ(spin.Value(), 1520);

    SetFocus(FEdit);
    // The arrow keys in the text step too: 1520 → 1521, then down twice to 1519.
    Key(FEdit, VK_UP);
    EXPECT_EQ(spin.Value(), 1521);
    Key(FEdit, VK_DOWN);
    Key(FEdit, VK_DOWN);
    EXPECT_EQ(WindowText(FEdit), L"1519");

    spin.SetValue(65535);
    ClickUp();
    Key(FEdit, VK_UP);
    EXPECT_EQ(WindowText(FEdit), L"65535") << "no step past the maximum";
    // 0 is below the minimum of 1, so 1 is shown.
    spin.SetValue(0);
    EXPECT_EQ(WindowText(FEdit), L"1") << "a value below the minimum is held at it";
    // At the minimum, a step down stays at 1.
    ClickDown();
    EXPECT_EQ(spin.Value(), 1);
}

TEST_F(SpinEditTest, TypedNumbersAreHeldWithinTheLimitsWhenTheBoxIsLeft) {
    TSpinEdit& spin = Create({.Bounds = {10, 10, 80, 22}, .Min = 1, .Max = 65535, .Value = 1521});
    const struct {
        const wchar_t* Typed;
        int Value;
        const wchar_t* Shown;  // after the box is left
    } cases[] = {
        {L"2030", 2030, L"2030"},
        {L"7x0", 70, L"70"},            // only digits are taken
        {L"70000", 65535, L"65535"},    // above the maximum
        {L"0", 1, L"1"},                // below the minimum
        {L"99999999999", 65535, L"65535"},  // beyond any whole number
        {L"", 1, L"1"},                 // empty, where that is not allowed
    };
    // Each case starts from an empty box; Value is already held within the limits while typing,
    // but the shown text is only corrected once the box is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.Typed)));
        Clear();
        Type(FEdit, c.Typed);
        EXPECT_EQ(spin.Value(), c.Value);
        LeaveBox();
        EXPECT_EQ(WindowText(FEdit), c.Shown);
        EXPECT_EQ(spin.Value(), c.Value);
    }
    Clear();
    Type(FEdit, L"70000");
    // Without leaving the box, Up from the typed 70000 starts at 65535 and the maximum keeps it
    // there.
    ClickUp();
    EXPECT_EQ(WindowText(FEdit), L"65535") << "an arrow steps from the number held within the limits";
}

TEST_F(SpinEditTest, ABlankBoxReadsAsZeroWhereAllowedAndAnArrowStartsFromTheMinimum) {
    TSpinEdit& spin = Create({.Bounds = {10, 10, 80, 22}, .Min = 1, .Max = 65535, .Value = 1521, .AllowBlank = true});
    Clear();
    // With AllowBlank, an empty box reads as 0 even though 0 is below the minimum.
    EXPECT_EQ(spin.Value(), 0);
    LeaveBox();
    EXPECT_EQ(WindowText(FEdit), L"") << "the box may stay empty";
    EXPECT_EQ(spin.Value(), 0);
    // An arrow from the blank box gives 1, the minimum.
    ClickUp();
    EXPECT_EQ(spin.Value(), 1);
}

TEST_F(SpinEditTest, ADisabledBoxShowsItsTextAndArrowsDisabled) {
    TSpinEdit& spin = Create({.Bounds = {10, 10, 80, 22}, .Min = 1, .Max = 65535, .Value = 1521});
    // Disabling the spin box disables both its inner edit and its arrows; enabling restores both.
    spin.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(FEdit));
    EXPECT_FALSE(IsWindowEnabled(FArrows));
    spin.SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(FEdit));
    EXPECT_TRUE(IsWindowEnabled(FArrows));
}

// ---- Text box

TEST_F(InputControlsTest, AMaskedBoxShowsStarsForItsText) {
    // PasswordChar sets ES_PASSWORD and the edit's password character, while Text still returns
    // the real text.
    TEdit secret(FForm, {.Bounds = {10, 10, 120, 22}, .Text = L"Таємне1", .PasswordChar = L'*'});
    TEdit plain(FForm, {.Bounds = {10, 40, 120, 22}, .Text = L"Відкрите"});
    EXPECT_EQ(secret.Text(), L"Таємне1");
    EXPECT_EQ(SendMessageW(secret.Handle(), EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_TRUE(GetWindowLongW(secret.Handle(), GWL_STYLE) & ES_PASSWORD);
    // 0 from EM_GETPASSWORDCHAR means the plain box masks nothing.
    EXPECT_EQ(SendMessageW(plain.Handle(), EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(InputControlsTest, LeavingATextBoxFiresOnExit) {
    TEdit first(FForm, {.Bounds = {10, 10, 120, 22}});
    TEdit second(FForm, {.Bounds = {10, 40, 120, 22}});
    int exits = 0;
    first.OnExit = [&] { ++exits; };
    // Gaining the focus fires no OnExit, hence the check for 0 after the messages are handled.
    first.SetFocus();
    ProcessMessagesAsTheProgram();
    EXPECT_EQ(exits, 0);
    // Tab moves the focus to the next control, second, and leaving fires OnExit exactly once.
    Key(first.Handle(), VK_TAB);
    EXPECT_EQ(GetFocus(), second.Handle());
    EXPECT_EQ(exits, 1);
}

// ---- Check box and group box

TEST_F(InputControlsTest, TheUsersClickTicksAndClearsTheBoxAndFiresOnClick) {
    TCheckBox box(FForm, {.Bounds = {10, 10, 200, 20}, .Caption = L"Створити ярлики", .Checked = true});
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    EXPECT_TRUE(box.Checked());
    Click(box.Handle());
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 1);
    Click(box.Handle());
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 2);
    // SetChecked changes the state without firing OnClick.
    box.SetChecked(false);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 2) << "only the user's click fires OnClick";
}

TEST_F(InputControlsTest, AGroupBoxFramesItsControlsBeneathThemAndDisablesThemWithIt) {
    // The caption, with its trailing space, is how the frame window is found below.
    TGroupBox group(FForm, {.Bounds = {10, 10, 300, 80}, .Caption = L"Брандмауер "});
    TCheckBox box(group, {.Bounds = {12, 20, 200, 20}, .Caption = L"Додати", .Checked = true});
    HWND frame = nullptr;
    // The frame is a Button-class window under the form, picked out by its caption.
    for (const TWindowInfo& control : ChildControls(FForm.Handle(), L"Button"))
        if (control.Text == L"Брандмауер ") frame = control.Handle;
    ASSERT_NE(frame, nullptr);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.right - rect.left, ScaleByDpi(300)) << "the frame goes round the whole group";

    // What lies at the check box's place is the check box, not the frame over it.
    POINT inside{ScaleByDpi(12 + 100), ScaleByDpi(20 + 10)};
    // The point is 100 right and 10 below the check box's origin, in the group's client
    // coordinates.
    EXPECT_EQ(ChildWindowFromPointEx(group.Handle(), inside, CWP_SKIPINVISIBLE), box.Handle());

    // Disabling the group disables the check box inside it and the frame as well.
    group.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(box.Handle()));
    EXPECT_FALSE(IsWindowEnabled(frame)) << "the caption is drawn disabled too";
    group.SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(box.Handle()));
    // After enabling again, a click reaches the box and clears its tick.
    Click(box.Handle());
    EXPECT_FALSE(box.Checked());
}

TEST_F(InputControlsTest, ARadioGroupTakesNewItemsAndAFramelessOneInsetsThem) {
    TRadioGroup group(FForm, {.Bounds = {10, 10, 300, 100}, .Items = {L"Старий"}, .ItemIndex = 0, .Framed = false});
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    // Replacing the items clears the choice and fires no OnClick, as the count of 1 after the
    // user's click shows.
    group.SetItems({L"Малий", L"Середній", L"Великий"});
    EXPECT_EQ(group.ItemIndex(), -1) << "new items, none chosen";
    std::vector<TWindowInfo> items = ChildControls(group.Handle(), L"Button");
    ASSERT_EQ(items.size(), 3u) << "no frame, and the old item is gone";
    EXPECT_EQ(items[0].Text, L"Малий");
    EXPECT_EQ(items[2].Text, L"Великий");
    RECT first{}, area{};
    GetWindowRect(items[0].Handle, &first);
    GetWindowRect(group.Handle(), &area);
    // A frameless group insets its items 10 from its left and top.
    EXPECT_EQ(first.left - area.left, ScaleByDpi(10));
    EXPECT_EQ(first.top - area.top, ScaleByDpi(10));
    // Three items share the height less both insets: (100 − 20) / 3, e.g. 26 at 100 % scale.
    EXPECT_EQ(first.bottom - first.top, (ScaleByDpi(100) - 2 * ScaleByDpi(10)) / 3);

    // Clicking the second item chooses index 1 and fires OnClick once.
    Click(items[1].Handle);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);

    // Disabling the group disables every item button.
    group.SetEnabled(false);
    for (const TWindowInfo& item : ChildControls(group.Handle(), L"Button")) EXPECT_FALSE(IsWindowEnabled(item.Handle));
}

}  // namespace
