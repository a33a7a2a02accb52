// Which operation types the configuration offers, computed once per run: a type is available
// when its component exists and has a caption.
#pragma once

#include <string>

#include "config/InstallerTypes.h"

class TCustomInstallParams;

class TOperationTypesUtils {
public:
    explicit TOperationTypesUtils(const TCustomInstallParams* params);

    bool IsAvailable(TOperationType type) const;
    // The lowest type 1..19 whose component's RegistryKey equals key exactly.
    bool FindByRegistryKey(const std::wstring& key, TOperationType& type) const;

    TOperationsTypeSet ArmTypes, SchemeTypes, VideoTypes, AvailableTypes;

private:
    TOperationsTypeSet AvailableAmong(TOperationsTypeSet range) const;

    const TCustomInstallParams& FParams;
};
