// The install class of each product kind, and the creation of an operation by kind.
#pragma once

#include <memory>

#include "config/InstallerTypes.h"
#include "engines/CustomInstall.h"

// A new operation of the kind's install class; the caller owns it. The server takes the class
// of its configured edition. A kind without an install class (otNone, and those whose engines
// the program does not have) is a caller error: EAssertionFailed.
std::unique_ptr<TCustomInstall> CreateInstallByType(TOperationType kind);
// Whether the program has an install class for the kind (the server's: for its configured edition).
bool HasInstallClass(TOperationType kind);
