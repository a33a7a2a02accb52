#include "wizard/InstallScript.h"

#include <windows.h>

#include "config/ConfigElements.h"
#include "gui/Application.h"
#include "gui/ToolButton.h"
#include "util/Processes.h"
#include "wizard/ActionSelectPage.h"
#include "wizard/ComponentsPages.h"
#include "wizard/LicensePage.h"
#include "wizard/WizardController.h"

bool TInstallScript::IsApplicable() const {
    const TOperationsTypeSet operations = FProps.Operations();
    switch (FProps.Action()) {
    case iatInstall: return !operations.Intersects(FInstalled);
    case iatUninstall: return (operations.Bits() & ~FInstalled.Bits()) == 0;
    default: return false;
    }
}

void TInstallScript::Run() {
    if (!IsApplicable()) return;
    while (FControler.CurrentPageId() != FProps.LastPage() && FControler.CurrentPageId() != wpResult) {
        const TWizardPages before = FControler.CurrentPageId();
        const bool stepped = TakeStep();
        ProcessMessages();
        if (Application().Terminated()) return;
        // The programs that hold the products' files end without a message to this window: the
        // page is checked again by the next step, a while later.
        if (FControler.CurrentPageId() == wpComponentsInUse)
            WaitForInUseCheck();
        // A page that refused to be left, or one with no step of the script: the user may act,
        // and the next message brings a new try.
        else if (!stepped || FControler.CurrentPageId() == before)
            WaitMessage();
    }
}

void TInstallScript::WaitForInUseCheck() {
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; waited < InUseCheckIntervalMs; waited = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, InUseCheckIntervalMs - waited, QS_ALLINPUT);
        ProcessMessages();
        if (Application().Terminated() || FControler.CurrentPageId() != wpComponentsInUse) return;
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
        dynamic_cast<TfrmComponentsCustom&>(*FControler.CurrentPage()).TickComponents(FProps.Operations());
        FControler.GoNext();
        return true;
    default:
        FControler.GoNext();
        return page != wpNone;
    }
}
