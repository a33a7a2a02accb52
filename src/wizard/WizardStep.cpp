/*
 * Resets the footer buttons on each page entry and runs the page's one-time set-up on the first.
 */
#include "wizard/WizardStep.h"

void TWizardStep::EnterPage() {
    for (TWizardButton button : {wbPrev, wbNext, wbExit}) FNavigation.SetButtonVisible(button, true);
    for (TWizardButton button : {wbPrev, wbNext, wbExit}) FNavigation.SetButtonEnabled(button, true);
    FNavigation.SetDefaultButton(wbNext);
    if (!FInitialized) {
        InitializePage();
        FInitialized = true;
    }
}
