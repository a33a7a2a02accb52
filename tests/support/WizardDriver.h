// Drives the application's wizard window from a test as a user does: its current page, its
// controls found by their text, and mouse clicks on them.
#pragma once

#include <windows.h>

#include <string>

#include "wizard/MainWindow.h"

// The application's main window, which the test made a wizard.
TfrmMainSetupWizard& MainWizard();
TWizardPages CurrentWizardPage();
// The current page as the page class it must be.
template <class T>
T& CurrentWizardStep() {
    return dynamic_cast<T&>(*MainWizard().Controler().CurrentPage());
}

// The first control of the wizard with that text; the test fails when there is none.
HWND WizardControl(const std::wstring& text);
// Whether a control of the wizard with that text is visible.
bool WizardControlShown(const std::wstring& text);
// A mouse click in the middle of the control, then the messages it causes.
void ClickControl(HWND control);
