/*
 * Finds the wizard through the application's main form and its controller, and finds controls by
 * scanning every child control of the wizard window for an exact text match. A click is posted as
 * button down and up, then pumped through ProcessMessages so it takes effect before the caller
 * goes on.
 */
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include "WindowInspector.h"
#include "gui/Application.h"
#include "util/Processes.h"

TfrmMainSetupWizard& MainWizard() { return dynamic_cast<TfrmMainSetupWizard&>(*Application().MainForm()); }

TWizardPages CurrentWizardPage() { return MainWizard().Controler().CurrentPageId(); }

HWND WizardControl(const std::wstring& text) {
    for (const TWindowInfo& control : ChildControls(MainWizard().Handle()))
        if (control.Text == text) return control.Handle;
    ADD_FAILURE() << "no control " << testing::PrintToString(text);
    return nullptr;
}

bool WizardControlShown(const std::wstring& text) {
    for (const TWindowInfo& control : ChildControls(MainWizard().Handle()))
        if (control.Text == text && control.Visible) return true;
    return false;
}

void ClickControl(HWND control) {
    RECT rect;
    GetClientRect(control, &rect);
    // Client coordinates: an 80x24 control is clicked at (40, 12).
    const LPARAM middle = MAKELPARAM(rect.right / 2, rect.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(control, WM_LBUTTONUP, 0, middle);
    ProcessMessages();
}
