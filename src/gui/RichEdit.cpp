/*
 * Fills a read-only rich edit control from a file. The whole file is read into memory. It is kept
 * as it is when it starts like RTF, and otherwise decoded to UTF-16. The bytes are then streamed
 * in through EM_STREAMIN, with ReadStream handing over a string_view's bytes piece by piece.
 */
#include "gui/RichEdit.h"
#include "util/Text.h"

#include "util/Exceptions.h"
#include "util/SystemLibraries.h"
#include "util/UniqueHandle.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Plain text without a byte order mark is in the code page of the product's target systems.
constexpr UINT kPlainTextCodePage = 1251;

void LoadRichEditLibrary() {
    // Loaded once and kept for the life of the process: it owns the window class.
    static const HMODULE library = LoadSystemLibrary(L"riched20.dll");
    // The library is loaded only on the first call. If that load failed, every later call raises
    // again.
    if (!library) RaiseLastOSError(L"LoadLibrary riched20.dll");
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::optional<std::string> content;
    LARGE_INTEGER size{};
    // The size must fit ReadFile's DWORD byte count.
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart < MAXDWORD) {
        std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        // A read shorter than the size also gives no content.
        if (ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size())
            content = std::move(bytes);
    }
    return content;
}

std::wstring DecodePlainText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return DecodeText(bytes.substr(3), CP_UTF8);
    if (bytes.starts_with("\xFF\xFE")) {
        // The bytes after the mark are taken as UTF-16 units as they stand; an odd last byte is
        // dropped.
        std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
        return text;
    }
    return DecodeText(bytes, kPlainTextCodePage);
}

// The cookie is the std::string_view of the bytes not yet handed over.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto& rest = *reinterpret_cast<std::string_view*>(cookie);
    // Example: with 10 bytes left and 4 wanted, the calls give 4, 4, 2 and then 0, which ends the
    // stream.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(wanted), rest.size());
    rest.copy(reinterpret_cast<char*>(buffer), count);
    rest.remove_prefix(count);
    *given = static_cast<LONG>(count);
    // 0 reports success; the end of the data is signalled by handing over no bytes.
    return 0;
}

}  // namespace

TRichEdit::TRichEdit(TControl& parent, const TControlParams& params) {
    LoadRichEditLibrary();
    CreateHandle(RICHEDIT_CLASSW,
                 WS_CHILD | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                     ES_DISABLENOSCROLL,
                 WS_EX_CLIENTEDGE, parent.Handle(), params, {});
}

// The control keeps Tab for itself and hands it only to a dialog parent, which ours is not.
bool TRichEdit::KeyDown(WORD key, TShiftState shift) {
    // Another key, or any modifier other than Shift, is left to the control.
    if (key != VK_TAB || (shift & ~ssShift)) return false;
    // Shift+Tab goes backwards. Tab is consumed even when no other control takes the focus.
    if (HWND next = GetNextDlgTabItem(GetAncestor(Handle(), GA_ROOT), Handle(), shift == ssShift)) ::SetFocus(next);
    return true;
}

bool TRichEdit::LoadFromFile(const std::wstring& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return false;
    const bool isRtf = bytes->starts_with("{\\rtf");
    // plainText must outlive the stream, because for plain text rest points into it.
    const std::wstring plainText = isRtf ? std::wstring() : DecodePlainText(*bytes);
    std::string_view rest = isRtf ? std::string_view(*bytes)
                                  : std::string_view(reinterpret_cast<const char*>(plainText.data()),
                                                     plainText.size() * sizeof(wchar_t));
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rest), 0, &ReadStream};
    SendMessageW(Handle(), EM_STREAMIN, isRtf ? SF_RTF : SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
    // Nonzero when the control's reading of the stream failed.
    return stream.dwError == 0;
}

void TRichEdit::SetColor(COLORREF color) { SendMessageW(Handle(), EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(color)); }
