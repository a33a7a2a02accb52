#include <winsock2.h>

#include "util/Network.h"

#include <cstring>
#include <optional>

namespace {

// Winsock for the life of the object.
class TWinsock {
public:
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
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    closesocket(client);
    return connected;
}

}  // namespace

std::wstring GetLocalIPAddress() {
    const TWinsock winsock;
    if (!winsock.Started()) return {};
    char hostName[129] = "";
    if (gethostname(hostName, 128) != 0) return {};
    const hostent* host = gethostbyname(hostName);
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) return {};
    in_addr address;
    memcpy(&address, host->h_addr_list[0], sizeof(address));
    const std::string text = inet_ntoa(address);
    return std::wstring(text.begin(), text.end());
}

std::wstring GetLocalComputerName() {
    wchar_t name[256] = L"";
    DWORD size = 255;
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

int FindFreeTcpPort(int first, int last) {
    if (last < first) return -1;
    const std::wstring address = GetLocalIPAddress();
    if (address.empty()) return -1;
    const TWinsock winsock;
    if (!winsock.Started()) return -1;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = inet_addr(std::string(address.begin(), address.end()).c_str());
    for (int port = first; port <= last; ++port) {
        target.sin_port = htons(static_cast<u_short>(port));
        const std::optional<bool> accepted = AcceptsConnection(target);
        if (!accepted) return -1;
        if (!*accepted) return port;
    }
    return -1;
}
