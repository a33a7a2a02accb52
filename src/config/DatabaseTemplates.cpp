/*
 * Reads the database templates: the constructor finds Oracle under the root, then DBTemplates
 * under it, and loads one TTemplate per child element.
 */
#include "config/DatabaseTemplates.h"

#include "config/ConfigController.h"

void TTemplate::DescribeProperties(TPublishedProperties& properties) {
    TConfigListItem::DescribeProperties(properties);
    properties.String(L"Caption", FCaption);
    properties.String(L"FileName", FFileName);
}

TDBTemplates::TDBTemplates() {
    const TXmlNode root = GetConfigController().GetConfigNodes().GetRoot();
    LoadItems(RequiredChildNode(RequiredChildNode(root, L"Oracle"), L"DBTemplates"));
}
