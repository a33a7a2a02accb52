#include "wizard/MainWindow.h"

#include <htmlhelp.h>

#include <vector>

#include "config/ConfigController.h"
#include "gui/Application.h"
#include "gui/Bevel.h"
#include "gui/ProgressBar.h"
#include "util/MessageDialogs.h"
#include "util/UniqueHandle.h"
#include "wizard/WizardPages.h"
#include "wizard/WizardPage.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/SystemLibraries.h"

namespace {

const int ClientWidth = 600, ClientHeight = 466, FooterHeight = 64;
const int ButtonWidth = 92, ButtonHeight = 25, ButtonTop = 20;

// The HTML Help API, loaded on the first request for help.
HWND HtmlHelpCall(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data) {
    using THtmlHelp = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    static const THtmlHelp htmlHelp = LibraryFunction<THtmlHelp>(LoadSystemLibrary(L"hhctrl.ocx"), "HtmlHelpW");
    return htmlHelp ? htmlHelp(caller, file.empty() ? nullptr : file.c_str(), command, data) : nullptr;
}

}  // namespace

// The wait panel: a caption drawn in its middle over whatever the page shows.
class TWaitPanel : public TPanel {
public:
    TWaitPanel(TControl& parent, const TControlParams& params) : TPanel(parent, params) {}
    void SetCaption(const std::wstring& caption) {
        FCaption = caption;
        InvalidateRect(Handle(), nullptr, TRUE);
    }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) return TPanel::WndProc(message, wParam, lParam);
        const TPaintDC dc(Handle());
        RECT client;
        GetClientRect(Handle(), &client);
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
    explicit TFooterButton(TButton& button) : FButton(button) {}
    void SetVisible(bool visible) override { ShowWindow(FButton.Handle(), visible ? SW_SHOWNA : SW_HIDE); }
    void SetEnabled(bool enabled) override { EnableWindow(FButton.Handle(), enabled); }
    void SetCaption(const std::wstring& caption) override { SetWindowTextW(FButton.Handle(), caption.c_str()); }
    void SetOnClick(std::function<void()> handler) override { FButton.OnClick = std::move(handler); }
    void Click() override {
        if (FButton.OnClick) FButton.OnClick();
    }

private:
    TButton& FButton;
};

std::wstring FormatVersionText(const std::wstring& fileVersion, const std::wstring& configVersion) {
    return L"Версiя " + fileVersion + L" " + configVersion;
}

std::wstring ProgramFileVersion() {
    // version.dll is not a KnownDLL on later Windows: loaded from the system folder, never from the medium.
    const HMODULE library = LoadSystemLibrary(L"version.dll");
    const auto infoSize = LibraryFunction<decltype(&GetFileVersionInfoSizeW)>(library, "GetFileVersionInfoSizeW");
    const auto info = LibraryFunction<decltype(&GetFileVersionInfoW)>(library, "GetFileVersionInfoW");
    const auto queryValue = LibraryFunction<decltype(&VerQueryValueW)>(library, "VerQueryValueW");
    if (!infoSize || !info || !queryValue) return {};
    const std::wstring file = ProgramFileName();
    const wchar_t* path = file.c_str();
    DWORD handle = 0;
    const DWORD size = infoSize(path, &handle);
    if (size == 0) return {};
    std::vector<BYTE> data(size);
    if (!info(path, 0, size, data.data())) return {};
    struct TTranslation {
        WORD Language, CodePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!queryValue(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(TTranslation))
        return {};
    wchar_t query[64];
    wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations->Language, translations->CodePage);
    wchar_t* version = nullptr;
    if (!queryValue(data.data(), query, reinterpret_cast<void**>(&version), &length) || !version) return {};
    return version;
}

TfrmMainSetupWizard::TfrmMainSetupWizard() : TForm({.Caption = L"", .ClientWidth = ClientWidth, .ClientHeight = ClientHeight}) {
    FFooter = std::make_unique<TPanel>(*this, TControlParams{{0, 0, ClientWidth, FooterHeight}, alBottom});
    FVersion = std::make_unique<TLabel>(*FFooter, TLabelParams{{{4, 4, 300, 16}}, L"", {}});
    FFooterBevel = std::make_unique<TBevel>(*FFooter, TControlParams{{111, 0, ClientWidth - 111, 2}});
    const auto button = [this](int left, const wchar_t* caption) {
        return std::make_unique<TButton>(*FFooter, TButtonParams{{{left, ButtonTop, ButtonWidth, ButtonHeight}}, caption});
    };
    FPrev = button(302, L"&Назад");
    FNext = button(399, L"&Далі");
    FExit = button(504, L"В&ихід");
    SetDefaultButton(FNext.get());
    FPrevButton = std::make_unique<TFooterButton>(*FPrev);
    FNextButton = std::make_unique<TFooterButton>(*FNext);
    FExitButton = std::make_unique<TFooterButton>(*FExit);

    FMainDockContainer = std::make_unique<TPanel>(*this, TControlParams{{}, alClient});
    FMainDockContainer->OnResize = [this] { FitShownPanel(); };
    FWait = std::make_unique<TWaitPanel>(*this, TControlParams{{0, 0, ClientWidth, ClientHeight - FooterHeight}});
    ShowWindow(FWait->Handle(), SW_HIDE);
    FWaitProgress = std::make_unique<TProgressBar>(
        *FWait, TControlParams{{(ClientWidth - 157) / 2, (ClientHeight - FooterHeight) / 2 + 20, 157, 17}});
    FWaitProgress->SetMax(100);
    ShowWindow(FWaitProgress->Handle(), SW_HIDE);
    AlignControls();

    EnableWindow(FVersion->Handle(), FALSE);
    SetWindowTextW(FVersion->Handle(),
                   FormatVersionText(ProgramFileVersion(), GetConfigController().GetConfigVersion()).c_str());
    CenterOnScreen();
}

TfrmMainSetupWizard::~TfrmMainSetupWizard() {
    // Pages hold windows inside this one: they go while the window still exists.
    FControler.reset();
}

void TfrmMainSetupWizard::AttachControler(const TWizardStepFactory& createStep) {
    FControler = std::make_unique<TWizardControler>(
        *this, std::array<IWizardButton*, 3>{FPrevButton.get(), FNextButton.get(), FExitButton.get()}, createStep);
    FControler->Start();
}

std::wstring TfrmMainSetupWizard::VersionText() const { return FVersion->Text(); }

void TfrmMainSetupWizard::SetFooterVisible(bool visible) {
    ShowWindow(FFooter->Handle(), visible ? SW_SHOWNA : SW_HIDE);
    AlignControls();
}

void TfrmMainSetupWizard::ShowStep(TWizardStep& step) {
    HWND panel = dynamic_cast<TfrmCustomWizardStep&>(step).StepPanel().Handle();
    if (FShownPanel && FShownPanel != panel) ShowWindow(FShownPanel, SW_HIDE);
    FShownPanel = panel;
    FitShownPanel();
    ShowWindow(panel, SW_SHOWNA);
}

void TfrmMainSetupWizard::FitShownPanel() {
    if (!FShownPanel) return;
    RECT area;
    GetClientRect(FMainDockContainer->Handle(), &area);
    SetWindowPos(FShownPanel, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (auto* page = dynamic_cast<TContainer*>(TControl::FromHandle(FShownPanel))) page->AlignControls();
}

void TfrmMainSetupWizard::SetTitle(const std::wstring& title) { SetWindowTextW(Handle(), title.c_str()); }

void TfrmMainSetupWizard::Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

void TfrmMainSetupWizard::SetWaitMode(bool show) {
    if (show) {
        RECT area;
        GetClientRect(FMainDockContainer->Handle(), &area);
        SetWindowPos(FWait->Handle(), HWND_TOP, 0, 0, area.right, area.bottom, SWP_NOACTIVATE);
        FWaitProgress->SetPosition(0);
    }
    ShowWindow(FWait->Handle(), show ? SW_SHOWNA : SW_HIDE);
    UpdateWindow(Handle());
}

void TfrmMainSetupWizard::SetWaitText(const std::wstring& text) { FWait->SetCaption(text); }

void TfrmMainSetupWizard::SetWaitPosition(int value) {
    if (!IsWindowVisible(FWaitProgress->Handle())) ShowWindow(FWaitProgress->Handle(), SW_SHOWNA);
    FWaitProgress->SetPosition(value);
    Sleep(1);
}

void TfrmMainSetupWizard::SetWaitTotal(int value) { FWaitProgress->SetMax(value); }

bool TfrmMainSetupWizard::KeyDown(WORD key, TShiftState shift) {
    if (key != VK_F1) return TForm::KeyDown(key, shift);
    if (shift == (ssCtrl | ssAlt | ssShift))
        MessageDlg(L"Идентификатор страницы помощи: " + std::to_wstring(FHelpContext), mtInformation, mbOKOnly);
    else
        ShowHelp();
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
        if ((!FControler || FControler->CloseQuery()) && Application().CallTerminateProcs()) DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        HtmlHelpCall(nullptr, {}, HH_CLOSE_ALL, 0);
        break;
    }
    return TForm::WndProc(message, wParam, lParam);
}

void CreateWizardMainWindow() {
    auto window = std::make_unique<TfrmMainSetupWizard>();
    TfrmMainSetupWizard& wizard = *window;
    Application().SetMainForm(std::move(window));
    wizard.AttachControler([&wizard](TWizardPages page, INavigationControler& navigation) {
        return CreateWizardStep(page, navigation, wizard);
    });
    ShowWindow(wizard.Handle(), SW_SHOW);
    UpdateWindow(wizard.Handle());
}
