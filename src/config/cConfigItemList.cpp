#include "config/cConfigItemList.h"

#include "config/cConfigController.h"

void TConfigListItem::Load() {
    GetConfigController().GetDataFiller().SetNode(FElement);
    TInstallXMLConfigElement::Load();
}

TXmlNode RequiredChildNode(const TXmlNode& parent, const std::wstring& name) {
    const TXmlNode child = parent.SelectSingleNode(name);
    if (!child)
        throw EAssertionFailed(L"Node \"" + name + L"\" was not found on \"" + parent.NodeName() + L"\", checkup");
    return child;
}
