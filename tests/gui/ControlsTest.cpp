// The toolkit's controls in real windows: clicks posted as the mouse sends them, and what the
// controls paint read back from the screen.
#include "gui/Application.h"
#include "gui/Bevel.h"
#include "gui/Bitmap.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/HyperlinkLabel.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/Picture.h"
#include "gui/ProgressBar.h"
#include "gui/RadioGroup.h"
#include "gui/RichEdit.h"
#include "gui/TiledBackground.h"
#include "gui/ToolButton.h"

#include "util/Exceptions.h"
#include "resource.h"

#include "TempFolder.h"
#include "WindowInspector.h"

#include <gtest/gtest.h>

#include <richedit.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>
#include "util/Processes.h"

namespace {

// A form kept above every other window, so that what it paints can be read from the screen;
// in the bottom-left corner, away from the centred windows of other programs.
class TTestForm : public TForm {
public:
    TTestForm() : TForm({.Caption = L"Controls", .ClientWidth = 400, .ClientHeight = 300}) {}

    // Places the form at the left edge with its bottom edge on the bottom of the screen, and keeps
    // it above other windows. SWP_NOSIZE makes the 0, 0 size arguments ignored. Repaint then puts
    // the pixels on screen before any test reads them.
    void Show() {
        RECT frame{};
        GetWindowRect(Handle(), &frame);
        // The top is the screen height minus the outer frame's height. For example, on a
        // 1080-pixel screen with a 339-pixel frame, the top is 741.
        SetWindowPos(Handle(), HWND_TOPMOST, 0, GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top), 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
        Repaint();
    }
    void Repaint() {
        // RDW_ALLCHILDREN takes in every control and RDW_ERASE repaints their backgrounds.
        // RDW_UPDATENOW sends the paint messages before returning, so the screen is current.
        // ProcessMessages then handles whatever painting posted.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ProcessMessages();
    }
};

// Handles pending messages before each check, so a condition that only comes true through a
// handled message can come true. The tests expect the result to be true.
bool PumpUntil(const std::function<bool()>& condition) {
    return WaitFor([&] {
        ProcessMessages();
        return condition();
    });
}

// Reads through the window's DC in client coordinates. This is the colour on screen, so the form
// must not be covered; that is why it is topmost.
COLORREF ScreenPixel(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

// Every pixel of the window's client area, row by row.
std::vector<std::vector<COLORREF>> ScreenPixels(HWND window) {
    const SIZE size = ClientSize(window);
    // Indexed as rows[y][x]: size.cy rows, each of size.cx pixels.
    std::vector<std::vector<COLORREF>> rows(size.cy, std::vector<COLORREF>(size.cx));
    HDC dc = GetDC(window);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) rows[y][x] = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return rows;
}

// 0xAARRGGBB, premultiplied, as the bitmap holds it.
std::uint32_t BitmapPixel(const TBitmap& bitmap, int x, int y) {
    // Converts the whole bitmap to read one pixel, so each call costs width × height. x and y must
    // lie inside the bitmap.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bitmap.Width();
    // A negative height asks for rows top-down, so row y is at y × width with no flipping.
    info.bmiHeader.biHeight = -bitmap.Height();  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel is one uint32. The B, G, R, A bytes in memory read as 0xAARRGGBB on
    // little-endian Windows.
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap.Handle(), 0, bitmap.Height(), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels[static_cast<std::size_t>(y) * bitmap.Width() + x];
}

// Drops alpha. For a premultiplied pixel the remaining channels are its colour over black; for an
// opaque pixel they are its plain colour.
COLORREF ToColorRef(std::uint32_t argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The colour a premultiplied pixel shows over an opaque one.
COLORREF Blend(std::uint32_t over, COLORREF under) {
    // Each channel is top + bottom × (255 − alpha) / 255, and the +127 rounds to nearest. For
    // example, over 0x80800000 and under white: transparency is 127, red is 128 + (255 × 127 +
    // 127) / 255 = 128 + 127 = 255, and green is 0 + 127. The result is RGB(255, 127, 127).
    const int transparency = 255 - static_cast<int>(over >> 24);
    const auto channel = [&](int top, int bottom) { return top + (bottom * transparency + 127) / 255; };
    return RGB(channel((over >> 16) & 0xFF, GetRValue(under)), channel((over >> 8) & 0xFF, GetGValue(under)),
               channel(over & 0xFF, GetBValue(under)));
}

bool CloseColors(COLORREF a, COLORREF b, int tolerance = 2) {
    // GetRValue and the others give bytes that promote to int, so the differences can be negative
    // before std::abs. Each channel may differ by up to tolerance.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

int Saturation(COLORREF color) {
    // The spread between the highest and lowest channel. It is 0 for any grey; for example,
    // RGB(200, 100, 0) gives 200.
    const auto [low, high] = std::minmax({GetRValue(color), GetGValue(color), GetBValue(color)});
    return high - low;
}

// The most coloured pixel in the client area. This tells a coloured picture from a greyed one
// without knowing where the picture lies.
int MaxSaturation(HWND window) {
    int result = 0;
    for (const auto& row : ScreenPixels(window))
        for (const COLORREF pixel : row) result = std::max(result, Saturation(pixel));
    return result;
}

// ---- Labels

TEST(Form, PostedCallsRunInOrderFromTheMessageLoopAndNotAfterTheFormIsGone) {
    std::vector<int> ran;
    {
        TTestForm form;
        // PostCall queues the call rather than running it, so the vector stays empty until
        // messages are handled.
        form.PostCall([&] { ran.push_back(1); });
        form.PostCall([&] { ran.push_back(2); });
        EXPECT_TRUE(ran.empty()) << "not at once";
        ProcessMessages();
        // Both ran, in the order they were posted.
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
        form.PostCall([&] { ran.push_back(3); });
        // The window is destroyed while call 3 is still queued. The ProcessMessages after the
        // scope must then not run it, even though the form object has also been destroyed.
        DestroyWindow(form.Handle());
    }
    ProcessMessages();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(HyperlinkLabel, AClickFiresOnClickAndTheTextIsDrawnUnderlinedInTheLinkColour) {
    constexpr COLORREF linkColor = RGB(10, 36, 106);
    TTestForm form;
    THyperlinkLabel link(form, {.Bounds = {20, 20, 260, 36},
                                .Caption = L"Продукти НОРВІК",
                                .Font = {.Size = 18, .Bold = true, .Underline = true}});
    link.SetColor(linkColor);
    int clicks = 0;
    link.OnClick = [&] { ++clicks; };
    form.Show();

    const SIZE size = ClientSize(link.Handle());
    // MAKELPARAM puts x in the low word and y in the high word, as mouse messages carry client
    // coordinates.
    const LPARAM centre = MAKELPARAM(size.cx / 2, size.cy / 2);
    // The down and up are posted rather than sent, so they arrive through the message loop the way
    // the mouse delivers them.
    PostMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(link.Handle(), WM_LBUTTONUP, 0, centre);
    EXPECT_TRUE(PumpUntil([&] { return clicks > 0; }));
    // One more pass after the first click, so a second OnClick from the same down/up pair would be
    // counted and caught.
    ProcessMessages();
    EXPECT_EQ(clicks, 1);

    // Only an underline makes a long unbroken run of link-coloured pixels in one row.
    int longestRun = 0;
    for (const auto& row : ScreenPixels(link.Handle())) {
        int run = 0;
        for (const COLORREF pixel : row) {
            // Any pixel that is not exactly the link colour, such as an antialiased glyph edge,
            // resets the run. Only a solid line reaches over 100.
            run = pixel == linkColor ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(longestRun, 100);

    // Sent as Windows sends it when the mouse moves over the client area: wParam is the window
    // under the cursor, and lParam holds the hit-test code and the mouse message. The label is
    // expected to set the cursor in response.
    SendMessageW(link.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors loaded by id are shared, so the handle GetCursor returns can be compared
    // directly.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

// The rows in which the label has drawn something other than its background.
std::pair<int, int> InkRows(HWND label) {
    const auto rows = ScreenPixels(label);
    // The background is taken from the top-right pixel, on the assumption that the text never
    // reaches that corner.
    const COLORREF background = rows[0][rows[0].size() - 1];
    // Both stay -1 when every row is background, meaning nothing was drawn.
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (std::ranges::all_of(rows[y], [&](COLORREF pixel) { return pixel == background; })) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

TEST(Label, WrappedTextCentredVerticallyMovesDownByHalfTheFreeHeight) {
    TTestForm form;
    TLabelParams params{.Bounds = {10, 10, 120, 90},
                        .Caption = L"Встановлення програм, що не були встановлені раніше",
                        .CenterVertically = true};
    TLabel centred(form, params);
    // The second label is the same as the first except that it sits to the right and is
    // top-aligned. Any difference in ink position therefore comes from the centring.
    params.Bounds.Left = 200;
    params.CenterVertically = false;
    TLabel topAligned(form, params);
    form.Show();

    const auto [centredFirst, centredLast] = InkRows(centred.Handle());
    const auto [topFirst, topLast] = InkRows(topAligned.Handle());
    ASSERT_GE(topFirst, 0);
    EXPECT_GT(topLast - topFirst, 20) << "the text is wrapped into several lines";
    // The same span from first to last ink row means both wrapped the text into the same number of
    // lines.
    EXPECT_EQ(centredLast - centredFirst, topLast - topFirst);
    // The text block moves down by half of the height it leaves free.
    RECT block{0, 0, 120, 0};
    HDC dc = GetDC(centred.Handle());
    SelectObject(dc, MessageFont());
    // DT_CALCRECT draws nothing. It only sets block.bottom to the height of the caption wrapped
    // within 120 pixels.
    DrawTextW(dc, params.Caption.c_str(), -1, &block, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    ReleaseDC(centred.Handle(), dc);
    // For example, with a client height of 90 and three 16-pixel lines (48), the text moves down
    // (90 − 48) / 2 = 21 rows. The tolerance of 1 covers integer halving.
    EXPECT_NEAR(centredFirst - topFirst, (ClientSize(centred.Handle()).cy - block.bottom) / 2, 1);
}

bool HasPixel(HWND window, COLORREF color) {
    // Looks for an exact colour match anywhere in the client area.
    return std::ranges::any_of(ScreenPixels(window), [&](const auto& row) { return std::ranges::count(row, color) > 0; });
}

TEST(Label, ShowsANewTextAndTheDisabledStateAtOnce) {
    TTestForm form;
    TLabel label(form, {.Bounds = {10, 10, 200, 20}, .Caption = L"i", .Color = RGB(200, 0, 0)});
    form.Show();
    const auto before = ScreenPixels(label.Handle());

    label.SetText(L"Зовсім інший текст");
    // Only one pass of the message loop and no explicit repaint, so the label must invalidate
    // itself on SetText.
    ProcessMessages();
    EXPECT_NE(ScreenPixels(label.Handle()), before);
    EXPECT_TRUE(HasPixel(label.Handle(), RGB(200, 0, 0)));

    label.SetEnabled(false);
    ProcessMessages();
    // When disabled, no pixel may keep the label's red, and the system grey-text colour must
    // appear.
    EXPECT_FALSE(HasPixel(label.Handle(), RGB(200, 0, 0)));
    EXPECT_TRUE(HasPixel(label.Handle(), GetSysColor(COLOR_GRAYTEXT)));
}

// ---- Buttons

TEST(ToolButton, ClickHoverAndDisabledPicture) {
    TTestForm form;
    TToolButton button(form, {.Bounds = {10, 10, 50, 50}, .PictureId = IDB_ACTION_INSTALL});
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    form.Show();

    // BM_CLICK is sent, not posted, so OnClick has run by the time SendMessageW returns.
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);

    // Flat until the mouse is over it; then a raised frame.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Column 0 at mid-height is the left edge of the frame; while flat it is the face colour.
    EXPECT_EQ(ScreenPixel(button.Handle(), 0, 25), face);
    POINT centre{25, 25};
    ClientToScreen(button.Handle(), &centre);
    // This moves the real mouse, so the tests need an interactive desktop. The button sees the
    // cursor through its own mouse handling, which is why PumpUntil runs the loop.
    SetCursorPos(centre.x, centre.y);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(button.Handle(), 0, 25) == GetSysColor(COLOR_BTNHIGHLIGHT); }));
    // Highlight on the left and shadow on the right edge (x 49 of 50) make the raised look.
    EXPECT_EQ(ScreenPixel(button.Handle(), 49, 25), GetSysColor(COLOR_BTNSHADOW));
    // 200 pixels away is outside the 50 × 50 button, so it should return to flat once it notices
    // the mouse has left.
    SetCursorPos(centre.x + 200, centre.y + 200);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(button.Handle(), 0, 25) == face; }));

    EXPECT_GT(MaxSaturation(button.Handle()), 80) << "the picture in colour";
    button.SetEnabled(false);
    ProcessMessages();
    // Greyed means no pixel is more coloured than the face colour, within 3.
    EXPECT_LE(MaxSaturation(button.Handle()), Saturation(face) + 3) << "the picture greyed";
}

std::vector<HWND> RadioItems(HWND group) {
    std::vector<HWND> items;
    for (const TWindowInfo& child : ChildControls(group, L"Button"))
        if ((GetWindowLongW(child.Handle, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) items.push_back(child.Handle);
    return items;
}

bool Checked(HWND item) {
    return SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST(RadioGroup, TheUsersChoiceSelectsOneItemAndFiresOnClickOncePerChange) {
    TTestForm form;
    TRadioGroup group(form, {.Bounds = {10, 10, 380, 70},
                             .Caption = L"Угода",
                             .Items = {L"Я згоден", L"Я не згоден"},
                             .ItemIndex = 1});
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    form.Show();

    const std::vector<HWND> items = RadioItems(group.Handle());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(WindowText(items[0]), L"Я згоден");
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(Checked(items[1]));

    // Clicking an item that is not checked changes the selection: one OnClick, and the other item
    // is cleared.
    SendMessageW(items[0], BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_FALSE(Checked(items[1]));

    // A click on the item that is already checked leaves the count unchanged.
    SendMessageW(items[0], BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1) << "the selection did not change";

    // Setting the index from code checks the item but does not fire OnClick.
    group.SetItemIndex(1);
    EXPECT_EQ(clicks, 1) << "only the user's choice fires OnClick";
    EXPECT_TRUE(Checked(items[1]));
    EXPECT_FALSE(Checked(items[0]));
    SendMessageW(items[0], BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);

    // -1 stands for no item selected.
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
}

// ---- Keyboard

// A form with a default button and another one on a panel, a link and a label, each button
// counting its presses.
class KeyboardTest : public testing::Test {
protected:
    // Each handler counts into its own field, so each test can tell which control a key reached.
    KeyboardTest() {
        FDefault.OnClick = [this] { ++FDefaultPresses; };
        FOther.OnClick = [this] { ++FOtherPresses; };
        FLink.OnClick = [this] { ++FLinkPresses; };
        FForm.SetDefaultButton(&FDefault);
        FForm.Show();
        // The form is shown and its pending messages handled before any test posts keys.
        ProcessMessagesAsTheProgram();
    }
    // The key as the window gets it, whether it has the focus or not.
    void Post(HWND target, WORD key) {
        // Posted to the target window directly, so the key reaches it even when another window has
        // the focus.
        PostKey(target, key);
        ProcessMessagesAsTheProgram();
    }
    void Press(HWND focus, WORD key) {
        // Focus is set first, so the key meets the control as the user's focused one.
        SetFocus(focus);
        Post(focus, key);
    }

    // Fields are built in declaration order. The form must come before the panel and the panel
    // before its buttons, because each is created on its parent.
    TTestForm FForm;
    TPanel FPanel{FForm, {.Bounds = {0, 0, 400, 100}}};
    TButton FDefault{FPanel, {.Bounds = {10, 10, 90, 25}, .Caption = L"&Далі"}};
    TButton FOther{FPanel, {.Bounds = {110, 10, 90, 25}, .Caption = L"В&ихід"}};
    THyperlinkLabel FLink{FForm, {.Bounds = {10, 120, 200, 20}, .Caption = L"Продукти НОРВІК"}};
    TLabel FLabel{FForm, {.Bounds = {10, 150, 200, 20}, .Caption = L"Текст"}};
    int FDefaultPresses = 0, FOtherPresses = 0, FLinkPresses = 0;
};

TEST_F(KeyboardTest, EnterPressesTheFocusedOrTheDefaultButtonOnlyWhileTheUserCanReachIt) {
    // A label is not a button, so Enter falls to the default button.
    Press(FLabel.Handle(), VK_RETURN);
    EXPECT_EQ(FDefaultPresses, 1) << "away from the buttons, the default one";
    Press(FOther.Handle(), VK_RETURN);
    EXPECT_EQ(FOtherPresses, 1) << "the focused button";
    EXPECT_EQ(FDefaultPresses, 1);
    Press(FLink.Handle(), VK_RETURN);
    EXPECT_EQ(FLinkPresses, 1) << "a link is pressed like a button";

    // Each condition is undone before the next is set, so each Enter tests only one reason the
    // default button is out of reach.
    FDefault.SetEnabled(false);
    Press(FLabel.Handle(), VK_RETURN);
    FDefault.SetEnabled(true);
    FDefault.SetVisible(false);
    Press(FLabel.Handle(), VK_RETURN);
    FDefault.SetVisible(true);
    FPanel.SetVisible(false);
    Press(FLabel.Handle(), VK_RETURN);
    FPanel.SetVisible(true);
    FForm.SetDefaultButton(nullptr);
    Press(FLabel.Handle(), VK_RETURN);
    // The count is still 1 after all four Enters.
    EXPECT_EQ(FDefaultPresses, 1) << "disabled, hidden, on a hidden panel or no default at all: nothing";
}

TEST_F(KeyboardTest, SpaceAndTabReachOnlyWhatTheUserCanSee) {
    Press(FOther.Handle(), VK_SPACE);
    EXPECT_EQ(FOtherPresses, 1);
    // The focus stays on a button whose panel is hidden under it; Space must not press it.
    SetFocus(FOther.Handle());
    FPanel.SetVisible(false);
    Post(FOther.Handle(), VK_SPACE);
    EXPECT_EQ(FOtherPresses, 1);
    FPanel.SetVisible(true);

    // From the last button on the panel, Tab moves to the link. The label is not a tab stop here,
    // since focus goes from the button straight to the link.
    Press(FOther.Handle(), VK_TAB);
    EXPECT_EQ(GetFocus(), FLink.Handle()) << "a link is a tab stop";
    Post(FLink.Handle(), VK_SPACE);
    EXPECT_EQ(FLinkPresses, 1);
    FLink.SetVisible(false);
    Press(FOther.Handle(), VK_TAB);
    EXPECT_NE(GetFocus(), FLink.Handle()) << "a hidden link is passed over";

    // A form keeps the focus on what the user can reach.
    FLink.SetVisible(true);
    SetFocus(FOther.Handle());
    FPanel.SetVisible(false);
    // FOther still has the focus though its panel is hidden. EnsureFocus moves it to the first
    // control the user can reach.
    FForm.EnsureFocus();
    EXPECT_EQ(GetFocus(), FLink.Handle());
}

TEST_F(KeyboardTest, HotKeysAreComparedByCharacterInEitherCase) {
    // The only hot key is the character after the single "&". The "Н" at the start has no "&"
    // before it, so it is no hot key.
    FOther.SetText(L"Ні && так &всім");  // "&&" is a plain "&"
    const struct {
        WORD Key;
        wchar_t Character;
        int Default, Other;
    } cases[] = {
        {'L', L'д', 1, 0}, {'L', L'Д', 2, 0}, {'D', L'в', 2, 1}, {'Y', L'н', 2, 1},
    };
    for (const auto& c : cases) {
        PostAltCharacter(FLabel.Handle(), c.Key, c.Character);
        ProcessMessagesAsTheProgram();
        EXPECT_EQ(FDefaultPresses, c.Default) << static_cast<int>(c.Character);
        EXPECT_EQ(FOtherPresses, c.Other) << static_cast<int>(c.Character);
    }
    FDefault.SetEnabled(false);
    // The same key and character that pressed the default button in the first case now press
    // nothing.
    PostAltCharacter(FLabel.Handle(), 'L', L'д');
    ProcessMessagesAsTheProgram();
    EXPECT_EQ(FDefaultPresses, 2) << "a disabled button has no hot key";
}

// ---- Errors in handlers

TEST(ErrorsInHandlers, WhatAHandlerThrowsEndsInTheErrorBoxAndTheFormGoesOn) {
    // The application title becomes the caption of the error box, which is checked below.
    Application().SetTitle(L"НОРВІК");
    TTestForm form;
    TButton button(form, {.Bounds = {10, 10, 90, 25}, .Caption = L"&Далі"});
    TToolButton tool(form, {.Bounds = {110, 10, 50, 50}, .PictureId = IDB_ACTION_INSTALL});
    form.SetDefaultButton(&button);
    form.Show();
    bool fail = true;
    int presses = 0;
    button.OnClick = [&] {
        if (fail) throw std::runtime_error("boom");
        ++presses;
    };
    tool.OnClick = [&] {
        if (fail) throw EConvertError(L"'десять' is not a valid integer value");
        ++presses;
    };
    const auto click = [](HWND control) {
        // Posted so the click passes through the window procedure. (5, 5) lies inside both
        // controls.
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        ProcessMessagesAsTheProgram();
    };
    const struct {
        const char* Case;
        std::function<void()> Action;
        std::wstring Text;
    } cases[] = {
        {"a click in a window procedure", [&] { click(button.Handle()); }, L"std::runtime_error: boom"},
        {"Enter in the message loop",
         [&] {
             // Enter goes to the form, not to a button, so it reaches the default button through
             // the message loop.
             PostKey(form.Handle(), VK_RETURN);
             ProcessMessagesAsTheProgram();
         },
         L"std::runtime_error: boom"},
        {"a tool button's click", [&] { click(tool.Handle()); },
         L"EConvertError: 'десять' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::wstring caption, text;
        // The callback gets the error box while the action runs. It joins the box's Static texts
        // as the message, then clicks the box's first button so the action can finish.
        RunWithDriver(c.Action, [&](HWND box) {
            caption = WindowText(box);
            for (const TWindowInfo& control : ChildControls(box, L"Static")) text += control.Text;
            ClickButton(ChildControls(box, L"Button").front().Handle);
        });
        EXPECT_EQ(caption, L"НОРВІК");
        // The expected text is the exception's type name, then ": ", then its message.
        EXPECT_EQ(text, c.Text);
        // The form must survive each error, so the next case runs on the same window.
        ASSERT_TRUE(IsWindow(form.Handle()));
    }
    fail = false;
    // With fail off, the same handlers must still run after three errors.
    click(button.Handle());
    click(tool.Handle());
    EXPECT_EQ(presses, 2) << "the form goes on";
}

// ---- Rich text

std::wstring RichText(HWND edit) {
    // Code page 1200 asks for the length in UTF-16 units, matching the wide buffer below.
    GETTEXTLENGTHEX lengthQuery{GTL_DEFAULT, 1200};
    const auto length = SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0);
    // One more unit for the terminator that EM_GETTEXTEX writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // cb is in bytes. GT_DEFAULT leaves each paragraph break as a single "\r"; GT_USECRLF would
    // turn it into "\r\n".
    GETTEXTEX query{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    // EM_GETTEXTEX returns the number of characters copied, without the terminator, so the resize
    // drops it.
    text.resize(SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query), reinterpret_cast<LPARAM>(text.data())));
    return text;
}

bool IsBold(HWND edit, int from, int to) {
    // This changes the edit's selection as a side effect. The range is from `from` up to but not
    // including `to`.
    SendMessageW(edit, EM_SETSEL, from, to);
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // CFM_BOLD stays in the mask only when the whole selection agrees, so a partly bold range
    // counts as not bold.
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

TEST(RichEdit, LoadsRichTextWithItsFormattingAndPlainTextInItsEncoding) {
    TTempFolder folder;
    TTestForm form;
    TRichEdit edit(form, {.Bounds = {10, 10, 380, 200}});
    EXPECT_TRUE(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_READONLY);

    WriteBytes(folder / L"licence.rtf",
               "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\f0 "
               "{\\b \\'cb\\'b3\\'f6\\'e5\\'ed\\'e7\\'b3\\'ff} \\'f3\\'e3\\'EE\\'e4\\'e0\\par\n"
               "\\u1054?\\u1082?\\u1088?\\u1077?\\u1084?\\u1086? \\{1\\}}");
    ASSERT_TRUE(edit.LoadFromFile(folder / L"licence.rtf"));
    // The RTF \par becomes "\r", and the escaped braces \{ and \} come out as literal braces.
    EXPECT_EQ(RichText(edit.Handle()), L"Ліцензія угода\rОкремо {1}");
    // Characters 0 to 7, the first word, come from the {\b ...} group. The second word after the
    // space is not bold.
    EXPECT_TRUE(IsBold(edit.Handle(), 0, 8));
    EXPECT_FALSE(IsBold(edit.Handle(), 9, 14));

    // The expected text as stored in wchar_t. Its raw UTF-16 bytes, behind an FF FE mark, form the
    // third file.
    const std::wstring shown = L"Ліцензія {\\b 1}\r\nрядок";
    const struct {
        const char* Name;
        std::string Bytes;
    } plainFiles[] = {
        {"windows-1251", "\xcb\xb3\xf6\xe5\xed\xe7\xb3\xff {\\b 1}\r\n\xf0\xff\xe4\xee\xea"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF\xD0\x9B\xD1\x96\xD1\x86\xD0\xB5\xD0\xBD\xD0\xB7\xD1\x96\xD1\x8F {\\b 1}\r\n"
                           "\xD1\x80\xD1\x8F\xD0\xB4\xD0\xBE\xD0\xBA"},
        {"UTF-16 with BOM", "\xFF\xFE" + std::string(reinterpret_cast<const char*>(shown.data()), shown.size() * 2)},
    };
    for (const auto& file : plainFiles) {
        WriteBytes(folder / L"licence.txt", file.Bytes);
        ASSERT_TRUE(edit.LoadFromFile(folder / L"licence.txt")) << file.Name;
        // Each encoding must give the same text. "\r\n" in the file becomes one "\r", and the
        // RTF-like "{\b 1}" stays literal, so plain text is not parsed as RTF.
        EXPECT_EQ(RichText(edit.Handle()), L"Ліцензія {\\b 1}\rрядок") << file.Name << ": one paragraph break";
        // None of the text is bold, since plain text carries no formatting.
        EXPECT_FALSE(IsBold(edit.Handle(), 0, 8)) << file.Name;
    }

    // A missing file makes LoadFromFile return false without clearing what is shown.
    EXPECT_FALSE(edit.LoadFromFile(folder / L"missing.rtf"));
    EXPECT_EQ(RichText(edit.Handle()), L"Ліцензія {\\b 1}\rрядок") << "the text shown stays";
}

// ---- Progress

TEST(ProgressBar, PositionStaysWithinTheRange) {
    TTestForm form;
    TProgressBar bar(form, {.Bounds = {10, 10, 157, 17}});
    // The default Max is 100.
    EXPECT_EQ(bar.Max(), 100);
    bar.SetMax(40);
    bar.SetPosition(25);
    EXPECT_EQ(bar.Position(), 25);
    EXPECT_EQ(bar.Max(), 40);
    bar.SetPosition(41);
    // A position past Max is clamped to Max: 41 becomes 40.
    EXPECT_EQ(bar.Position(), 40);
    bar.SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(bar.Handle()));
}

// ---- Backgrounds and pictures

TEST(TiledBackground, PaintsTheTextureAndItsControlsShowItAlignedBehindThem) {
    TTestForm form;
    TTiledBackground background(form, {.Bounds = {0, 0, 400, 300}, .TextureId = IDB_WELCOME_TEXTURE});
    // Inside a panel of its own colour the texture gives way to that colour.
    TPanel panel(background, {.Bounds = {300, 200, 80, 80}});
    panel.SetColor(RGB(255, 255, 255));
    TLabel onTexture(background, {.Bounds = {37, 53, 150, 40}, .Caption = L"Ab"});
    TLabel onPanel(panel, {.Bounds = {5, 5, 60, 30}, .Caption = L"Ab"});
    TPicture logo(background, {.Bounds = {170, 20, 150, 147}, .PictureId = IDB_WELCOME_LOGO});
    form.Show();

    const TBitmap texture = TBitmap::FromResource(IDB_WELCOME_TEXTURE);
    ASSERT_EQ(texture.Width(), 128);
    // The texture repeats every 128 pixels, so the background at (x, y) shows texture pixel (x %
    // 128, y % 128). For example, (131, 4) shows the same pixel as (3, 4). The texture is opaque,
    // so ToColorRef gives its plain colour.
    const auto texturePixel = [&](int x, int y) { return ToColorRef(BitmapPixel(texture, x % 128, y % 128)); };
    const HWND area = background.Handle();
    for (const POINT& p : {POINT{3, 4}, POINT{131, 4}, POINT{290, 270}, POINT{399, 150}})
        EXPECT_EQ(ScreenPixel(area, p.x, p.y), texturePixel(p.x, p.y)) << p.x << "," << p.y;
    // Beyond the label's text.
    EXPECT_EQ(ScreenPixel(onTexture.Handle(), 140, 35), texturePixel(37 + 140, 53 + 35));
    // On the white panel the same label shows white, not texture.
    EXPECT_EQ(ScreenPixel(onPanel.Handle(), 55, 25), RGB(255, 255, 255));
    // The logo blended over the texture: clear corners, the mark and the word mark.
    const TBitmap picture = TBitmap::FromResource(IDB_WELCOME_LOGO);
    for (const POINT& p : {POINT{1, 1}, POINT{75, 52}, POINT{75, 70}, POINT{20, 130}, POINT{60, 130}}) {
        // The expected colour is the premultiplied logo pixel blended over the texture pixel at
        // its place on the background, offset by the logo's (170, 20).
        const COLORREF expected = Blend(BitmapPixel(picture, p.x, p.y), texturePixel(170 + p.x, 20 + p.y));
        // Exact equality is not required: each channel may differ from Blend's rounding by up to
        // 2.
        EXPECT_TRUE(CloseColors(ScreenPixel(logo.Handle(), p.x, p.y), expected)) << p.x << "," << p.y;
    }
}

TEST(Bevel, DrawsAnEtchedLineAlongItsTop) {
    TTestForm form;
    TBevel bevel(form, {.Bounds = {10, 10, 200, 9}});
    form.Show();
    // Row 0 is the shadow line and row 1 the highlight below it, which makes the etched look. Row
    // 5, below them, keeps the face colour.
    EXPECT_EQ(ScreenPixel(bevel.Handle(), 100, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(ScreenPixel(bevel.Handle(), 100, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(ScreenPixel(bevel.Handle(), 100, 5), GetSysColor(COLOR_BTNFACE));
}

// ---- Artwork

TEST(Artwork, EveryPictureLoadsAtItsSizeWithClearCornersWhereItHasAShape) {
    const struct {
        int Id;
        int Width, Height;
        bool Shaped;  // drawn on a transparent ground
    } pictures[] = {
        {IDB_WELCOME_LOGO, 150, 147, true},     {IDB_WELCOME_TEXTURE, 128, 128, false},
        {IDB_ACTION_INSTALL, 48, 48, true},     {IDB_ACTION_REPAIR, 48, 48, true},
        {IDB_ACTION_UNINSTALL, 48, 48, true},   {IDB_HEADER_LOGO, 48, 47, true},
    };
    for (const auto& expected : pictures) {
        const TBitmap picture = TBitmap::FromResource(expected.Id);
        EXPECT_EQ(picture.Width(), expected.Width) << expected.Id;
        EXPECT_EQ(picture.Height(), expected.Height) << expected.Id;
        // The top-left corner's alpha tells a shaped picture (fully transparent, 0) from an opaque
        // one (255).
        EXPECT_EQ(BitmapPixel(picture, 0, 0) >> 24, expected.Shaped ? 0u : 255u) << expected.Id;
        // The centre is opaque in every picture.
        EXPECT_EQ(BitmapPixel(picture, expected.Width / 2, expected.Height / 2) >> 24, 255u) << expected.Id;
    }
    // FromResource throws EOSError for an id with no bitmap resource.
    EXPECT_THROW(TBitmap::FromResource(999), EOSError);
}

TEST(Artwork, TheProgramIconHasSmallMediumAndLargeImages) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // The icon group resource lists the images of the program icon.
    const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(IDI_SETUP), RT_GROUP_ICON);
    ASSERT_TRUE(group);
#pragma pack(push, 2)
    struct TGroupIconEntry {
        BYTE Width, Height, ColorCount, Reserved;
        WORD Planes, BitCount;
        DWORD BytesInRes;
        WORD Id;
    };
#pragma pack(pop)
    const auto* header = static_cast<const WORD*>(LockResource(LoadResource(module, group)));
    // The group data starts with three WORDs: reserved, type and image count. The entries follow
    // directly after them.
    const auto* entries = reinterpret_cast<const TGroupIconEntry*>(header + 3);
    std::vector<int> sizes;
    // header[2] is the number of images.
    for (int i = 0; i < header[2]; ++i) {
        // Width is a single byte. Sizes of 16, 32 and 48 fit in it directly.
        sizes.push_back(entries[i].Width);
        EXPECT_EQ(entries[i].BitCount, 32);
    }
    // Sorted first, so the order of the entries in the resource does not matter.
    std::ranges::sort(sizes);
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
}

}  // namespace
