// The checks that decide whether the setup may run at all: one copy at a time, the
// configuration package beside the program, a writable machine registry hive and no reboot
// pending after a server removal.
#pragma once

#include "util/UserPrompt.h"

// Creates the named mutex held for the life of the process; false when another copy holds it.
bool CheckSingleInstance();
// The configuration package lies beside the program; otherwise tells the user through the prompt.
bool CheckConfigPresent(IUserPrompt& prompt);
// A test key can be written to and removed from HKEY_LOCAL_MACHINE; otherwise tells the user.
bool CheckRegistryWritable(IUserPrompt& prompt);
// A reboot is pending after an earlier server removal; if so tells the user.
bool CheckPendingReboot(IUserPrompt& prompt);
// All four in order; the first that fails stops the chain.
bool CanRun(IUserPrompt& prompt);
// Closes the single-instance mutex.
void ReleaseSingleInstance();
