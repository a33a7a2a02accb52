/*
 * Locates each configuration element and reads it. An element's parent node comes from the
 * controller's top-level nodes, and the element itself is the child named after its class. Load
 * makes that element the shared reader's current node before the published properties are read
 * from it. Each DescribeProperties override lists its class's properties after those of its base.
 */
#include "config/ConfigElements.h"

#include <shlwapi.h>

#include "config/ConfigController.h"
#include "config/ConfigProblems.h"

namespace {

// Both helpers go through the process-wide controller, so loading the first element is what causes
// the package to be read.
IXMLFilesDataFiller& Reader() { return GetConfigController().GetDataFiller(); }
const IConfigNodes& Nodes() { return GetConfigController().GetConfigNodes(); }

}  // namespace

void TInstallXMLConfigElement::Load() { ReadProperties(Reader()); }

TXmlNode TConfigElement::GetParentNode() const { return Nodes().GetRoot(); }

// The class name without its first character: TInterfaceProps is looked for as InterfaceProps.
std::wstring TConfigElement::GetNodeName() const { return std::wstring(ClassName()).substr(1); }

void TConfigElement::Load() {
    const TXmlNode parent = GetParentNode();
    const std::wstring name = GetNodeName();
    // A check hears of a missing element, and of a second one, which the program never reads.
    if (GetConfigProblems()) {
        const std::vector<TXmlNode> elements = ChildElements(parent, name);
        // The missing element is reported, and the properties keep the values they had before
        // Load.
        if (elements.empty()) {
            ReportConfigProblem(parent, {}, L"немає елемента " + name + L".");
            return;
        }
        if (elements.size() > 1)
            ReportConfigProblem(elements[1], {}, L"елемент " + name + L" повторюється; програма читає лише перший.");
    }
    // The reader must point at the element before the base Load, which reads from whatever node
    // was set last.
    Reader().SetNode(RequiredChildNode(parent, name));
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

std::wstring TInterfaceProps::LicenceFilePath(const std::wstring& setupDir) const {
    if (FLicenceFileName.empty()) return {};
    // Example: setupDir "D:\Setup\" and licence.rtf give "D:\Setup\licence.rtf"; an absolute name
    // is returned unchanged.
    return PathIsRelativeW(FLicenceFileName.c_str()) ? setupDir + FLicenceFileName : FLicenceFileName;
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
