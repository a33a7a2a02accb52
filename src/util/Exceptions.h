// The program's exception classes. Each carries its class name, because install
// operations log failures as "class name: message".
#pragma once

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
// A system call failed; the text is the system's message.
NORVIK_EXCEPTION_CLASS(EOSError, Exception)
// A class name that is not registered.
NORVIK_EXCEPTION_CLASS(EClassNotFound, Exception)
// An object of another class than the one asked for.
NORVIK_EXCEPTION_CLASS(EInvalidCast, Exception)
// An archive that cannot be read, or an entry that cannot be extracted.
NORVIK_EXCEPTION_CLASS(EZipError, Exception)

#undef NORVIK_EXCEPTION_CLASS

// Throws EAssertionFailed with the text "Assertion failure" when the condition is false.
inline void Assert(bool condition, const wchar_t* text = L"Assertion failure") {
    if (!condition) throw EAssertionFailed(text);
}

// Throws EOSError with the system's message for the error code.
[[noreturn]] void RaiseOSError(unsigned long errorCode, const std::wstring& context = {});
