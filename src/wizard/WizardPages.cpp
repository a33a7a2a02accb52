#include "wizard/WizardPages.h"

#include "wizard/ActionSelectPage.h"
#include "wizard/DirectorySelectPage.h"
#include "wizard/LicensePage.h"
#include "wizard/WelcomePage.h"

std::unique_ptr<TWizardStep> CreateWizardStep(TWizardPages page, INavigationControler& navigation,
                                              TfrmMainSetupWizard& owner) {
    switch (page) {
    case wpWelcome: return std::make_unique<TfrmWelcomeWizardStep>(navigation, owner);
    case wpActionSelect: return std::make_unique<TfrmActionSelect>(navigation, owner);
    case wpLicense: return std::make_unique<TfrmLicenseAgreement>(navigation, owner);
    case wpDirectorySelect: return std::make_unique<TfrmDirectorySelect>(navigation, owner);
    default: return nullptr;
    }
}
