/*
 * Builds the list of installed products by walking the subkeys of the installed-components key,
 * after migrating older records. Each subkey whose name maps to a configured operation type
 * becomes one item, with its Path and ConfigVersion read from the record. The type queries then
 * answer from the items.
 */
#include "registry/InstalledPrograms.h"

#include "config/ComponentProperties.h"
#include "config/InstallParams.h"
#include "config/OperationTypes.h"
#include "registry/InstallRecords.h"
#include "registry/LegacyInstallRecords.h"

bool TInstalledProgramInfoList::LoadFromRegistry() {
    // Migration runs before the walk so that older records are read in the new form. It may write
    // to the registry.
    MigrateLegacyRecords(FOperationTypes, FParams);
    Clear();
    TMachineKey components;
    // Without a components key the list stays empty and the answer is false.
    if (!components.OpenReadOnly(InstalledComponentsKey)) return false;

    bool anyUnsupported = false;
    for (const std::wstring& name : RegistrySubkeyNames(components)) {
        TProgramInfo item;
        if (!FOperationTypes.FindByRegistryKey(name, item.OperationType)) continue;
        item.KeyName = name;
        TMachineKey record;
        // A record that is listed but will not open still gives an item, with an empty Path and
        // ConfigVersion. Such an item does not count as unsupported.
        if (record.OpenReadOnly(InstalledRecordKey(name))) {
            // This check applies only when the database type is available: the record's
            // SERVER_TYPE must equal the name of the configured edition.
            if (item.OperationType == otDatabase && FOperationTypes.IsAvailable(otDatabase) &&
                ReadRegistryString(record, L"SERVER_TYPE") !=
                    ServerEditionName(FParams.GetServerProps()->IsServerXE()))
                continue;  // the other edition's server: this configuration cannot touch it
            item.Path = ReadRegistryString(record, L"Path");
            item.ConfigVersion = ReadRegistryString(record, L"ConfigVersion");
            // An empty ConfigVersion marks an older record that migration did not take over.
            anyUnsupported = anyUnsupported || item.ConfigVersion.empty();
        }
        Add(std::move(item));
    }
    return anyUnsupported;
}

TOperationsTypeSet TInstalledProgramInfoList::InstalledTypes() const {
    TOperationsTypeSet types;
    // The result is a set, so several items of one type count once.
    for (const auto& item : FItems) types.Include(item->OperationType);
    return types;
}

const TProgramInfo* TInstalledProgramInfoList::FindByType(TOperationType type) const {
    for (const auto& item : FItems)
        if (item->OperationType == type) return item.get();
    return nullptr;
}
