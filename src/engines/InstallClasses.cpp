/*
 * Maps each operation kind to a factory function through a fixed table indexed by kind. The
 * database kind is resolved at call time from the configured edition. HasInstallClass and
 * CreateInstallByType share InstallClassOf, so they always agree on which kinds are creatable.
 */
#include "engines/InstallClasses.h"

#include <array>

#include "core/InstallerCore.h"
#include "engines/ArchiveInstall.h"
#include "engines/OracleXEInstall.h"
#include "engines/SchemeInstall.h"
#include "engines/StandardServerInstall.h"
#include "util/Exceptions.h"

namespace {

using TInstallClass = std::unique_ptr<TCustomInstall> (*)(TOperationType kind);

// One instantiation per concrete class gives a plain function pointer that fits the table's
// element type.
template <class TInstall>
std::unique_ptr<TCustomInstall> Create(TOperationType kind) {
    return std::make_unique<TInstall>(kind);
}

std::unique_ptr<TCustomInstall> CreateWith(TInstallClass installClass, TOperationType kind) {
    // The kind's display name comes from OperationTypeNames().at, which throws instead of building
    // the message if the kind has no name.
    if (!installClass)
        throw EAssertionFailed(L"CreateInstallByType: для " + OperationTypeNames().at(kind) +
                               L" немає класу встановлення");
    return installClass(kind);
}

// The server's install class by edition: the standard edition, then the express edition.
constexpr std::array<TInstallClass, 2> ServerInstallClasses = {Create<TServerInstall>, Create<TServerXEInstall>};

// By kind, the server's by its edition.
constexpr std::array<TInstallClass, OperationTypeCount> InstallClasses = {
    nullptr,                                       // otNone
    nullptr,                                       // otDatabase: ServerInstallClasses
    Create<TInstantClientInstall>,                 // otInstantClient
    Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>,
    Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>,  // otFirstARM .. otARM7
    Create<TSchemeInstall>, Create<TSchemeInstall>, Create<TSchemeInstall>,
    Create<TSchemeInstall>, Create<TSchemeInstall>,  // otFirstScheme .. otScheme5
    Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>,
    Create<TArmInstall>, Create<TArmInstall>,      // otVideo1 .. otVideo5
};

TInstallClass InstallClassOf(TOperationType kind) {
    // IsServerXE's bool indexes the array: false gives 0 and the standard edition, true gives 1
    // and the express edition.
    if (kind == otDatabase) return ServerInstallClasses[GetInstallerCore().GetInstallManager().IsServerXE()];
    // The table has OperationTypeCount entries in enum order; at() throws std::out_of_range for a
    // kind past its end.
    return InstallClasses.at(kind);
}

}  // namespace

bool HasInstallClass(TOperationType kind) { return InstallClassOf(kind) != nullptr; }

std::unique_ptr<TCustomInstall> CreateInstallByType(TOperationType kind) {
    return CreateWith(InstallClassOf(kind), kind);
}
