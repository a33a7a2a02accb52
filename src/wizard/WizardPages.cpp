/*
 * Maps each page identifier to the page class that serves it and builds that page on the main
 * window. Every page gets the same controller and owner. A page registers with the controller as
 * its install operations need; this function does not register it. Identifiers outside the listed
 * cases yield no page.
 */
#include "wizard/WizardPages.h"

#include "wizard/ActionSelectPage.h"
#include "wizard/ComponentsInUsePage.h"
#include "wizard/ComponentsPages.h"
#include "wizard/DirectorySelectPage.h"
#include "wizard/LicensePage.h"
#include "wizard/OptionsPage.h"
#include "wizard/ProgressPages.h"
#include "wizard/ResultPage.h"
#include "wizard/WelcomePage.h"

std::unique_ptr<TWizardStep> CreateWizardStep(TWizardPages page, TWizardControler& navigation,
                                              TfrmMainSetupWizard& owner) {
    switch (page) {
    case wpWelcome: return std::make_unique<TfrmWelcomeWizardStep>(navigation, owner);
    case wpActionSelect: return std::make_unique<TfrmActionSelect>(navigation, owner);
    case wpComponents: return std::make_unique<TfrmComponentsInstall>(navigation, owner);
    case wpComponentsRepair: return std::make_unique<TfrmComponentsRepair>(navigation, owner);
    case wpComponentsUninstall: return std::make_unique<TfrmComponentsUninstall>(navigation, owner);
    case wpLicense: return std::make_unique<TfrmLicenseAgreement>(navigation, owner);
    case wpDirectorySelect: return std::make_unique<TfrmDirectorySelect>(navigation, owner);
    case wpOptions: return std::make_unique<TfrmOptions>(navigation, owner);
    case wpComponentsInUse: return std::make_unique<TfrmComponentsInUse>(navigation, owner);
    case wpProgressInstall: return std::make_unique<TfrmInstallAction>(navigation, owner);
    case wpProgressUninstall: return std::make_unique<TfrmUnInstallAction>(navigation, owner);
    case wpProgressRepair: return std::make_unique<TfrmRepairAction>(navigation, owner);
    case wpResult: return std::make_unique<TfrmResult>(navigation, owner);
    // Callers get a null pointer here and must treat the page as absent.
    default: return nullptr;
    }
}
