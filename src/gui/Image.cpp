#include "gui/Image.h"

#include "util/Exceptions.h"

TImage::TImage(TControl& parent, const TControlParams& params) {
    CreateHandle(L"STATIC", WS_CHILD | SS_ICON, 0, parent.Handle(), params, {});
}

void TImage::SetSystemIcon(const wchar_t* iconId) {
    RECT size{};
    GetClientRect(Handle(), &size);
    TUniqueIcon icon(static_cast<HICON>(LoadImageW(nullptr, iconId, IMAGE_ICON, size.right, size.bottom, 0)));
    if (!icon) RaiseLastOSError(L"LoadImage");
    SendMessageW(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon.Get()), 0);
    FIcon = std::move(icon);  // the icon shown until now is destroyed only once it is replaced
}
