// An area painted with a texture repeated in tiles; the controls on it, at any depth, take the
// texture as their background, so labels and pictures on it look transparent.
#pragma once

#include "gui/Bitmap.h"
#include "gui/Container.h"
#include "util/UniqueHandle.h"

struct TTiledBackgroundParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int TextureId = 0;  // a bitmap resource of the program
};

class TTiledBackground : public TContainer {
public:
    TTiledBackground(TControl& parent, const TTiledBackgroundParams& params);

    HBRUSH ChildBackground(HDC dc, HWND painted) override;

private:
    TBitmap FTexture;
    TUniqueGdiObject<HBRUSH> FBrush;
};
