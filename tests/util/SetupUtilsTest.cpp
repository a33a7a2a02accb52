// Processes, windows, services, files and system facts of the setup utilities, on the real
// system: child processes are the stand-in program fixture_sleeper.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "ChildProcess.h"
#include "RegistrySandbox.h"
#include "TempFolder.h"
#include "core/uExceptions.h"
#include "util/uClock.h"
#include "util/uSetupUtils.h"
#include "util/uSystemFacts.h"

namespace {

// The helper program is looked for in the tests folder under the test binaries.
std::wstring Sleeper() { return TestBinDir() + L"\\tests\\fixture_sleeper.exe"; }
// The path is quoted so a folder with spaces stays one argument; the arguments follow after a
// space.
std::wstring SleeperCommand(const std::wstring& arguments) { return L"\"" + Sleeper() + L"\" " + arguments; }

// A linear search of the id list.
bool Contains(const std::vector<DWORD>& ids, DWORD id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Returns a pointer into the given vector, or nullptr when no entry has that id.
const TProcessEntry* FindProcess(const std::vector<TProcessEntry>& processes, DWORD pid) {
    const auto found = std::find_if(processes.begin(), processes.end(), [&](const TProcessEntry& p) { return p.Pid == pid; });
    return found == processes.end() ? nullptr : &*found;
}

// ---- RunProcess

TEST(RunProcessTest, WaitsForTheExitCodeCallingBackOnceASecond) {
    int calls = 0;
    // The program sleeps 2500 ms and exits with 7, which RunProcess returns after waiting.
    EXPECT_EQ(RunProcess(SleeperCommand(L"sleep:2500 exit:7"), SW_HIDE, nullptr, {}, [&] { ++calls; }), 7);
    // About two callbacks in 2500 ms; the range 2 to 4 allows for scheduling.
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, 4);
}

TEST(RunProcessTest, WithoutCallbackReturnsAtOnce) {
    const ULONGLONG started = GetTickCount64();
    // Without a callback the call does not wait and gives 0, not 7.
    EXPECT_EQ(RunProcess(SleeperCommand(L"sleep:8000 exit:7"), SW_HIDE), 0);
    // GetTickCount64 does not wrap, so the difference stays meaningful however long the machine
    // has run.
    EXPECT_LT(GetTickCount64() - started, 3000u);
    // The program runs on: find it and end it.
    bool ended = false;
    for (const TProcessEntry& process : GetProcessList())
        if (_wcsicmp(process.FileName.c_str(), Sleeper().c_str()) == 0) ended = TerminateProcessById(process.Pid);
    EXPECT_TRUE(ended);
}

TEST(RunProcessTest, ReturnsMinusOneWhenTheProgramCannotStart) {
    int calls = 0;
    // An unstartable program gives -1 without any callback.
    EXPECT_EQ(RunProcess(L"\"C:\\no such folder\\missing.exe\"", SW_HIDE, nullptr, {}, [&] { ++calls; }), -1);
    EXPECT_EQ(RunProcess(L"", SW_HIDE), -1);
    EXPECT_EQ(calls, 0);
}

// A clock on which every look at the tick finds 25 more minutes gone.
class TRushingClock : public IClock {
public:
    SYSTEMTIME Now() override { return {}; }
    void Sleep(DWORD) override {}
    // Each read moves the tick 1,500,000 ms on: 1,500,000, then 3,000,000, and so on.
    ULONGLONG TickCount() override { return FTick += 25 * 60 * 1000; }

private:
    ULONGLONG FTick = 0;
};

TEST(RunProcessTest, EndsAProgramAfterTheTimeLimitWithExitCodeZero) {
    TRushingClock clock;
    // The rushing clock is set only around the one RunProcess call.
    SetClock(&clock);
    const ULONGLONG started = GetTickCount64();
    int calls = 0;
    const int exitCode = RunProcess(SleeperCommand(L"sleep:60000 exit:7"), SW_HIDE, nullptr, {}, [&] { ++calls; });
    SetClock(nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(calls, 2);  // 25 minutes had not reached the limit
    // Under 20 s of real time, so the minute-long program was ended, not waited for.
    EXPECT_LT(GetTickCount64() - started, 20000u);
}

TEST(RunProcessTest, GivenStartupInfoPassesInheritableHandles) {
    TTempFolder temp;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The handle is inheritable, so the child can use it as its standard output and error.
    const HANDLE file = CreateFileW((temp / L"out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    STARTUPINFOW startupInfo{};
    startupInfo.cb = sizeof(startupInfo);
    startupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startupInfo.wShowWindow = SW_HIDE;
    startupInfo.hStdOutput = startupInfo.hStdError = file;
    const int exitCode = RunProcess(SleeperCommand(L"out:hello err:world"), SW_SHOW, &startupInfo, {}, [] {});
    // The test's handle is closed before the file is read back.
    CloseHandle(file);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReadBytes(temp / L"out.txt"), "hello\r\nworld\r\n");
}

TEST(RunProcessTest, CapturesOutputAndErrorInOrderInTheWorkingFolder) {
    TTempFolder temp;
    // Output and error come back merged in order, and cwd prints the folder given as working
    // folder.
    const TCapturedRun run = RunProcessCaptured(SleeperCommand(L"out:one err:two out:three cwd exit:3"), temp.Path());
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.Output, L"one\r\ntwo\r\nthree\r\n" + temp.Path() + L"\r\n");

    // An unstartable program gives -1 and no output.
    const TCapturedRun missing = RunProcessCaptured(L"\"C:\\no such folder\\missing.exe\"");
    EXPECT_EQ(missing.ExitCode, -1);
    EXPECT_EQ(missing.Output, L"");
}

// ---- Processes and windows

TEST(ProcessTest, ListHoldsThisProcessAndAChildWithTheirPaths) {
    TChildProcess child(Sleeper());
    // One listing is searched for both this process and the child.
    const std::vector<TProcessEntry> processes = GetProcessList();

    const TProcessEntry* self = FindProcess(processes, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    wchar_t ownPath[MAX_PATH];
    GetModuleFileNameW(nullptr, ownPath, MAX_PATH);
    // The listed path must match what GetModuleFileNameW reports, ignoring case.
    EXPECT_EQ(_wcsicmp(self->FileName.c_str(), ownPath), 0) << testing::PrintToString(self->FileName);

    const TProcessEntry* started = FindProcess(processes, child.Id());
    ASSERT_NE(started, nullptr);
    // The child is listed under the full path it was started from.
    EXPECT_EQ(_wcsicmp(started->FileName.c_str(), Sleeper().c_str()), 0) << testing::PrintToString(started->FileName);
}

TEST(ProcessTest, IsRunningByExeNameAndTerminateProcessById) {
    // Nothing by that name runs yet; the upper-case name must still match the lower-case file.
    EXPECT_FALSE(IsRunning(L"FIXTURE_SLEEPER.EXE", L""));
    TChildProcess child(Sleeper());
    EXPECT_TRUE(IsRunning(L"FIXTURE_SLEEPER.EXE", L""));
    EXPECT_FALSE(IsRunning(L"fixture_sleeper", L""));  // the whole name counts
    // With a class that no window has, the answer is false although the program runs.
    EXPECT_FALSE(IsRunning(L"fixture_sleeper.exe", L"AnyClass"));

    EXPECT_TRUE(TerminateProcessById(child.Id()));
    EXPECT_EQ(child.WaitForExit(10000), 0u);
    EXPECT_FALSE(IsRunning(L"fixture_sleeper.exe", L""));
}

TEST(ProcessTest, FindOracleProcessMatchesTheFileNameInAnyCase) {
    // Nothing named oracle runs before the copy starts.
    EXPECT_EQ(FindOracleProcess(), std::nullopt);
    TTempFolder temp;
    ASSERT_TRUE(CopyFileW(Sleeper().c_str(), (temp / L"ORACLE.Exe").c_str(), FALSE));
    // The copy keeps the mixed-case name ORACLE.Exe, so the search must ignore case.
    TChildProcess oracle(temp / L"ORACLE.Exe");
    EXPECT_EQ(FindOracleProcess(), oracle.Id());
}

TEST(ProcessTest, GetProcessThreadsListsTheThreadsOfOneProcess) {
    const auto own = GetProcessThreads(GetCurrentProcessId());
    ASSERT_TRUE(own.has_value());
    // This process's thread list holds the thread running the test.
    EXPECT_TRUE(Contains(*own, GetCurrentThreadId()));

    TChildProcess child(Sleeper());
    const auto childThreads = GetProcessThreads(child.Id());
    ASSERT_TRUE(childThreads.has_value());
    EXPECT_FALSE(childThreads->empty());
    // The child's list is its own, without the test thread.
    EXPECT_FALSE(Contains(*childThreads, GetCurrentThreadId()));
}

// A top-level window of a class of its own, destroyed with the object.
class TTestWindow {
public:
    // All windows share the one class name; the first object registers it and later ones reuse it.
    TTestWindow(const wchar_t* caption, bool visible) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        RegisterClassW(&windowClass);  // fails harmlessly when already registered
        FHandle = CreateWindowExW(0, ClassName, caption, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        // SW_SHOWNOACTIVATE makes the window visible without taking the focus.
        if (visible) ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    }
    ~TTestWindow() { DestroyWindow(FHandle); }
    static constexpr const wchar_t* ClassName = L"NorvikSetupUtilsTestWindow";

private:
    HWND FHandle;
};

TEST(ProcessTest, IsRunningByWindowClassSeesOnlyVisibleCaptionedWindows) {
    const std::wstring upperClass = L"NORVIKSETUPUTILSTESTWINDOW";
    {
        TTestWindow hidden(L"Caption", false);
        TTestWindow untitled(L"", true);
        // A hidden window with a caption and a visible one without a caption are both ignored.
        EXPECT_FALSE(IsRunning(L"", upperClass));
    }
    TTestWindow shown(L"Caption", true);
    // The class matches although it is given in upper case.
    EXPECT_TRUE(IsRunning(L"", upperClass));
    // Only the whole class name matches.
    EXPECT_FALSE(IsRunning(L"", upperClass + L"X"));
    EXPECT_FALSE(IsRunning(L"", L""));
}

// ---- Services

TEST(ServiceTest, StateOfRunningStoppedAndMissingServices) {
    // RpcSs is expected to be running on the test system.
    EXPECT_TRUE(ServiceExists(L"RpcSs"));
    EXPECT_EQ(GetServiceState(L"RpcSs"), static_cast<DWORD>(SERVICE_RUNNING));
    // The lower-case name shows that service names match without regard to case.
    EXPECT_TRUE(IsServiceRunning(L"rpcss"));

    EXPECT_TRUE(ServiceExists(L"BITS"));  // a demand-start service that nothing here starts
    EXPECT_EQ(GetServiceState(L"BITS"), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_FALSE(IsServiceRunning(L"BITS"));

    EXPECT_FALSE(ServiceExists(L"NorvikNoSuchService"));
    // A service that does not exist gives state 0.
    EXPECT_EQ(GetServiceState(L"NorvikNoSuchService"), 0u);
    EXPECT_FALSE(IsServiceRunning(L"NorvikNoSuchService"));
}

// ---- Files

TEST(FileTest, SaveLinesToFileCreatesFoldersAndReplacesTheFile) {
    TTempFolder temp;
    const std::wstring path = temp / L"a\\b\\script.bat";
    // Missing folders a and b are created; each line ends in CRLF, the empty line included.
    SaveLinesToFile(path, {L"@echo off", L"", L"exit"});
    EXPECT_EQ(ReadBytes(path), "@echo off\r\n\r\nexit\r\n");
    // The file is replaced, and text without a final line break gets one added.
    SaveTextToFile(path, L"one\r\ntwo");
    EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\n");
    // An empty list gives an empty file, without even a line break.
    SaveLinesToFile(path, {});
    EXPECT_EQ(ReadBytes(path), "");

    // A file named file stands where a folder would have to be created.
    WriteBytes(temp / L"file", "x");
    // The folder cannot be made there, so the save throws EOSError.
    EXPECT_THROW(SaveTextToFile(temp / L"file\\inside.txt", L"text"), EOSError);
}

TEST(FileTest, NewGuidStringIsBracedUpperCaseAndNew) {
    const std::wstring guid = NewGuidString();
    // A braced GUID in upper-case hexadecimal, in groups of 8, 4, 4, 4 and 12 digits.
    EXPECT_TRUE(std::regex_match(guid, std::wregex(L"\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")))
        << testing::PrintToString(guid);
    // A second call gives a different GUID.
    EXPECT_NE(NewGuidString(), guid);
}

TEST(FileTest, IsFolderEmptyLooksAtNamesNotStartingWithADot) {
    struct TCase {
        const wchar_t* Name;
        std::vector<std::wstring> Folders, Files, HiddenFiles;
        bool Empty;
    };
    // A folder whose name starts with a dot does not count, nor does a hidden file; an ordinary
    // file or folder does.
    const TCase cases[] = {
        {L"empty", {}, {}, {}, true},
        {L"only a dot-named folder", {L".svn"}, {}, {}, true},
        {L"a file", {}, {L"readme.txt"}, {}, false},
        {L"a dot-named folder and a folder", {L".svn", L"bin"}, {}, {}, false},
        {L"only a hidden file", {}, {}, {L"desktop.ini"}, true},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh temporary folder.
        TTempFolder temp;
        for (const std::wstring& folder : c.Folders) CreateDirectoryW((temp / folder).c_str(), nullptr);
        for (const std::wstring& file : c.Files) WriteBytes(temp / file, "x");
        for (const std::wstring& file : c.HiddenFiles) {
            WriteBytes(temp / file, "x");
            SetFileAttributesW((temp / file).c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        EXPECT_EQ(IsFolderEmpty(temp.Path()), c.Empty) << c.Name;
        // A trailing separator gives the same answer.
        EXPECT_EQ(IsFolderEmpty(temp.Path() + L"\\"), c.Empty) << c.Name << ", with a separator";
    }
    TTempFolder temp;
    // A folder that does not exist reads as empty.
    EXPECT_TRUE(IsFolderEmpty(temp / L"missing\\"));
}

// ---- System facts

void RegWriteDword(const std::wstring& path, const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    // An ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

// The trailing backslash lets key names be appended directly.
const std::wstring TcpipParameters = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\";

// An adapter key and, when enableDhcp is given, its interface key with that EnableDHCP value
// (negative: the interface key without the value).
void AddAdapter(const std::wstring& name, std::optional<int> enableDhcp) {
    // Writing a value creates the adapter key; only the key's name matters to the cases.
    RegWriteString(HKEY_LOCAL_MACHINE, TcpipParameters + L"Adapters\\" + name, L"IpConfig", L"x");
    if (!enableDhcp) return;
    const std::wstring interfaceKey = TcpipParameters + L"Interfaces\\" + name;
    // The interface key exists, but holds only an IPAddress value and no EnableDHCP.
    if (*enableDhcp < 0)
        RegWriteString(HKEY_LOCAL_MACHINE, interfaceKey, L"IPAddress", L"10.0.0.2");
    else
        RegWriteDword(interfaceKey, L"EnableDHCP", static_cast<DWORD>(*enableDhcp));
}

TEST(SystemFactsTest, IsDHCPEnabledWhenAnAdapterInterfaceHasEnableDHCPOne) {
    struct TCase {
        const wchar_t* Name;
        std::vector<std::pair<std::wstring, std::optional<int>>> Adapters;
        bool Enabled;
    };
    // Only EnableDHCP equal to 1 counts, so 2 does not; a name without braces, like NdisWanIp, is
    // not counted even with 1.
    const TCase cases[] = {
        {L"no adapters key", {}, false},
        {L"one DHCP interface", {{L"{A1}", 1}}, true},
        {L"a static and a DHCP interface", {{L"{A1}", 0}, {L"{B2}", 1}}, true},
        {L"static interfaces only", {{L"{A1}", 0}, {L"{B2}", 2}}, false},
        {L"an adapter name without braces", {{L"NdisWanIp", 1}}, false},
        {L"an adapter without an interface key", {{L"{A1}", std::nullopt}}, false},
        {L"an interface without EnableDHCP, then a DHCP one", {{L"{A1}", -1}, {L"{B2}", 1}}, true},
    };
    for (const TCase& c : cases) {
        // A new sandbox for each case, so adapters from one case do not carry into the next.
        TRegistrySandbox registry;
        for (const auto& [name, enableDhcp] : c.Adapters) AddAdapter(name, enableDhcp);
        EXPECT_EQ(IsDHCPEnabled(), c.Enabled) << c.Name;
        // The answer must be the same when asked through the system facts object.
        EXPECT_EQ(SystemFacts().IsDHCPEnabled(), c.Enabled) << c.Name << ", through the system facts";
    }
}

TEST(SystemFactsTest, WineRunsThisProgramAsAnAdministratorOn64BitWindows) {
    EXPECT_TRUE(IsUserAdmin());
    // The thread's own token is asked first.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    EXPECT_TRUE(IsUserAdmin());
    // The thread goes back to the process token.
    RevertToSelf();

    wchar_t folder[MAX_PATH];
    // GetSystemWow64DirectoryW fails and returns 0 on 32-bit Windows, so a non-zero result marks
    // 64-bit Windows.
    const bool has64BitWindows = GetSystemWow64DirectoryW(folder, MAX_PATH) != 0;
    EXPECT_EQ(IsWOW64(), has64BitWindows);
    EXPECT_EQ(RunningOnWOW64(), has64BitWindows);
}

TEST(SystemFactsTest, PhysicalMemoryIsTheHostsInMegabytes) {
    // Wine reports the memory of the Linux host.
    std::ifstream meminfo("Z:\\proc\\meminfo");
    std::string label;
    unsigned long long kilobytes = 0;
    // The first line has the form "MemTotal: N kB", and only the label and the number are read.
    meminfo >> label >> kilobytes;
    ASSERT_EQ(label, "MemTotal:");
    // Shifting by 10 divides by 1024, e.g. 16,384,000 kB gives 16,000 MB; a margin of 1 allows for
    // rounding.
    EXPECT_NEAR(GetTotalPhysicalMemoryMB(), static_cast<double>(kilobytes >> 10), 1.0);
}

class TFakeSystemFacts : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return 128; }
    bool IsUserAdmin() override { return false; }
    // The opposite of the real answer, so a check can tell whether a caller went through the facts
    // object.
    bool IsWOW64() override { return !::IsWOW64(); }
    bool IsDHCPEnabled() override { return true; }
    std::uint64_t FreeDiskSpace(const std::wstring&) override { return 0; }
};

TEST(SystemFactsTest, ATestMayReplaceTheSystemFacts) {
    TFakeSystemFacts fake;
    SetSystemFacts(&fake);
    EXPECT_EQ(&SystemFacts(), &fake);
    // RunningOnWOW64 reads through the set facts, so it gives the inverted answer.
    EXPECT_EQ(RunningOnWOW64(), !IsWOW64());
    // Setting nullptr brings back the real system facts.
    SetSystemFacts(nullptr);
    EXPECT_EQ(RunningOnWOW64(), IsWOW64());
    // The restored facts agree with the free functions.
    EXPECT_EQ(SystemFacts().TotalPhysicalMemoryMB(), GetTotalPhysicalMemoryMB());
    EXPECT_EQ(SystemFacts().IsUserAdmin(), IsUserAdmin());
}

}  // namespace
