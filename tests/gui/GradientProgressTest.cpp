// The gradient progress control: its picture painted into a memory bitmap and read back pixel by
// pixel, its caption texts, and the rules of its setters on a real window.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/Form.h"
#include "gui/GradientProgress.h"

namespace {

constexpr COLORREF kBackground = RGB(10, 20, 30);
constexpr COLORREF kBar = RGB(200, 100, 0);
constexpr COLORREF kGradient = RGB(0, 100, 200);
constexpr COLORREF kFrameGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kFrameWhite = RGB(0xFF, 0xFF, 0xFF);

TXProgressProperties Bar(TBarType type, int position, int borderWidth = 1) {
    TXProgressProperties p;
    p.Position = position;
    p.BackgroundColor = kBackground;
    p.BarColor = kBar;
    p.GradientColor = kGradient;
    p.BarType = type;
    p.BorderWidth = borderWidth;
    p.CaptionType = ctNone;
    return p;
}

// The control painted into a 32-bit top-down bitmap of the given size.
class TPainting {
public:
    TPainting(const TXProgressProperties& properties, int width, int height) : FWidth(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        FDc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FBits = static_cast<const DWORD*>(bits);
        FOld = SelectObject(FDc, FBitmap);
        PaintXProgress(FDc, width, height, properties, MessageFont());
        GdiFlush();
    }
    ~TPainting() {
        SelectObject(FDc, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDc);
    }
    TPainting(const TPainting&) = delete;
    TPainting& operator=(const TPainting&) = delete;

    COLORREF Pixel(int x, int y) const {
        const DWORD bgra = FBits[y * FWidth + x];
        return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }

private:
    int FWidth;
    HDC FDc;
    HBITMAP FBitmap;
    HGDIOBJ FOld;
    const DWORD* FBits = nullptr;
};

// A column's colour, checked over the rows the bar covers (border + 1 to height - border - 2).
void ExpectColumn(const TPainting& painting, int x, int border, int height, COLORREF expected) {
    for (int y = border + 1; y < height - border - 1; ++y)
        ASSERT_EQ(painting.Pixel(x, y), expected) << "x " << x << ", y " << y;
}

// Not brGradientMove: its fading tail runs from the bar end to the right margin, so it fills the bar.
TEST(XProgressPaintTest, PositionZeroLeavesBackgroundInASunkenFrame) {
    constexpr int width = 150, height = 16;
    for (const TBarType type : {brNormal, brBlock, brBlockGradient, brGradient}) {
        SCOPED_TRACE(type);
        const TPainting painting(Bar(type, 0), width, height);
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                COLORREF expected = kBackground;
                if (x == width - 1 || y == height - 1)
                    expected = kFrameWhite;
                else if (x == 0 || y == 0)
                    expected = kFrameGrey;
                ASSERT_EQ(painting.Pixel(x, y), expected) << "x " << x << ", y " << y;
            }
        }
    }
}

TEST(XProgressPaintTest, SolidStylesFillFromTheirStartToTheBarEnd) {
    // The bar end is Position * (width - 2 * border) div Max; a block is width * 0.25 long,
    // rounded half to even: 146 * 0.25 = 36.5 gives 36, not 37.
    const struct {
        TBarType Type;
        int Width, Border, Position;
        int FirstX, End;
    } cases[] = {
        {brNormal, 150, 1, 50, 2, 74},
        {brNormal, 150, 3, 50, 4, 72},
        {brNormal, 150, 1, 100, 2, 148},
        {brBlock, 146, 1, 50, 36, 72},
        {brBlock, 146, 1, 10, 1, 14},  // the block would start left of the control: it starts at 1
    };
    constexpr int height = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << ", position " << c.Position << ", border " << c.Border);
        const TPainting painting(Bar(c.Type, c.Position, c.Border), c.Width, height);
        ExpectColumn(painting, c.FirstX - 1, c.Border, height, c.FirstX - 1 == 0 ? kFrameGrey : kBackground);
        ExpectColumn(painting, c.FirstX, c.Border, height, kBar);
        ExpectColumn(painting, c.End - 1, c.Border, height, kBar);
        ExpectColumn(painting, c.End, c.Border, height, kBackground);
        EXPECT_EQ(painting.Pixel(c.FirstX, c.Border), kBackground) << "the row above the bar";
        EXPECT_EQ(painting.Pixel(c.FirstX, height - c.Border - 1), kBackground) << "the row below the bar";
    }
}

TEST(XProgressPaintTest, GradientStylesBlendColumnByColumn) {
    // Gradient (0,100,200) to bar (200,100,0): red and blue move by 200 * step / steps.
    const struct {
        TBarType Type;
        int Width, Position, X;
        COLORREF Expected;
    } cases[] = {
        // Block of 36 columns from x 36 (bar end 72), blended over round(144 * 0.25) = 36 steps.
        {brBlockGradient, 146, 50, 35, kBackground},
        {brBlockGradient, 146, 50, 36, kGradient},
        {brBlockGradient, 146, 50, 54, RGB(100, 100, 100)},
        {brBlockGradient, 146, 50, 71, RGB(194, 100, 6)},  // 35 of 36 steps: 194.4
        {brBlockGradient, 146, 50, 72, kBackground},
        // Over the whole width of 150: x steps of 150, up to the bar end 148.
        {brGradient, 150, 100, 1, kBackground},
        {brGradient, 150, 100, 2, RGB(3, 100, 197)},  // 2.67
        {brGradient, 150, 100, 75, RGB(100, 100, 100)},
        {brGradient, 150, 100, 148, kBackground},
        // Up to the bar end 74 towards the bar colour, then back to the gradient colour.
        {brGradientMove, 150, 50, 2, RGB(5, 100, 195)},  // 2 of 73 steps: 5.48
        {brGradientMove, 150, 50, 73, kBar},
        {brGradientMove, 150, 50, 74, kBar},
        {brGradientMove, 150, 50, 147, RGB(5, 100, 195)},  // 73 of 75 steps back: 194.67
        {brGradientMove, 150, 50, 148, kBackground},
        {brGradientMove, 150, 0, 1, kBar},  // bar end 1: only the tail, from the bar colour
        {brGradientMove, 150, 0, 74, RGB(101, 100, 99)},  // 73 of 148 steps back: 98.6
    };
    constexpr int height = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << ", x " << c.X);
        const TPainting painting(Bar(c.Type, c.Position), c.Width, height);
        ExpectColumn(painting, c.X, 1, height, c.Expected);
    }
}

TEST(XProgressPaintTest, BlendRoundsToTheNearestEvenAndGuardsItsEnds) {
    const struct {
        COLORREF From, To;
        int Step, Steps;
        COLORREF Expected;
    } cases[] = {
        {kGradient, kBar, 0, 36, kGradient},
        {kGradient, kBar, 36, 36, kBar},
        {RGB(0, 0, 0), RGB(1, 3, 5), 1, 2, RGB(0, 2, 2)},  // 0.5, 1.5, 2.5: ties go to the even
        {RGB(3, 3, 3), RGB(0, 0, 0), 1, 2, RGB(1, 1, 1)},  // -1.5 goes to -2
        {kGradient, kBar, 1, 0, kBar},                     // no steps: the end colour
        {kGradient, kBar, 5, -1, kBar},
        {RGB(0, 128, 255), RGB(255, 128, 0), 3, 2, RGB(255, 128, 0)},  // past the end: clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendColors(c.From, c.To, c.Step, c.Steps), c.Expected) << c.Step << " of " << c.Steps;
}

TEST(XProgressPaintTest, ZeroBlockAndZeroMaxDrawNoBar) {
    TXProgressProperties noBlock = Bar(brBlockGradient, 50);
    noBlock.BlockMultiply = 0;
    TXProgressProperties noMax = Bar(brNormal, 0);
    noMax.Max = 0;
    for (const TXProgressProperties& p : {noBlock, noMax}) {
        const TPainting painting(p, 150, 16);
        for (int x = 1; x < 149; ++x) ExpectColumn(painting, x, 0, 16, kBackground);
    }
}

TEST(XProgressCaptionTest, TextFollowsTheCaptionType) {
    const struct {
        TCaptionType Type;
        int Position, Max;
        const wchar_t* Expected;
    } cases[] = {
        {ctPercent, 33, 200, L"16 %"}, {ctPercent, 100, 100, L"100 %"}, {ctPercent, 0, 0, L"0 %"},
        {ctValue, 50, 100, L"50 / 100"}, {ctCustom, 50, 100, L"Іде копіювання"}, {ctNone, 50, 100, L""},
    };
    for (const auto& c : cases) {
        TXProgressProperties p;
        p.CaptionType = c.Type;
        p.Position = c.Position;
        p.Max = c.Max;
        p.Caption = L"Іде копіювання";
        EXPECT_EQ(ProgressCaption(p), c.Expected);
    }
}

TEST(XProgressCaptionTest, CaptionIsDrawnInTheMiddle) {
    constexpr int width = 150, height = 16;
    TXProgressProperties p = Bar(brNormal, 0);
    p.CaptionType = ctValue;
    const TPainting painting(p, width, height);
    int left = width, right = -1;
    for (int x = 1; x < width - 1; ++x)
        for (int y = 1; y < height - 1; ++y)
            if (painting.Pixel(x, y) != kBackground) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LE(left, right) << "no text drawn";
    EXPECT_NEAR(left + right, width - 1, 4) << "text from " << left << " to " << right;
}

// A progress control on a form of its own.
class XProgressControlTest : public testing::Test {
protected:
    XProgressControlTest() : FForm({.Caption = {}, .ClientWidth = 200, .ClientHeight = 60}) {}

    // A control at (10, 10) of the default size.
    TXProgress& Create(const TXProgressProperties& properties) {
        TXProgressParams params{.Properties = properties};
        params.Bounds.Left = params.Bounds.Top = 10;
        FProgress = std::make_unique<TXProgress>(FForm, params);
        FProgress->OnChange = [this] { FChanges.push_back(FProgress->Properties().Position); };
        return *FProgress;
    }

    TForm FForm;
    std::unique_ptr<TXProgress> FProgress;
    std::vector<int> FChanges;
};

TEST_F(XProgressControlTest, PositionStaysWithinTheEnd) {
    TXProgress& progress = Create({.Max = 40});
    EXPECT_EQ(progress.Properties().Max, 40);
    EXPECT_EQ(progress.Properties().Position, 40) << "a Max below the default Position 50 brings it down";
    progress.SetPosition(70);
    EXPECT_EQ(progress.Properties().Position, 40);
    progress.SetPosition(-5);
    EXPECT_EQ(progress.Properties().Position, -5);
    EXPECT_EQ(FChanges, (std::vector<int>{40, -5}));
}

TEST_F(XProgressControlTest, BorderWidthMustFitInsideTheControl) {
    const int height = ScaleByDpi(16);
    const struct {
        int Value, Expected;
    } cases[] = {{3, 3}, {height - 1, height - 1}, {height, 1}, {20 * height, 1}, {0, 1}, {-2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Create({.BorderWidth = c.Value}).Properties().BorderWidth, c.Expected) << c.Value;
}

TEST_F(XProgressControlTest, NewControlIs150By16AndPaintsAtOnce) {
    TXProgress& progress = Create({.BackgroundColor = kBackground, .BarColor = kBar, .BarType = brNormal});
    EXPECT_EQ(progress.Bounds().Width, 150);
    EXPECT_EQ(progress.Bounds().Height, 16);
    ShowWindow(FForm.Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(FForm.Handle());
    progress.SetPosition(100);
    // Read back from the screen without handling any message: SetPosition painted already.
    HDC dc = GetDC(progress.Handle());
    const int middle = ScaleByDpi(16) / 2;
    const COLORREF bar = GetPixel(dc, ScaleByDpi(150) / 2, middle);
    const COLORREF frame = GetPixel(dc, 0, middle);
    progress.SetPosition(0);
    const COLORREF empty = GetPixel(dc, ScaleByDpi(150) / 2, middle);
    ReleaseDC(progress.Handle(), dc);
    EXPECT_EQ(bar, kBar);
    EXPECT_EQ(frame, kFrameGrey);
    EXPECT_EQ(empty, kBackground);
}

}  // namespace
