#include "wizard/InstallScript.h"

#include <windows.h>

#include "config/ConfigElements.h"
#include "core/CommandLine.h"
#include "gui/Application.h"
#include "gui/StringGrid.h"
#include "gui/ToolButton.h"
#include "util/Processes.h"
#include "wizard/ActionSelectPage.h"
#include "wizard/ComponentsPages.h"
#include "wizard/DirectorySelectPage.h"
#include "wizard/LicensePage.h"
#include "wizard/OptionsPage.h"
#include "wizard/WizardController.h"

bool TInstallScript::IsApplicable() const {
    const TOperationsTypeSet operations = FProps.Operations();
    const bool allInstalled = (operations.Bits() & ~FInstalled.Bits()) == 0;
    switch (FProps.Action()) {
    case iatInstall: return !operations.Intersects(FInstalled);
    case iatUninstall: return allInstalled;
    case iatRepair: return FLine && allInstalled;
    default: return false;
    }
}

bool TInstallScript::IsSilent() const { return FLine && FLine->Silent; }

void TInstallScript::Run() {
    if (!IsApplicable()) return;
    // The options page may be passed over; its values count all the same.
    if (FLine && !FLine->Options.Empty()) dynamic_cast<TfrmOptions&>(FControler.GetOptions()).Answer(FLine->Options);
    while (FControler.CurrentPageId() != FProps.LastPage() && FControler.CurrentPageId() != wpResult) {
        const TWizardPages before = FControler.CurrentPageId();
        FPendingReason.clear();
        const bool stepped = TakeStep();
        ProcessMessages();
        if (Application().Terminated()) return;
        const bool stayed = !stepped || FControler.CurrentPageId() == before;
        // Nobody can change what keeps the wizard on a page: the run ends there.
        if (IsSilent() && (stayed || FControler.CurrentPageId() == wpComponentsInUse)) {
            Refuse(FPendingReason.empty() && FControler.CurrentPage() ? FControler.CurrentPage()->RefusalReason()
                                                                        : FPendingReason);
            return;
        }
        // The programs that hold the products' files end without a message to this window: the
        // page is checked again by the next step, a while later.
        if (FControler.CurrentPageId() == wpComponentsInUse)
            WaitForInUseCheck();
        // A page that refused to be left, or one with no step of the script: the user may act,
        // and the next message brings a new try.
        else if (stayed)
            WaitMessage();
    }
    FFinished = true;
}

void TInstallScript::Refuse(const std::wstring& reason) {
    FRefusal = L"Роботу без користувача зупинено на сторінці " + WizardPageNames().at(FControler.CurrentPageId()) +
               L": " + (reason.empty() ? L"сторінка не дозволяє продовжити." : reason);
}

void TInstallScript::WaitForInUseCheck() {
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; waited < InUseCheckIntervalMs; waited = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, InUseCheckIntervalMs - waited, QS_ALLINPUT);
        ProcessMessages();
        if (Application().Terminated() || FControler.CurrentPageId() != wpComponentsInUse) return;
    }
}

bool TInstallScript::StepOnComponents() {
    auto& page = dynamic_cast<TfrmComponentsCustom&>(*FControler.CurrentPage());
    page.TickComponents(FProps.Operations());
    if (FLine) {
        // A selection the machine does not allow in full is not installed in part.
        FPendingReason = page.UntickedReasons(FProps.Operations());
        if (!FPendingReason.empty()) return false;
    }
    FControler.GoNext();
    return true;
}

void TInstallScript::EnterFolders() {
    if (!FLine || FLine->Folders.empty()) return;
    auto& page = dynamic_cast<TfrmDirectorySelect&>(*FControler.CurrentPage());
    for (int row = 0; row < page.Grid().RowCount(); ++row) {
        const auto folder = FLine->Folders.find(page.RowKind(row));
        if (folder != FLine->Folders.end()) page.ApplyFolder(row, folder->second);
    }
}

bool TInstallScript::TakeStep() {
    switch (const TWizardPages page = FControler.CurrentPageId()) {
    case wpActionSelect: {
        const TInstallActionType action = FProps.Action();
        if (action != iatInstall && action != iatRepair && action != iatUninstall) return false;
        dynamic_cast<TfrmActionSelect&>(*FControler.CurrentPage()).ActionButton(action).Click();
        return true;
    }
    case wpLicense:
        dynamic_cast<TfrmLicenseAgreement&>(*FControler.CurrentPage()).Accept();
        FControler.GoNext();
        return true;
    case wpComponents:
    case wpComponentsRepair:
    case wpComponentsUninstall:
        return StepOnComponents();
    case wpDirectorySelect:
        EnterFolders();
        FControler.GoNext();
        return true;
    default:
        FControler.GoNext();
        return page != wpNone;
    }
}
