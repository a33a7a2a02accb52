// A wizard page as the controller sees it: the questions it answers and the steps it takes on
// entering and leaving, with no window behind it. The page base adds the windows.
#pragma once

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
    // Runs the button's operation, even while the button is hidden or disabled.
    virtual void ClickButton(TWizardButton button) = 0;
    // Whether the last page search went forward.
    virtual bool IsMovingForward() const = 0;
};

class TWizardStep {
public:
    explicit TWizardStep(INavigationControler& navigation) : FNavigation(navigation) {}
    virtual ~TWizardStep() = default;
    TWizardStep(const TWizardStep&) = delete;
    TWizardStep& operator=(const TWizardStep&) = delete;

    // Called each time the page becomes current: all footer buttons visible and enabled, and the
    // one-time set-up on the first entry. Pages that add to it call this first.
    virtual void EnterPage();
    virtual bool CanClosePage() { return true; }
    virtual bool CanGoNext() { return true; }
    virtual void LeaveForward() = 0;
    virtual void LeaveBackward() = 0;
    virtual bool IsPageNeeded() = 0;

    // The header texts of the page properties; pages without a header ignore them.
    virtual void SetHeader(const std::wstring& captionBold, const std::wstring& caption) {}

protected:
    // One-time set-up before the first entry.
    virtual void InitializePage() {}
    INavigationControler& Navigation() const { return FNavigation; }

private:
    INavigationControler& FNavigation;
    bool FInitialized = false;
};
