/*
 * Builds the welcome page on a tiled background. It shows a logo and a large link that shows the
 * footer and presses Next. It can also show a panel of links that each start an outside product at
 * once. The contact label and links keep to the bottom-left corner, placed at construction and
 * again on every resize of the background. InitializePage fills their texts from the configured
 * interface properties, and EnterPage hides the footer and its buttons.
 */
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
    // An empty target is ignored, so no shell call is made for a contact value that was not
    // configured.
    if (!target.empty()) ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

TfrmWelcomeWizardStep::TfrmWelcomeWizardStep(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner) {
    HideHeader();
    FBackground = std::make_unique<TTiledBackground>(
        StepPanel(), TTiledBackgroundParams{.Bounds = {0, 0, PageWidth, PageHeight}, .Align = alClient,
                                            .TextureId = IDB_WELCOME_TEXTURE});
    FLogo = std::make_unique<TPicture>(
        *FBackground, TPictureParams{.Bounds = {240, 40, 150, 147}, .PictureId = IDB_WELCOME_LOGO});
    FInstallProducts = std::make_unique<THyperlinkLabel>(
        *FBackground, THyperlinkLabelParams{.Bounds = {210, 186, 300, 36}, .Caption = L"Продукти НОРВІК",
                                            .Font = {.Size = 18, .Bold = true, .Underline = true},
                                            .Color = LinkColor, .WordWrap = false});
    FInstallProducts->OnClick = [this] {
        // The footer must be shown again before moving on, because this page's EnterPage hid it.
        Owner().SetFooterVisible(true);
        // The Next button is hidden on this page, but a programmatic Click still runs its
        // operation.
        Navigation().ClickButton(wbNext);
    };
    AddProductLinks();
    // Placed by AnchorContactsToBottom; created last, they are the last in the tab order.
    FOwnerInformation = std::make_unique<TLabel>(*FBackground, TLabelParams{});
    const THyperlinkLabelParams contactLink{.Font = {.Underline = true}, .Color = LinkColor, .WordWrap = false};
    FURL = std::make_unique<THyperlinkLabel>(*FBackground, contactLink);
    FEMail = std::make_unique<THyperlinkLabel>(*FBackground, contactLink);
    FURL->OnClick = [this] { OpenWithShell(FURL->Text()); };
    FEMail->OnClick = [this] { OpenWithShell(FEMail->Text()); };
    AnchorContactsToBottom();
    FBackground->OnResize = [this] { AnchorContactsToBottom(); };
}

TfrmWelcomeWizardStep::~TfrmWelcomeWizardStep() = default;

void TfrmWelcomeWizardStep::AnchorContactsToBottom() {
    // For example, a background 400 pixels high places the owner text at 338, the web link at 368
    // and the mail link at 383, ending two pixels above the bottom.
    const int bottom = FBackground->Bounds().Height;
    FOwnerInformation->SetBounds({12, bottom - 62, 440, 30});
    FURL->SetBounds({12, bottom - 32, 300, 15});
    FEMail->SetBounds({12, bottom - 17, 300, 15});
}

void TfrmWelcomeWizardStep::AddProductLinks() {
    TThirdPartyProducts& products = GetInstallerCore().GetParams().GetThirdPartyProducts();
    // With no outside products, neither the caption nor the panel is created, and
    // FThirdpartyCaption and FThirdpartyPanel stay empty.
    if (products.Count() == 0) return;
    FThirdpartyCaption = std::make_unique<TLabel>(
        *FBackground, TLabelParams{.Bounds = {ProductPanelLeft, ProductPanelTop - 20, ProductPanelWidth, 18},
                                   .Caption = products.Caption(), .Font = {.Bold = true}, .WordWrap = false});
    const int count = static_cast<int>(products.Count());
    FThirdpartyPanel = std::make_unique<TPanel>(
        *FBackground, TControlParams{.Bounds = {ProductPanelLeft, ProductPanelTop, ProductPanelWidth,
                                                count * ProductLinkHeight + 36}});
    FThirdpartyPanel->SetColor(RGB(255, 255, 255));
    for (int i = 0; i < count; ++i) {
        TProduct& product = products.Items(i);
        auto link = std::make_unique<THyperlinkLabel>(
            *FThirdpartyPanel,
            THyperlinkLabelParams{.Bounds = {14, i * 18 + ProductLinkHeight, ProductPanelWidth - 28, ProductLinkHeight},
                                  .Caption = product.Caption(), .Color = LinkColor, .WordWrap = false});
        link->OnClick = [&product] {
            // Each click makes its own prompt, which lives only while that product runs.
            TMessageDialogPrompt prompt;
            product.Run(prompt);
        };
        FProductLinks.push_back(std::move(link));
    }
}

void TfrmWelcomeWizardStep::InitializePage() {
    const TInterfaceProps& props = GetInstallerCore().GetParams().GetInterfaceProps();
    FURL->SetText(props.WebPage());
    // The prefix makes the shell hand the address to the mail handler. The label displays it with
    // the prefix.
    FEMail->SetText(L"mailto:" + props.EMail());
    FOwnerInformation->SetText(props.OwnerInformation());
}

void TfrmWelcomeWizardStep::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    for (TWizardButton button : {wbPrev, wbNext, wbExit}) Navigation().SetButtonVisible(button, false);
    // No button is default, so Enter presses nothing on this page.
    Navigation().SetDefaultButton(std::nullopt);
    Owner().SetFooterVisible(false);
}
