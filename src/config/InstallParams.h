// The run parameters: the way from an operation type to its configuration element, and the
// lazily loaded elements that belong to the run rather than to a component.
#pragma once

#include <memory>
#include <string>

#include "config/InstallerTypes.h"

class TXMLStoredObject;
class TInstallXMLConfigElement;
class TInstallComponentsProps;
class TServerProps;
class TArmProps;
class TSchemeProps;
class TInterfaceProps;
class TManagementScripts;
class TInstallScriptProps;
class TDBTemplates;
class TThirdPartyProducts;
class TWizardPagePropertiesList;
class TComponentTreeNodeList;

class TCustomInstallParams {
public:
    // Components are looked up in the tree, which the caller keeps alive.
    explicit TCustomInstallParams(const TComponentTreeNodeList& componentTree);
    ~TCustomInstallParams();

    // The component object of the type found in the component tree, or none.
    TInstallXMLConfigElement* FindComponent(TOperationType type) const;
    // The casts fail with EInvalidCast when the object found is of another class.
    TInstallComponentsProps* GetComponentProps(TOperationType type) const;
    TServerProps* GetServerProps() const;
    TArmProps* GetArmProps(TOperationType type) const;
    TSchemeProps* GetSchemeProps(TOperationType type) const;
    bool HasComponent(TOperationType type) const { return GetComponentProps(type) != nullptr; }
    // The first type whose class the object is an instance of; NoOperationType when none.
    int GetComponentType(const TXMLStoredObject& object) const;

    TInterfaceProps& GetInterfaceProps();
    TManagementScripts& GetManagementScripts();
    TInstallScriptProps& GetInstallScriptProps();
    TDBTemplates& GetDBTemplates();
    TThirdPartyProducts& GetThirdPartyProducts();
    TWizardPagePropertiesList& GetWizardPageProperties();
    // The setup always works with the local default database.
    std::wstring GetLogonDatabase() const { return {}; }

private:
    const TComponentTreeNodeList& FComponentTree;
    std::unique_ptr<TInterfaceProps> FInterfaceProps;
    std::unique_ptr<TManagementScripts> FManagementScripts;
    std::unique_ptr<TInstallScriptProps> FInstallScriptProps;
    std::unique_ptr<TDBTemplates> FDBTemplates;
    std::unique_ptr<TThirdPartyProducts> FThirdPartyProducts;
    std::unique_ptr<TWizardPagePropertiesList> FWizardPageProperties;
};
