// The products that earlier runs installed, as recorded in the registry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"

class TOperationTypesUtils;
class TCustomInstallParams;

struct TProgramInfo {
    std::wstring KeyName;
    std::wstring Path;
    TOperationType OperationType = otNone;
    std::wstring ConfigVersion;
};

class TInstalledProgramInfoList {
public:
    TInstalledProgramInfoList(const TOperationTypesUtils& operationTypes, const TCustomInstallParams& params)
        : FOperationTypes(operationTypes), FParams(params) {}

    // Fills the list from the installed-product records (older records migrated first): one
    // item per record whose name is a configured component's RegistryKey, except a server
    // record of the other edition. Records without a configuration version are listed too; the
    // answer tells whether there were any, since only the older setup can handle those.
    bool LoadFromRegistry();

    void Add(TProgramInfo info) { FItems.push_back(std::make_unique<TProgramInfo>(std::move(info))); }
    void Clear() { FItems.clear(); }
    size_t Count() const { return FItems.size(); }
    const TProgramInfo& Items(size_t index) const { return *FItems.at(index); }

    TOperationsTypeSet InstalledTypes() const;
    // The first item of that type, or none.
    const TProgramInfo* FindByType(TOperationType type) const;
    bool AnyInstalled(TOperationsTypeSet types) const { return InstalledTypes().Intersects(types); }

private:
    const TOperationTypesUtils& FOperationTypes;
    const TCustomInstallParams& FParams;
    std::vector<std::unique_ptr<TProgramInfo>> FItems;
};
