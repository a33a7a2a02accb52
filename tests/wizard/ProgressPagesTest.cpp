// The progress and result pages in the real wizard window: install lists of real workstation
// applications from ZIP archives on the test's medium run by pressing the real Next button, the
// state glyph of each operation, closing refused while they run, the result page's texts and
// lists, the log saved through the real save dialog, and the outside products started on finish.
// The server and scheme engines are not part of the program yet: scripted operations play them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "ConfigFixture.h"
#include "RegistrySandbox.h"
#include "StandInOperation.h"
#include "WindowInspector.h"
#include "ZipBuilder.h"
#include "config/ThirdPartyProducts.h"
#include "core/InstallerCore.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "gui/CheckList.h"
#include "gui/ToolButton.h"
#include "log/InstallLog.h"
#include "util/Clock.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/RegistryValues.h"
#include "util/Text.h"
#include "wizard/ActionSelectPage.h"
#include "wizard/InstallerWindows.h"
#include "wizard/MainWindow.h"
#include "wizard/ProgressPages.h"
#include "wizard/ResultPage.h"
#include "wizard/WizardPages.h"

namespace {

// The glyphs of the state strip: what an operation's item shows.
constexpr int Tick = 0, Cross = 1, Arrow = 2, Empty = 4;

// The program's time stands at one moment; the pauses after progress reports are counted, not
// waited, and a test may look at the wizard during the first pause of a run.
class TProbingClock : public IClock {
public:
    TProbingClock() { SetClock(this); }
    ~TProbingClock() override { SetClock(nullptr); }
    TProbingClock(const TProbingClock&) = delete;
    TProbingClock& operator=(const TProbingClock&) = delete;

    SYSTEMTIME Now() override { return Moment; }
    void Sleep(DWORD milliseconds) override {
        Pauses.push_back(milliseconds);
        if (OnPause) std::exchange(OnPause, nullptr)();
    }
    ULONGLONG TickCount() override { return GetTickCount(); }

    const SYSTEMTIME Moment{2025, 3, 3, 5, 14, 9, 5, 0};
    std::vector<DWORD> Pauses;
    std::function<void()> OnPause;
};

// The options page's answers, which that page gives in the program: no shortcuts, no firewall.
class TNoOptions : public IOptionsStep, public IWizardOptions {
public:
    std::wstring GetDBTemplateFileName() override { return {}; }
    int GetDBPort() override { return 1521; }
    std::wstring GetSysPassword() override { return {}; }
    IWizardOptions& GetOptions() override { return *this; }
    int GetShortcutsForAllUsers() override { return 0; }
    bool GetDesktopShortcut() override { return false; }
    bool GetStartMenuShortcut() override { return false; }
    bool GetAddToFirewall() override { return false; }
};

// What the scripted operations answer, and what they were asked to do.
struct TOperationScript {
    TOperationsTypeSet Failing;       // their actions fail
    TOperationType Raising = otNone;  // its actions raise an error
    std::vector<std::wstring> Ran;    // "Install otFirstScheme", in run order
};

// Stands in for the engines the program does not have yet (the server, the schemes) and for an
// error that leaves an action.
class TScriptedOperation : public TStandInOperation {
public:
    TScriptedOperation(TOperationType kind, TOperationScript& script) : TStandInOperation(kind), FScript(script) {}
    bool Install() override { return Run(L"Install"); }
    bool Repair() override { return Run(L"Repair"); }
    bool Uninstall() override { return Run(L"Uninstall"); }

private:
    bool Run(const std::wstring& action) {
        FScript.Ran.push_back(action + L" " + OperationTypeNames().at(Kind()));
        if (Kind() == FScript.Raising) throw EOSError(L"Пристрій не готовий", ERROR_NOT_READY);
        if (!FScript.Failing.Contains(Kind())) return true;
        MarkFailed();
        return false;
    }

    TOperationScript& FScript;
};

// Three workstation applications, "Бухгалтерія", "Склад" and "Кадри", each installed from its own
// archive on the medium into a folder of the test's own.
struct TConfiguredApp {
    const wchar_t* Element;
    const wchar_t* Caption;
};
const TConfiguredApp Applications[] = {
    {L"Arm1Props", L"Бухгалтерія"}, {L"Arm2Props", L"Склад"}, {L"Arm3Props", L"Кадри"}};

class ProgressPagesTest : public TConfigFixture {
protected:
    ~ProgressPagesTest() override {
        Application().DestroyMainForm();
        // The operations log through the core: the core goes while the clock is still there.
        ReleaseInstallerCore();
        for (const std::wstring& archive : FArchives) DeleteFileW(archive.c_str());
        if (FProductsUsed) DeleteFolderTree(ProductsFolder());
    }

    std::wstring AppFolder(int index) const { return FTemp / L"Prog\\App" + std::to_wstring(index + 1) + L"\\"; }
    std::wstring ArchiveName(int index) const { return L"progress_test_app" + std::to_wstring(index + 1); }

    // The configuration of the three applications; products adds the outside products.
    TConfigText ApplicationsConfig(const std::wstring& products = {}) const {
        TConfigText config;
        config.Tree = L"<Node Components=\"TArm1Props TArm2Props TArm3Props\"/>";
        for (int i = 0; i < 3; ++i)
            config.Components +=
                ArmElement(Applications[i].Element, Applications[i].Caption, L"App" + std::to_wstring(i + 1),
                           L" FileName=\"" + ArchiveName(i) + L"\" DefaultInstallPath=\"" + AppFolder(i) + L"\"");
        if (!products.empty()) config.Products = L"<ThirdPartyProducts>" + products + L"</ThirdPartyProducts>";
        return config;
    }

    // The application's archive on the medium: its program and a help file in a folder.
    void PutArchive(int index) {
        const std::wstring path = GetSetupDir() + L"files\\arm\\" + ArchiveName(index) + L".zip";
        ForceDirectories(ExtractFileDir(path));
        TZipBuilder archive;
        archive.Add({.Name = "app.exe", .Content = "MZ " + std::to_string(index)})
            .Add({.Name = "help/app.chm", .Content = "help"});
        archive.Save(path);
        FArchives.push_back(path);
    }

    // A fresh core with the configuration and the wizard's main window on its first page; the
    // wizard's own install list unless the test gives one. The wizard has the pages that lead to
    // the progress pages and the result page: the test chooses the operations and the options
    // itself, as the component and options pages do in the program.
    void Open(const TConfigText& config, std::unique_ptr<IInstallList> list = nullptr) {
        static constexpr TWizardPages walked[] = {wpWelcome,           wpActionSelect,   wpProgressInstall,
                                                  wpProgressUninstall, wpProgressRepair, wpResult};
        Application().DestroyMainForm();
        Initialize(config.Text());
        GetInstallerCore().SetWindows(&FWindows);
        GetInstallerCore().SetInstallList(list ? std::move(list) : std::make_unique<TInstallList>());
        auto window = std::make_unique<TfrmMainSetupWizard>();
        TfrmMainSetupWizard& wizard = *window;
        Application().SetMainForm(std::move(window));
        FPages.clear();
        wizard.AttachControler(ConfiguredWizardSettings(GetInstallerCore().GetParams()),
                               [this, &wizard](TWizardPages page, TWizardControler& controler) {
                                   std::unique_ptr<TWizardStep> step;
                                   if (std::ranges::find(walked, page) != std::end(walked))
                                       step = CreateWizardStep(page, controler, wizard);
                                   FPages[page] = step.get();
                                   return step;
                               });
        wizard.Controler().RegisterOptionsStep(FOptions);
        wizard.Show();
        ProcessMessages();
    }
    // Scripted operations of every kind, answering by the script.
    void OpenWithStandIns(const std::wstring& tree, const std::wstring& components) {
        TConfigText config;
        config.Tree = tree;
        config.Components = components;
        Open(config, std::make_unique<TInstallList>([this](TOperationType kind) {
                 return std::make_unique<TScriptedOperation>(kind, FScript);
             }));
    }

    // What the components page does when the user leaves it: the operations of this run.
    void Choose(TInstallActionType action, std::initializer_list<TOperationType> kinds) {
        GetInstallerCore().SetActionType(action);
        for (TOperationType kind : kinds) GetInstallerCore().GetInstallList().AddOperation(kind);
    }
    // From the welcome page to the progress page of the action, the operations chosen beforehand.
    void GoToProgressPage(TInstallActionType action) {
        Press(L"Продукти НОРВІК");
            if (action != iatInstall) Press(Page<TfrmActionSelect>().ActionButton(action).Handle());
        const TWizardPages expected = action == iatInstall ? wpProgressInstall
                                      : action == iatRepair ? wpProgressRepair
                                                            : wpProgressUninstall;
        ASSERT_EQ(WizardPageNames().at(Current()), WizardPageNames().at(expected));
    }
    // A record of a product installed earlier, so that the action-selection page is shown.
    void Record(const std::wstring& key) {
        const std::wstring record = L"Software\\Karvel\\InstalledComponents\\" + key;
        RegWriteString(HKEY_LOCAL_MACHINE, record, L"PATH", FTemp / L"Prog\\");
        RegWriteString(HKEY_LOCAL_MACHINE, record, L"CONFIGVERSION", L"1.0");
    }

    TfrmMainSetupWizard& Wizard() const { return *dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm()); }
    TWizardPages Current() const { return Wizard().Controler().CurrentPageId(); }
    template <class T>
    T& Page() const {
        return dynamic_cast<T&>(*Wizard().Controler().CurrentPage());
    }
    TfrmSetupAction& ProgressPage(TWizardPages page) const { return dynamic_cast<TfrmSetupAction&>(*FPages.at(page)); }
    TfrmResult& ResultPage() const { return dynamic_cast<TfrmResult&>(*FPages.at(wpResult)); }

    // The control with that text, a shown one before a hidden one (the welcome page, hidden
    // behind the others, has links with the outside products' captions).
    HWND Control(const std::wstring& text) const {
        HWND hidden = nullptr;
        for (const TWindowInfo& control : ChildControls(Wizard().Handle())) {
            if (control.Text != text) continue;
            if (control.Visible) return control.Handle;
            if (!hidden) hidden = control.Handle;
        }
        if (!hidden) ADD_FAILURE() << "no control " << testing::PrintToString(text);
        return hidden;
    }
    bool Shown(const std::wstring& text) const {
        return std::ranges::any_of(ChildControls(Wizard().Handle()),
                                   [&](const TWindowInfo& control) { return control.Text == text && control.Visible; });
    }
    bool Enabled(const std::wstring& text) const { return IsWindowEnabled(Control(text)) != FALSE; }
    // A press as the mouse gives it, then the messages it causes (the whole run of the
    // operations, when it is the action button).
    void Press(HWND control) {
        ClickButton(control);
        ProcessMessages();
    }
    void Press(const std::wstring& text) { Press(Control(text)); }

    static std::vector<int> Glyphs(const TCheckList& list) {
        std::vector<int> glyphs;
        for (int i = 0; i < list.Count(); ++i) glyphs.push_back(list.GlyphIndex(i));
        return glyphs;
    }
    static std::vector<std::wstring> Captions(const TCheckList& list) {
        std::vector<std::wstring> captions;
        for (int i = 0; i < list.Count(); ++i) captions.push_back(list.Caption(i));
        return captions;
    }

    // Runs action, answering the message boxes it shows by the button of that caption; returns
    // their captions and texts.
    std::vector<std::pair<std::wstring, std::wstring>> Answering(const std::function<void()>& action,
                                                                 const std::wstring& button) {
        std::vector<std::pair<std::wstring, std::wstring>> boxes;
        RunWithDriver(action, [&](HWND box) {
            std::wstring text;
            for (const TWindowInfo& label : ChildControls(box, L"Static")) text += label.Text;
            boxes.emplace_back(WindowText(box), text);
            for (const TWindowInfo& control : ChildControls(box, L"Button"))
                if (control.Text == button) ClickButton(control.Handle);
        });
        return boxes;
    }

    // The products folder beside the program, where this test program puts its outside products.
    std::wstring ProductsFolder() const {
        return GetSetupDir() + L"Files\\ThirdProducts\\progress_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    }
    // The stand-in product program under that name in the products folder; its path relative to
    // the products folder.
    std::wstring PutProduct(const std::wstring& name) {
        FProductsUsed = true;
        ForceDirectories(ProductsFolder());
        EXPECT_TRUE(
            CopyFileW((GetSetupDir() + L"product_standin.exe").c_str(), (ProductsFolder() + name).c_str(), FALSE));
        return L"progress_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\" + name;
    }

    TProbingClock FClock;
    TInstallerWindows FWindows;
    TNoOptions FOptions;
    TOperationScript FScript;
    std::map<TWizardPages, TWizardStep*> FPages;
    std::vector<std::wstring> FArchives;
    bool FProductsUsed = false;
};

TEST_F(ProgressPagesTest, AnInstallRunsEveryOperationAndAMissingArchiveFailsOnlyItsProduct) {
    PutArchive(0);
    PutArchive(2);  // the second application's archive is missing from the medium
    Open(ApplicationsConfig());
    Choose(iatInstall, {otThirdARM, otFirstARM, otSecondARM});
    GoToProgressPage(iatInstall);

    TfrmSetupAction& page = ProgressPage(wpProgressInstall);
    EXPECT_EQ(Captions(page.Operations()), (std::vector<std::wstring>{L"Бухгалтерія", L"Склад", L"Кадри"}));
    EXPECT_EQ(Glyphs(page.Operations()), (std::vector<int>{Empty, Empty, Empty})) << "all waiting";
    EXPECT_FALSE(IsWindowEnabled(page.Operations().Handle())) << "the user cannot change the list";
    EXPECT_TRUE(Shown(L"Продукти:"));
    EXPECT_TRUE(Shown(L"&Встановити"));
    EXPECT_TRUE(Enabled(L"&Назад"));

    Press(L"&Встановити");
    ASSERT_EQ(Current(), wpResult) << "the wizard goes on to the result page by itself";
    EXPECT_EQ(Glyphs(page.Operations()), (std::vector<int>{Tick, Cross, Tick}));
    IInstallList& list = GetInstallerCore().GetInstallList();
    EXPECT_FALSE(list.FindOperation(otFirstARM)->Failed());
    EXPECT_TRUE(list.FindOperation(otSecondARM)->Failed());
    EXPECT_FALSE(list.FindOperation(otThirdARM)->Failed());
    EXPECT_EQ(ReadBytes(AppFolder(0) + L"app.exe"), "MZ 0");
    EXPECT_EQ(ReadBytes(AppFolder(2) + L"help\\app.chm"), "help") << "installed after the failure";
    EXPECT_FALSE(DirectoryExists(AppFolder(1)));

    // The operations' reports reached the page: the last text and the bar, each report followed
    // by the pause on the program's clock.
    EXPECT_NE(Control(L"Встановлення Кадри закінчено успішно"), nullptr);
    EXPECT_EQ(page.GetPercent(), 100);
    ASSERT_FALSE(FClock.Pauses.empty());
    EXPECT_TRUE(std::ranges::all_of(FClock.Pauses, [](DWORD pause) { return pause == 500; }));

    // The result page: the failure, the list with the cross, the link that saves the log.
    EXPECT_TRUE(Shown(L"Продукти встановлено"));
    EXPECT_TRUE(Shown(L"У процесi встановлення виникли помилки"));
    EXPECT_TRUE(Shown(L"Зберегти лог"));
    EXPECT_EQ(Captions(ResultPage().Operations()), (std::vector<std::wstring>{L"Бухгалтерія", L"Склад", L"Кадри"}));
    EXPECT_EQ(Glyphs(ResultPage().Operations()), (std::vector<int>{Tick, Cross, Tick}));
    EXPECT_TRUE(Shown(L"&Готово"));
    EXPECT_TRUE(Enabled(L"&Готово"));
    EXPECT_FALSE(Shown(L"&Назад"));
    EXPECT_FALSE(Shown(L"&Встановити"));
    EXPECT_FALSE(Shown(L"Встановлення сторонніх продуктів")) << "no outside products configured";
}

TEST_F(ProgressPagesTest, WhileTheOperationsRunTheButtonsAreDisabledAndTheWindowStaysOpen) {
    PutArchive(0);
    PutArchive(1);
    Open(ApplicationsConfig());
    Choose(iatInstall, {otFirstARM, otSecondARM});
    GoToProgressPage(iatInstall);
    const TfrmSetupAction& page = ProgressPage(wpProgressInstall);

    bool looked = false;
    FClock.OnPause = [&] {  // the first report of the first operation
        looked = true;
        EXPECT_EQ(Glyphs(page.Operations()), (std::vector<int>{Arrow, Empty}));
        EXPECT_TRUE(Shown(L"Встановлення Бухгалтерія")) << "the report in the progress label";
        for (const wchar_t* button : {L"&Назад", L"&Встановити", L"В&ихід"}) EXPECT_FALSE(Enabled(button)) << button;
        SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(Wizard().Handle()));
        EXPECT_EQ(Current(), wpProgressInstall);
    };
    // A question about closing would be a fault; it is answered no so that the run goes on.
    const auto boxes = Answering([&] { Press(L"&Встановити"); }, L"Н&і");
    EXPECT_TRUE(looked);
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes.front().second);
    EXPECT_EQ(Current(), wpResult);
    EXPECT_EQ(Glyphs(page.Operations()), (std::vector<int>{Tick, Tick}));
    EXPECT_FALSE(Shown(L"Зберегти лог")) << "nothing failed";
}

TEST_F(ProgressPagesTest, ProgressReportsSetTheBarAndTheLabelAndAlwaysPause) {
    Open(ApplicationsConfig());
    Choose(iatInstall, {otFirstARM});
    GoToProgressPage(iatInstall);
    IUI& ui = GetInstallerCore().GetInstallManager().GetUI();

    ui.SetProgress(40, L"Копіювання файлів");
    EXPECT_EQ(ui.GetPercent(), 40);
    EXPECT_NE(Control(L"Копіювання файлів"), nullptr);

    bool processed = false;
    Wizard().PostCall([&] { processed = true; });
    ui.SetProgress(-1, L"");
    EXPECT_TRUE(processed) << "pending messages are handled";
    EXPECT_EQ(ui.GetPercent(), 40);
    EXPECT_NE(Control(L"Копіювання файлів"), nullptr);

    ui.SetProgressText(L"Реєстрація компонентів");
    EXPECT_EQ(ui.GetPercent(), 40);
    EXPECT_NE(Control(L"Реєстрація компонентів"), nullptr);
    EXPECT_EQ(FClock.Pauses, (std::vector<DWORD>{500, 500, 500}));
}

TEST_F(ProgressPagesTest, BackRestoresNextAndComingBackListsTheOperationsAnew) {
    Open(ApplicationsConfig());
    Choose(iatInstall, {otFirstARM, otThirdARM});
    GoToProgressPage(iatInstall);
    Press(L"&Назад");
    EXPECT_EQ(Current(), wpWelcome);
    EXPECT_NE(Control(L"&Далі"), nullptr);
    EXPECT_TRUE(std::ranges::none_of(ChildControls(Wizard().Handle()),
                                     [](const TWindowInfo& control) { return control.Text == L"&Встановити"; }));

    GoToProgressPage(iatInstall);
    EXPECT_EQ(Captions(ProgressPage(wpProgressInstall).Operations()),
              (std::vector<std::wstring>{L"Бухгалтерія", L"Кадри"}));
}

TEST_F(ProgressPagesTest, SaveLogWritesTheWholeLogDocumentWhereTheUserChooses) {
    const std::optional<std::wstring> savedDrive = ProcessEnvironmentVariable(L"SYSTEMDRIVE");
    SetEnvironmentVariableW(L"SYSTEMDRIVE", FTemp.Path().c_str());
    Open(ApplicationsConfig());
    Choose(iatInstall, {otFirstARM});  // no archive: it fails
    GoToProgressPage(iatInstall);
    Press(L"&Встановити");
    ASSERT_TRUE(Shown(L"Зберегти лог"));

    std::wstring proposed, folder;
    RunWithDriver([&] { Press(L"Зберегти лог"); },
                  [&](HWND dialog) {
                      HWND name = nullptr;
                      for (const TWindowInfo& edit : ChildControls(dialog, L"Edit"))
                          if (edit.Visible) name = edit.Handle;
                      ASSERT_NE(name, nullptr);
                      proposed = WindowText(name);
                      wchar_t path[MAX_PATH] = L"";
                      SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
                      folder = path;
                      SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"збережений лог"));
                      ClickButton(GetDlgItem(dialog, IDOK));
                  });
    SetEnvironmentVariableW(L"SYSTEMDRIVE", savedDrive ? savedDrive->c_str() : nullptr);

    EXPECT_EQ(proposed, ComputeLogFileName(L"", FClock.Moment)) << "the date and time, no colon in it";
    EXPECT_EQ(proposed.find(L':'), std::wstring::npos);
    EXPECT_TRUE(SameText(IncludeTrailingBackslash(folder), FTemp.Path() + L"\\")) << testing::PrintToString(folder);
    // The default extension added; the whole document, as the run's own log file holds it.
    const std::string saved = ReadBytes(FTemp / L"збережений лог.xml");
    EXPECT_EQ(saved, GetMainLogNode().ToXML());
    EXPECT_EQ(saved, ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName()));
    EXPECT_NE(saved.find("TArmInstall"), std::string::npos);
}

TEST_F(ProgressPagesTest, TickedOutsideProductsStartWhenTheWizardFinishes) {
    PutArchive(0);
    const std::wstring tool = PutProduct(L"tool.exe"), other = PutProduct(L"other.exe");
    Open(ApplicationsConfig(L"<A Caption=\"Архіватор\" Executable=\"" + tool + L" /quiet 5\" x64=\"False\"/>"
                            L"<B Caption=\"Переглядач\" Executable=\"" + other + L"\" x64=\"False\"/>"
                            L"<C Caption=\"Кодеки\" Executable=\"absent\\codecs.exe\" x64=\"False\"/>"));
    Choose(iatInstall, {otFirstARM});
    GoToProgressPage(iatInstall);
    Press(L"&Встановити");
    ASSERT_EQ(Current(), wpResult);
    EXPECT_TRUE(Shown(L"Встановлення сторонніх продуктів"));
    EXPECT_TRUE(Shown(L"Оберiть продукти якi необхiдно встановити та натиснiть \"Готово\"."));
    for (const wchar_t* product : {L"Архіватор", L"Переглядач", L"Кодеки"}) EXPECT_TRUE(Shown(product)) << product;
    EXPECT_FALSE(Shown(L"Процес встановлення пройшов успішно")) << "an install without failures lists nothing";

    Press(L"Архіватор");
    Press(L"Кодеки");
    const HWND wizard = Wizard().Handle(), productBox = Control(L"Архіватор");
    bool wizardShown = true, boxEnabled = true;
    std::wstring warning;
    RunWithDriver([&] { Press(L"&Готово"); },
                  [&](HWND box) {
                      wizardShown = IsWindowVisible(wizard);
                      boxEnabled = IsWindowEnabled(productBox);
                      for (const TWindowInfo& label : ChildControls(box, L"Static")) warning += label.Text;
                      for (const TWindowInfo& button : ChildControls(box, L"Button")) ClickButton(button.Handle);
                  });
    // The missing product's warning comes after the first product ran, the wizard already hidden.
    EXPECT_EQ(warning, L"Не знайдено файл " + GetSetupDir() + L"Files\\ThirdProducts\\absent\\codecs.exe.");
    EXPECT_FALSE(wizardShown);
    EXPECT_FALSE(boxEnabled) << "the choice is fixed once the products start";
    EXPECT_EQ(Application().MainForm()->Handle(), nullptr) << "the wizard closed without asking";
    EXPECT_EQ(DecodeText(ReadBytes(ProductsFolder() + L"tool.exe.cmdline"), CP_UTF8),
              L"\"" + ProductsFolder() + L"tool.exe\" /quiet 5");
    EXPECT_FALSE(FileExists(ProductsFolder() + L"other.exe.cmdline")) << "not ticked, not started";
}

TEST_F(ProgressPagesTest, AnUninstallWithoutFailuresListsItsOperationsAsASuccess) {
    PutArchive(0);
    PutArchive(1);
    const TConfigText config = ApplicationsConfig(L"<A Caption=\"Архіватор\" Executable=\"a.exe\" x64=\"False\"/>");
    Open(config);
    Choose(iatInstall, {otFirstARM, otSecondARM});
    GoToProgressPage(iatInstall);
    Press(L"&Встановити");
    ASSERT_TRUE(FileExists(AppFolder(1) + L"app.exe"));

    // The next run of the program removes both.
    Open(config);
    Choose(iatUninstall, {otFirstARM, otSecondARM});
    GoToProgressPage(iatUninstall);
    EXPECT_TRUE(Shown(L"&Видалити"));
    Press(L"&Видалити");
    ASSERT_EQ(Current(), wpResult);
    EXPECT_EQ(Glyphs(ProgressPage(wpProgressUninstall).Operations()), (std::vector<int>{Tick, Tick}));
    EXPECT_FALSE(FileExists(AppFolder(0) + L"app.exe"));
    EXPECT_FALSE(DirectoryExists(AppFolder(1)));

    EXPECT_TRUE(Shown(L"Продукти видалено"));
    EXPECT_TRUE(Shown(L"Процес видалення пройшов успішно"));
    EXPECT_EQ(Captions(ResultPage().Operations()), (std::vector<std::wstring>{L"Склад", L"Бухгалтерія"}));
    EXPECT_EQ(Glyphs(ResultPage().Operations()), (std::vector<int>{Tick, Tick}));
    EXPECT_FALSE(Shown(L"Зберегти лог"));
    EXPECT_FALSE(Shown(L"Архіватор")) << "no outside products after an uninstall";
}

// ---- The server and its schemes (scripted operations)

const std::wstring ServerAndSchemesTree = L"<Node Components=\"TServerProps TArm1Props TScheme1Props TScheme2Props\"/>";

std::wstring ServerAndSchemes() {
    return ServerElement(L"Сервер", L"Server", false) + ArmElement(L"Arm1Props", L"Бухгалтерія", L"App1") +
           SchemeElement(L"Scheme1Props", L"Схема обліку", L"Scheme1") +
           SchemeElement(L"Scheme2Props", L"Схема кадрів", L"Scheme2");
}

TEST_F(ProgressPagesTest, SchemesOfAFailedServerFailWithoutBeingAttempted) {
    FScript.Failing = {otDatabase};
    OpenWithStandIns(ServerAndSchemesTree, ServerAndSchemes());
    Choose(iatInstall, {otSecondScheme, otFirstARM, otFirstScheme, otDatabase});
    GoToProgressPage(iatInstall);
    Press(L"&Встановити");
    ASSERT_EQ(Current(), wpResult);
    EXPECT_EQ(Captions(ProgressPage(wpProgressInstall).Operations()),
              (std::vector<std::wstring>{L"Сервер", L"Бухгалтерія", L"Схема обліку", L"Схема кадрів"}));
    EXPECT_EQ(Glyphs(ProgressPage(wpProgressInstall).Operations()), (std::vector<int>{Cross, Tick, Cross, Cross}));
    EXPECT_EQ(FScript.Ran, (std::vector<std::wstring>{L"Install otDatabase", L"Install otFirstARM"}));
    EXPECT_TRUE(GetInstallerCore().GetInstallList().FindOperation(otFirstScheme)->Failed());
    EXPECT_TRUE(GetInstallerCore().GetInstallList().FindOperation(otSecondScheme)->Failed());
    EXPECT_EQ(Glyphs(ResultPage().Operations()), (std::vector<int>{Cross, Tick, Cross, Cross}));
}

TEST_F(ProgressPagesTest, RemovingTheServerRemovesItsSchemesWithoutUninstallingThem) {
    Record(L"App1");
    OpenWithStandIns(ServerAndSchemesTree, ServerAndSchemes());
    Choose(iatUninstall, {otDatabase, otFirstScheme, otSecondScheme});
    GoToProgressPage(iatUninstall);
    Press(L"&Видалити");
    ASSERT_EQ(Current(), wpResult);
    EXPECT_EQ(Captions(ProgressPage(wpProgressUninstall).Operations()),
              (std::vector<std::wstring>{L"Схема кадрів", L"Схема обліку", L"Сервер"}));
    EXPECT_EQ(Glyphs(ProgressPage(wpProgressUninstall).Operations()), (std::vector<int>{Tick, Tick, Tick}));
    EXPECT_EQ(FScript.Ran, (std::vector<std::wstring>{L"Uninstall otDatabase"}));

    // Without the server, a scheme is uninstalled itself.
    FScript.Ran.clear();
    OpenWithStandIns(ServerAndSchemesTree, ServerAndSchemes());
    Choose(iatUninstall, {otFirstScheme});
    GoToProgressPage(iatUninstall);
    Press(L"&Видалити");
    EXPECT_EQ(FScript.Ran, (std::vector<std::wstring>{L"Uninstall otFirstScheme"}));
}

TEST_F(ProgressPagesTest, AnErrorLeavingAnOperationEndsTheRunAndTheUserCanStillLeave) {
    Record(L"App1");
    FScript.Raising = otSecondARM;
    OpenWithStandIns(L"<Node Components=\"TArm1Props TArm2Props TArm3Props\"/>",
                     ArmElement(L"Arm1Props", L"Бухгалтерія", L"App1") + ArmElement(L"Arm2Props", L"Склад", L"App2") +
                         ArmElement(L"Arm3Props", L"Кадри", L"App3"));
    Application().SetTitle(L"НОРВІК");
    Choose(iatRepair, {otFirstARM, otSecondARM, otThirdARM});
    GoToProgressPage(iatRepair);
    EXPECT_TRUE(Shown(L"&Вiдновити"));

    const auto errors = Answering([&] { Press(L"&Вiдновити"); }, L"OK");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (std::pair<std::wstring, std::wstring>{L"НОРВІК", L"EOSError: Пристрій не готовий"}));
    EXPECT_EQ(Current(), wpProgressRepair);
    EXPECT_EQ(Glyphs(ProgressPage(wpProgressRepair).Operations()), (std::vector<int>{Tick, Cross, Empty}));
    EXPECT_EQ(FScript.Ran, (std::vector<std::wstring>{L"Repair otFirstARM", L"Repair otSecondARM"}));
    EXPECT_FALSE(Enabled(L"&Назад"));
    EXPECT_FALSE(Enabled(L"&Вiдновити"));
    EXPECT_TRUE(Enabled(L"В&ихід"));

    const auto questions = Answering([&] { Press(L"В&ихід"); }, L"Т&ак");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].second, L"Ви певні, що хочете припинити встановлення?");
    EXPECT_EQ(Wizard().Handle(), nullptr);
}

// ---- The connection settings of the workstation applications

TEST_F(ProgressPagesTest, TheConnectionSettingsAreOfferedOnlyAfterAnApplicationWasInstalledOrRepaired) {
    const struct {
        TInstallActionType Action;
        std::vector<TOperationType> Kinds;
        const wchar_t* ActionButton;
        bool Offered;
    } cases[] = {
        {iatInstall, {otFirstARM, otFirstScheme}, L"&Встановити", true},
        {iatInstall, {otDatabase, otFirstScheme}, L"&Встановити", false},
        {iatRepair, {otFirstARM}, L"&Вiдновити", true},
        {iatUninstall, {otFirstARM}, L"&Видалити", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(InstallActionTypeNames().at(c.Action)));
        if (c.Action != iatInstall) Record(L"App1");  // so that the wizard offers repair and uninstall
        OpenWithStandIns(ServerAndSchemesTree, ServerAndSchemes());
        GetInstallerCore().SetActionType(c.Action);
        for (TOperationType kind : c.Kinds) GetInstallerCore().GetInstallList().AddOperation(kind);
        GoToProgressPage(c.Action);
        Press(c.ActionButton);
        ASSERT_EQ(Current(), wpResult);
        EXPECT_EQ(Shown(L"Налаштування пiдключення до сервера"), c.Offered);
        EXPECT_EQ(Shown(L"Для налаштування зв'язку АРМ з сервером натиснiть"), c.Offered);
        EXPECT_EQ(Shown(L"налаштувати з'єднання"), c.Offered);
        EXPECT_EQ(Shown(L"та введiть необiхнi параметри."), c.Offered);
    }
}

TEST_F(ProgressPagesTest, TheLinkOpensTheConnectionDialogOverTheWizardKeptWithItsValuesForTheRun) {
    FScript.Failing = {otFirstScheme};
    TConfigText config;
    config.Tree = ServerAndSchemesTree;
    config.Components = ServerAndSchemes();
    config.Products = L"<ThirdPartyProducts><A Caption=\"Архіватор\" Executable=\"a.exe\" x64=\"False\"/>"
                      L"</ThirdPartyProducts>";
    Open(config, std::make_unique<TInstallList>(
                     [this](TOperationType kind) { return std::make_unique<TScriptedOperation>(kind, FScript); }));
    Choose(iatInstall, {otFirstARM, otFirstScheme});
    GoToProgressPage(iatInstall);
    Press(L"&Встановити");
    ASSERT_EQ(Current(), wpResult);

    // The panels one under the other, whichever was made visible first.
    const auto top = [this](const std::wstring& text) {
        const HWND control = Control(text);
        for (const TWindowInfo& info : ChildControls(Wizard().Handle()))
            if (info.Handle == control) return info.Rect.top;
        return LONG{-1};
    };
    EXPECT_LT(top(L"Продукти встановлено"), top(L"У процесi встановлення виникли помилки"));
    EXPECT_LT(top(L"Зберегти лог"), top(L"Налаштування пiдключення до сервера"));
    EXPECT_LT(top(L"налаштувати з'єднання"), top(L"Встановлення сторонніх продуктів"));

    HWND dialog = nullptr, owner = nullptr;
    std::wstring caption;
    RECT dialogRect{}, wizardRect{};
    RunWithDriver([&] { Press(L"налаштувати з'єднання"); },
                  [&](HWND window) {
                      dialog = window;
                      caption = WindowText(window);
                      owner = GetWindow(window, GW_OWNER);
                      GetWindowRect(window, &dialogRect);
                      GetWindowRect(Wizard().Handle(), &wizardRect);
                      const HWND server = ChildControls(window, L"Edit").at(0).Handle;
                      SendMessageW(server, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"DBHOST"));
                      for (const TWindowInfo& button : ChildControls(window, L"Button"))
                          if (button.Text == L"&Скасувати") ClickButton(button.Handle);
                  });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(caption, L"Налаштування з'єднання");
    EXPECT_EQ(owner, Wizard().Handle());
    EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (wizardRect.left + wizardRect.right) / 2, 1);
    EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (wizardRect.top + wizardRect.bottom) / 2, 1);
    EXPECT_TRUE(IsWindow(Wizard().Handle()));
    EXPECT_EQ(Current(), wpResult);

    // The same dialog again, with what was typed into it; cancelled, it saved nothing.
    HWND again = nullptr;
    std::wstring server;
    bool saved = true;
    RunWithDriver([&] { saved = ResultPage().EditConnectionSettings(); },
                  [&](HWND window) {
                      again = window;
                      server = WindowText(ChildControls(window, L"Edit").at(0).Handle);
                      PostKey(window, VK_ESCAPE);
                  });
    EXPECT_EQ(again, dialog);
    EXPECT_EQ(server, L"DBHOST");
    EXPECT_FALSE(saved);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, L"Software\\Karvel"));
}

}  // namespace
