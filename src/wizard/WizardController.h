// The wizard's main loop: which page comes next, the footer buttons, closing the window,
// page captions and help, and the installer's IUI (progress, wait panel, install options).
// It knows the main window, its buttons and the pages only through the interfaces below, and
// the configuration only through what it is given when built, so its state machine runs
// without windows and without the installer core.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/InstallerInterfaces.h"
#include "wizard/WizardStep.h"

// A footer button as the controller sees it.
class IWizardButton {
public:
    virtual ~IWizardButton() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    // Whether Enter presses this button while the focus is on no other button.
    virtual void SetDefault(bool isDefault) = 0;
    // The operation a click runs.
    virtual void SetOnClick(std::function<void()> handler) = 0;
    // Runs the click's operation whatever the button's state.
    virtual void Click() = 0;
};

// The main window's wait panel, shown over the pages during long checks.
class IWaitPanel {
public:
    virtual ~IWaitPanel() = default;
    virtual void SetWaitMode(bool show) = 0;
    virtual void SetWaitText(const std::wstring& text) = 0;
    virtual void SetWaitPosition(int value) = 0;
    virtual void SetWaitTotal(int value) = 0;
};

// The main window as the controller sees it.
class IWizardView : public IWaitPanel {
public:
    // Hides the page shown before and shows this one in the page area.
    virtual void ShowStep(IWizardStepView& step) = 0;
    // The keyboard focus stays on a control the user can reach; else it goes to the page's first.
    virtual void FocusPage() = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual void SetHelpContext(int context) = 0;
    // Asks the user whether to stop the installation; true when the answer is yes.
    virtual bool ConfirmClose() = 0;
    // Asks the window to close; the window asks the controller's CloseQuery.
    virtual void Close() = 0;
};

// What a progress page offers to install operations.
class IProgressStep {
public:
    virtual ~IProgressStep() = default;
    virtual int GetPercent() = 0;
    virtual void SetProgress(int percent, const std::wstring& text) = 0;
};

// What the options page offers to install operations.
class IOptionsStep {
public:
    virtual ~IOptionsStep() = default;
    virtual std::wstring GetDBTemplateFileName() = 0;
    virtual int GetDBPort() = 0;
    virtual std::wstring GetSysPassword() = 0;
    virtual IWizardOptions& GetOptions() = 0;
};

// The header texts and the help context that the configuration gives a page.
struct TWizardPageHeader {
    std::wstring CaptionBold{};
    std::wstring Caption{};
    int HelpContext = 0;
};

// What the controller takes from the configuration when it is built.
struct TWizardSettings {
    // The window title; a page's bold caption follows it after ": ".
    std::wstring InstallerTitle{};
    // Indexed by page identifier.
    std::array<TWizardPageHeader, wpResult + 1> Pages{};
    // The DefaultInstallPath of the component of an operation type.
    std::function<std::wstring(TOperationType type)> DefaultInstallPath{};
};

class TWizardControler;

// Creates the page of an identifier, or none when that page is not part of the program. A page
// that answers progress or options calls registers that with the controller.
using TWizardStepFactory = std::function<std::unique_ptr<TWizardStep>(TWizardPages page, TWizardControler& controler)>;

class TWizardControler : public INavigationControler, public IUI {
public:
    TWizardControler(IWizardView& view, const std::array<IWizardButton*, 3>& buttons, TWizardSettings settings,
                     const TWizardStepFactory& createStep);
    ~TWizardControler() override;

    // A progress page: while it is current, it answers the install operations' progress calls.
    void RegisterProgressStep(const TWizardStep& step, IProgressStep& progress);
    // The options page: it answers the install operations' questions about the chosen options.
    void RegisterOptionsStep(IOptionsStep& options);

    // Shows the first page.
    void Start();
    void GoNext();
    void GoBack();
    // On the result page its finishing step runs first; then the main window is asked to close.
    void ExitWizard();
    // Whether the main window may close now; asks the user unless on the last page.
    bool CloseQuery();

    TWizardPages CurrentPageId() const { return FCurrentId; }
    TWizardStep* CurrentPage() const { return FCurrentPage; }

    // INavigationControler
    void SetButtonVisible(TWizardButton button, bool visible) override;
    void SetButtonEnabled(TWizardButton button, bool enabled) override;
    void SetButtonCaption(TWizardButton button, const std::wstring& caption) override;
    void SetDefaultButton(std::optional<TWizardButton> button) override;
    void ClickButton(TWizardButton button) override;
    bool IsMovingForward() const override { return FMovingForward; }

    // IUI
    int GetPercent() override;
    void SetProgress(int percent, const std::wstring& text) override;
    void SetProgressText(const std::wstring& text) override;
    void AddNote(const std::wstring& text) override {}
    std::wstring GetDBTemplateFileName() override;
    int GetDBPort() override;
    std::wstring GetSysPassword() override;
    std::wstring GetDefaultInstallPath(TOperationType type) override;
    IWizardOptions& GetOptions() override;
    void SetWaitMode(bool active) override;
    void SetWaitText(const std::wstring& text) override;
    void SetWaitPosition(int value) override;
    void SetWaitTotal(int value) override;

private:
    struct TEntry {
        TWizardPages Id;
        std::unique_ptr<TWizardStep> Page;
    };

    TWizardStep* FindPage(TWizardPages page) const;
    void ShowPage(TWizardPages page);
    void ApplyPageProperties();
    IProgressStep& ProgressStep() const;
    IOptionsStep& OptionsStep() const;

    IWizardView& FView;
    std::array<IWizardButton*, 3> FButtons;
    const TWizardSettings FSettings;
    TWizardPages FCurrentId = wpNone;
    TWizardStep* FCurrentPage = nullptr;
    std::vector<TEntry> FSteps;
    std::map<const TWizardStep*, IProgressStep*> FProgressSteps;
    IOptionsStep* FOptionsStep = nullptr;
    bool FMovingForward = false;
};

// The order in which pages are registered: the first is the welcome page, the last the result page.
extern const std::array<TWizardPages, 13> WizardRegistrationOrder;
