/*
 * Exception keeps its wide-character message along with a UTF-8 copy of it. RaiseOSError turns a
 * system error code into an EOSError that carries the system's text.
 */
#include "core/uExceptions.h"

#include <windows.h>

Exception::Exception(std::wstring message) : FMessage(std::move(message)) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, FMessage.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator: "ab" gives 3, so 2 bytes are kept. A failed conversion
    // returns 0 and leaves the copy empty.
    FWhat.resize(size > 0 ? size - 1 : 0);
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, FMessage.c_str(), -1, FWhat.data(), size, nullptr, nullptr);
}

void RaiseOSError(unsigned long errorCode, const std::wstring& context) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"Системна помилка " + std::to_wstring(errorCode);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (!context.empty()) text = context + L": " + text;
    throw EOSError(text);
}
