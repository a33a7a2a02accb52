// The checks that turn a failed system call into an EOSError: the code, the system's text and
// the context before it.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "util/Exceptions.h"

namespace {

// The EOSError the action raises; the test fails when it raises none.
EOSError RaisedBy(const std::function<void()>& action) {
    // Any other exception type passes through uncaught. When nothing is thrown, the failure is
    // recorded and an error with empty text is returned, so callers can still compare its fields.
    try {
        action();
    } catch (const EOSError& error) {
        return error;
    }
    ADD_FAILURE() << "no EOSError";
    return EOSError(L"");
}

TEST(SystemErrorMessage, IsTheSystemsTextWithoutItsLineBreakOrANumberedFallback) {
    const std::wstring text = SystemErrorMessage(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    // The last character must not be a CR, LF or space, so any line break the system's text ends
    // with has been trimmed.
    EXPECT_EQ(text.find_last_not_of(L"\r\n "), text.size() - 1);
    EXPECT_NE(text, SystemErrorMessage(ERROR_ACCESS_DENIED));

    const unsigned long unknown = 0x20001234;  // a code with the customer bit: no system text
    // The fallback is fixed text followed by the code in decimal: 0x20001234 appears as 536875572.
    EXPECT_EQ(SystemErrorMessage(unknown), L"Системна помилка " + std::to_wstring(unknown));
}

TEST(ErrorChecks, EachKindOfResultRaisesTheCodeWithTheSystemsTextAfterTheContext) {
    const struct {
        const char* Kind;
        std::function<void()> Failing;
        unsigned long Code;
    } cases[] = {
        {"a returned error code", [] { CheckWin32Error(ERROR_FILE_NOT_FOUND, L"Розділ реєстру"); },
         ERROR_FILE_NOT_FOUND},
        {"an HRESULT", [] { CheckHResult(E_ACCESSDENIED, L"Розділ реєстру"); },
         static_cast<unsigned long>(E_ACCESSDENIED)},
        {"a BOOL and the last error",
         [] { CheckWin32Bool(DeleteFileW(L"C:\\norvik no such folder\\file.txt"), L"Розділ реєстру"); },
         ERROR_PATH_NOT_FOUND},
        {"the last error", [] {
             // Set right before the raise, so no other call can replace the last error in between.
             SetLastError(ERROR_ACCESS_DENIED);
             RaiseLastOSError(L"Розділ реєстру");
         },
         ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        const EOSError error = RaisedBy(c.Failing);
        EXPECT_EQ(error.ErrorCode(), c.Code) << c.Kind;
        // The context, a colon and a space, then the system's text for the same code.
        EXPECT_EQ(error.Message(), L"Розділ реєстру: " + SystemErrorMessage(c.Code)) << c.Kind;
        // Describe puts the class name and a colon before the message.
        EXPECT_EQ(error.Describe(), L"EOSError: " + error.Message()) << c.Kind;
    }

    // Without context, the message is only the system's text, with no separator in front.
    const EOSError bare = RaisedBy([] { RaiseOSError(ERROR_ACCESS_DENIED); });
    EXPECT_EQ(bare.Message(), SystemErrorMessage(ERROR_ACCESS_DENIED)) << "no context, no prefix";
}

TEST(ErrorChecks, SuccessRaisesNothing) {
    EXPECT_NO_THROW(CheckWin32Error(ERROR_SUCCESS, L"Розділ реєстру"));
    EXPECT_NO_THROW(CheckHResult(S_OK));
    // S_FALSE is not negative, so it counts as success and must not raise.
    EXPECT_NO_THROW(CheckHResult(S_FALSE));
    SetLastError(ERROR_ACCESS_DENIED);
    // A TRUE result does not raise, even though the last error holds a failure code.
    EXPECT_NO_THROW(CheckWin32Bool(TRUE));
}

}  // namespace
