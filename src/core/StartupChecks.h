// The checks that decide whether the setup may run at all: one copy at a time, the
// configuration package beside the program, a writable machine registry hive and no reboot
// pending after a server removal.
#pragma once

#include "util/UniqueHandle.h"
#include "util/UserPrompt.h"

// Where a server removal that waits for the next start of Windows is registered: a value of the
// machine's run-once key that runs the clean-up at the next log-on.
inline constexpr wchar_t RunOnceKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t UninstallerRunOnceValue[] = L"KarvelUninstaller";

// Creates the named mutex that marks the running copy; empty when another copy holds it. The
// caller keeps the mutex for the life of the process.
TUniqueHandle CheckSingleInstance();
// The configuration package lies beside the program; otherwise tells the user through the prompt.
bool CheckConfigPresent(IUserPrompt& prompt);
// A test key can be written to and removed from HKEY_LOCAL_MACHINE; otherwise tells the user.
bool CheckRegistryWritable(IUserPrompt& prompt);
// A reboot is pending after an earlier server removal; if so tells the user.
bool CheckPendingReboot(IUserPrompt& prompt);
// All four in order; the first that fails stops the chain. The single-instance mutex goes to
// instanceMutex, to be held for the life of the process.
bool CanRun(TUniqueHandle& instanceMutex, IUserPrompt& prompt);
