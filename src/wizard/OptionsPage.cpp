/*
 * Builds the options page from four blocks of settings, each a panel that shows only when the
 * chosen operations need it: the database template, the workstation applications' shortcuts and
 * firewall, the database port and the database administrator's password. IsPageNeeded evaluates
 * every block and keeps the page when a plain block shows or a checked block shows with a failed
 * check. CanGoNext runs the checks of the checked blocks again and stops at the first failure.
 * Answer lets the unattended script set the controls beforehand, and the getters read them
 * afterwards.
 */
#include "wizard/OptionsPage.h"

#include "config/ComponentProperties.h"
#include "config/DatabaseTemplates.h"
#include "core/InstallerCore.h"
#include "engines/Firewall.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Edit.h"
#include "gui/GroupBox.h"
#include "gui/Label.h"
#include "gui/RadioGroup.h"
#include "gui/SpinEdit.h"
#include "oracle/OracleProbes.h"
#include "util/Exceptions.h"
#include "util/Network.h"
#include "util/SystemFacts.h"

namespace {

// Geometry in pixels at 96 DPI.
const int TemplateItemHeight = 18, TemplateGroupMargins = 20, TitleHeight = 16, BlockIndent = 40, ButtonWidth = 92;
// StateTop is the top of the check result label in the port and scheme panels; the others are the
// fixed panel heights.
const int StateTop = 56, PortPanelHeight = 76, SchemePanelHeight = 76, ArmPanelHeight = 148;

// DefaultDBPort is the port tried first and the spin edit's start value; MaxPort is the largest
// TCP port number.
const int DefaultDBPort = 1521, MaxPort = 65535;
// Index of the current-user item in the shortcut radio group; the all-users item is 1.
const int CurrentUserShortcuts = 0;

const COLORREF PassedColor = RGB(0, 128, 0), FailedColor = RGB(255, 0, 0);

// The standard-edition server is among the operations: it is created from a template and its
// listener takes the port of the page.
bool InstallsStandardServer() {
    IInstallerCore& core = GetInstallerCore();
    // True only when the database operation is listed and IsServerXE reports false.
    return core.GetInstallList().ContainsAnyOf({otDatabase}) && !core.GetInstallManager().IsServerXE();
}

TDBTemplates& Templates() { return GetInstallerCore().GetParams().GetDBTemplates(); }

// Whether the workstation applications may be added to the firewall's exceptions: each of them
// asks for it, the firewall service runs and the firewall is on. A firewall that cannot be asked
// offers no choice rather than keeping the user from the page.
bool CanRegisterInFirewall() {
    IInstallerCore& core = GetInstallerCore();
    // Every workstation-application operation from otFirstARM to otARM7 that is in the list must
    // ask for registration; the first that does not makes the answer false before the firewall is
    // asked.
    for (int type = otFirstARM; type <= otARM7; ++type) {
        const auto kind = static_cast<TOperationType>(type);
        if (!core.GetInstallList().FindOperation(kind)) continue;
        const TArmProps* application = core.GetParams().GetArmProps(kind);
        Assert(application != nullptr);
        if (!application->IsNeedFirewallRegistration()) return false;
    }
    try {
        return TWinFwHelper::IsFirewallServiceRunning() && TWinFwHelper().IsFirewallEnabled();
    } catch (const EOSError&) {
        return false;
    }
}

void ShowResult(TLabel& label, bool passed, const std::wstring& text) {
    label.SetText(text);
    label.SetColor(passed ? PassedColor : FailedColor);
    label.SetVisible(true);
}

}  // namespace

// ---- Blocks

void TPropertyBlock::UpdateView() { FPanel.SetVisible(FVisible); }

bool TPropertyBlock::Evaluate() {
    // Visibility is worked out again from the current operations on every evaluation, and the
    // panel follows it.
    FVisible = Applies();
    UpdateView();
    return FVisible;
}

bool TCheckedPropertyBlock::Evaluate() {
    TPropertyBlock::Evaluate();
    // The check runs only while the state is csNotRun, and later evaluations reuse its result; a
    // visible block whose check failed is what keeps the page needed.
    if (IsVisible() && FCheckState == csNotRun) FCheckState = RunCheck() ? csPassed : csFailed;
    return IsVisible() && FCheckState == csFailed;
}

bool TCheckedPropertyBlock::Check() {
    // A hidden block passes without running its check; a visible one runs it every time, so each
    // press of its button checks again, and the result is stored and shown.
    const bool passed = !IsVisible() || RunCheck();
    FLastCheckPassed = passed;
    ShowCheckResult(passed);
    return passed;
}

TDBTemplateBlock::TDBTemplateBlock(TPanel& panel, TRadioGroup& templates)
    : TPropertyBlock(panel), FTemplates(templates) {}

// With a single template nothing is asked, yet UpdateView still lists it so that it ends up
// selected.
bool TDBTemplateBlock::Applies() { return InstallsStandardServer() && Templates().Count() > 1; }

// The templates are the configuration's, the same for the whole run: listed once, the user's
// choice stays when the page is passed again. The list is filled whether or not it shows, so that
// a single template is the one handed on.
void TDBTemplateBlock::UpdateView() {
    // Filled only once, so later calls leave the user's choice alone; nothing is listed while no
    // standard server is installed.
    if (FTemplates.ItemCount() == 0 && InstallsStandardServer()) {
        const TDBTemplates& templates = Templates();
        std::vector<std::wstring> captions;
        for (size_t i = 0; i < templates.Count(); ++i) captions.push_back(templates.Items(i).Caption());
        FTemplates.SetItems(captions);
        // A preselection past the end falls back to the first template: with three templates,
        // Preselect(5) selects index 0.
        FTemplates.SetItemIndex(FPreselected < static_cast<int>(captions.size()) ? FPreselected : 0);
        TBounds group = FTemplates.Bounds();
        // Three templates give a group of 3 * 18 + 20 = 74 pixels and a panel of 74 + 36 = 110.
        group.Height = static_cast<int>(captions.size()) * TemplateItemHeight + TemplateGroupMargins;
        FTemplates.SetBounds(group);
        TBounds panel = Panel().Bounds();
        panel.Height = group.Height + 2 * TemplateItemHeight;
        Panel().SetBounds(panel);
    }
    TPropertyBlock::UpdateView();
}

TARMBlock::TARMBlock(TPanel& panel, TGroupBox& firewall) : TPropertyBlock(panel), FFirewall(firewall) {}

bool TARMBlock::Applies() { return GetInstallerCore().GetInstallList().ContainsAnyOf(ArmTypeRange); }

void TARMBlock::UpdateView() {
    TPropertyBlock::UpdateView();
    // Whether the firewall choice shows is decided only while the block itself shows.
    if (IsVisible()) FFirewall.SetVisible(CanRegisterInFirewall());
}

TDBPortBlock::TDBPortBlock(TPanel& panel, TSpinEdit& port, TLabel& checkState)
    : TCheckedPropertyBlock(panel), FPort(port), FCheckState(checkState) {}

// The administrator sees the port only when the usual one is already taken on this machine, and
// picks another.
bool TDBPortBlock::Applies() {
    // Asking for the range 1521 to 1521 gives back 1521 only when that port is free; any other
    // result means it is taken, and the port is asked.
    return InstallsStandardServer() && FindFreeTcpPort(DefaultDBPort, DefaultDBPort) != DefaultDBPort;
}

bool TDBPortBlock::RunCheck() {
    const int port = FPort.Value();
    // The same single-port range tests the port the user entered.
    return FindFreeTcpPort(port, port) == port;
}

std::wstring TDBPortBlock::ResultText(bool passed) const {
    const std::wstring port = std::to_wstring(FPort.Value());
    return passed ? L"Порт " + port + L" вільний та готовий до роботи."
                  : L"Порт " + port + L" зайнятий іншою поограмою або заблокований фаєрволом.";
}

void TDBPortBlock::ShowCheckResult(bool passed) { ShowResult(FCheckState, passed, ResultText(passed)); }

// The password tried before the typed one; its value comes from a macro defined for the build.
std::wstring BuiltInFirstSysPassword() { return NORVIK_FIRST_SYS_PASSWORD; }

TSysPasswordBlock::TSysPasswordBlock(TPanel& panel, TEdit& password, TLabel& checkState, std::wstring firstTried)
    : TCheckedPropertyBlock(panel), FPassword(password), FCheckState(checkState), FFirstTried(std::move(firstTried)) {}

bool TSysPasswordBlock::Applies() {
    const IInstallList& list = GetInstallerCore().GetInstallList();
    // The password is asked when schemes are among the operations and no database is created along
    // with them.
    return !list.ContainsAnyOf({otDatabase}) && list.ContainsAnyOf(SchemeTypeRange);
}

// The schemes are dropped and loaded with this password: it must be one that logs on, also when
// only the first-tried password did.
std::wstring TSysPasswordBlock::Password() const {
    // After a successful check, the password that logged on is handed on, even when it was the
    // first-tried one rather than the edit's text.
    return IsVisible() && FLoggedOn ? *FLoggedOn : FPassword.Text();
}

bool TSysPasswordBlock::RunCheck() {
    // The last success is forgotten before the new tries.
    FLoggedOn.reset();
    std::vector<std::wstring> passwords;
    // The first-tried password goes before the typed one, and an empty one is skipped; the first
    // that connects as SYSDBA for sys wins.
    if (!FFirstTried.empty()) passwords.push_back(FFirstTried);
    passwords.push_back(FPassword.Text());
    for (const std::wstring& password : passwords)
        if (CanConnectAsSysdba(L"sys", password, L"")) {
            FLoggedOn = password;
            return true;
        }
    return false;
}

std::wstring TSysPasswordBlock::ResultText(bool passed) const {
    return passed ? L"Введений пароль головного користувача вірний" : L"Неможливо підключитись під адміністратором БД";
}

void TSysPasswordBlock::ShowCheckResult(bool passed) { ShowResult(FCheckState, passed, ResultText(passed)); }

// ---- The page

TfrmOptions::TfrmOptions(TWizardControler& controler, TfrmMainSetupWizard& owner, std::wstring firstSysPassword)
    : TfrmCustomWizardStep(controler, owner), FIsUserAdmin(SystemFacts().IsUserAdmin()) {
    HideBevel();
    FBlockArea = std::make_unique<TPanel>(
        StepPanel(), TControlParams{.Bounds = {0, ContentTop, PageWidth, PageHeight - ContentTop}});
    // Stacked from the top in this order; a hidden panel gives up its place.
    CreateTemplateControls();
    CreatePortControls();
    CreateSchemeControls();
    CreateArmControls();

    auto templates = std::make_unique<TDBTemplateBlock>(*FTemplatesPanel, *FDBTemplates);
    auto arm = std::make_unique<TARMBlock>(*FArmPanel, *FFirewall);
    auto port = std::make_unique<TDBPortBlock>(*FPortPanel, *FDBPort, *FDBPortCheckState);
    auto password = std::make_unique<TSysPasswordBlock>(*FSchemePanel, *FSysPassword, *FSysPasswordCheckState,
                                                        std::move(firstSysPassword));
    // Raw pointers kept for the getters and Answer; FBlocks owns the blocks for the page's
    // lifetime.
    FSysPasswordBlock = password.get();
    FTemplateBlock = templates.get();
    // Each Check button reruns its own block's check and shows the result, without waiting for
    // Next.
    FCheckDBPort->OnClick = [block = port.get()] { block->Check(); };
    FCheckSysPassword->OnClick = [block = password.get()] { block->Check(); };
    // The order of FBlocks is the order of evaluation, of the checks in CanGoNext and of the
    // reasons in RefusalReason.
    FBlocks.push_back(std::move(templates));
    FBlocks.push_back(std::move(arm));
    FBlocks.push_back(std::move(port));
    FBlocks.push_back(std::move(password));

    controler.RegisterOptionsStep(*this);
}

TfrmOptions::~TfrmOptions() = default;

std::unique_ptr<TPanel> TfrmOptions::NewBlockPanel(int height, const std::wstring& title) {
    // Aligned to the top and hidden at first, so the panels stack in creation order and a hidden
    // one takes no space; FTitles keeps the title label alive.
    auto panel = std::make_unique<TPanel>(
        *FBlockArea, TControlParams{.Bounds = {0, 0, PageWidth, height}, .Align = alTop, .Visible = false});
    FTitles.push_back(std::make_unique<TLabel>(
        *panel, TLabelParams{.Bounds = {24, 6, PageWidth - 48, TitleHeight}, .Caption = title,
                             .Font = {.Bold = true}, .WordWrap = false}));
    return panel;
}

void TfrmOptions::CreateTemplateControls() {
    // Sized by the number of templates once they are listed.
    FTemplatesPanel = NewBlockPanel(0, L"Шаблон для створення БД");
    FDBTemplates = std::make_unique<TRadioGroup>(
        *FTemplatesPanel, TRadioGroupParams{.Bounds = {BlockIndent, 22, PageWidth - BlockIndent - 24, TemplateGroupMargins},
                                            .Framed = false});
}

void TfrmOptions::CreatePortControls() {
    FPortPanel = NewBlockPanel(PortPanelHeight, L"Порт для підключення до БД");
    FPortLabel = std::make_unique<TLabel>(
        *FPortPanel, TLabelParams{.Bounds = {BlockIndent, 31, 40, TitleHeight}, .Caption = L"Порт:"});
    FDBPort = std::make_unique<TSpinEdit>(
        *FPortPanel, TSpinEditParams{.Bounds = {84, 27, 80, 22}, .Min = 1, .Max = MaxPort, .Value = DefaultDBPort});
    FCheckDBPort = std::make_unique<TButton>(
        *FPortPanel, TButtonParams{.Bounds = {176, 26, ButtonWidth, 25}, .Caption = L"Перевірити"});
    FDBPortCheckState = std::make_unique<TLabel>(
        *FPortPanel, TLabelParams{.Bounds = {BlockIndent, StateTop, PageWidth - BlockIndent - 24, TitleHeight},
                                  .Visible = false, .Color = FailedColor, .WordWrap = false});
}

void TfrmOptions::CreateSchemeControls() {
    FSchemePanel = NewBlockPanel(SchemePanelHeight, L"Параметри встановлення схеми БД");
    FSysPasswordLabel = std::make_unique<TLabel>(
        *FSchemePanel,
        TLabelParams{.Bounds = {BlockIndent, 31, 150, TitleHeight}, .Caption = L"Пароль адміністратора БД:"});
    // Without server properties the password edit starts empty.
    const TServerProps* server = GetInstallerCore().GetParams().GetServerProps();
    FSysPassword = std::make_unique<TEdit>(
        *FSchemePanel, TEditParams{.Bounds = {196, 27, 150, 22},
                                   .Text = server ? server->OracleSysPass() : std::wstring(),
                                   .PasswordChar = L'*'});
    FCheckSysPassword = std::make_unique<TButton>(
        *FSchemePanel, TButtonParams{.Bounds = {358, 26, ButtonWidth, 25}, .Caption = L"Перевірити"});
    FSysPasswordCheckState = std::make_unique<TLabel>(
        *FSchemePanel, TLabelParams{.Bounds = {BlockIndent, StateTop, PageWidth - BlockIndent - 24, TitleHeight},
                                    .Visible = false,
                                    .Caption = L"Неможливо підключитись під адміністратором БД",
                                    .Color = FailedColor,
                                    .WordWrap = false});
}

void TfrmOptions::CreateArmControls() {
    FArmPanel = NewBlockPanel(ArmPanelHeight, L"Параметри встановлення АРМ");
    const int groupWidth = PageWidth - BlockIndent - 24;
    FShortcuts = std::make_unique<TGroupBox>(
        *FArmPanel, TGroupBoxParams{.Bounds = {BlockIndent, 24, groupWidth, 72}, .Caption = L"Створення ярликiв "});
    FDesktopShortcut = std::make_unique<TCheckBox>(
        *FShortcuts,
        TCheckBoxParams{.Bounds = {12, 18, 264, 20}, .Caption = L"Створити ярлики на робочому столі", .Checked = true});
    FStartMenuShortcut = std::make_unique<TCheckBox>(
        *FShortcuts,
        TCheckBoxParams{.Bounds = {12, 42, 264, 20}, .Caption = L"Створити ярлики в головному меню", .Checked = true});
    FShortcutsForAllUsers = std::make_unique<TRadioGroup>(
        *FShortcuts, TRadioGroupParams{.Bounds = {288, 6, groupWidth - 300, 60},
                                       .Caption = L" Створювати ярлики для:",
                                       .Items = {L"Поточного користувача", L"Всіх користувачів"},
                                       .ItemIndex = CurrentUserShortcuts});
    FFirewall = std::make_unique<TGroupBox>(
        *FArmPanel,
        TGroupBoxParams{.Bounds = {BlockIndent, 100, groupWidth, 44}, .Visible = false, .Caption = L"Брандмауер "});
    FAddToFirewall = std::make_unique<TCheckBox>(
        *FFirewall, TCheckBoxParams{.Bounds = {12, 17, groupWidth - 24, 20},
                                    .Caption = L"Додати АРМ до списку виключень брендмауера",
                                    .Checked = true});
    // All three boxes, the firewall one included, update the all-users choice when clicked.
    for (TCheckBox* box : {FDesktopShortcut.get(), FStartMenuShortcut.get(), FAddToFirewall.get()})
        box->OnClick = [this] { UpdateShortcutChoice(); };
    // Sets the starting enabled state: both shortcut boxes start checked, so only FIsUserAdmin
    // decides it.
    UpdateShortcutChoice();
}

// The choice matters only while some shortcut is to be made. Shortcuts for all users go into the
// common profile, which only an administrator may write: anyone else keeps the current user's.
void TfrmOptions::UpdateShortcutChoice() {
    FShortcutsForAllUsers->SetEnabled(FIsUserAdmin &&
                                      (FDesktopShortcut->Checked() || FStartMenuShortcut->Checked()));
}

bool TfrmOptions::IsPageNeeded() {
    // Only an installation shows the options.
    if (GetInstallerCore().GetActionType() != iatInstall) return false;
    bool needed = false;
    // Evaluate stands first, so every block is evaluated and updates its panel: a shown template
    // block (true) followed by a free port (false) still keeps the page.
    for (const auto& block : FBlocks) needed = block->Evaluate() || needed;
    return needed;
}

bool TfrmOptions::CanGoNext() {
    // The checks stop at the first failure, so later blocks keep the result they showed last.
    for (const auto& block : FBlocks)
        if (auto* checked = dynamic_cast<TCheckedPropertyBlock*>(block.get()); checked && !checked->Check())
            return false;
    return true;
}

// Joins the non-empty failure texts of the checked blocks with CRLF, in block order; empty when
// there are none.
std::wstring TfrmOptions::RefusalReason() const {
    std::wstring reasons;
    for (const auto& block : FBlocks)
        if (const auto* checked = dynamic_cast<const TCheckedPropertyBlock*>(block.get())) {
            const std::wstring failure = checked->FailureText();
            if (failure.empty()) continue;
            if (!reasons.empty()) reasons += L"\r\n";
            reasons += failure;
        }
    return reasons;
}

void TfrmOptions::Answer(const TOptionAnswers& answers) {
    if (answers.Shortcuts) {
        FDesktopShortcut->SetChecked(answers.Shortcuts->Desktop);
        FStartMenuShortcut->SetChecked(answers.Shortcuts->StartMenu);
        // All-users shortcuts are granted only to an administrator; anyone else gets the current
        // user's, whatever the answer says.
        FShortcutsForAllUsers->SetItemIndex(answers.Shortcuts->AllUsers && FIsUserAdmin ? 1 : CurrentUserShortcuts);
        // Setting the boxes in code is followed by an explicit update of the all-users choice.
        UpdateShortcutChoice();
    }
    if (answers.AddToFirewall) FAddToFirewall->SetChecked(*answers.AddToFirewall);
    // The answers number templates from 1 and the list from 0, so answer 2 selects the second
    // template; the preselection is used when the list is first filled.
    if (answers.Template) FTemplateBlock->Preselect(*answers.Template - 1);
    if (answers.Port) FDBPort->SetValue(*answers.Port);
}

// 0 for the current user, 1 for all users.
int TfrmOptions::GetShortcutsForAllUsers() { return FShortcutsForAllUsers->ItemIndex(); }
bool TfrmOptions::GetDesktopShortcut() { return FDesktopShortcut->Checked(); }
bool TfrmOptions::GetStartMenuShortcut() { return FStartMenuShortcut->Checked(); }
bool TfrmOptions::GetAddToFirewall() { return FAddToFirewall->Checked(); }

std::wstring TfrmOptions::GetDBTemplateFileName() {
    const int index = FDBTemplates->ItemIndex();
    // With no template selected, as when the list is empty, the name is empty.
    if (index < 0) return {};
    return Templates().Items(static_cast<size_t>(index)).FileName();
}

int TfrmOptions::GetDBPort() { return FDBPort->Value(); }
std::wstring TfrmOptions::GetSysPassword() { return FSysPasswordBlock->Password(); }
