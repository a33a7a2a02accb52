/*
 * Works out which operation types the configuration offers by asking the install parameters for
 * each type's component. The constructor fills the four public sets once, and the parameters are
 * held by reference for the later queries.
 */
#include "config/OperationTypes.h"

#include "config/ComponentProperties.h"
#include "config/InstallParams.h"
#include "util/Exceptions.h"

namespace {

// The reference member must be bound in the initializer list, so the null check has to run inside
// an expression there.
const TCustomInstallParams& Required(const TCustomInstallParams* params) {
    Assert(params != nullptr);
    return *params;
}

}  // namespace

TOperationTypesUtils::TOperationTypesUtils(const TCustomInstallParams* params) : FParams(Required(params)) {
    ArmTypes = AvailableAmong(ArmTypeRange);
    SchemeTypes = AvailableAmong(SchemeTypeRange);
    VideoTypes = AvailableAmong(VideoTypeRange);
    // This range includes otNone, so AvailableTypes holds otNone whenever its component exists and
    // has a caption.
    AvailableTypes = AvailableAmong(TOperationsTypeSet::Range(otNone, otVideo5));
}

TOperationsTypeSet TOperationTypesUtils::AvailableAmong(TOperationsTypeSet range) const {
    TOperationsTypeSet available;
    for (int t = otNone; t < OperationTypeCount; ++t) {
        const auto type = static_cast<TOperationType>(t);
        if (range.Contains(type) && IsAvailable(type)) available.Include(type);
    }
    return available;
}

bool TOperationTypesUtils::IsAvailable(TOperationType type) const {
    const TInstallComponentsProps* component = FParams.GetComponentProps(type);
    // A component with an empty caption counts as unavailable.
    return component && !component->OperationTypeCaption().empty();
}

bool TOperationTypesUtils::FindByRegistryKey(const std::wstring& key, TOperationType& type) const {
    // The scan starts at otDatabase, so otNone never matches, and it goes upward, so with equal
    // keys the lower type wins, e.g. otFirstARM over otSecondARM.
    for (int t = otDatabase; t < OperationTypeCount; ++t) {
        const TInstallComponentsProps* component = FParams.GetComponentProps(static_cast<TOperationType>(t));
        if (component && component->RegistryKey() == key) {
            type = static_cast<TOperationType>(t);
            return true;
        }
    }
    return false;
}
