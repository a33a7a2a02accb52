/*
 * Paints a tiled texture behind the area and hands its pattern brush to the windows inside it,
 * shifted so the tiles run on unbroken across them.
 */
#include "gui/TiledBackground.h"

#include "util/Exceptions.h"

TTiledBackground::TTiledBackground(TControl& parent, const TTiledBackgroundParams& params)
    : FTexture(TBitmap::FromResource(params.TextureId)), FBrush(CreatePatternBrush(FTexture.Handle())) {
    if (!FBrush) RaiseLastOSError(L"CreatePatternBrush");
    CreateContainer(L"NorvikTiledBackground", WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                    parent.Handle(), params, {});
}

HBRUSH TTiledBackground::ChildBackground(HDC dc, HWND painted) {
    // The tiles start at this window's corner: shift the brush by the painted window's offset.
    POINT offset{};
    MapWindowPoints(painted, Handle(), &offset, 1);
    // The brush origin is minus the painted window's offset, wrapped into [0, size). For example,
    // offset 70 with 64-wide tiles gives (-6 + 64) % 64 = 58.
    const auto wrap = [](LONG value, int size) { return static_cast<int>(((-value % size) + size) % size); };
    SetBrushOrgEx(dc, wrap(offset.x, FTexture.Width()), wrap(offset.y, FTexture.Height()), nullptr);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    return FBrush.Get();
}
