/*
 * Builds the licence page, loads the configured licence file into its text box and ties the Next
 * button to the accept or decline choice. The choice starts on decline, and each change of it,
 * entering the page and Accept all call UpdateNext, so Next follows Accepted; CanGoNext reads the
 * same state for the controller.
 */
#include "wizard/LicensePage.h"

#include "config/ConfigElements.h"
#include "core/InstallerCore.h"
#include "gui/Label.h"
#include "gui/RadioGroup.h"
#include "gui/RichEdit.h"
#include "util/MessageDialogs.h"
#include "util/FileSystem.h"

namespace {

// The item indexes follow the order of the radio group's items in the constructor, and
// FooterHeight is the height of the panel that holds the choice.
const int AcceptItem = 0, DeclineItem = 1, FooterHeight = 64;

// The licence file of the configuration; a relative name is taken from the program's folder.
std::wstring LicenceFilePath() { return GetInstallerCore().GetParams().GetInterfaceProps().LicenceFilePath(GetSetupDir()); }

}  // namespace

TfrmLicenseAgreement::TfrmLicenseAgreement(INavigationControler& navigation, TfrmMainSetupWizard& owner)
    : TfrmCustomWizardStep(navigation, owner) {
    // The text box starts 44 pixels below the content top, under the two-line title, and ends 4
    // pixels above the footer.
    const int textTop = ContentTop + 44;
    FTitle = std::make_unique<TLabel>(
        StepPanel(), TLabelParams{.Bounds = {24, ContentTop + 4, PageWidth - 48, 36},
                                  .Caption = L"Будь-ласка, ознайомтесь з Ліцензійною угодою. Перед тим як продовжити, "
                                             L"Ви повинні прийняти умови цієї угоди."});
    FLicenseText = std::make_unique<TRichEdit>(
        StepPanel(), TControlParams{.Bounds = {24, textTop, PageWidth - 48, PageHeight - textTop - FooterHeight - 4}});
    FFooter = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, PageHeight - FooterHeight, PageWidth, FooterHeight}});
    FAcceptState = std::make_unique<TRadioGroup>(
        *FFooter, TRadioGroupParams{.Bounds = {24, 2, PageWidth - 48, FooterHeight - 6},
                                    .Items = {L"Я ознайомився та згоден з умовами лiцензiйної угоди",
                                              L"Я не згоден з умовами лiцензiйної угоди"},
                                    .ItemIndex = DeclineItem});
    FAcceptState->OnClick = [this] { UpdateNext(); };
}

TfrmLicenseAgreement::~TfrmLicenseAgreement() = default;

bool TfrmLicenseAgreement::IsPageNeeded() {
    // Only an installation shows the licence, and a configured path whose file is missing drops
    // the page.
    if (GetInstallerCore().GetActionType() != iatInstall) return false;
    const std::wstring path = LicenceFilePath();
    return !path.empty() && FileExists(path);
}

void TfrmLicenseAgreement::InitializePage() {
    const std::wstring path = LicenceFilePath();
    // A file that exists but cannot be read still leaves the page in place, with a warning, and
    // Next stays off until the licence is accepted.
    if (!FLicenseText->LoadFromFile(path))
        MessageDlg(L"Не вдалося прочитати файл ліцензійної угоди \"" + path + L"\".", mtWarning, mbOKOnly);
}

void TfrmLicenseAgreement::EnterPage() {
    TfrmCustomWizardStep::EnterPage();
    UpdateNext();
}

void TfrmLicenseAgreement::Accept() {
    // Next is updated directly here rather than through the radio group's click handler.
    FAcceptState->SetItemIndex(AcceptItem);
    UpdateNext();
}

bool TfrmLicenseAgreement::Accepted() const { return FAcceptState->ItemIndex() == AcceptItem; }

void TfrmLicenseAgreement::UpdateNext() { Navigation().SetButtonEnabled(wbNext, Accepted()); }
