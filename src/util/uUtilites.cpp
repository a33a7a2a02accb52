/*
 * Covers environment variables in the registry, folder deletion through the shell, network lookups
 * over Winsock, service checks and unzipping. Each function opens and releases its own handles.
 * Registry keys and service handles are held in unique_ptr types, and Winsock is kept started for
 * the life of a TWinsock. After each change to an environment value, running programs are told
 * through BroadcastEnvironmentChange.
 */
#include <winsock2.h>

#include "util/uUtilites.h"
#include "util/uString.h"

#include <shellapi.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "core/uExceptions.h"
#include "util/libDialogs.h"
#include "util/uSetupUtils.h"
#include "util/uSystemFacts.h"
#include "zip/cZipReader.h"

namespace {

struct TKeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using TKeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, TKeyCloser>;

// The existing key, opened for changing its values; empty when it cannot be opened.
TKeyHandle OpenKeyForWriting(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    // Opens only with KEY_SET_VALUE rights, which is enough for both writing and deleting values.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return {};
    return TKeyHandle(key);
}

struct TServiceCloser {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using TServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, TServiceCloser>;

// Winsock for the life of the object.
class TWinsock {
public:
    // Asks for Winsock 1.1. WSACleanup runs only if the start succeeded, which keeps starts and
    // cleanups paired.
    TWinsock() : FStarted(WSAStartup(MAKEWORD(1, 1), &FData) == 0) {}
    ~TWinsock() {
        if (FStarted) WSACleanup();
    }
    TWinsock(const TWinsock&) = delete;
    TWinsock& operator=(const TWinsock&) = delete;
    bool Started() const { return FStarted; }

private:
    WSADATA FData{};
    bool FStarted;
};

// Whether a TCP connection to the address and port is accepted; nothing when no socket can be made.
std::optional<bool> AcceptsConnection(const sockaddr_in& address) {
    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (client == INVALID_SOCKET) return std::nullopt;
    // A refused or failed connection gives false; the socket is closed in both cases.
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    closesocket(client);
    return connected;
}


}  // namespace

bool DeleteFolderTree(const std::wstring& path) {
    // A path that is missing, or that names a file, returns false without calling the shell.
    if (!DirectoryExists(path)) return false;
    // The shell deletes nothing for a folder named with a trailing separator, yet reports success.
    std::wstring folder = path;
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    const std::wstring from = folder + L'\0';  // the shell wants a list ended by an empty name
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // FOF_ALLOWUNDO sends the files to the Recycle Bin where possible, and the other flags
    // suppress the confirmation and progress windows.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    // A cancelled or partly aborted operation counts as failure even when the call returns 0.
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// Returns -1 when the key cannot be opened and 0 on success, and raises when the value cannot be
// written.
int WriteEnvValue(const std::wstring& name, const std::wstring& value, HKEY root, const std::wstring& key) {
    const TKeyHandle handle = OpenKeyForWriting(root, key);
    if (!handle) return -1;
    const LSTATUS status =
        RegSetValueExW(handle.get(), name.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) RaiseOSError(status, L"Змінна оточення " + name);
    BroadcastEnvironmentChange();
    return 0;
}

int SetSystemEnvVar(const std::wstring& name, const std::wstring& value) {
    return WriteEnvValue(name, value, HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
}

std::wstring GetSystemEnvVar(const std::wstring& name) {
    // RRF_NOEXPAND returns %VAR% references as stored instead of expanded.
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    std::wstring value;
    DWORD size = 0;
    LSTATUS status;
    // Retries with the size the registry reports. For "C:\\x", the 2-byte first try returns
    // ERROR_MORE_DATA and a size of 10; the buffer becomes 6 characters, the next call succeeds,
    // and the result is cut to 4 characters.
    do {
        value.resize(size / sizeof(wchar_t) + 1);
        size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, name.c_str(), flags, nullptr, value.data(),
                              &size);
    } while (status == ERROR_MORE_DATA);
    // A missing value, or one of another type, gives an empty string.
    if (status != ERROR_SUCCESS) return {};
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return value;
}

// Returns -1 when the key cannot be opened, 1 when the value was deleted, and 0 when it was not,
// for example because it did not exist.
int DeleteEnvValue(const std::wstring& name, HKEY root, const std::wstring& key) {
    const TKeyHandle handle = OpenKeyForWriting(root, key);
    if (!handle) return -1;
    const bool deleted = RegDeleteValueW(handle.get(), name.c_str()) == ERROR_SUCCESS;
    // The change is broadcast even when nothing was deleted.
    BroadcastEnvironmentChange();
    return deleted ? 1 : 0;
}

int DeleteSystemEnvVar(const std::wstring& name) {
    return DeleteEnvValue(name, HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
}

int DeleteUserEnvVar(const std::wstring& name) { return DeleteEnvValue(name, HKEY_CURRENT_USER, UserEnvironmentKey); }

void BroadcastEnvironmentChange() {
    DWORD_PTR result = 0;
    // Windows that hang are skipped, and each window gets at most 5 seconds, so a stuck program
    // cannot hold up the setup.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, &result);
}

std::wstring GetLocalIPAddress() {
    const TWinsock winsock;
    if (!winsock.Started()) return {};
    // 128 characters are passed, so the last one always stays a terminator.
    char hostName[129] = "";
    if (gethostname(hostName, 128) != 0) return {};
    const hostent* host = gethostbyname(hostName);
    // Only the host's first IPv4 address is used.
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) return {};
    in_addr address;
    memcpy(&address, host->h_addr_list[0], sizeof(address));
    const std::string text = inet_ntoa(address);
    return std::wstring(text.begin(), text.end());
}

std::wstring GetLocalComputerName() {
    wchar_t name[256] = L"";
    // Passes 255 characters of room; on success the call sets size to the name's length without
    // the terminator.
    DWORD size = 255;
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

// Probes the local address port by port. A refused connection means the port is free: with 5000 to
// 5002, if 5000 accepts and 5001 refuses, the result is 5001.
int FindFreeTcpPort(int first, int last) {
    if (last < first) return -1;
    const std::wstring address = GetLocalIPAddress();
    if (address.empty()) return -1;
    // The Winsock session inside GetLocalIPAddress ended when it returned, so a new one is started
    // for the probes.
    const TWinsock winsock;
    if (!winsock.Started()) return -1;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = inet_addr(std::string(address.begin(), address.end()).c_str());
    for (int port = first; port <= last; ++port) {
        target.sin_port = htons(static_cast<u_short>(port));
        const std::optional<bool> accepted = AcceptsConnection(target);
        // A socket that cannot be made stops the whole search with -1.
        if (!accepted) return -1;
        if (!*accepted) return port;
    }
    return -1;
}

// The shift scales the byte count: 20 turns 5368709120 bytes into 5120 megabytes. An empty path
// gives 0 without asking.
std::uint64_t GetFreeDiskSpace(const std::wstring& path, int shift) {
    return path.empty() ? 0 : SystemFacts().FreeDiskSpace(path) >> shift;
}

std::wstring GetTempFolder(bool withSeparator) {
    std::wstring path(MAX_PATH, L'\0');
    // When the buffer is too small, the call returns the size needed including the terminator,
    // which is larger than the buffer; the second call then returns the length without it.
    DWORD length = GetEnvironmentVariableW(L"TEMP", path.data(), static_cast<DWORD>(path.size()));
    if (length > path.size()) {
        path.resize(length);
        length = GetEnvironmentVariableW(L"TEMP", path.data(), length);
    }
    path.resize(length);
    // An unset TEMP variable gives an empty string in both modes.
    if (path.empty()) return path;
    if (withSeparator) return IncludeTrailingBackslash(path);
    if (path.back() == L'\\') path.pop_back();
    return path;
}

// A paused service satisfies either mode. When the service manager or service cannot be opened or
// queried, the result is false, and GetLastError is stored in errorCode when one is given.
bool CheckServiceState(const std::wstring& name, int mode, DWORD* errorCode) {
    if (mode != ServiceStoppedOrPaused && mode != ServiceRunningOrPaused)
        throw EAssertionFailed(L"Разработнику: данный режим проверки для сервиса не предусмотрен\r\n");
    const auto failed = [errorCode] {
        if (errorCode) *errorCode = GetLastError();
        return false;
    };
    const TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_READ));
    if (!manager) return failed();
    const TServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return failed();
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service.get(), &status)) return failed();
    if (status.dwCurrentState == SERVICE_PAUSED) return true;
    return status.dwCurrentState == (mode == ServiceStoppedOrPaused ? SERVICE_STOPPED : SERVICE_RUNNING);
}

std::optional<std::vector<std::wstring>> UnzipFiles(const std::wstring& zipName, const std::wstring& password,
                                                    const std::wstring& destDir) {
    try {
        TZipReader archive(zipName);
        // The password is given to the reader as ANSI bytes.
        archive.SetPassword(EncodeText(password, CP_ACP));
        std::vector<std::wstring> files;
        // The list of files is built before extraction and names each file below destDir; folder
        // entries are left out.
        for (const TZipEntry& entry : archive.Entries())
            if (!entry.IsFolder()) files.push_back(IncludeTrailingBackslash(destDir) + entry.FileName());
        archive.ExtractAll(destDir, false);
        return files;
    } catch (const Exception& error) {
        MessageDlg(error.Message(), mtWarning, mbOKOnly);
        return std::nullopt;
    }
}
