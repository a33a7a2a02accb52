// The options page: what the install operations need besides the products and folders (the
// database template, the database port, the SYS password, shortcuts and the firewall), in
// blocks that each show only when the install list calls for them. The operations ask the page
// for the values while they run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/InstallerInterfaces.h"
#include "wizard/WizardController.h"
#include "wizard/WizardPage.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioGroup;
class TSpinEdit;

// One panel of the page, shown only when the install list calls for it.
class TPropertyBlock {
public:
    explicit TPropertyBlock(TPanel& panel) : FPanel(panel) {}
    virtual ~TPropertyBlock() = default;
    TPropertyBlock(const TPropertyBlock&) = delete;
    TPropertyBlock& operator=(const TPropertyBlock&) = delete;

    // Whether the install list calls for the block.
    virtual bool Applies() = 0;
    // Shows or hides the block's panel by its visible flag, and fills it.
    virtual void UpdateView();
    // The visible flag follows Applies and the view follows it; answers whether the block needs
    // the page to be shown.
    virtual bool Evaluate();
    bool IsVisible() const { return FVisible; }

protected:
    TPanel& Panel() const { return FPanel; }

private:
    TPanel& FPanel;
    bool FVisible = false;
};

// A block whose values are checked against the machine: once automatically, the first time it
// applies, and then each time the user asks or leaves the page.
class TCheckedPropertyBlock : public TPropertyBlock {
public:
    using TPropertyBlock::TPropertyBlock;

    // Runs the automatic check once; the page is needed for the block while that check failed.
    // Its result is not shown.
    bool Evaluate() override;
    // Passed when the block is hidden or its check passes; the result is shown either way.
    bool Check();
    // The result of the latest Check, as the page shows it when it failed; empty when it passed.
    std::wstring FailureText() const { return FLastCheckPassed ? std::wstring() : ResultText(false); }

protected:
    // The text that tells the check's result.
    virtual std::wstring ResultText(bool passed) const = 0;
    virtual void ShowCheckResult(bool passed) = 0;
    virtual bool RunCheck() = 0;

private:
    enum TCheckState : std::uint8_t { csNotRun, csPassed, csFailed };
    TCheckState FCheckState = csNotRun;
    bool FLastCheckPassed = true;
};

// The template to create the standard-edition server's database from.
class TDBTemplateBlock final : public TPropertyBlock {
public:
    TDBTemplateBlock(TPanel& panel, TRadioGroup& templates);

    // The server is in the list and there is more than one template to choose from.
    bool Applies() override;
    // Lists the templates the first time the server needs one.
    void UpdateView() override;
    // The template chosen when the list is filled (0 for the first); the first unless set.
    void Preselect(int index) { FPreselected = index; }

private:
    TRadioGroup& FTemplates;
    int FPreselected = 0;
};

// Shortcuts and firewall exceptions of the workstation applications.
class TARMBlock final : public TPropertyBlock {
public:
    TARMBlock(TPanel& panel, TGroupBox& firewall);

    bool Applies() override;
    // The firewall choice shows only when it can take effect for every application in the list.
    void UpdateView() override;

private:
    TGroupBox& FFirewall;
};

// The listener port of the standard-edition server, offered when the usual one is taken.
class TDBPortBlock final : public TCheckedPropertyBlock {
public:
    TDBPortBlock(TPanel& panel, TSpinEdit& port, TLabel& checkState);

    bool Applies() override;

protected:
    // Passed when nothing on this machine answers on the chosen port.
    bool RunCheck() override;
    std::wstring ResultText(bool passed) const override;
    void ShowCheckResult(bool passed) override;

private:
    TSpinEdit& FPort;
    TLabel& FCheckState;
};

// The SYS password that this build tries before the typed one (the build setting
// ORACLE_FIRST_SYS_PASSWORD); empty: only the typed password is tried.
std::wstring BuiltInFirstSysPassword();

// The SYS password for loading schemes into a database that is already installed.
class TSysPasswordBlock final : public TCheckedPropertyBlock {
public:
    // firstTried, unless empty, is tried before the typed password.
    TSysPasswordBlock(TPanel& panel, TEdit& password, TLabel& checkState, std::wstring firstTried);

    // Schemes go into a database that is there already: the list holds schemes but no server.
    bool Applies() override;
    // The password to hand on: the one that logged on in the latest check while the block
    // applies, else the typed one.
    std::wstring Password() const;

protected:
    // Passed when SYS logs on to the local database with the first-tried or the typed password.
    bool RunCheck() override;
    std::wstring ResultText(bool passed) const override;
    void ShowCheckResult(bool passed) override;

private:
    TEdit& FPassword;
    TLabel& FCheckState;
    const std::wstring FFirstTried;
    std::optional<std::wstring> FLoggedOn;
};

class TfrmOptions : public TfrmCustomWizardStep, public IWizardOptions, public IOptionsStep {
public:
    // Registers the page with the controller as the one that answers the options calls;
    // firstSysPassword, unless empty, is the SYS password tried before the typed one.
    TfrmOptions(TWizardControler& controler, TfrmMainSetupWizard& owner,
                std::wstring firstSysPassword = BuiltInFirstSysPassword());
    ~TfrmOptions() override;

    // Installing, and some block needs the page; every block is evaluated, so that each panel
    // follows the current install list.
    bool IsPageNeeded() override;
    // Every checked block passes its check; the page stays at the first that fails.
    bool CanGoNext() override;
    // The failed checks' texts.
    std::wstring RefusalReason() const override;

    // Takes the answers of a run without a user over the page's defaults: shortcuts (for all
    // users only when the user may make them), the firewall, the template (1 for the first) and
    // the port.
    void Answer(const TOptionAnswers& answers);

    // IWizardOptions
    int GetShortcutsForAllUsers() override;
    bool GetDesktopShortcut() override;
    bool GetStartMenuShortcut() override;
    bool GetAddToFirewall() override;

    // IOptionsStep
    // Empty while no template has been offered.
    std::wstring GetDBTemplateFileName() override;
    int GetDBPort() override;
    // The SYS password that logged on in the latest check, else the typed one.
    std::wstring GetSysPassword() override;
    IWizardOptions& GetOptions() override { return *this; }

private:
    // A panel of the block area with its bold title; the block's own controls go on it.
    std::unique_ptr<TPanel> NewBlockPanel(int height, const std::wstring& title);
    void CreateTemplateControls();
    void CreatePortControls();
    void CreateSchemeControls();
    void CreateArmControls();
    void UpdateShortcutChoice();

    const bool FIsUserAdmin;
    std::unique_ptr<TPanel> FBlockArea;
    std::vector<std::unique_ptr<TLabel>> FTitles;

    std::unique_ptr<TPanel> FTemplatesPanel;
    std::unique_ptr<TRadioGroup> FDBTemplates;

    std::unique_ptr<TPanel> FPortPanel;
    std::unique_ptr<TLabel> FPortLabel;
    std::unique_ptr<TSpinEdit> FDBPort;
    std::unique_ptr<TButton> FCheckDBPort;
    std::unique_ptr<TLabel> FDBPortCheckState;

    std::unique_ptr<TPanel> FSchemePanel;
    std::unique_ptr<TLabel> FSysPasswordLabel;
    std::unique_ptr<TEdit> FSysPassword;
    std::unique_ptr<TButton> FCheckSysPassword;
    std::unique_ptr<TLabel> FSysPasswordCheckState;

    std::unique_ptr<TPanel> FArmPanel;
    std::unique_ptr<TGroupBox> FShortcuts;
    std::unique_ptr<TCheckBox> FDesktopShortcut, FStartMenuShortcut;
    std::unique_ptr<TRadioGroup> FShortcutsForAllUsers;
    std::unique_ptr<TGroupBox> FFirewall;
    std::unique_ptr<TCheckBox> FAddToFirewall;

    // In the order they are evaluated and checked.
    std::vector<std::unique_ptr<TPropertyBlock>> FBlocks;
    TSysPasswordBlock* FSysPasswordBlock = nullptr;
    TDBTemplateBlock* FTemplateBlock = nullptr;
};
