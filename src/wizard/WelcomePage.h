// The welcome page: the maker's picture and contact data, the large link that starts the
// wizard proper, and links that start the outside products at once.
#pragma once

#include <memory>
#include <vector>

#include "wizard/WizardPage.h"

class TTiledBackground;
class TPicture;
class TLabel;
class THyperlinkLabel;

class TfrmWelcomeWizardStep : public TfrmCustomWizardStep {
public:
    TfrmWelcomeWizardStep(INavigationControler& navigation, TfrmMainSetupWizard& owner);
    ~TfrmWelcomeWizardStep() override;

    // Hides the footer: only the large link leads on.
    void EnterPage() override;
    bool IsPageNeeded() override { return true; }

protected:
    void InitializePage() override;

private:
    void AddProductLinks();
    // The contact data keeps to the bottom-left corner whatever the page's height.
    void AnchorContactsToBottom();

    std::unique_ptr<TTiledBackground> FBackground;
    std::unique_ptr<TPicture> FLogo;
    std::unique_ptr<THyperlinkLabel> FInstallProducts;
    std::unique_ptr<TLabel> FThirdpartyCaption;
    std::unique_ptr<TPanel> FThirdpartyPanel;
    std::vector<std::unique_ptr<THyperlinkLabel>> FProductLinks;
    std::unique_ptr<TLabel> FOwnerInformation;
    std::unique_ptr<THyperlinkLabel> FURL, FEMail;
};
