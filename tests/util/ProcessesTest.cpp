// Processes on the real system: starting, waiting, capturing, listing and ending them; the
// child processes are the stand-in program fixture_sleeper.
#include <algorithm>
#include <gtest/gtest.h>
#include <windows.h>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "util/Clock.h"
#include "util/Processes.h"
#include "util/SystemLibraries.h"
#include "util/UniqueHandle.h"

namespace {

// The helper program is looked for in the tests folder under the test binaries.
std::wstring Sleeper() { return TestBinDir() + L"\\tests\\fixture_sleeper.exe"; }
// The path is quoted so that a folder with spaces stays one argument; the arguments follow the
// closing quote and a space.
std::wstring SleeperCommand(const std::wstring& arguments) { return L"\"" + Sleeper() + L"\" " + arguments; }

bool Contains(const std::vector<DWORD>& ids, DWORD id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Returns a pointer into the given vector, or nullptr when no entry has that id; it is valid only
// while the vector lives.
const TProcessEntry* FindProcess(const std::vector<TProcessEntry>& processes, DWORD pid) {
    const auto found = std::find_if(processes.begin(), processes.end(), [&](const TProcessEntry& p) { return p.Pid == pid; });
    return found == processes.end() ? nullptr : &*found;
}

// ---- RunProcess

TEST(RunProcessTest, WaitsForTheExitCodeCallingBackOnceASecond) {
    int calls = 0;
    // The program sleeps 2500 ms and exits with 7, and RunProcess returns that code after waiting.
    EXPECT_EQ(RunProcess(SleeperCommand(L"sleep:2500 exit:7"), SW_HIDE, nullptr, {}, [&] { ++calls; }), 7);
    // At one callback a second, 2500 ms gives about two calls; the range 2 to 4 leaves room for
    // slow starts and scheduling.
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, 4);
}

TEST(RunProcessTest, WithoutCallbackReturnsAtOnce) {
    const DWORD started = GetTickCount();
    // Without a callback RunProcess does not wait, so it returns 0 rather than the program's 7.
    EXPECT_EQ(RunProcess(SleeperCommand(L"sleep:8000 exit:7"), SW_HIDE), 0);
    // Well under the 8000 ms the program sleeps, so the call did not wait for it.
    EXPECT_LT(GetTickCount() - started, 3000u);
    // The program runs on: find it and end it.
    bool ended = false;
    // The process is found by its full path, compared without regard to case; ended is true once a
    // matching process was terminated.
    for (const TProcessEntry& process : GetProcessList())
        if (_wcsicmp(process.FileName.c_str(), Sleeper().c_str()) == 0) ended = TerminateProcessById(process.Pid);
    EXPECT_TRUE(ended);
}

TEST(RunProcessTest, ReturnsMinusOneWhenTheProgramCannotStart) {
    int calls = 0;
    // A program that cannot be started gives -1 and the callback is never called.
    EXPECT_EQ(RunProcess(L"\"C:\\no such folder\\missing.exe\"", SW_HIDE, nullptr, {}, [&] { ++calls; }), -1);
    // An empty command line fails to start in the same way.
    EXPECT_EQ(RunProcess(L"", SW_HIDE), -1);
    EXPECT_EQ(calls, 0);
}

// A clock on which every look at the tick finds 25 more minutes gone.
class TRushingClock : public IClock {
public:
    SYSTEMTIME Now() override { return {}; }
    void Sleep(DWORD) override {}
    // The tick grows before it is returned: the first call gives 1,500,000 ms and the second
    // 3,000,000 ms.
    ULONGLONG TickCount() override { return FTick += 25 * 60 * 1000; }

private:
    ULONGLONG FTick = 0;
};

TEST(RunProcessTest, EndsAProgramAfterTheTimeLimitWithExitCodeZero) {
    TRushingClock clock;
    // While this clock is set, every tick RunProcess reads has jumped 25 minutes further.
    SetClock(&clock);
    const DWORD started = GetTickCount();
    int calls = 0;
    // The program would sleep a minute and exit with 7; the result expected below is 0 instead.
    const int exitCode = RunProcess(SleeperCommand(L"sleep:60000 exit:7"), SW_HIDE, nullptr, {}, [&] { ++calls; });
    // The normal clock is set back straight after the run, before any check can end the test.
    SetClock(nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(calls, 2);  // 25 minutes had not reached the limit
    // Less than 20 s of real time passed, so the program was ended early rather than waited for.
    EXPECT_LT(GetTickCount() - started, 20000u);
}

TEST(RunProcessTest, GivenStartupInfoPassesInheritableHandles) {
    TTempFolder temp;
    // With bInheritHandle TRUE the child can write to the file through the standard handles passed
    // to it.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    TUniqueFile file(CreateFileW((temp / L"out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    STARTUPINFOW startupInfo{};
    startupInfo.cb = sizeof(startupInfo);
    startupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startupInfo.wShowWindow = SW_HIDE;
    // Output and error share one file, so both words land in it in the order the child writes
    // them.
    startupInfo.hStdOutput = startupInfo.hStdError = file.Get();
    // The given startup info carries its own show state and handles, and is passed along with
    // SW_SHOW.
    const int exitCode = RunProcess(SleeperCommand(L"out:hello err:world"), SW_SHOW, &startupInfo, {}, [] {});
    // The test's handle to the file is released before the file is read back.
    file.Reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReadBytes(temp / L"out.txt"), "hello\r\nworld\r\n");
}

TEST(RunProcessTest, CapturesOutputAndErrorInOrderInTheWorkingFolder) {
    TTempFolder temp;
    // Standard output and error come back merged in the order written, and cwd prints the working
    // folder the run was given.
    const TCapturedRun run = RunProcessCaptured(SleeperCommand(L"out:one err:two out:three cwd exit:3"), temp.Path());
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.Output, L"one\r\ntwo\r\nthree\r\n" + temp.Path() + L"\r\n");

    // A program that cannot start gives exit code -1 and no output.
    const TCapturedRun missing = RunProcessCaptured(L"\"C:\\no such folder\\missing.exe\"");
    EXPECT_EQ(missing.ExitCode, -1);
    EXPECT_EQ(missing.Output, L"");
}

// ---- Processes and windows

TEST(ProcessTest, ListHoldsThisProcessAndAChildWithTheirPaths) {
    TChildProcess child(Sleeper());
    wchar_t ownPath[MAX_PATH];
    GetModuleFileNameW(nullptr, ownPath, MAX_PATH);
    // The system's query of Vista and later, and the main module's path as on Windows XP.
    const TLaterSystemFunctions xp;
    // Two rounds: nullptr uses the system's query, and a default-constructed TLaterSystemFunctions
    // takes the way that works as on XP.
    for (const TLaterSystemFunctions* functions : {static_cast<const TLaterSystemFunctions*>(nullptr), &xp}) {
        SetLaterSystemFunctions(functions);
        const std::vector<TProcessEntry> processes = GetProcessList();
        // The functions are reset right after the listing, so the checks and later tests run with
        // the normal ones.
        SetLaterSystemFunctions(nullptr);
        const char* way = functions ? "as on XP" : "with the system's query";

        const TProcessEntry* self = FindProcess(processes, GetCurrentProcessId());
        ASSERT_NE(self, nullptr) << way;
        // The path is compared without regard to case with the one GetModuleFileNameW reports for
        // this executable.
        EXPECT_EQ(_wcsicmp(self->FileName.c_str(), ownPath), 0) << way << testing::PrintToString(self->FileName);

        const TProcessEntry* started = FindProcess(processes, child.Id());
        ASSERT_NE(started, nullptr) << way;
        EXPECT_EQ(_wcsicmp(started->FileName.c_str(), Sleeper().c_str()), 0)
            << way << testing::PrintToString(started->FileName);
    }
}

TEST(ProcessTest, IsRunningByExeNameAndTerminateProcessById) {
    // Before the child starts nothing by that name runs; the upper-case name also matches the
    // lower-case file name later on.
    EXPECT_FALSE(IsRunning(L"FIXTURE_SLEEPER.EXE", L""));
    TChildProcess child(Sleeper());
    EXPECT_TRUE(IsRunning(L"FIXTURE_SLEEPER.EXE", L""));
    EXPECT_FALSE(IsRunning(L"fixture_sleeper", L""));  // the whole name counts
    // With a non-empty class that no window has, the answer is false although the program runs.
    EXPECT_FALSE(IsRunning(L"fixture_sleeper.exe", L"AnyClass"));

    // The child is ended through its id alone.
    EXPECT_TRUE(TerminateProcessById(child.Id()));
    EXPECT_EQ(child.WaitForExit(10000), 0u);
    EXPECT_FALSE(IsRunning(L"fixture_sleeper.exe", L""));
}

TEST(ProcessTest, FindOracleProcessMatchesTheFileNameInAnyCase) {
    // Nothing named oracle runs before the copy is started.
    EXPECT_EQ(FindOracleProcess(), std::nullopt);
    TTempFolder temp;
    // The copy keeps the mixed case ORACLE.Exe, so the search must ignore case.
    ASSERT_TRUE(CopyFileW(Sleeper().c_str(), (temp / L"ORACLE.Exe").c_str(), FALSE));
    TChildProcess oracle(temp / L"ORACLE.Exe");
    EXPECT_EQ(FindOracleProcess(), oracle.Id());
}

TEST(ProcessTest, GetProcessThreadsListsTheThreadsOfOneProcess) {
    // The thread list of this process must hold the thread running the test.
    const auto own = GetProcessThreads(GetCurrentProcessId());
    ASSERT_TRUE(own.has_value());
    EXPECT_TRUE(Contains(*own, GetCurrentThreadId()));

    TChildProcess child(Sleeper());
    const auto childThreads = GetProcessThreads(child.Id());
    ASSERT_TRUE(childThreads.has_value());
    EXPECT_FALSE(childThreads->empty());
    // The child's threads are its own, so the test thread is not among them.
    EXPECT_FALSE(Contains(*childThreads, GetCurrentThreadId()));
}

// A top-level window of a class of its own, destroyed with the object.
class TTestWindow {
public:
    // Every window uses the one class name, so the first object registers the class and later ones
    // reuse it.
    TTestWindow(const wchar_t* caption, bool visible) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        RegisterClassW(&windowClass);  // fails harmlessly when already registered
        FHandle = CreateWindowExW(0, ClassName, caption, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        // SW_SHOWNOACTIVATE shows the window without taking the focus.
        if (visible) ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    }
    ~TTestWindow() { DestroyWindow(FHandle); }
    // The class name is fixed so the test can look it up, in upper case, by name.
    static constexpr const wchar_t* ClassName = L"NorvikSetupUtilsTestWindow";

private:
    HWND FHandle;
};

TEST(ProcessTest, IsRunningByWindowClassSeesOnlyVisibleCaptionedWindows) {
    const std::wstring upperClass = L"NORVIKSETUPUTILSTESTWINDOW";
    {
        TTestWindow hidden(L"Caption", false);
        TTestWindow untitled(L"", true);
        // Neither a hidden window nor a visible one without a caption counts as running.
        EXPECT_FALSE(IsRunning(L"", upperClass));
    }
    TTestWindow shown(L"Caption", true);
    // A visible window with a caption is found, the class name compared without regard to case.
    EXPECT_TRUE(IsRunning(L"", upperClass));
    // The whole class name must match; a longer name is not found.
    EXPECT_FALSE(IsRunning(L"", upperClass + L"X"));
    // With neither a program name nor a class given, nothing is found.
    EXPECT_FALSE(IsRunning(L"", L""));
}

}  // namespace
