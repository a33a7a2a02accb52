#include "wizard/WizardPages.h"

#include "wizard/ActionSelectPage.h"
#include "wizard/ComponentsInUsePage.h"
#include "wizard/LicensePage.h"
#include "wizard/WelcomePage.h"

std::unique_ptr<TWizardStep> CreateWizardStep(TWizardPages page, INavigationControler& navigation,
                                              TfrmMainSetupWizard& owner) {
    switch (page) {
    case wpWelcome: return std::make_unique<TfrmWelcomeWizardStep>(navigation, owner);
    case wpActionSelect: return std::make_unique<TfrmActionSelect>(navigation, owner);
    case wpLicense: return std::make_unique<TfrmLicenseAgreement>(navigation, owner);
    case wpComponentsInUse: return std::make_unique<TfrmComponentsInUse>(navigation, owner);
    default: return nullptr;
    }
}
