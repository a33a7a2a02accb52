// The program's exception classes. Each carries its class name, because install
// operations log failures as "class name: message".
#pragma once

#include <windows.h>

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    const std::wstring& Message() const noexcept { return FMessage; }
    virtual const wchar_t* ClassName() const noexcept { return L"Exception"; }
    // The message in UTF-8, for diagnostics outside the program's own windows.
    const char* what() const noexcept override { return FWhat.c_str(); }
    // "ClassName: message", the form the install log uses.
    std::wstring Describe() const { return std::wstring(ClassName()) + L": " + FMessage; }

private:
    std::wstring FMessage;
    std::string FWhat;
};

#define NORVIK_EXCEPTION_CLASS(Name, Base)                                   \
    class Name : public Base {                                               \
    public:                                                                  \
        using Base::Base;                                                    \
        const wchar_t* ClassName() const noexcept override { return L## #Name; } \
    };

// A broken configuration or internal rule; the text is the exact message.
NORVIK_EXCEPTION_CLASS(EAssertionFailed, Exception)
// A text that is not a value of the wanted type.
NORVIK_EXCEPTION_CLASS(EConvertError, Exception)
// A class name that is not registered.
NORVIK_EXCEPTION_CLASS(EClassNotFound, Exception)
// An object of another class than the one asked for.
NORVIK_EXCEPTION_CLASS(EInvalidCast, Exception)
// An archive that cannot be read, or an entry that cannot be extracted.
NORVIK_EXCEPTION_CLASS(EZipError, Exception)

#undef NORVIK_EXCEPTION_CLASS

// A system call failed; the text is the system's message, the code the system's error code (a
// Win32 error or an HRESULT; 0 for a failure that has none).
class EOSError : public Exception {
public:
    explicit EOSError(std::wstring message, unsigned long errorCode = 0)
        : Exception(std::move(message)), FErrorCode(errorCode) {}
    const wchar_t* ClassName() const noexcept override { return L"EOSError"; }
    unsigned long ErrorCode() const noexcept { return FErrorCode; }

private:
    unsigned long FErrorCode;
};

// Throws EAssertionFailed with the text "Assertion failure" when the condition is false.
inline void Assert(bool condition, const wchar_t* text = L"Assertion failure") {
    if (!condition) throw EAssertionFailed(text);
}

// The system's text for an error code without its closing line break; "Системна помилка N" when
// the system has no text for it.
std::wstring SystemErrorMessage(unsigned long errorCode);

// Throws EOSError with the error code and its system message, after "context: " when a context is given.
[[noreturn]] void RaiseOSError(unsigned long errorCode, const std::wstring& context = {});
// The same for the calling thread's last error.
[[noreturn]] void RaiseLastOSError(const std::wstring& context = {});

// The checks of a system call's result; a failure raises EOSError as RaiseOSError does.
// A returned Win32 error code (the registry functions, Winsock-style returns): all but ERROR_SUCCESS fail.
inline void CheckWin32Error(LONG status, const std::wstring& context = {}) {
    if (status != ERROR_SUCCESS) RaiseOSError(static_cast<unsigned long>(status), context);
}
inline void CheckHResult(HRESULT result, const std::wstring& context = {}) {
    if (FAILED(result)) RaiseOSError(static_cast<unsigned long>(result), context);
}
// A BOOL result: FALSE fails with the last error.
inline void CheckWin32Bool(BOOL succeeded, const std::wstring& context = {}) {
    if (!succeeded) RaiseLastOSError(context);
}
