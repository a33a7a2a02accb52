// A picture in memory as 32-bit pixels with premultiplied alpha, so that it is drawn blended
// over whatever lies beneath it: loaded from the program's bitmap resources, greyed for
// disabled controls.
#pragma once

#include <windows.h>

#include <cstdint>

#include "util/UniqueHandle.h"

class TBitmap {
public:
    TBitmap() = default;
    // The bitmap resource of the program with that id. A 32-bit bitmap brings its alpha channel
    // (when it has one); any other is opaque. Raises EOSError when there is no such resource.
    static TBitmap FromResource(int id);

    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;

    bool Empty() const { return !FHandle; }
    HBITMAP Handle() const { return FHandle.Get(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // A washed-out grey copy, as a disabled control shows its picture.
    TBitmap Greyed() const;
    // Blends the picture onto dc into the target rectangle, stretched when the sizes differ.
    void Draw(HDC dc, const RECT& target) const;
    // The same with the part of the picture in source (in the picture's pixels).
    void Draw(HDC dc, const RECT& target, const RECT& source) const;
    void Draw(HDC dc, int left, int top) const;
    // Takes the picture for a strip of square glyphs, each as wide as the picture is high, and
    // blends the glyph at that index into the target rectangle.
    void DrawGlyph(HDC dc, int index, const RECT& target) const;

private:
    TBitmap(int width, int height);
    int PixelCount() const { return FWidth * FHeight; }

    TUniqueGdiObject<HBITMAP> FHandle;
    std::uint32_t* FPixels = nullptr;  // top-down rows of 0xAARRGGBB, premultiplied
    int FWidth = 0;
    int FHeight = 0;
};
