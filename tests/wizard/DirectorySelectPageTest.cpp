// The install-path page in the real wizard: folders typed into the table through keys and
// committed as the user does, the shell's folder browser, the checks' results below the table,
// and the wizard kept on the page while a check fails. Free space and file systems of drives are
// the test's; folders, the registry and windows are real.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "ConfigFixture.h"
#include "DriveFacts.h"
#include "WindowInspector.h"
#include "WizardDriver.h"
#include "core/InstallerCore.h"
#include "engines/CustomInstall.h"
#include "engines/InstallClasses.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "gui/Button.h"
#include "gui/GroupBar.h"
#include "gui/StringGrid.h"
#include "util/FileSystem.h"
#include "util/SystemFacts.h"
#include "wizard/DirectorySelectPage.h"
#include "wizard/InstallerWindows.h"
#include "wizard/MainWindow.h"
#include "wizard/WizardPages.h"

namespace {

// Stands in for the result page, which every full wizard ends with.
class TLastPage : public TfrmCustomWizardStep {
public:
    using TfrmCustomWizardStep::TfrmCustomWizardStep;
    // Returning true makes the wizard stop on this page, so reaching wpResult in a test shows that
    // the directory page let the wizard move on.
    bool IsPageNeeded() override { return true; }
};

// An operation of a kind whose engine this program does not have yet; only its folder matters here.
class TFolderOnlyInstall : public TCustomInstall {
public:
    explicit TFolderOnlyInstall(TOperationType kind) : TCustomInstall(kind, L"TFolderOnlyInstall") {}
    // Reports that no module uses the files, and both DoInstall and DoUninstall return false; the
    // tests only read and set this operation's folder and never run it.
    bool IsUsingFiles(const std::wstring&, std::vector<TModuleUse>&) override { return false; }

protected:
    bool DoInstall() override { return false; }
    bool DoUninstall() override { return false; }
};

// This is the factory that Open hands to TInstallList. Database and scheme kinds get a
// TFolderOnlyInstall, and every other kind goes to CreateInstallByType.
std::unique_ptr<IInstallOperation> CreateOperation(TOperationType kind) {
    if (kind == otDatabase || SchemeTypeRange.Contains(kind)) return std::make_unique<TFolderOnlyInstall>(kind);
    return CreateInstallByType(kind);
}

// Builds one component element, with the caption also used as its RegistryKey. For example,
// Arm(L"Arm1Props", L"Перший", 300, L"C:\\Progs\\App") is the row that the first test expects as
// "Перший", "C:\Progs\App\" and "300 Mb"; the page adds the trailing backslash.
std::wstring Arm(const std::wstring& element, const std::wstring& caption, int needMB,
                 const std::wstring& defaultPath) {
    return L"<" + element + L" OperationTypeCaption=\"" + caption + L"\" RegistryKey=\"" + caption +
           L"\" NeedFreeSpace=\"" + std::to_wstring(needMB) + L"\" DefaultInstallPath=\"" + defaultPath +
           L"\" ProgrammName=\"app.exe\" IsNeedFirewallRegistration=\"False\"/>";
}

// The text of the message box the page raises when a typed folder holds a forbidden character.
const wchar_t* const CharacterWarning = L"Увага: Ім'я директорії не може містити символів: /*?\"<>|().";

class DirectorySelectPageTest : public TConfigFixture {
protected:
    // Every drive starts with 100000 MB free, so only a test that lowers a drive sees the space
    // check fail. The facts are installed before any test opens the wizard.
    DirectorySelectPageTest() {
        FFacts.FreeMB = {{L"C:", 100000}, {L"D:", 100000}, {L"Z:", 100000}};
        FFacts.OtherFileSystems = L"NTFS";
        SetSystemFacts(&FFacts);
    }
    // The main form is destroyed first, while the fake drive facts are still installed, and only
    // then are the facts detached.
    ~DirectorySelectPageTest() override {
        Application().DestroyMainForm();
        SetSystemFacts(nullptr);
    }

    // Opens the wizard on the products of `kinds` and moves on from the welcome page.
    void Open(std::initializer_list<TOperationType> kinds, bool serverXE = false) {
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps TArm1Props TArm2Props TScheme1Props TVideo1\"/>";
        config.Components =
            L"<ServerProps OperationTypeCaption=\"Сервер\" RegistryKey=\"Server\" NeedFreeSpace=\"500\" "
            L"DefaultInstallPath=\"" + FTemp / L"Oracle" + L"\" IsServerXE=\"" + (serverXE ? L"True" : L"False") +
            L"\" OracleSID=\"NORVIK\" OraServerHomeName=\"OraHome\" OracleSysPass=\"sys\"/>" +
            Arm(L"Arm1Props", L"Перший", 300, L"C:\\Progs\\App") + Arm(L"Arm2Props", L"Другий", 400, FTemp / L"Two") +
            SchemeElement(L"Scheme1Props", L"Схема", L"Scheme") + Arm(L"Video1", L"Відео", 20, FTemp / L"Video");
        // The core loads the component elements built above. The server's default folder and the
        // folders of Arm2 and Video lie under the temporary folder.
        Initialize(config.Text());
        GetInstallerCore().SetWindows(&FWindows);
        // The list builds its operations through CreateOperation, so database and scheme kinds
        // never reach the real engines.
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>(&CreateOperation));
        auto window = std::make_unique<TfrmMainSetupWizard>();
        TfrmMainSetupWizard& wizard = *window;
        // The application takes ownership of the window; the reference above stays valid until
        // DestroyMainForm.
        Application().SetMainForm(std::move(window));
        wizard.AttachControler(
            ConfiguredWizardSettings(GetInstallerCore().GetParams()),
            [&wizard](TWizardPages page, TWizardControler& controler) -> std::unique_ptr<TWizardStep> {
                // The page factory gives the real pages from welcome to directory select and a
                // TLastPage for the result. It returns nullptr for every other page.
                if (page == wpResult) return std::make_unique<TLastPage>(controler, wizard);
                // The install list is the test's, and this page is the last before the result:
                // no component page rebuilds the list, no later page asks or runs anything.
                if (page != wpWelcome && page != wpActionSelect && page != wpLicense && page != wpDirectorySelect)
                    return nullptr;
                return CreateWizardStep(page, controler, wizard);
            });
        // The window is kept topmost and put in the foreground so that the focus the key messages
        // follow lies inside the wizard.
        SetWindowPos(wizard.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        wizard.Show();
        SetForegroundWindow(wizard.Handle());
        GetInstallerCore().SetActionType(iatInstall);
        // The action and the operations are set after the wizard is shown but before the welcome
        // page is left. This way the directory page sees them when it is reached, which is how the
        // schemes-only test ends on wpResult.
        for (const TOperationType kind : kinds) GetInstallerCore().GetInstallList().AddOperation(kind);
        FollowLargeLink();
    }

    // This cast is valid only while the directory page is the current step.
    TfrmDirectorySelect& Page() const { return CurrentWizardStep<TfrmDirectorySelect>(); }
    TStringGrid& Grid() const { return Page().Grid(); }
    // The welcome page is left through its large link, as the user does.
    static void FollowLargeLink() { ClickControl(WizardControl(L"Продукти НОРВІК")); }
    static void Press(const std::wstring& button) {
        // BM_CLICK is sent, not posted, so the button's handler has run before the queued messages
        // are processed.
        SendMessageW(WizardControl(button), BM_CLICK, 0, 0);
        ProcessMessagesAsTheProgram();
    }
    static void Next() { Press(L"&Далі"); }
    IInstallOperation& Operation(TOperationType kind) const {
        // Dereferences the result of FindOperation, so the kind must have been passed to Open.
        return *GetInstallerCore().GetInstallList().FindOperation(kind);
    }
    // Finds the row by the kind the page stores for it. If no row has that kind, it records a
    // failure and returns row 0, so the test goes on.
    int RowOf(TOperationType kind) const {
        for (int row = 0; row < Grid().RowCount(); ++row)
            if (Page().RowKind(row) == kind) return row;
        ADD_FAILURE() << "no row for kind " << kind;
        return 0;
    }

    // Types the text into the row's folder cell as the keyboard does and presses Enter; the
    // message boxes this brings up, answered, as "caption: text".
    std::vector<std::wstring> EnterFolder(TOperationType kind, const std::wstring& text) {
        // Focusing the grid and selecting the folder cell first makes the first typed character
        // open the cell editor.
        Grid().SetFocus();
        Grid().Select({TfrmDirectorySelect::colPath, RowOf(kind)});
        ProcessMessagesAsTheProgram();
        for (const wchar_t character : text) {
            // Characters are posted one at a time, with the queue processed after each. The first
            // character opens the editor, and the rest go to the editor once it holds the focus.
            PostMessageW(FocusedWindow(MainWizard().Handle()), WM_CHAR, character, 1);
            ProcessMessagesAsTheProgram();
        }
        // Enter commits only an open editor, so a closed editor here would make the rest of the
        // case meaningless.
        EXPECT_TRUE(Grid().Editing()) << testing::PrintToString(text);
        // Enter is pressed inside AnswerEveryBox because committing may raise modal message boxes,
        // which would otherwise block the test.
        return AnswerEveryBox([&] {
            PostKey(FocusedWindow(MainWizard().Handle()), VK_RETURN);
            ProcessMessagesAsTheProgram();
        });
    }

    // Runs the action and answers every message box it brings up; the boxes as "caption: text".
    static std::vector<std::wstring> AnswerEveryBox(const std::function<void()>& action) {
        std::vector<std::wstring> boxes;
        // For each box, the texts of its Static controls are joined behind the window caption, and
        // then its buttons are clicked so that the box closes.
        RunAnsweringEach(action, [&](HWND box) {
            std::wstring text;
            for (const TWindowInfo& control : ChildControls(box, L"Static")) text += control.Text;
            boxes.push_back(WindowText(box) + L": " + text);
            for (const TWindowInfo& control : ChildControls(box, L"Button")) ClickButton(control.Handle);
        });
        return boxes;
    }

    // The group of the check with that caption.
    const TBarGroup* CheckGroup(const std::wstring& caption) const {
        TGroupBar& bar = Page().CheckBar();
        for (size_t i = 0; i < bar.GroupCount(); ++i)
            if (bar.Group(i).Caption == caption) return &bar.Group(i);
        return nullptr;
    }
    // A check counts as failing when its group is opened, as the page opens the groups of failing
    // checks with the cross glyph.
    std::vector<std::wstring> FailingChecks() const {
        std::vector<std::wstring> failing;
        TGroupBar& bar = Page().CheckBar();
        for (size_t i = 0; i < bar.GroupCount(); ++i)
            if (bar.Group(i).Opened) failing.push_back(bar.Group(i).Caption);
        return failing;
    }

    // The colour in the middle of the row's state glyph as the screen shows it.
    COLORREF RowGlyphColour(TOperationType kind) const {
        // The grid is redrawn synchronously first, so the sampled pixel shows the row's current
        // state rather than an older paint.
        RedrawWindow(Grid().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const RECT cell = Grid().CellRect({TfrmDirectorySelect::colState, RowOf(kind)});
        HDC dc = GetDC(Grid().Handle());
        // Samples 8 logical pixels right of the state cell's left edge and 8 below its top plus
        // one, scaled for the screen's DPI.
        const COLORREF colour = GetPixel(dc, cell.left + ScaleByDpi(8), cell.top + 1 + ScaleByDpi(8));
        ReleaseDC(Grid().Handle(), dc);
        return colour;
    }
    // A colour counts only with a margin of more than 40 in one channel. For example, (0,128,0) is
    // green because 128 > 0+40, while grey (128,128,128) is neither green nor red.
    static bool Green(COLORREF c) { return GetGValue(c) > GetRValue(c) + 40; }
    static bool Red(COLORREF c) { return GetRValue(c) > GetGValue(c) + 40; }

    // The page reads these facts through the pointer given to SetSystemFacts, so changes a test
    // makes after Open are seen by later checks.
    TDriveFacts FFacts;
    // Handed to the core in Open, and it lives as long as the fixture.
    TInstallerWindows FWindows;
};

TEST_F(DirectorySelectPageTest, OneRowForEveryProductThatGoesIntoAFolder) {
    // Schemes have no folder, so the first ARM is the only row. Column 1 holds the caption, 2 the
    // folder, 4 the needed space and 5 the free space of the folder's drive.
    Open({otFirstScheme, otFirstARM});
    ASSERT_EQ(CurrentWizardPage(), wpDirectorySelect);
    ASSERT_EQ(Grid().RowCount(), 1);
    EXPECT_EQ(Grid().Cell({1, 0}), L"Перший");
    EXPECT_EQ(Grid().Cell({2, 0}), L"C:\\Progs\\App\\");
    EXPECT_EQ(Grid().Cell({4, 0}), L"300 Mb");
    EXPECT_EQ(Grid().Cell({5, 0}), L"100000 Mb");
    EXPECT_EQ(WindowText(Grid().RowButton(0)->Handle()), L"...");
    EXPECT_EQ(FailingChecks(), std::vector<std::wstring>{});
    EXPECT_TRUE(Green(RowGlyphColour(otFirstARM)));

    Next();
    EXPECT_EQ(CurrentWizardPage(), wpResult) << "every check passed";
}

TEST_F(DirectorySelectPageTest, OnlySchemesNeedNoFolders) {
    // With no product that needs a folder, the wizard passes over the directory page straight to
    // the result page.
    Open({otFirstScheme});
    EXPECT_EQ(CurrentWizardPage(), wpResult);
}

TEST_F(DirectorySelectPageTest, AnEnteredFolderGetsTheProductsOwnFolderUnlessItNamesItAlready) {
    const struct {
        std::wstring Typed;
        std::wstring Folder;
    } cases[] = {
        {L"D:\\", L"D:\\Progs\\App\\"},
        {L"D:\\Soft", L"D:\\Soft\\Progs\\App\\"},
        {L"D:\\Soft\\Progs\\App\\", L"D:\\Soft\\Progs\\App\\"},
        {L"D:", L"D:\\Progs\\App\\"},
    };
    // Drive D: differs from C: so that column 5 shows the space of the drive just entered.
    FFacts.FreeMB[L"D:"] = 5000;
    Open({otFirstARM, otSecondARM});
    for (const auto& c : cases) {
        EXPECT_EQ(EnterFolder(otFirstARM, c.Typed), std::vector<std::wstring>{}) << testing::PrintToString(c.Typed);
        EXPECT_EQ(Operation(otFirstARM).GetInstallPath(), c.Folder) << testing::PrintToString(c.Typed);
        EXPECT_EQ(Grid().Cell({2, RowOf(otFirstARM)}), c.Folder);
        EXPECT_EQ(Grid().Cell({5, RowOf(otFirstARM)}), L"5000 Mb") << "the entered drive's free space";
    }
    EXPECT_FALSE(DirectoryExists(L"D:\\Soft")) << "nothing is made before the progress page";

    // Back and forth: the table shows the operations' folders again.
    Press(L"&Назад");
    ASSERT_EQ(CurrentWizardPage(), wpWelcome);
    FollowLargeLink();
    ASSERT_EQ(CurrentWizardPage(), wpDirectorySelect);
    // On return the table is filled from the operation, which still holds the last case's folder.
    EXPECT_EQ(Grid().Cell({2, RowOf(otFirstARM)}), L"D:\\Progs\\App\\");
}

TEST_F(DirectorySelectPageTest, InvalidNamesAreRefusedWithAWarningPerForbiddenCharacter) {
    Open({otFirstARM});
    const struct {
        std::wstring Typed;
        std::vector<std::wstring> Warnings;
    } cases[] = {
        {L"D:\\Soft (x86)", {CharacterWarning, CharacterWarning}},
        {L"D:\\a*b?", {CharacterWarning, CharacterWarning}},
        {L"D:\\<a|b>\"c\"/d", std::vector<std::wstring>(5, CharacterWarning)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnterFolder(otFirstARM, c.Typed), c.Warnings) << testing::PrintToString(c.Typed);
        // A refused name leaves both the operation's folder and the cell at the default folder.
        EXPECT_EQ(Operation(otFirstARM).GetInstallPath(), L"C:\\Progs\\App\\");
        EXPECT_EQ(Grid().Cell({2, 0}), L"C:\\Progs\\App\\") << "the table shows the folder that stays";
    }
    // An emptied cell: F2, the text deleted, Enter.
    Grid().Select({2, 0});
    Grid().BeginEdit();
    SetWindowTextW(Grid().EditorHandle(), L"");
    const std::vector<std::wstring> boxes = AnswerEveryBox([&] {
        PostKey(Grid().EditorHandle(), VK_RETURN);
        ProcessMessagesAsTheProgram();
    });
    // An empty name raises a single box of its own, not the character warning, and leaves the
    // folder and the page as they were.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Увага: Невірне ім'я директорії."});
    EXPECT_EQ(Operation(otFirstARM).GetInstallPath(), L"C:\\Progs\\App\\");
    EXPECT_EQ(CurrentWizardPage(), wpDirectorySelect);
}

TEST_F(DirectorySelectPageTest, BadFoldersShowTheirCheckAndKeepTheWizardOnThePage) {
    const std::wstring full = FTemp / L"Full";
    // An existing file under Full\Progs\App means that typing Full, which resolves to that folder,
    // trips the existence check.
    ForceDirectories(full + L"\\Progs\\App");
    WriteBytes(full + L"\\Progs\\App\\app.exe", "MZ");
    const std::wstring writeCheck = L"Перевірка прав для запису в директорію";
    const std::wstring writeText = L"Неможливо здійснити запис до директорій обраних для встановлення \"Перший\".\r\n"
                                   L"Перевірте коректність вказаних шляхів та права запису поточного користувача ОС.";
    const struct {
        const char* What;
        std::wstring Typed;
        std::wstring Check;
        std::wstring Text;
    } cases[] = {
        {"a character a folder name cannot hold", L"C:\\Bad:Name", writeCheck, writeText},
        {"a drive that does not exist", L"Q:\\Soft", writeCheck, writeText},
        {"a network folder", L"\\\\server\\share\\Soft", writeCheck, writeText},
        {"a folder that holds files", full, L"Перевірка на існування обраних директорій",
         L"Встановлення можливе тільки в порожню або нову директорію.\r\nДиректорії обрані для встановлення "
         L"\"Перший\" вже існують та містять файли.\r\nВидаліть їх або оберіть інший шлях для встановлення."},
        // Wine does not enforce a folder's access list; the kernel refuses new folders here to any user.
        {"a folder this user may not create", L"Z:\\sys\\norvik", writeCheck, writeText},
    };
    Open({otFirstARM, otSecondARM});
    for (const auto& c : cases) {
        // Each bad folder is still accepted without a box; its fault shows only as an opened check
        // group, with row 1 red and row 2 green, and Next refuses to leave.
        EXPECT_EQ(EnterFolder(otFirstARM, c.Typed), std::vector<std::wstring>{}) << c.What;
        const TBarGroup* group = CheckGroup(c.Check);
        ASSERT_NE(group, nullptr) << c.What;
        EXPECT_TRUE(group->Opened) << c.What;
        EXPECT_EQ(group->Glyph, 1) << c.What << ": the cross";
        EXPECT_EQ(group->Text, c.Text) << c.What;
        EXPECT_TRUE(Red(RowGlyphColour(otFirstARM))) << c.What;
        EXPECT_TRUE(Green(RowGlyphColour(otSecondARM))) << c.What;
        Next();
        EXPECT_EQ(CurrentWizardPage(), wpDirectorySelect) << c.What;
    }
    // The last bad entry remains the operation's folder, which shows that a failing check does not
    // undo an entry.
    EXPECT_EQ(Operation(otFirstARM).GetInstallPath(), L"Z:\\sys\\norvik\\Progs\\App\\");
    EXPECT_FALSE(DirectoryExists(L"C:\\Bad")) << "nothing is made before the progress page";

    EnterFolder(otFirstARM, L"C:\\");
    EXPECT_EQ(FailingChecks(), std::vector<std::wstring>{});
    Next();
    EXPECT_EQ(CurrentWizardPage(), wpResult);
}

TEST_F(DirectorySelectPageTest, ADriveWithExactlyTheNeededSpaceIsNotEnough) {
    // The two products need 700 MB together, and 700 free still fails; the check needs strictly
    // more space than the sum.
    FFacts.FreeMB[L"C:"] = 700;  // both go to drive C:, needing 300 and 400 megabytes
    Open({otFirstARM, otSecondARM});
    EXPECT_EQ(FailingChecks(), std::vector<std::wstring>{L"Перевірка місця на обраних дисках"});
    EXPECT_EQ(CheckGroup(L"Перевірка місця на обраних дисках")->Text,
              L"Для встановлення обраних продуктів необхідно: \"Перший\",\"Другий\".\r\n"
              L"Звільніть необхідне місце або оберіть інші шляхи інсталяції.");
    EXPECT_TRUE(Red(RowGlyphColour(otFirstARM)));
    EXPECT_TRUE(Red(RowGlyphColour(otSecondARM)));
    Next();
    EXPECT_EQ(CurrentWizardPage(), wpDirectorySelect);

    // Raising the space after Open is enough for Next to pass, because the checks read the facts
    // again when Next is pressed.
    FFacts.FreeMB[L"C:"] = 701;
    Next();
    EXPECT_EQ(CurrentWizardPage(), wpResult);
}

TEST_F(DirectorySelectPageTest, TheFileSystemCheckComesFirstOnlyForTheStandardServer) {
    const std::vector<std::wstring> usual = {L"Перевірка місця на обраних дисках",
                                             L"Перевірка на існування обраних директорій",
                                             L"Перевірка прав для запису в директорію",
                                             L"Перевірка специфічних символів шляху"};
    std::vector<std::wstring> withServer = usual;
    // The file-system check is first in the list, and it is present only with a standard server.
    withServer.insert(withServer.begin(), L"Перевірка типу файлової системи");
    const struct {
        const char* What;
        std::initializer_list<TOperationType> Kinds;
        bool ServerXE;
        std::vector<std::wstring> Checks;
    } cases[] = {
        {"the standard server", {otDatabase, otFirstARM}, false, withServer},
        {"the express edition", {otDatabase, otFirstARM}, true, usual},
        {"no server", {otFirstARM}, false, usual},
    };
    for (const auto& c : cases) {
        Open(c.Kinds, c.ServerXE);
        ASSERT_EQ(CurrentWizardPage(), wpDirectorySelect) << c.What;
        std::vector<std::wstring> captions;
        for (size_t i = 0; i < Page().CheckBar().GroupCount(); ++i)
            captions.push_back(Page().CheckBar().Group(i).Caption);
        EXPECT_EQ(captions, c.Checks) << c.What;
        // Each Open builds a new main form, so the previous one is destroyed before the next case.
        Application().DestroyMainForm();
    }

    // The first three characters of the temporary folder name its drive, where the server's
    // default folder lies. Marking that drive FAT32 fails only the file-system check.
    FFacts.FileSystems[FTemp.Path().substr(0, 3)] = L"FAT32";
    Open({otDatabase, otFirstARM});
    EXPECT_EQ(FailingChecks(), std::vector<std::wstring>{L"Перевірка типу файлової системи"});
    EXPECT_EQ(CheckGroup(L"Перевірка типу файлової системи")->Text,
              L"Директорія обрана для встановлення \"Сервер\" розміщена у файловій системі, що не підтримується "
              L"продуктом.");
    Next();
    EXPECT_EQ(CurrentWizardPage(), wpDirectorySelect);
}

TEST_F(DirectorySelectPageTest, TheBrowseButtonOpensTheShellsFolderBrowserForItsRow) {
    const std::wstring chosen = FTemp / L"Chosen";
    CreateDirectoryW(chosen.c_str(), nullptr);
    Open({otFirstARM, otSecondARM});
    const int row = RowOf(otFirstARM);
    std::wstring title;
    const auto browse = [&] {
        ClickButton(Grid().RowButton(row)->Handle());
        ProcessMessagesAsTheProgram();
    };
    // RunWithDriver runs the click and hands the browser window to the callback. The title is
    // taken from the first non-empty Static control.
    RunWithDriver(browse, [&](HWND browser) {
        for (const TWindowInfo& control : ChildControls(browser, L"Static"))
            if (!control.Text.empty() && title.empty()) title = control.Text;
        ChooseInFolderBrowser(browser, chosen);
    });
    EXPECT_EQ(title, L"Виберіть каталог");
    const std::wstring folder = Operation(otFirstARM).GetInstallPath();
    // The folder is compared ignoring case, since its text comes back from the shell's browser;
    // Progs\App is appended to the chosen folder as to a typed one.
    EXPECT_EQ(_wcsicmp(folder.c_str(), (chosen + L"\\Progs\\App\\").c_str()), 0) << testing::PrintToString(folder);
    EXPECT_EQ(Grid().Cell({2, row}), folder);

    // Cancelling the browser leaves the operation's folder unchanged.
    RunWithDriver(browse, [&](HWND browser) { ClickButton(GetDlgItem(browser, IDCANCEL)); });
    EXPECT_EQ(Operation(otFirstARM).GetInstallPath(), folder) << "nothing chosen, nothing changes";
}

}  // namespace
