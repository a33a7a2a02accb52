// The pages of the wizard: which page class serves which page identifier.
#pragma once

#include <memory>

#include "wizard/WizardStep.h"

class TfrmMainSetupWizard;
class TWizardControler;

// The page of that identifier on the main window, or none when the program has no such page. A
// page that answers the install operations' calls registers with the controller, `navigation`.
std::unique_ptr<TWizardStep> CreateWizardStep(TWizardPages page, TWizardControler& navigation,
                                              TfrmMainSetupWizard& owner);
