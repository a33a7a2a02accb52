#include <winsock2.h>

#include "util/Network.h"

#include <cstring>
#include <optional>

#include "util/SystemLibraries.h"

namespace {

// ws2_32.dll is not a KnownDLL on every Windows the program runs on: it is loaded from the system
// folder, never from the medium, and only when the network is first asked.
struct TWinsockFunctions {
    decltype(&WSAStartup) Startup = nullptr;
    decltype(&WSACleanup) Cleanup = nullptr;
    decltype(&gethostname) HostName = nullptr;
    decltype(&gethostbyname) HostByName = nullptr;
    decltype(&socket) Socket = nullptr;
    decltype(&connect) Connect = nullptr;
    decltype(&closesocket) CloseSocket = nullptr;

    bool Complete() const { return Startup && Cleanup && HostName && HostByName && Socket && Connect && CloseSocket; }
};

// The functions, or none when the library or one of them cannot be had.
const TWinsockFunctions* WinsockFunctions() {
    static const TWinsockFunctions functions = [] {
        const HMODULE library = LoadSystemLibrary(L"ws2_32.dll");
        return TWinsockFunctions{
            .Startup = LibraryFunction<decltype(&WSAStartup)>(library, "WSAStartup"),
            .Cleanup = LibraryFunction<decltype(&WSACleanup)>(library, "WSACleanup"),
            .HostName = LibraryFunction<decltype(&gethostname)>(library, "gethostname"),
            .HostByName = LibraryFunction<decltype(&gethostbyname)>(library, "gethostbyname"),
            .Socket = LibraryFunction<decltype(&socket)>(library, "socket"),
            .Connect = LibraryFunction<decltype(&connect)>(library, "connect"),
            .CloseSocket = LibraryFunction<decltype(&closesocket)>(library, "closesocket")};
    }();
    return functions.Complete() ? &functions : nullptr;
}

// Winsock for the life of the object.
class TWinsock {
public:
    TWinsock() : FFunctions(WinsockFunctions()) {
        FStarted = FFunctions && FFunctions->Startup(MAKEWORD(1, 1), &FData) == 0;
    }
    ~TWinsock() {
        if (FStarted) FFunctions->Cleanup();
    }
    TWinsock(const TWinsock&) = delete;
    TWinsock& operator=(const TWinsock&) = delete;
    // The functions while Winsock is started, else none.
    const TWinsockFunctions* Started() const { return FStarted ? FFunctions : nullptr; }

private:
    const TWinsockFunctions* FFunctions;
    WSADATA FData{};
    bool FStarted = false;
};

// The first address of the computer's host name.
std::optional<in_addr> LocalAddress(const TWinsockFunctions& winsock) {
    char hostName[129] = "";
    if (winsock.HostName(hostName, 128) != 0) return std::nullopt;
    const hostent* host = winsock.HostByName(hostName);
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) return std::nullopt;
    in_addr address;
    memcpy(&address, host->h_addr_list[0], sizeof(address));
    return address;
}

// Whether a TCP connection to the address and port is accepted; nothing when no socket can be made.
std::optional<bool> AcceptsConnection(const TWinsockFunctions& winsock, const sockaddr_in& address) {
    const SOCKET client = winsock.Socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (client == INVALID_SOCKET) return std::nullopt;
    const bool connected = winsock.Connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    winsock.CloseSocket(client);
    return connected;
}

// A port number in network byte order (most significant byte first), as a socket address holds it.
u_short NetworkPort(int port) {
    const auto value = static_cast<u_short>(port);
    return static_cast<u_short>((value >> 8) | (value << 8));
}

}  // namespace

std::wstring GetLocalIPAddress() {
    const TWinsock winsock;
    const TWinsockFunctions* functions = winsock.Started();
    if (!functions) return {};
    const std::optional<in_addr> address = LocalAddress(*functions);
    if (!address) return {};
    const auto& bytes = address->S_un.S_un_b;
    return std::to_wstring(bytes.s_b1) + L"." + std::to_wstring(bytes.s_b2) + L"." + std::to_wstring(bytes.s_b3) +
           L"." + std::to_wstring(bytes.s_b4);
}

std::wstring GetLocalComputerName() {
    wchar_t name[256] = L"";
    DWORD size = 255;
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

int FindFreeTcpPort(int first, int last) {
    if (last < first) return -1;
    const TWinsock winsock;
    const TWinsockFunctions* functions = winsock.Started();
    if (!functions) return -1;
    const std::optional<in_addr> address = LocalAddress(*functions);
    if (!address) return -1;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr = *address;
    for (int port = first; port <= last; ++port) {
        target.sin_port = NetworkPort(port);
        const std::optional<bool> accepted = AcceptsConnection(*functions, target);
        if (!accepted) return -1;
        if (!*accepted) return port;
    }
    return -1;
}
