#include "gui/Image.h"

#include "util/Exceptions.h"

TImage::TImage(TControl& parent, const TControlParams& params) {
    CreateHandle(L"STATIC", WS_CHILD | SS_ICON, 0, parent.Handle(), params, {});
}

TImage::~TImage() {
    if (FIcon) DestroyIcon(FIcon);
}

void TImage::SetSystemIcon(const wchar_t* iconId) {
    RECT size{};
    GetClientRect(Handle(), &size);
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, iconId, IMAGE_ICON, size.right, size.bottom, 0));
    if (!icon) RaiseOSError(GetLastError(), L"LoadImage");
    SendMessageW(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    if (FIcon) DestroyIcon(FIcon);
    FIcon = icon;
}
