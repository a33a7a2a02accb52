// The local network against real sockets.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <winsock2.h>

#include "util/Network.h"

namespace {

// ---- The local network

class TWinsockSession {
public:
    TWinsockSession() {
        WSADATA data;
        // Winsock 2.2 is started for the object's lifetime and released by WSACleanup in the
        // destructor.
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
        // The wide string is narrowed character by character, which is enough for a dotted
        // address.
        local.sin_addr.s_addr = inet_addr(std::string(address.begin(), address.end()).c_str());
        // Runs start at 20000 and step by 97 below 60000. When any port of a run cannot bind or
        // listen, the partial run is closed and the next start is tried.
        for (FFirst = 20000; FFirst < 60000; FFirst += 97) {
            for (int i = 0; i < count; ++i) {
                const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
                local.sin_port = htons(static_cast<u_short>(FFirst + i));
                if (bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
                    listen(listener, 8) != 0) {
                    closesocket(listener);
                    break;
                }
                FSockets.push_back(listener);
            }
            if (static_cast<int>(FSockets.size()) == count) return;
            CloseAll();
        }
        // ADD_FAILURE does not stop the test.
        ADD_FAILURE() << "no free run of " << count << " ports";
    }
    ~TListeners() { CloseAll(); }

    int First() const { return FFirst; }
    void Close(int port) {
        // Ports map to sockets by their offset from the first one, and at() throws for a port
        // outside the run.
        closesocket(FSockets.at(port - FFirst));
        // The socket is marked INVALID_SOCKET so that CloseAll skips it.
        FSockets.at(port - FFirst) = INVALID_SOCKET;
    }

private:
    void CloseAll() {
        for (SOCKET s : FSockets)
            if (s != INVALID_SOCKET) closesocket(s);
        FSockets.clear();
    }

    // As the first member, Winsock is started before any socket is opened.
    TWinsockSession FWinsock;
    int FFirst = 0;
    std::vector<SOCKET> FSockets;
};

TEST(LocalNetwork, ComputerNameAndAddress) {
    EXPECT_FALSE(GetLocalComputerName().empty());
    const std::wstring address = GetLocalIPAddress();
    ASSERT_FALSE(address.empty());
    // inet_addr gives INADDR_NONE for anything that is not a dotted IPv4 address.
    EXPECT_NE(inet_addr(std::string(address.begin(), address.end()).c_str()), INADDR_NONE) << address;
}

TEST(FindFreeTcpPort, FirstPortThatRefusesAConnectionOnTheLocalAddress) {
    TListeners listeners(GetLocalIPAddress(), 3);
    const int first = listeners.First();
    // The range is inclusive, and with all three ports listening the result is -1.
    EXPECT_EQ(FindFreeTcpPort(first, first + 2), -1);  // all listening
    listeners.Close(first + 1);
    // The closed middle port refuses connections, so it is the first free one.
    EXPECT_EQ(FindFreeTcpPort(first, first + 2), first + 1);
    EXPECT_EQ(FindFreeTcpPort(first + 1, first + 1), first + 1);
    // A start above the end is an empty range, so the result is -1.
    EXPECT_EQ(FindFreeTcpPort(first + 2, first), -1);  // empty range
}

}  // namespace
