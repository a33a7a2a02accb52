/*
 * Builds the wizard's main window and wires it to the wizard controller. The constructor lays out
 * the page area, a footer with the version label and the Back, Next and Exit buttons, and the
 * hidden wait panel; each button is wrapped in a TFooterButton, so the controller drives it
 * through IWizardButton. CreateWizardMainWindow makes the window the application's main form, then
 * AttachControler builds the controller from the configured settings and a page factory and starts
 * it. A close goes through WM_CLOSE, which asks the controller and then the terminate procs before
 * the window is destroyed.
 */
#include "wizard/MainWindow.h"

#include <htmlhelp.h>

#include "config/ComponentProperties.h"
#include "config/ConfigController.h"
#include "config/ConfigElements.h"
#include "config/WizardPageProperties.h"
#include "core/InstallerCore.h"
#include "gui/Application.h"
#include "gui/Bevel.h"
#include "gui/ProgressBar.h"
#include "util/Exceptions.h"
#include "util/MessageDialogs.h"
#include "util/UniqueHandle.h"
#include "wizard/WizardPages.h"
#include "util/FileSystem.h"
#include "util/FileVersion.h"
#include "util/HtmlHelp.h"
#include "util/Processes.h"

namespace {

// The client size is fixed, and FooterHeight is also used to centre the wait progress bar in the
// area above the footer.
const int ClientWidth = 600, ClientHeight = 466, FooterHeight = 64;
const int ButtonWidth = 92, ButtonHeight = 25, ButtonTop = 20;

}  // namespace

// The wait panel: a caption drawn in its middle over whatever the page shows.
class TWaitPanel : public TPanel {
public:
    using TPanel::TPanel;
    // Erasing the background on the repaint makes the whole panel redraw around the new caption.
    void SetCaption(const std::wstring& caption) {
        FCaption = caption;
        InvalidateRect(Handle(), nullptr, TRUE);
    }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Only painting is taken over; every other message keeps the panel's behaviour.
        if (message != WM_PAINT) return TPanel::WndProc(message, wParam, lParam);
        const TPaintDC dc(Handle());
        RECT client;
        GetClientRect(Handle(), &client);
        // The whole client area is filled first, so the page below never shows through; the
        // caption is then centred on one line, with & drawn as is.
        FillRect(dc.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
        const TObjectSelection font(dc.Get(), MessageFont());
        SetBkMode(dc.Get(), TRANSPARENT);
        DrawTextW(dc.Get(), FCaption.c_str(), static_cast<int>(FCaption.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return 0;
    }

private:
    std::wstring FCaption = L"Зачекайте, виконується перевірка...";
};

// A footer button as the controller sees it.
class TfrmMainSetupWizard::TFooterButton : public IWizardButton {
public:
    TFooterButton(TForm& form, TButton& button) : FForm(form), FButton(button) {}
    void SetVisible(bool visible) override { FButton.SetVisible(visible); }
    void SetEnabled(bool enabled) override { FButton.SetEnabled(enabled); }
    void SetCaption(const std::wstring& caption) override { FButton.SetText(caption); }
    void SetDefault(bool isDefault) override {
        // The default is cleared only when it is this button, so another button's default stays in
        // place.
        if (isDefault)
            FForm.SetDefaultButton(&FButton);
        else if (FForm.DefaultButton() == &FButton)
            FForm.SetDefaultButton(nullptr);
    }
    void SetOnClick(std::function<void()> handler) override { FButton.OnClick = std::move(handler); }
    void Click() override { FButton.Click(); }

private:
    TForm& FForm;
    TButton& FButton;
};

std::wstring FormatVersionText(const std::wstring& fileVersion, const std::wstring& configVersion) {
    return L"Версiя " + fileVersion + L" " + configVersion;
}

std::wstring ProgramFileVersion() { return FileVersionText(ProgramFileName()); }

// The caption starts empty, since the controller sets the title through SetTitle.
TfrmMainSetupWizard::TfrmMainSetupWizard() : TForm({.Caption = L"", .ClientWidth = ClientWidth, .ClientHeight = ClientHeight}) {
    // Created first, the page area comes before the footer in the tab order.
    FMainDockContainer = std::make_unique<TPanel>(*this, TControlParams{.Align = alClient});
    FFooter = std::make_unique<TPanel>(*this, TControlParams{.Bounds = {0, 0, ClientWidth, FooterHeight}, .Align = alBottom});
    FVersion = std::make_unique<TLabel>(
        *FFooter, TLabelParams{.Bounds = {4, 4, 300, 16},
                               .Caption = FormatVersionText(ProgramFileVersion(), GetConfigController().GetConfigVersion())});
    FVersion->SetEnabled(false);
    FFooterBevel = std::make_unique<TBevel>(*FFooter, TControlParams{.Bounds = {111, 0, ClientWidth - 111, 2}});
    const auto button = [this](int left, const wchar_t* caption) {
        return std::make_unique<TButton>(
            *FFooter, TButtonParams{.Bounds = {left, ButtonTop, ButtonWidth, ButtonHeight}, .Caption = caption});
    };
    // Left edges 302, 399 and 504 at width 92 leave 5 pixels between Back and Next and 13 before
    // Exit, which ends at 596 in the 600-pixel width.
    FPrev = button(302, L"&Назад");
    FNext = button(399, L"&Далі");
    FExit = button(504, L"В&ихід");
    // The wrappers hold references to the buttons; declared after them, they are destroyed first.
    FPrevButton = std::make_unique<TFooterButton>(*this, *FPrev);
    FNextButton = std::make_unique<TFooterButton>(*this, *FNext);
    FExitButton = std::make_unique<TFooterButton>(*this, *FExit);

    // Shown, it fills the page area above the pages.
    FWait = std::make_unique<TWaitPanel>(*this, TControlParams{.Align = alClient, .Visible = false});
    // Centred at x = (600 - 157) / 2 = 221 and y = (466 - 64) / 2 + 20 = 221, just below the
    // middle of the page area; it stays hidden until SetWaitPosition.
    FWaitProgress = std::make_unique<TProgressBar>(
        *FWait, TControlParams{.Bounds = {(ClientWidth - 157) / 2, (ClientHeight - FooterHeight) / 2 + 20, 157, 17},
                               .Visible = false});
    CenterOnScreen();
}

TfrmMainSetupWizard::~TfrmMainSetupWizard() {
    // Pages hold windows inside this one: they go while the window still exists.
    FControler.reset();
}

void TfrmMainSetupWizard::AttachControler(TWizardSettings settings, const TWizardStepFactory& createStep) {
    FControler = std::make_unique<TWizardControler>(
        *this, std::array<IWizardButton*, 3>{FPrevButton.get(), FNextButton.get(), FExitButton.get()},
        std::move(settings), createStep);
    // Start puts the first page up, which needs the buttons the constructor already made.
    FControler->Start();
}

void TfrmMainSetupWizard::SetFooterVisible(bool visible) { FFooter->SetVisible(visible); }

void TfrmMainSetupWizard::ShowStep(IWizardStepView& step) {
    // Only the step shown before is hidden, so showing the same step again leaves it visible.
    if (FShownStep && FShownStep != &step) FShownStep->SetVisible(false);
    FShownStep = &step;
    step.SetVisible(true);
}

bool TfrmMainSetupWizard::ConfirmClose() {
    return MessageDlg(L"Ви певні, що хочете припинити встановлення?", mtConfirmation, mbYesNo) == mrYes;
}

// Posting lets the current handler return before WM_CLOSE runs the controller's CloseQuery.
void TfrmMainSetupWizard::Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

void TfrmMainSetupWizard::EndWithoutQuestion() {
    // Posted, so the caller finishes first; the controller's CloseQuery is skipped, but the
    // terminate procs may still keep the window.
    PostCall([this] {
        if (Application().CallTerminateProcs()) DestroyWindow(Handle());
    });
}

void TfrmMainSetupWizard::SetWaitMode(bool show) {
    if (show) {
        // Raised above the pages before it shows; the bar restarts at 0 and stays hidden until a
        // position is set.
        FWait->BringToFront();
        FWaitProgress->SetPosition(0);
    }
    FWait->SetVisible(show);
    // The page under the panel takes no key meanwhile: a focus left on it goes to the panel, where
    // no key does anything, and Tab and hot keys pass over it.
    FMainDockContainer->SetEnabled(!show);
    if (show && IsChild(FMainDockContainer->Handle(), GetFocus())) FWait->SetFocus();
    // Painted at once, because the caller may go on working without handling messages.
    Update();
}

void TfrmMainSetupWizard::SetWaitText(const std::wstring& text) { FWait->SetCaption(text); }

void TfrmMainSetupWizard::SetWaitPosition(int value) {
    // The first position shown makes the bar visible; Sleep(1) gives up the rest of the time slice
    // on every update.
    FWaitProgress->SetVisible(true);
    FWaitProgress->SetPosition(value);
    Sleep(1);
}

void TfrmMainSetupWizard::SetWaitTotal(int value) { FWaitProgress->SetMax(value); }

bool TfrmMainSetupWizard::KeyDown(WORD key, TShiftState shift) {
    if (key != VK_F1) return TForm::KeyDown(key, shift);
    // With Ctrl+Alt+Shift, F1 shows the current page's help context number instead of opening the
    // help.
    if (shift == (ssCtrl | ssAlt | ssShift))
        MessageDlg(L"Идентификатор страницы помощи: " + std::to_wstring(FHelpContext), mtInformation, mbOKOnly);
    else
        ShowHelp();
    // F1 is always handled here and never reaches the form's default key handling.
    return true;
}

void TfrmMainSetupWizard::ShowHelp() const {
    const std::wstring helpFile = Application().HelpFile();
    const std::wstring path = GetSetupDir() + helpFile;
    if (!FileExists(path)) {
        MessageDlg(L"Файл довідки \"" + helpFile + L"\" за шляхом \"" + GetSetupDir() + L"\" не знайдено", mtError,
                   mbOKOnly);
        return;
    }
    // A page with a help context opens that topic; with zero, the help's default topic opens over
    // the desktop window.
    if (FHelpContext != 0) {
        HtmlHelpCall(nullptr, path, HH_HELP_CONTEXT, static_cast<DWORD_PTR>(FHelpContext));
        ProcessMessages();
    } else {
        HtmlHelpCall(GetDesktopWindow(), path, HH_DISPLAY_TOPIC, 0);
    }
}

LRESULT TfrmMainSetupWizard::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Without a controller the window may close at once; otherwise its CloseQuery and then the
        // terminate procs must agree. Returning 0 keeps the default handling from destroying the
        // window on a refusal.
        if ((!FControler || FControler->CloseQuery()) && Application().CallTerminateProcs()) DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        // Closes every help window this program opened, as the main window goes.
        HtmlHelpCall(nullptr, {}, HH_CLOSE_ALL, 0);
        break;
    }
    return TForm::WndProc(message, wParam, lParam);
}

TWizardSettings ConfiguredWizardSettings(TCustomInstallParams& params) {
    TWizardSettings settings{.InstallerTitle = params.GetInterfaceProps().InstallerTitle()};
    const TWizardPagePropertiesList& pages = params.GetWizardPageProperties();
    // One entry for each page id, from 0 up to the size of settings.Pages, each filled from the
    // configured properties for that id.
    for (std::size_t page = 0; page < settings.Pages.size(); ++page) {
        const TWizardPageProperties& properties = pages.ForPage(static_cast<TWizardPages>(page));
        settings.Pages[page] = {.CaptionBold = properties.CaptionBold(),
                                .Caption = properties.Caption(),
                                .HelpContext = properties.HelpContext()};
    }
    // The lambda holds params by reference, so params must outlive the settings; a component type
    // without properties fails the assertion.
    settings.DefaultInstallPath = [&params](TOperationType type) {
        const TInstallComponentsProps* component = params.GetComponentProps(type);
        Assert(component != nullptr);
        return component->DefaultInstallPath();
    };
    return settings;
}

void CreateWizardMainWindow(bool visible) {
    auto window = std::make_unique<TfrmMainSetupWizard>();
    TfrmMainSetupWizard& wizard = *window;
    // Ownership passes to the application, and wizard remains a reference to the window it keeps.
    Application().SetMainForm(std::move(window));
    wizard.AttachControler(ConfiguredWizardSettings(GetInstallerCore().GetParams()),
                           [&wizard](TWizardPages page, TWizardControler& controler) {
                               return CreateWizardStep(page, controler, wizard);
                           });
    // With visible false the window stays hidden, yet the controller has already started on the
    // first page.
    if (visible) wizard.Show();
}
