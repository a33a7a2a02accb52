// GoogleTest's hook for platform customisation, found before Debian's empty one. The win32
// flavour of MinGW's GCC, chosen so that the program loads on Windows XP, has no std::mutex and
// std::condition_variable, which GoogleTest's Notification is built on; a Win32 event does the
// same work. The rest of GoogleTest's threading is its own Win32 code.
#ifndef NORVIK_GTEST_CUSTOM_PORT_H
#define NORVIK_GTEST_CUSTOM_PORT_H

#include <cstddef>  // defines _GLIBCXX_HAS_GTHREADS where the toolchain has threads

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

// Lets threads wait until a controller thread tells them to go on.
class Notification {
public:
    Notification() : FEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(FEvent); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(FEvent); }
    void WaitForNotification() { WaitForSingleObject(FEvent, INFINITE); }

private:
    HANDLE FEvent;
};

}  // namespace testing::internal
#endif

#endif  // NORVIK_GTEST_CUSTOM_PORT_H
