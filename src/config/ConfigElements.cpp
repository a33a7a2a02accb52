#include "config/ConfigElements.h"

#include "config/ConfigController.h"

namespace {

IXMLFilesDataFiller& Reader() { return GetConfigController().GetDataFiller(); }
const IConfigNodes& Nodes() { return GetConfigController().GetConfigNodes(); }

}  // namespace

void TInstallXMLConfigElement::Load() { ReadProperties(Reader()); }

TXmlNode TConfigElement::GetParentNode() const { return Nodes().GetRoot(); }

std::wstring TConfigElement::GetNodeName() const { return std::wstring(ClassName()).substr(1); }

void TConfigElement::Load() {
    Reader().SetNode(RequiredChildNode(GetParentNode(), GetNodeName()));
    TInstallXMLConfigElement::Load();
}

TXmlNode TConfigGUIElement::GetParentNode() const { return Nodes().GetGUINode(); }
TXmlNode TConfigInstallElement::GetParentNode() const { return Nodes().GetInstallComponentsNode(); }
TXmlNode TConfigOracleElement::GetParentNode() const { return Nodes().GetOracleNode(); }

void TInterfaceProps::DescribeProperties(TPublishedProperties& properties) {
    TConfigGUIElement::DescribeProperties(properties);
    properties.String(L"InstallerTitle", FInstallerTitle);
    properties.String(L"LicenceFileName", FLicenceFileName);
    properties.String(L"EMail", FEMail);
    properties.String(L"WebPage", FWebPage);
    properties.String(L"OwnerInformation", FOwnerInformation);
}

void TManagementScripts::DescribeProperties(TPublishedProperties& properties) {
    TConfigOracleElement::DescribeProperties(properties);
    properties.String(L"CreateTableSpaces", FCreateTableSpaces);
    properties.String(L"DropSchema", FDropSchema);
    properties.String(L"SetNLS", FSetNLS);
    properties.String(L"SetProcesses", FSetProcesses);
}

void TInstallScriptProps::DescribeProperties(TPublishedProperties& properties) {
    TConfigElement::DescribeProperties(properties);
    properties.Enumeration(L"Action", FAction, InstallActionTypeNames());
    properties.Enumeration(L"LastPage", FLastPage, WizardPageNames());
    properties.Set(L"Operations", FOperations);
}
