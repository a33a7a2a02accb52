/*
 * Loads a list item after pointing the controller's data filler at its element.
 */
#include "config/cConfigItemList.h"

#include "config/cConfigController.h"

void TConfigListItem::Load() {
    GetConfigController().GetDataFiller().SetNode(FElement);
    TInstallXMLConfigElement::Load();
}
