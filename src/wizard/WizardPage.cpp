#include "wizard/WizardPage.h"

#include "gui/Bevel.h"
#include "gui/Label.h"
#include "gui/Picture.h"
#include "resource.h"
#include "wizard/MainWindow.h"

namespace {

const int HeaderHeight = 57, LogoPanelWidth = 63;

}  // namespace

TfrmCustomWizardStep::TfrmCustomWizardStep(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TWizardStep(navigation), FOwner(owner) {
    FStepMain = std::make_unique<TPanel>(owner.PageContainer(), TControlParams{{0, 0, PageWidth, PageHeight}});
    FStepMain->SetVisible(false);
    FHeader = std::make_unique<TPanel>(*FStepMain, TControlParams{{0, 0, PageWidth, HeaderHeight}});
    FHeader->SetColor(RGB(255, 255, 255));
    FCaptionBold = std::make_unique<TLabel>(
        *FHeader, TLabelParams{{{24, 7, PageWidth - LogoPanelWidth - 24, 18}}, L"", {.Bold = true}, CLR_DEFAULT, false});
    FCaption = std::make_unique<TLabel>(
        *FHeader, TLabelParams{{{24, 26, 505, 31}}, L"", {}, CLR_DEFAULT, true, true});
    FLogo = std::make_unique<TPicture>(
        *FHeader, TPictureParams{{{PageWidth - LogoPanelWidth + (LogoPanelWidth - 48) / 2, (HeaderHeight - 47) / 2, 48, 47}},
                                 IDB_HEADER_LOGO});
    FBevel = std::make_unique<TBevel>(*FStepMain, TControlParams{{0, HeaderHeight + 4, PageWidth, 2}});
}

TfrmCustomWizardStep::~TfrmCustomWizardStep() = default;

void TfrmCustomWizardStep::SetHeader(const std::wstring& captionBold, const std::wstring& caption) {
    FCaptionBold->SetText(captionBold);
    FCaption->SetText(caption);
}

std::wstring TfrmCustomWizardStep::HeaderCaptionBold() const { return FCaptionBold->Text(); }
std::wstring TfrmCustomWizardStep::HeaderCaption() const { return FCaption->Text(); }

void TfrmCustomWizardStep::HideHeader() {
    FHeader->SetVisible(false);
    FBevel->SetVisible(false);
}
