// A wizard page as the controller sees it: the questions it answers and the steps it takes on
// entering and leaving, with no window behind it; the page's window is reached through the
// view it hands out.
#pragma once

#include <optional>
#include <string>

#include "config/InstallerTypes.h"

enum TWizardButton { wbPrev = 0, wbNext = 1, wbExit = 2 };

// What pages may ask of the controller.
class INavigationControler {
public:
    virtual ~INavigationControler() = default;
    virtual void SetButtonVisible(TWizardButton button, bool visible) = 0;
    // Next stays disabled on the last registered page and Back on the first, whatever is asked.
    virtual void SetButtonEnabled(TWizardButton button, bool enabled) = 0;
    virtual void SetButtonCaption(TWizardButton button, const std::wstring& caption) = 0;
    // The button that Enter presses while the focus is on no other button; none: Enter presses
    // nothing then.
    virtual void SetDefaultButton(std::optional<TWizardButton> button) = 0;
    // Runs the button's operation, even while the button is hidden or disabled.
    virtual void ClickButton(TWizardButton button) = 0;
    // Whether the last page search went forward.
    virtual bool IsMovingForward() const = 0;
};

// A page's window, which the controller hands to the main window to show.
class IWizardStepView {
public:
    virtual ~IWizardStepView() = default;
    // Shown, the page fills the main window's page area.
    virtual void SetVisible(bool visible) = 0;
    // The header texts of the page properties.
    virtual void SetHeader(const std::wstring& captionBold, const std::wstring& caption) = 0;
};

class TWizardStep {
public:
    explicit TWizardStep(INavigationControler& navigation) : FNavigation(navigation) {}
    virtual ~TWizardStep() = default;
    TWizardStep(const TWizardStep&) = delete;
    TWizardStep& operator=(const TWizardStep&) = delete;

    virtual IWizardStepView& View() = 0;

    // Called each time the page becomes current: all footer buttons visible and enabled, Next the
    // default button, and the one-time set-up on the first entry. Pages that add to it call this
    // first.
    virtual void EnterPage();
    virtual bool CanClosePage() { return true; }
    virtual bool CanGoNext() { return true; }
    // Next was pressed; runs before CanGoNext is asked, so also when the page then stays.
    virtual void LeaveForward() {}
    // Back was pressed.
    virtual void LeaveBackward() {}
    // Exit was pressed on the result page, before the wizard closes.
    virtual void FinishWizard() {}
    virtual bool IsPageNeeded() = 0;
    // Why the page refused to be left the last time, for a run that has no user to show it to;
    // empty when the page cannot tell.
    virtual std::wstring RefusalReason() const { return {}; }

protected:
    // One-time set-up before the first entry.
    virtual void InitializePage() {}
    INavigationControler& Navigation() const { return FNavigation; }

private:
    INavigationControler& FNavigation;
    bool FInitialized = false;
};
