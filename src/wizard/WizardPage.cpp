/*
 * Builds the frame that every wizard page shares. Each page gets a panel in the main window's page
 * area, hidden until the page is shown. Inside it sit a white header strip, with a bold caption, a
 * caption and a logo, and a two-pixel line below the header. The view interface's calls change
 * only the panel's visibility and the two header texts. Subclasses may hide the header or just the
 * line.
 */
#include "wizard/WizardPage.h"

#include "gui/Bevel.h"
#include "gui/Label.h"
#include "gui/Picture.h"
#include "resource.h"
#include "wizard/MainWindow.h"

namespace {

// Logo centred in a 63-pixel panel on the header's right: x = 600 - 63 + (63 - 48) / 2 = 544, y =
// (57 - 47) / 2 = 5.
const int HeaderHeight = 57, LogoPanelWidth = 63, LogoWidth = 48, LogoHeight = 47;

}  // namespace

TfrmCustomWizardStep::TfrmCustomWizardStep(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TWizardStep(navigation), FOwner(owner) {
    // The page's controls are laid out on the page area's size; shown, the panel fills the area.
    FStepMain = std::make_unique<TPanel>(
        owner.PageContainer(), TControlParams{.Bounds = {0, 0, PageWidth, PageHeight}, .Align = alClient, .Visible = false});
    FHeader = std::make_unique<TPanel>(*FStepMain, TControlParams{.Bounds = {0, 0, PageWidth, HeaderHeight}});
    FHeader->SetColor(RGB(255, 255, 255));
    // Width 600 - 63 - 24 = 513, so the bold caption stops where the logo panel starts, at x =
    // 537.
    FCaptionBold = std::make_unique<TLabel>(
        *FHeader, TLabelParams{.Bounds = {24, 7, PageWidth - LogoPanelWidth - 24, 18}, .Font = {.Bold = true},
                               .WordWrap = false});
    FCaption = std::make_unique<TLabel>(
        *FHeader, TLabelParams{.Bounds = {24, 26, 505, 31}, .WordWrap = true, .CenterVertically = true});
    FLogo = std::make_unique<TPicture>(
        *FHeader, TPictureParams{.Bounds = {PageWidth - LogoPanelWidth + (LogoPanelWidth - LogoWidth) / 2,
                                            (HeaderHeight - LogoHeight) / 2, LogoWidth, LogoHeight},
                                 .PictureId = IDB_HEADER_LOGO});
    // Drawn at y = 61 and 2 pixels high, so it ends at 63, just above ContentTop (66).
    FBevel = std::make_unique<TBevel>(*FStepMain, TControlParams{.Bounds = {0, HeaderHeight + 4, PageWidth, 2}});
}

TfrmCustomWizardStep::~TfrmCustomWizardStep() = default;

void TfrmCustomWizardStep::SetVisible(bool visible) { FStepMain->SetVisible(visible); }

void TfrmCustomWizardStep::SetHeader(const std::wstring& captionBold, const std::wstring& caption) {
    FCaptionBold->SetText(captionBold);
    FCaption->SetText(caption);
}

// Hiding the header also hides the line, which would otherwise float at the top of the page.
void TfrmCustomWizardStep::HideHeader() {
    FHeader->SetVisible(false);
    HideBevel();
}

void TfrmCustomWizardStep::HideBevel() { FBevel->SetVisible(false); }
