// The computer on the network: its name, its address and the free TCP ports on it.
#pragma once

#include <string>

// The first address of the computer's host name in dotted form; empty when it cannot be found.
std::wstring GetLocalIPAddress();
std::wstring GetLocalComputerName();
// The first port from first to last on which a TCP connection to the local address is refused;
// -1 when every port accepts one, the range is empty or the local address is unknown.
int FindFreeTcpPort(int first, int last);
