// A snapshot of the running processes with the files each has loaded: the full path of its
// program and of its other modules, to find the processes that hold a product's files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A module of a running process, marked when it is one of the files asked about.
struct TModuleUse {
    std::wstring Path;
    bool Used = false;
};

struct TProcEntry {
    DWORD ProcessId = 0;
    // The full path of the program; its bare file name when this process may not query it.
    std::wstring ExePath;
    // The full paths of its modules except the program; none when this process may not read the
    // process's memory (another user's or the system's process, or a 64-bit one seen from this
    // 32-bit program).
    std::vector<TModuleUse> Modules;
};

class TProcEntryList {
public:
    // Takes a new snapshot of the running processes, in the system's order. Raises EOSError when
    // the system gives no snapshot.
    void Refresh();

    std::vector<TProcEntry>& Entries() { return FEntries; }
    const std::vector<TProcEntry>& Entries() const { return FEntries; }

private:
    std::vector<TProcEntry> FEntries;
};
