#include "engines/InstallClasses.h"

#include <array>

#include "core/InstallerCore.h"
#include "engines/ArchiveInstall.h"
#include "util/Exceptions.h"

namespace {

using TInstallClass = std::unique_ptr<TCustomInstall> (*)(TOperationType kind);

template <class TInstall>
std::unique_ptr<TCustomInstall> Create(TOperationType kind) {
    return std::make_unique<TInstall>(kind);
}

std::unique_ptr<TCustomInstall> CreateWith(TInstallClass installClass, TOperationType kind) {
    if (!installClass)
        throw EAssertionFailed(L"CreateInstallByType: для " + OperationTypeNames().at(kind) +
                               L" немає класу встановлення");
    return installClass(kind);
}

// The server's install class by edition: the standard edition, then the express edition. The
// server engines are not part of the program yet.
constexpr std::array<TInstallClass, 2> ServerInstallClasses = {nullptr, nullptr};

std::unique_ptr<TCustomInstall> CreateServerInstall(TOperationType kind) {
    return CreateWith(ServerInstallClasses[GetInstallerCore().GetInstallManager().IsServerXE()], kind);
}

// By kind; the schemes' engine is not part of the program yet.
constexpr std::array<TInstallClass, OperationTypeCount> InstallClasses = {
    nullptr,                                       // otNone
    CreateServerInstall,                           // otDatabase
    Create<TInstantClientInstall>,                 // otInstantClient
    Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>,
    Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>,  // otFirstARM .. otARM7
    nullptr, nullptr, nullptr, nullptr, nullptr,   // otFirstScheme .. otScheme5
    Create<TArmInstall>, Create<TArmInstall>, Create<TArmInstall>,
    Create<TArmInstall>, Create<TArmInstall>,      // otVideo1 .. otVideo5
};

}  // namespace

std::unique_ptr<TCustomInstall> CreateInstallByType(TOperationType kind) {
    return CreateWith(InstallClasses.at(kind), kind);
}
