/*
 * Defines the list's type queries: the set of operation types over all items, and the first item
 * of a given type, or null when none matches.
 */
#include "registry/cShortProgrammInfo.h"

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
