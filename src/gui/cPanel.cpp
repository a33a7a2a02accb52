/*
 * Creates the panel as a container window inside its parent's window.
 */
#include "gui/cPanel.h"

TPanel::TPanel(TControl& parent, const TControlParams& params) {
    CreateContainer(L"NorvikPanel", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent.Handle(),
                    params, {});
}
