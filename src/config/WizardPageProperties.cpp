/*
 * Loads the header texts and help context of each wizard page from its element under
 * WizardPageParams in GUI. The list is built in WizardPageNames order, so it is indexed by the
 * page value.
 */
#include "config/WizardPageProperties.h"

#include "config/ConfigController.h"
#include "config/ConfigItemList.h"

// at throws for a page value beyond the names list.
TWizardPageProperties::TWizardPageProperties(TWizardPages page) : FPageName(WizardPageNames().at(page)) {}

TXmlNode TWizardPageProperties::GetParentNode() const {
    return RequiredChildNode(GetConfigController().GetConfigNodes().GetGUINode(), L"WizardPageParams");
}

void TWizardPageProperties::DescribeProperties(TPublishedProperties& properties) {
    TConfigElement::DescribeProperties(properties);
    properties.String(L"CaptionBold", FCaptionBold);
    properties.String(L"Caption", FCaption);
    properties.Integer(L"HelpContext", FHelpContext);
}

TWizardPagePropertiesList::TWizardPagePropertiesList() {
    for (size_t page = 0; page < WizardPageNames().size(); ++page) {
        FItems.push_back(std::make_unique<TWizardPageProperties>(static_cast<TWizardPages>(page)));
        // Each page is loaded as it is appended, so the vector index equals the page value that
        // ForPage looks up.
        FItems.back()->Load();
    }
}

const TWizardPageProperties& TWizardPagePropertiesList::ForPage(TWizardPages page) const {
    // FItems has one entry per page name, so this rejects exactly the values that are no page.
    Assert(page < FItems.size());
    return *FItems[page];
}
