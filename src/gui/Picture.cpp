/*
 * An owner-drawn static that paints its parent's background and then its bitmap, either stretched
 * to the control or at the bitmap's own size.
 */
#include "gui/Picture.h"

TPicture::TPicture(TControl& parent, const TPictureParams& params)
    : FPicture(params.PictureId ? TBitmap::FromResource(params.PictureId) : TBitmap()), FStretch(params.Stretch) {
    CreateHandle(L"STATIC", WS_CHILD | SS_OWNERDRAW, 0, parent.Handle(), params, {});
}

void TPicture::DrawItem(const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, ParentBackground(item.hDC));
    if (FStretch)
        FPicture.Draw(item.hDC, item.rcItem);
    else
        FPicture.Draw(item.hDC, item.rcItem.left, item.rcItem.top);
}
