/*
 * Holds a 32-bit top-down DIB section whose pixel memory the code edits directly through FPixels.
 * FromResource copies a loaded bitmap into a fresh DIB, then either premultiplies its alpha or
 * makes every pixel opaque, so each Draw can blend with per-pixel alpha. Greyed builds a second
 * DIB pixel by pixel from the first. The moves hand over the handle, pointer and size.
 */
#include "gui/Bitmap.h"

#include "util/Exceptions.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t kAlphaMask = 0xFF000000;

std::uint32_t Channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

std::uint32_t PremultipliedPixel(std::uint32_t pixel) {
    const std::uint32_t alpha = Channel(pixel, 24);
    // Rounds value*alpha/255 to the nearest integer: value 200 with alpha 128 gives
    // (25600+127)/255 = 100.
    const auto scale = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
    return (alpha << 24) | (scale(Channel(pixel, 16)) << 16) | (scale(Channel(pixel, 8)) << 8) | scale(Channel(pixel, 0));
}

// Desaturated, lightened and faded to three fifths: reads as "not available" on any background.
std::uint32_t GreyedPixel(std::uint32_t pixel) {
    const std::uint32_t alpha = Channel(pixel, 24);
    // The weights sum to 256, so the shift divides by the total. Opaque white gives (255*256)>>8 =
    // 255.
    const std::uint32_t luminance = (Channel(pixel, 16) * 77 + Channel(pixel, 8) * 150 + Channel(pixel, 0) * 29) >> 8;
    // Channels are premultiplied, so luminance never exceeds alpha, and grey stays below the new
    // alpha of three fifths, keeping the pixel valid premultiplied. Opaque white gives grey 76+60
    // = 136 under alpha 153.
    const std::uint32_t grey = luminance * 3 / 10 + alpha * 60 / 255;
    return ((alpha * 3 / 5) << 24) | (grey << 16) | (grey << 8) | grey;
}

}  // namespace

TBitmap::TBitmap(int width, int height) : FWidth(width), FHeight(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // CreateDIBSection returns a pointer to the pixel memory, which is released with the bitmap
    // object. FPixels is therefore only valid while FHandle holds it.
    FHandle.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!FHandle) RaiseLastOSError(L"CreateDIBSection");
    FPixels = static_cast<std::uint32_t*>(bits);
}

TBitmap TBitmap::FromResource(int id) {
    const TUniqueGdiObject<HBITMAP> loaded(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!loaded) RaiseLastOSError(L"LoadImage " + std::to_wstring(id));
    DIBSECTION section{};
    // LR_CREATEDIBSECTION makes the loaded bitmap a DIB section, so GetObjectW can fill the
    // DIBSECTION, including the source's bit depth used below.
    GetObjectW(loaded.Get(), sizeof(section), &section);
    TBitmap bitmap(section.dsBm.bmWidth, section.dsBm.bmHeight);
    // Read back as top-down 32-bit pixels; a 32-bit source keeps its fourth byte.
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = bitmap.FWidth;
    request.bmiHeader.biHeight = -bitmap.FHeight;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    // GetDIBits converts whatever format the resource has into the requested 32-bit top-down
    // layout, writing straight into the new bitmap's pixels.
    GetDIBits(TWindowDC(nullptr).Get(), loaded.Get(), 0, bitmap.FHeight, bitmap.FPixels, &request, DIB_RGB_COLORS);

    std::uint32_t* const begin = bitmap.FPixels;
    std::uint32_t* const end = begin + bitmap.PixelCount();
    // A 32-bit source whose fourth byte is zero everywhere is treated as having no alpha;
    // otherwise it would blend as fully transparent. Sources with fewer bits carry no alpha, so
    // their pixels are made opaque.
    const bool hasAlpha =
        section.dsBm.bmBitsPixel == 32 && std::any_of(begin, end, [](std::uint32_t p) { return (p & kAlphaMask) != 0; });
    if (hasAlpha)
        std::transform(begin, end, begin, PremultipliedPixel);
    else
        std::for_each(begin, end, [](std::uint32_t& p) { p |= kAlphaMask; });
    return bitmap;
}

TBitmap::TBitmap(TBitmap&& other) noexcept
    : FHandle(std::move(other.FHandle)), FPixels(std::exchange(other.FPixels, nullptr)),
      FWidth(std::exchange(other.FWidth, 0)), FHeight(std::exchange(other.FHeight, 0)) {}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) {
        FHandle = std::move(other.FHandle);
        FPixels = std::exchange(other.FPixels, nullptr);
        FWidth = std::exchange(other.FWidth, 0);
        FHeight = std::exchange(other.FHeight, 0);
    }
    return *this;
}

TBitmap TBitmap::Greyed() const {
    if (Empty()) return {};
    TBitmap grey(FWidth, FHeight);
    // Writes into the new bitmap's own pixels; the source stays unchanged.
    std::transform(FPixels, FPixels + PixelCount(), grey.FPixels, GreyedPixel);
    return grey;
}

void TBitmap::Draw(HDC dc, const RECT& target) const { Draw(dc, target, RECT{0, 0, FWidth, FHeight}); }

void TBitmap::Draw(HDC dc, const RECT& target, const RECT& source) const {
    if (Empty()) return;
    const TUniqueDC sourceDC(CreateCompatibleDC(nullptr));
    // The picture has to be selected into a memory device context to serve as the blend source.
    const TObjectSelection selection(sourceDC.Get(), FHandle.Get());
    // AC_SRC_ALPHA blends with each pixel's own alpha, which GdiAlphaBlend takes as premultiplied;
    // the constant alpha of 255 leaves it unscaled.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, sourceDC.Get(),
                  source.left, source.top, source.right - source.left, source.bottom - source.top, blend);
}

void TBitmap::DrawGlyph(HDC dc, int index, const RECT& target) const {
    // Glyph i occupies columns i*height to (i+1)*height. In a 48x16 strip, index 2 starts at 32
    // and ends at 48, so it is drawn; index 3 would end at 64 and is skipped.
    const int left = index * FHeight;
    if (index < 0 || left + FHeight > FWidth) return;
    Draw(dc, target, RECT{left, 0, left + FHeight, FHeight});
}

void TBitmap::Draw(HDC dc, int left, int top) const {
    Draw(dc, RECT{left, top, left + FWidth, top + FHeight});
}
