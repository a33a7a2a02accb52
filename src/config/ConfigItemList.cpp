/*
 * Points the shared reader at the item's element, then reads its properties.
 */
#include "config/ConfigItemList.h"

#include "config/ConfigController.h"

void TConfigListItem::Load() {
    GetConfigController().GetDataFiller().SetNode(FElement);
    TInstallXMLConfigElement::Load();
}
