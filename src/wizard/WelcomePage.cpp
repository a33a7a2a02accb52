#include "wizard/WelcomePage.h"

#include <shellapi.h>

#include "config/ConfigElements.h"
#include "config/ThirdPartyProducts.h"
#include "core/InstallerCore.h"
#include "gui/HyperlinkLabel.h"
#include "gui/Picture.h"
#include "gui/TiledBackground.h"
#include "util/MessageDialogs.h"
#include "resource.h"
#include "wizard/MainWindow.h"

namespace {

const COLORREF LinkColor = RGB(10, 36, 106);
const int ProductPanelLeft = 184, ProductPanelTop = 268, ProductPanelWidth = 385, ProductLinkHeight = 16;

// Opens a web address or a mail address with the system's handler.
void OpenWithShell(const std::wstring& target) {
    if (!target.empty()) ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

TfrmWelcomeWizardStep::TfrmWelcomeWizardStep(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner) {
    HideHeader();
    FBackground = std::make_unique<TTiledBackground>(
        StepPanel(), TTiledBackgroundParams{{{0, 0, PageWidth, PageHeight}, alClient}, IDB_WELCOME_TEXTURE});
    FLogo = std::make_unique<TPicture>(*FBackground, TPictureParams{{{240, 40, 150, 147}}, IDB_WELCOME_LOGO});
    FInstallProducts = std::make_unique<THyperlinkLabel>(
        *FBackground, THyperlinkLabelParams{{{210, 186, 300, 36}}, L"Продукти НОРВІК",
                                            {.Size = 18, .Bold = true, .Underline = true}, LinkColor, false});
    FInstallProducts->OnClick = [this] {
        Owner().SetFooterVisible(true);
        Navigation().ClickButton(wbNext);
    };
    FOwnerInformation = std::make_unique<TLabel>(
        *FBackground, TLabelParams{{{12, PageHeight - 62, 440, 30}}, L"", {}, CLR_DEFAULT, true});
    FURL = std::make_unique<THyperlinkLabel>(
        *FBackground, THyperlinkLabelParams{{{12, PageHeight - 32, 300, 15}}, L"", {.Underline = true}, LinkColor, false});
    FEMail = std::make_unique<THyperlinkLabel>(
        *FBackground, THyperlinkLabelParams{{{12, PageHeight - 17, 300, 15}}, L"", {.Underline = true}, LinkColor, false});
    FURL->OnClick = [this] { OpenWithShell(FURL->Text()); };
    FEMail->OnClick = [this] { OpenWithShell(FEMail->Text()); };
    AddProductLinks();
    FBackground->OnResize = [this] { AnchorContactsToBottom(); };
    StepPanel().AlignControls();
}

TfrmWelcomeWizardStep::~TfrmWelcomeWizardStep() = default;

void TfrmWelcomeWizardStep::AnchorContactsToBottom() {
    const int bottom = FBackground->Bounds().Height;
    FOwnerInformation->SetBounds({12, bottom - 62, 440, 30});
    FURL->SetBounds({12, bottom - 32, 300, 15});
    FEMail->SetBounds({12, bottom - 17, 300, 15});
}

void TfrmWelcomeWizardStep::AddProductLinks() {
    TThirdPartyProducts& products = GetInstallerCore().GetParams().GetThirdPartyProducts();
    if (products.Count() == 0) return;
    FThirdpartyCaption = std::make_unique<TLabel>(
        *FBackground, TLabelParams{{{ProductPanelLeft, ProductPanelTop - 20, ProductPanelWidth, 18}},
                                   products.Caption(), {.Bold = true}, CLR_DEFAULT, false});
    const int count = static_cast<int>(products.Count());
    FThirdpartyPanel = std::make_unique<TPanel>(
        *FBackground,
        TControlParams{{ProductPanelLeft, ProductPanelTop, ProductPanelWidth, count * ProductLinkHeight + 36}});
    FThirdpartyPanel->SetColor(RGB(255, 255, 255));
    for (int i = 0; i < count; ++i) {
        TProduct& product = products.Items(i);
        auto link = std::make_unique<THyperlinkLabel>(
            *FThirdpartyPanel,
            THyperlinkLabelParams{{{14, i * 18 + ProductLinkHeight, ProductPanelWidth - 28, ProductLinkHeight}},
                                  product.Caption(), {}, LinkColor, false});
        link->OnClick = [&product] {
            TMessageDialogPrompt prompt;
            product.Run(prompt);
        };
        FProductLinks.push_back(std::move(link));
    }
}

void TfrmWelcomeWizardStep::InitializePage() {
    const TInterfaceProps& props = GetInstallerCore().GetParams().GetInterfaceProps();
    FURL->SetText(props.WebPage());
    FEMail->SetText(L"mailto:" + props.EMail());
    FOwnerInformation->SetText(props.OwnerInformation());
}

void TfrmWelcomeWizardStep::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    for (TWizardButton button : {wbPrev, wbNext, wbExit}) Navigation().SetButtonVisible(button, false);
    Owner().SetFooterVisible(false);
}
