// Folder trees, environment variables, the local network, disks, services and flat ZIP
// extraction, each against the real system: registry (sandboxed), files, sockets, windows.
#include "util/uUtilites.h"

#include <winsock2.h>

#include "RegistrySandbox.h"
#include "TempFolder.h"
#include "WindowInspector.h"
#include "ZipBuilder.h"
#include "core/uExceptions.h"
#include "util/uSystemFacts.h"
#include "util/uSetupUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// ---- Folder trees

TEST(DeleteFolderTree, DeletesAFolderWithEverythingInIt) {
    TTempFolder temp;
    const std::wstring tree = temp / L"NorvikFolderTree";
    // Callers name install folders with a trailing separator too.
    for (const std::wstring& name : {tree, tree + L"\\"}) {
        // The tree is rebuilt on each pass, since the previous pass deleted it.
        CreateDirectoryW(tree.c_str(), nullptr);
        CreateDirectoryW((tree + L"\\bin").c_str(), nullptr);
        WriteBytes(tree + L"\\readme.txt", "text");
        WriteBytes(tree + L"\\bin\\arm1.exe", "MZ");

        EXPECT_TRUE(DeleteFolderTree(name)) << testing::PrintToString(name);
        EXPECT_EQ(GetFileAttributesW(tree.c_str()), INVALID_FILE_ATTRIBUTES) << testing::PrintToString(name);
    }
}

TEST(DeleteFolderTree, MissingFolderOrAFileIsNotDeleted) {
    TTempFolder temp;
    WriteBytes(temp / L"file.txt", "text");
    // A missing folder and a plain file both answer false, and the file is left in place.
    EXPECT_FALSE(DeleteFolderTree(temp / L"missing"));
    EXPECT_FALSE(DeleteFolderTree(temp / L"file.txt"));
    EXPECT_TRUE(FileExists(temp / L"file.txt"));
}

// ---- Environment variables

// A top-level window that counts the environment-change announcements it receives.
class TSettingChangeListener {
public:
    // The window is top-level, so it receives messages broadcast to top-level windows. A second
    // RegisterClassW for the same name fails, but the window is still created from the class
    // registered first.
    TSettingChangeListener() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"NorvikSettingChangeListener";
        RegisterClassW(&windowClass);
        FWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        // The instance pointer is stored only after creation, so messages sent during
        // CreateWindowExW find null, and WindowProc skips them.
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TSettingChangeListener() { DestroyWindow(FWindow); }

    std::vector<std::wstring> Received;  // the parameter text of every WM_SETTINGCHANGE

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<TSettingChangeListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_SETTINGCHANGE && self)
            self->Received.push_back(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"(none)");
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The window is destroyed with the listener, so no message reaches a dead instance.
    HWND FWindow;
};

DWORD ValueType(HKEY root, const std::wstring& key, const std::wstring& name) {
    DWORD type = REG_NONE;
    // RRF_NOEXPAND keeps REG_EXPAND_SZ reported as itself rather than as REG_SZ. With null buffers
    // only the type is fetched, and a missing value leaves REG_NONE.
    RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr);
    return type;
}

void CreateKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class EnvironmentVariables : public testing::Test {
protected:
    // Members are built in order: the sandbox before the listener, and the listener is destroyed
    // first.
    TRegistrySandbox FRegistry;
    TSettingChangeListener FListener;
};

TEST_F(EnvironmentVariables, SystemVariableIsWrittenExpandableAndReadUnexpanded) {
    // With no key, the answer is -1, the key is not created and nothing is announced.
    EXPECT_EQ(SetSystemEnvVar(L"ORACLE_HOME", L"C:\\oracle"), -1);  // the key is not created
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, SystemEnvironmentKey));
    EXPECT_TRUE(FListener.Received.empty());

    CreateKey(HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
    // Success answers 0, and the %SystemDrive% reference must be stored and read back unexpanded.
    EXPECT_EQ(SetSystemEnvVar(L"ORACLE_HOME", L"%SystemDrive%\\oracle\\product"), 0);
    EXPECT_EQ(ValueType(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"ORACLE_HOME"), static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(GetSystemEnvVar(L"ORACLE_HOME"), L"%SystemDrive%\\oracle\\product");
    EXPECT_THAT(FListener.Received, ElementsAre(L"Environment"));

    const std::wstring path = L"%SystemRoot%\\system32;%SystemRoot%;C:\\oracle\\bin";
    // The value is written as "Path" and read as "PATH", so the name lookup ignores case.
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"Path", REG_EXPAND_SZ, path.c_str(),
                    static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(GetSystemEnvVar(L"PATH"), path);
    // A plain REG_SZ value reads back as well.
    RegWriteString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"NLS_LANG", L"UKRAINIAN_UKRAINE.CL8MSWIN1251");
    EXPECT_EQ(GetSystemEnvVar(L"NLS_LANG"), L"UKRAINIAN_UKRAINE.CL8MSWIN1251");
    EXPECT_EQ(GetSystemEnvVar(L"MISSING"), L"");
}

TEST_F(EnvironmentVariables, DeleteAnswersDeletedAbsentOrNoKey) {
    // Both answer -1 while their key is missing, and nothing is announced.
    EXPECT_EQ(DeleteSystemEnvVar(L"ORACLE_HOME"), -1);
    EXPECT_EQ(DeleteUserEnvVar(L"ORACLE_HOME"), -1);
    EXPECT_TRUE(FListener.Received.empty());

    CreateKey(HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
    CreateKey(HKEY_CURRENT_USER, UserEnvironmentKey);
    RegWriteString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"ORACLE_HOME", L"C:\\oracle");
    RegWriteString(HKEY_CURRENT_USER, UserEnvironmentKey, L"ORACLE_HOME", L"C:\\oracle");
    // The answer is 1 when the value was deleted. The user's value of the same name stays.
    EXPECT_EQ(DeleteSystemEnvVar(L"ORACLE_HOME"), 1);
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"ORACLE_HOME"));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, UserEnvironmentKey, L"ORACLE_HOME"));
    EXPECT_EQ(DeleteUserEnvVar(L"ORACLE_HOME"), 1);
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, UserEnvironmentKey, L"ORACLE_HOME"));
    // The value is already gone, so the answer is 0.
    EXPECT_EQ(DeleteSystemEnvVar(L"ORACLE_HOME"), 0);
    // Three announcements match the three deletes that found their key, the one answering 0
    // included.
    EXPECT_THAT(FListener.Received, ElementsAre(L"Environment", L"Environment", L"Environment"));
}

// ---- The local network

class TWinsockSession {
public:
    // Winsock is started for the object's lifetime, each WSAStartup paired with one WSACleanup.
    TWinsockSession() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~TWinsockSession() { WSACleanup(); }
};

// Listening sockets on consecutive ports of the address, found where all of them are free.
class TListeners {
public:
    TListeners(const std::wstring& address, int count) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = inet_addr(std::string(address.begin(), address.end()).c_str());
        // Start ports are tried from 20000 in steps of 97 below 60000. A start of 20097 with count
        // 3, for example, binds 20097, 20098 and 20099.
        for (FFirst = 20000; FFirst < 60000; FFirst += 97) {
            for (int i = 0; i < count; ++i) {
                const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
                local.sin_port = htons(static_cast<u_short>(FFirst + i));
                if (bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
                    listen(listener, 8) != 0) {
                    closesocket(listener);
                    // A taken port ends this run early. The size check below then fails, and
                    // CloseAll frees the partial run before the next start.
                    break;
                }
                FSockets.push_back(listener);
            }
            if (static_cast<int>(FSockets.size()) == count) return;
            CloseAll();
        }
        // ADD_FAILURE records the failure without ending the test.
        ADD_FAILURE() << "no free run of " << count << " ports";
    }
    ~TListeners() { CloseAll(); }

    int First() const { return FFirst; }
    void Close(int port) {
        // The index is the port's offset from First, and at() throws for a port outside the run.
        // The slot is marked INVALID_SOCKET so that CloseAll skips it.
        closesocket(FSockets.at(port - FFirst));
        FSockets.at(port - FFirst) = INVALID_SOCKET;
    }

private:
    void CloseAll() {
        for (SOCKET s : FSockets)
            if (s != INVALID_SOCKET) closesocket(s);
        FSockets.clear();
    }

    // The session lives as long as the object, covering every socket call, including those in the
    // destructor body.
    TWinsockSession FWinsock;
    int FFirst = 0;
    std::vector<SOCKET> FSockets;
};

TEST(LocalNetwork, ComputerNameAndAddress) {
    EXPECT_FALSE(GetLocalComputerName().empty());
    const std::wstring address = GetLocalIPAddress();
    ASSERT_FALSE(address.empty());
    // INADDR_NONE would mean the text is not a dotted IPv4 address.
    EXPECT_NE(inet_addr(std::string(address.begin(), address.end()).c_str()), INADDR_NONE) << address;
}

TEST(FindFreeTcpPort, FirstPortThatRefusesAConnectionOnTheLocalAddress) {
    TListeners listeners(GetLocalIPAddress(), 3);
    const int first = listeners.First();
    // Every port in the range is listening, so the answer is -1.
    EXPECT_EQ(FindFreeTcpPort(first, first + 2), -1);  // all listening
    listeners.Close(first + 1);
    // The middle port is now the first that refuses a connection.
    EXPECT_EQ(FindFreeTcpPort(first, first + 2), first + 1);
    EXPECT_EQ(FindFreeTcpPort(first + 1, first + 1), first + 1);
    // A start greater than the end is an empty range, which also answers -1.
    EXPECT_EQ(FindFreeTcpPort(first + 2, first), -1);  // empty range
}

// ---- Disks and the temporary folder

class TFixedFreeSpace : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return 1024; }
    bool IsUserAdmin() override { return true; }
    bool IsWOW64() override { return false; }
    bool IsDHCPEnabled() override { return false; }
    // Every path asked is recorded, so the test can see which calls reached the system facts.
    std::uint64_t FreeDiskSpace(const std::wstring& path) override {
        Asked.push_back(path);
        return Bytes;
    }

    std::uint64_t Bytes = 0;
    std::vector<std::wstring> Asked;
};

TEST(GetFreeDiskSpace, ShiftsTheFreeBytesOfThePathsVolume) {
    TFixedFreeSpace facts;
    facts.Bytes = 0x2'4680'1357ull;  // about 9.1 GB
    SetSystemFacts(&facts);
    EXPECT_EQ(GetFreeDiskSpace(L"D:\\Oracle", 0), 0x2'4680'1357ull);
    EXPECT_EQ(GetFreeDiskSpace(L"D:\\Oracle", 10), 0x2'4680'1357ull >> 10);
    // 9772733271 bytes >> 20 is 9320 MB, the remainder dropped.
    EXPECT_EQ(GetFreeDiskSpace(L"D:\\Oracle", 20), 9320ull);
    // An empty path answers 0 without asking the facts, as Asked confirms below.
    EXPECT_EQ(GetFreeDiskSpace(L"", 20), 0ull);
    // The real facts are restored before the checks, so a failed expectation does not leave the
    // fake installed for later tests.
    SetSystemFacts(nullptr);
    EXPECT_THAT(facts.Asked, ElementsAre(L"D:\\Oracle", L"D:\\Oracle", L"D:\\Oracle"));  // not for the empty path
}

TEST(GetFreeDiskSpace, RealVolumes) {
    TTempFolder temp;
    ULARGE_INTEGER available;
    ASSERT_TRUE(GetDiskFreeSpaceExW(temp.Path().c_str(), &available, nullptr, nullptr));
    EXPECT_GT(GetFreeDiskSpace(temp.Path(), 0), 0ull);
    EXPECT_NEAR(static_cast<double>(GetFreeDiskSpace(temp.Path(), 20)), static_cast<double>(available.QuadPart >> 20),
                64.0);  // other programs write meanwhile
    // A path that does not exist answers 0.
    EXPECT_EQ(GetFreeDiskSpace(temp / L"missing\\folder", 20), 0ull);
}

TEST(GetTempFolder, AddsOrRemovesTheTrailingSeparator) {
    // TEMP is saved and restored at the end, because SetEnvironmentVariableW changes it for the
    // whole test process.
    wchar_t saved[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"TEMP", saved, MAX_PATH);
    const struct {
        const wchar_t* Temp;
        bool WithSeparator;
        const wchar_t* Expected;
    } cases[] = {
        {L"C:\\Temp\\Norvik", true, L"C:\\Temp\\Norvik\\"},
        {L"C:\\Temp\\Norvik", false, L"C:\\Temp\\Norvik"},
        {L"C:\\Temp\\Norvik\\", true, L"C:\\Temp\\Norvik\\"},
        {L"C:\\Temp\\Norvik\\", false, L"C:\\Temp\\Norvik"},
    };
    for (const auto& c : cases) {
        SetEnvironmentVariableW(L"TEMP", c.Temp);
        // Whatever the variable ends with, the separator is added or removed to match
        // WithSeparator.
        EXPECT_EQ(GetTempFolder(c.WithSeparator), c.Expected) << c.Temp << " " << c.WithSeparator;
    }
    SetEnvironmentVariableW(L"TEMP", saved);
}

// ---- Services (Wine runs RpcSs and keeps Spooler stopped)

TEST(CheckServiceState, ModesAnswerForRunningAndStoppedServices) {
    const struct {
        const wchar_t* Service;
        int Mode;
        bool Expected;
    } cases[] = {
        {L"RpcSs", ServiceRunningOrPaused, true},
        {L"RpcSs", ServiceStoppedOrPaused, false},
        {L"Spooler", ServiceRunningOrPaused, false},
        {L"Spooler", ServiceStoppedOrPaused, true},
    };
    for (const auto& c : cases) {
        // The sentinel shows that the error code is left untouched whenever the service state is
        // read.
        DWORD errorCode = 12345;
        EXPECT_EQ(CheckServiceState(c.Service, c.Mode, &errorCode), c.Expected) << c.Service << " " << c.Mode;
        EXPECT_EQ(errorCode, 12345u) << "changed on success";
    }
}

TEST(CheckServiceState, MissingServiceAnswersFalseWithTheErrorCode) {
    DWORD errorCode = 0;
    EXPECT_FALSE(CheckServiceState(L"NorvikNoSuchService", ServiceRunningOrPaused, &errorCode));
    EXPECT_EQ(errorCode, static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    // The error code argument may be left out.
    EXPECT_FALSE(CheckServiceState(L"NorvikNoSuchService", ServiceStoppedOrPaused));
}

TEST(CheckServiceState, OtherModeIsADeveloperError) {
    try {
        // The mode matches neither named constant, so the call must throw instead of answering.
        CheckServiceState(L"RpcSs", 4);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& error) {
        // The message is compared exactly, trailing CR LF included.
        EXPECT_EQ(error.Message(), L"Разработнику: данный режим проверки для сервиса не предусмотрен\r\n");
    }
}

// ---- ZIP extraction

TEST(UnzipFiles, ExtractsEveryEntryFlatAndListsTheFiles) {
    TTempFolder temp;
    const std::wstring archive = temp / L"package.zip";
    // The archive holds a top-level entry, a stored directory entry, an encrypted entry and a
    // stored entry two levels down. Method 0 means stored in ZIP.
    TZipBuilder()
        .Add({.Name = "install.sql", .Content = "select 1 from dual;"})
        .Add({.Name = "scripts/", .Content = "", .Method = 0})
        .Add({.Name = "scripts/users.sql", .Content = "create user norvik;", .Password = "pkg.pass"})
        .Add({.Name = "scripts/data/norvik.dmp", .Content = "DUMP", .Method = 0})
        .Save(archive);
    const std::wstring dest = temp / L"work";

    const auto files = UnzipFiles(archive, L"pkg.pass", dest);

    ASSERT_TRUE(files.has_value());
    // Files come in archive order, each placed directly under dest by its bare name. The directory
    // entry yields neither a file nor a folder.
    EXPECT_THAT(*files, ElementsAre(dest + L"\\install.sql", dest + L"\\users.sql", dest + L"\\norvik.dmp"));
    EXPECT_EQ(ReadBytes(dest + L"\\install.sql"), "select 1 from dual;");
    EXPECT_EQ(ReadBytes(dest + L"\\users.sql"), "create user norvik;");
    EXPECT_EQ(ReadBytes(dest + L"\\norvik.dmp"), "DUMP");
    EXPECT_EQ(GetFileAttributesW((dest + L"\\scripts").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(UnzipFiles, FailureIsShownInAWarningAndAnswersNothing) {
    TTempFolder temp;
    const std::wstring archive = temp / L"package.zip";
    TZipBuilder().Add({.Name = "users.sql", .Content = "create user norvik;", .Password = "pkg.pass"}).Save(archive);

    // The optional starts with a value, so has_value() being false afterwards proves that
    // UnzipFiles answered nullopt.
    std::optional<std::vector<std::wstring>> files{std::vector<std::wstring>{}};
    std::wstring caption, text;
    std::vector<std::wstring> buttons;
    // The first callback runs the extraction, while the second gets the dialog window it shows.
    // Pressing that dialog's button lets UnzipFiles return.
    RunWithDriver([&] { files = UnzipFiles(archive, L"wrong", temp / L"work"); },
                  [&](HWND dialog) {
                      caption = WindowText(dialog);
                      // The texts of all Static controls are joined, so the checks below see the
                      // whole message.
                      for (const TWindowInfo& label : ChildControls(dialog, L"Static")) text += label.Text;
                      for (const TWindowInfo& button : ChildControls(dialog, L"Button")) buttons.push_back(button.Text);
                      ClickButton(ChildControls(dialog, L"Button").at(0).Handle);
                  });

    EXPECT_FALSE(files.has_value());
    EXPECT_EQ(caption, L"Увага");
    EXPECT_THAT(text, StartsWith(L"Не вдалося розпакувати запис \"users.sql\""));
    EXPECT_THAT(text, HasSubstr(archive));
    EXPECT_THAT(text, HasSubstr(L"невірний пароль"));
    // The warning must offer exactly one button; the ampersand marks its access key.
    EXPECT_THAT(buttons, ElementsAre(L"О&К"));
}

}  // namespace
