/*
 * Runs the wizard's page sequence and serves the installer core's IUI calls. The constructor asks
 * the factory for each page in the registration order, keeps those it gets, and wires the three
 * footer buttons to GoBack, GoNext and ExitWizard. ShowPage moves through page identifiers in the
 * direction of travel, skipping pages that are absent or not needed. It then applies the
 * configured header, enters the page and focuses it. Progress and options calls go to whichever
 * pages registered for them: the progress page must be the current one, and a missing registration
 * raises EInvalidCast.
 */
#include "wizard/WizardController.h"

#include "util/Exceptions.h"

// FSteps keeps this order, so the front entry is the first page the factory made and the back
// entry the last. CloseQuery and SetButtonEnabled rely on this.
const std::array<TWizardPages, 13> WizardRegistrationOrder{
    wpWelcome,           wpActionSelect,  wpComponents,      wpComponentsRepair, wpComponentsUninstall,
    wpLicense,           wpDirectorySelect, wpOptions,       wpComponentsInUse,  wpProgressInstall,
    wpProgressRepair,    wpProgressUninstall, wpResult};

TWizardControler::TWizardControler(IWizardView& view, const std::array<IWizardButton*, 3>& buttons,
                                   TWizardSettings settings, const TWizardStepFactory& createStep)
    : FView(view), FButtons(buttons), FSettings(std::move(settings)) {
    for (TWizardPages id : WizardRegistrationOrder)
        if (auto page = createStep(id, *this)) FSteps.push_back({id, std::move(page)});
    Assert(!FSteps.empty());
    FButtons[wbPrev]->SetOnClick([this] { GoBack(); });
    FButtons[wbNext]->SetOnClick([this] { GoNext(); });
    FButtons[wbExit]->SetOnClick([this] { ExitWizard(); });
}

TWizardControler::~TWizardControler() = default;

void TWizardControler::RegisterProgressStep(const TWizardStep& step, IProgressStep& progress) {
    FProgressSteps[&step] = &progress;
}

void TWizardControler::RegisterOptionsStep(IOptionsStep& options) { FOptionsStep = &options; }

void TWizardControler::Start() { ShowPage(wpWelcome); }

TWizardStep* TWizardControler::FindPage(TWizardPages page) const {
    for (const TEntry& entry : FSteps)
        if (entry.Id == page) return entry.Page.get();
    return nullptr;
}

void TWizardControler::ShowPage(TWizardPages page) {
    // FCurrentId starts as wpNone, so Start always counts as moving forward.
    FMovingForward = page > FCurrentId;
    // Pass over pages that are not registered or not needed, in the direction of travel. The
    // search ends at the ends of the page range, so a wizard whose later pages are not part of
    // the program stays where it is.
    for (int id = page; id > wpNone && id <= wpResult; id += FMovingForward ? 1 : -1) {
        TWizardStep* step = FindPage(static_cast<TWizardPages>(id));
        if (!step || !step->IsPageNeeded()) continue;
        FCurrentId = static_cast<TWizardPages>(id);
        FCurrentPage = step;
        // The header is applied before EnterPage, so a page's own EnterPage can still change the
        // header or the footer.
        FView.ShowStep(step->View());
        ApplyPageProperties();
        step->EnterPage();
        FView.FocusPage();
        return;
    }
}

void TWizardControler::ApplyPageProperties() {
    // The configured header is looked up by the current identifier, which always lies within the
    // table's wpResult + 1 entries.
    const TWizardPageHeader& header = FSettings.Pages.at(FCurrentId);
    FCurrentPage->View().SetHeader(header.CaptionBold, header.Caption);
    FView.SetHelpContext(header.HelpContext);
    std::wstring title = FSettings.InstallerTitle;
    // For example, a title "Setup" and a bold caption "License" give "Setup: License". An empty
    // bold caption leaves the plain title.
    if (!header.CaptionBold.empty()) title += L": " + header.CaptionBold;
    FView.SetTitle(title);
}

void TWizardControler::GoNext() {
    if (!FCurrentPage) return;
    // LeaveForward runs even when CanGoNext then refuses, so the page can check or store its input
    // there.
    FCurrentPage->LeaveForward();
    if (FCurrentPage->CanGoNext()) ShowPage(static_cast<TWizardPages>(FCurrentId + 1));
}

void TWizardControler::GoBack() {
    if (!FCurrentPage) return;
    FCurrentPage->LeaveBackward();
    // Going back has no veto; only the page's LeaveBackward runs first.
    ShowPage(static_cast<TWizardPages>(FCurrentId - 1));
}

void TWizardControler::ExitWizard() {
    // The result page's finishing step runs only when Exit is pressed there. Closing the window
    // any other way skips it.
    if (FCurrentPage && FCurrentId == wpResult) FCurrentPage->FinishWizard();
    FView.Close();
}

bool TWizardControler::CloseQuery() {
    if (FCurrentPage && !FCurrentPage->CanClosePage()) return false;
    // The last registered page closes without asking the user.
    if (FCurrentPage == FSteps.back().Page.get()) return true;
    return FView.ConfirmClose();
}

void TWizardControler::SetButtonVisible(TWizardButton button, bool visible) { FButtons[button]->SetVisible(visible); }

void TWizardControler::SetButtonEnabled(TWizardButton button, bool enabled) {
    // Next can never be enabled on the last page, and Prev never on the first, whatever the page
    // asks for.
    if (button == wbNext && FCurrentPage == FSteps.back().Page.get()) enabled = false;
    if (button == wbPrev && FCurrentPage == FSteps.front().Page.get()) enabled = false;
    FButtons[button]->SetEnabled(enabled);
}

void TWizardControler::SetButtonCaption(TWizardButton button, const std::wstring& caption) {
    FButtons[button]->SetCaption(caption);
}

void TWizardControler::SetDefaultButton(std::optional<TWizardButton> button) {
    // An empty optional equals no button, so every button loses its default state.
    for (TWizardButton each : {wbPrev, wbNext, wbExit}) FButtons[each]->SetDefault(each == button);
}

void TWizardControler::ClickButton(TWizardButton button) { FButtons[button]->Click(); }

IProgressStep& TWizardControler::ProgressStep() const {
    const auto progress = FProgressSteps.find(FCurrentPage);
    // Progress calls are valid only while a registered progress page is current. On any other page
    // they raise.
    if (progress == FProgressSteps.end())
        throw EInvalidCast(L"Invalid class typecast: the current page is not a progress page");
    return *progress->second;
}

IOptionsStep& TWizardControler::OptionsStep() const {
    if (!FOptionsStep) throw EInvalidCast(L"Invalid class typecast: the wizard has no options page");
    return *FOptionsStep;
}

int TWizardControler::GetPercent() { return ProgressStep().GetPercent(); }
void TWizardControler::SetProgress(int percent, const std::wstring& text) { ProgressStep().SetProgress(percent, text); }
// Passes -1 as the percent, so only the text is given.
void TWizardControler::SetProgressText(const std::wstring& text) { SetProgress(-1, text); }
std::wstring TWizardControler::GetDBTemplateFileName() { return OptionsStep().GetDBTemplateFileName(); }
int TWizardControler::GetDBPort() { return OptionsStep().GetDBPort(); }
std::wstring TWizardControler::GetSysPassword() { return OptionsStep().GetSysPassword(); }
IWizardOptions& TWizardControler::GetOptions() { return OptionsStep().GetOptions(); }
std::wstring TWizardControler::GetDefaultInstallPath(TOperationType type) { return FSettings.DefaultInstallPath(type); }

void TWizardControler::SetWaitMode(bool active) {
    FView.SetWaitMode(active);
    // Prev and Next are disabled while the wait panel is up. When it goes away, the focus returns
    // to the page.
    SetButtonEnabled(wbPrev, !active);
    SetButtonEnabled(wbNext, !active);
    if (!active) FView.FocusPage();
}

void TWizardControler::SetWaitText(const std::wstring& text) { FView.SetWaitText(text); }
void TWizardControler::SetWaitPosition(int value) { FView.SetWaitPosition(value); }
void TWizardControler::SetWaitTotal(int value) { FView.SetWaitTotal(value); }
