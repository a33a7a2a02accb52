/*
 * Maps operation types to component objects in the component tree and keeps the run-wide elements.
 * A component is found by the class name that ComponentClassOf gives for its type, then checked
 * with dynamic_cast. The run elements and lists are created on their first request and kept until
 * the parameters are destroyed.
 */
#include "config/InstallParams.h"

#include "config/ComponentTree.h"
#include "config/DatabaseTemplates.h"
#include "config/ComponentProperties.h"
#include "config/ThirdPartyProducts.h"
#include "config/WizardPageProperties.h"

namespace {

template <class T>
T* CastTo(TInstallXMLConfigElement* object) {
    // An absent component stays null, so the getters return null rather than raising.
    if (!object) return nullptr;
    T* result = dynamic_cast<T*>(object);
    // The message names the class actually found, not the one expected.
    if (!result) throw EInvalidCast(L"Invalid class typecast: " + std::wstring(object->ClassName()));
    return result;
}

// Creates and loads a run element on its first request.
template <class T>
T& LoadOnce(std::unique_ptr<T>& element) {
    if (!element) {
        auto created = std::make_unique<T>();
        // The object is stored only after Load returns, so a Load that throws leaves the slot
        // empty and the next request tries again.
        created->Load();
        element = std::move(created);
    }
    return *element;
}

// Creates a list on its first request; the list reads itself when constructed.
template <class T>
T& CreateOnce(std::unique_ptr<T>& list) {
    if (!list) list = std::make_unique<T>();
    return *list;
}

}  // namespace

TCustomInstallParams::TCustomInstallParams(const TComponentTreeNodeList& componentTree)
    : FComponentTree(componentTree) {}
TCustomInstallParams::~TCustomInstallParams() = default;

TInstallXMLConfigElement* TCustomInstallParams::FindComponent(TOperationType type) const {
    return FComponentTree.FindByClassName(ComponentClassOf(type).Name);
}

TInstallComponentsProps* TCustomInstallParams::GetComponentProps(TOperationType type) const {
    return CastTo<TInstallComponentsProps>(FindComponent(type));
}

TServerProps* TCustomInstallParams::GetServerProps() const { return CastTo<TServerProps>(FindComponent(otDatabase)); }

TArmProps* TCustomInstallParams::GetArmProps(TOperationType type) const {
    return CastTo<TArmProps>(FindComponent(type));
}

TSchemeProps* TCustomInstallParams::GetSchemeProps(TOperationType type) const {
    return CastTo<TSchemeProps>(FindComponent(type));
}

int TCustomInstallParams::GetComponentType(const TXMLStoredObject& object) const {
    // Types are tried in enum order from otNone, so when an object is an instance of several
    // classes the lowest type wins.
    for (int t = otNone; t < OperationTypeCount; ++t)
        if (ComponentClassOf(static_cast<TOperationType>(t)).IsInstance(&object)) return t;
    return NoOperationType;
}

TInterfaceProps& TCustomInstallParams::GetInterfaceProps() { return LoadOnce(FInterfaceProps); }
TManagementScripts& TCustomInstallParams::GetManagementScripts() { return LoadOnce(FManagementScripts); }
TInstallScriptProps& TCustomInstallParams::GetInstallScriptProps() { return LoadOnce(FInstallScriptProps); }
TDBTemplates& TCustomInstallParams::GetDBTemplates() { return CreateOnce(FDBTemplates); }
TThirdPartyProducts& TCustomInstallParams::GetThirdPartyProducts() { return CreateOnce(FThirdPartyProducts); }
TWizardPagePropertiesList& TCustomInstallParams::GetWizardPageProperties() { return CreateOnce(FWizardPageProperties); }
