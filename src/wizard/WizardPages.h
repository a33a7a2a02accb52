// The pages of the wizard: which page class serves which page identifier.
#pragma once

#include <memory>

#include "wizard/WizardStep.h"

class TfrmMainSetupWizard;

// The page of that identifier on the main window, or none when the program has no such page.
std::unique_ptr<TWizardStep> CreateWizardStep(TWizardPages page, INavigationControler& navigation,
                                              TfrmMainSetupWizard& owner);
