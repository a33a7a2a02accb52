#include "registry/InstalledPrograms.h"

#include "core/InstallerCore.h"
#include "config/OperationTypes.h"
#include "registry/InstallRecords.h"
#include "registry/LegacyInstallRecords.h"
#include "util/MessageDialogs.h"

namespace {

const wchar_t* const UnsupportedProductsText =
    L"Серед встановлених програм знайдено такі, що не підтримуються поточною версією інсталятора.\r\n"
    L"Для їх коректного видалення скористайтесь старою версією інсталятора.";

}  // namespace

void TInstalledProgramInfoList::LoadFromRegistry() {
    MigrateLegacyRecords(FOperationTypes);
    Clear();
    TMachineKey components;
    if (!components.OpenReadOnly(InstalledComponentsKey)) return;

    bool anyUnsupported = false;
    for (const std::wstring& name : RegistrySubkeyNames(components)) {
        TProgramInfo item;
        if (!FOperationTypes.FindByRegistryKey(name, item.OperationType)) continue;
        item.KeyName = name;
        TMachineKey record;
        if (record.OpenReadOnly(InstalledRecordKey(name))) {
            if (item.OperationType == otDatabase && FOperationTypes.IsAvailable(otDatabase) &&
                ReadRegistryString(record, L"SERVER_TYPE") !=
                    ServerEditionName(GetInstallerCore().GetInstallManager().IsServerXE()))
                continue;  // the other edition's server: this configuration cannot touch it
            item.Path = ReadRegistryString(record, L"Path");
            item.ConfigVersion = ReadRegistryString(record, L"ConfigVersion");
            anyUnsupported = anyUnsupported || item.ConfigVersion.empty();
        }
        Add(std::move(item));
    }
    if (anyUnsupported) MessageDlg(UnsupportedProductsText, mtWarning, mbOKOnly);
}

TOperationsTypeSet TInstalledProgramInfoList::InstalledTypes() const {
    TOperationsTypeSet types;
    for (const auto& item : FItems) types.Include(item->OperationType);
    return types;
}

const TProgramInfo* TInstalledProgramInfoList::FindByType(TOperationType type) const {
    for (const auto& item : FItems)
        if (item->OperationType == type) return item.get();
    return nullptr;
}
