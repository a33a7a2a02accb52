/*
 * Builds the text for system error codes and turns codes into EOSError exceptions. Each exception
 * keeps its message twice: the wide text for the program's windows, and a UTF-8 copy that what()
 * returns.
 */
#include "util/Exceptions.h"

#include "util/Text.h"

// FWhat is built from FMessage, which works only because FMessage is declared before FWhat and so
// is initialized first.
Exception::Exception(std::wstring message) : FMessage(std::move(message)), FWhat(EncodeText(FMessage, CP_UTF8)) {}

std::wstring SystemErrorMessage(unsigned long errorCode) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"Системна помилка " + std::to_wstring(errorCode);
    // FormatMessageW allocated the buffer because of FORMAT_MESSAGE_ALLOCATE_BUFFER, so it is
    // released with LocalFree once its text has been copied.
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text;
}

void RaiseOSError(unsigned long errorCode, const std::wstring& context) {
    const std::wstring text = SystemErrorMessage(errorCode);
    throw EOSError(context.empty() ? text : context + L": " + text, errorCode);
}

void RaiseLastOSError(const std::wstring& context) { RaiseOSError(GetLastError(), context); }
