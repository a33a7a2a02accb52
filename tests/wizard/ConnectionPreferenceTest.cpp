// The connection-settings dialog on the screen: what the user types, the test of the server
// against the stand-in Oracle server (answering, down, no client library at all) with the boxes
// that report it, and saving into the settings keys of the workstation applications in the
// sandboxed registry, for the current user and, for an administrator, for every user profile.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "OracleStandIn.h"
#include "ScreenForm.h"
#include "StandInOperation.h"
#include "UserFacts.h"
#include "WindowInspector.h"
#include "core/InstallerCore.h"
#include "engines/InstallList.h"
#include "oracle/OracleClient.h"
#include "util/RegistryValues.h"
#include "util/UniqueHandle.h"
#include "wizard/ConnectionPreference.h"

namespace {

// The expected texts: the dialog's caption and the messages its boxes show, each compared whole
// against the text of a box's labels joined together.
const std::wstring DialogCaption = L"Налаштування з'єднання";
const std::wstring Answered = L"З'єднання успiшно встановлено.";
const std::wstring NotAnswered = L"Неможливо з'єднатися с сервером, перевiрте вказанi параметри з'єднання.";
const std::wstring NoClient =
    L"Неможливо налаштувати з'єднання тому що у системi не встановлено\r\n"
    L"програмне забезпечення для з'єднання з базою даних.";
const std::wstring SaveAnyway = L"З'эднання з сервером не було встановлено, зберегти вказанi параметри?";

// The settings key of the application that the tests install ("Бухгалтерія").
const std::wstring AppSettings = L"Software\\Karvel\\Buh";

// A profile under HKEY_USERS whose Software key is volatile: no lasting key can be made below it,
// as with a profile the user may not write to.
const std::wstring LockedProfile = L"S-1-5-21-1000";
// A profile with a Software key, made in the constructor, which an administrator's save is
// expected to reach.
const std::wstring UserProfile = L"S-1-5-21-1001";
// A profile-like name with no Software key; saving must not create one below it.
const std::wstring ClassesOnly = L"S-1-5-21-1001_Classes";

// What is typed into the three boxes, kept as text so that blank and out-of-range ports can be
// tried.
struct TConnection {
    std::wstring Server, Port, Service;
};

// The four values read back from an application's settings key, compared whole with the defaulted
// equality and printed by PrintTo when an expectation fails.
struct TSettings {
    std::wstring Server, Host, Port, Service;
    bool operator==(const TSettings&) const = default;
};

void PrintTo(const TSettings& s, std::ostream* os) {
    *os << testing::PrintToString(s.Server) << " " << testing::PrintToString(s.Host) << " "
        << testing::PrintToString(s.Port) << " " << testing::PrintToString(s.Service);
}

// Reads SERVER, HOST, PORT and SERVICE as strings from root\path; the tests expect a save to write
// all four.
TSettings ReadSettings(HKEY root, const std::wstring& path) {
    return {RegReadString(root, path, L"SERVER"), RegReadString(root, path, L"HOST"),
            RegReadString(root, path, L"PORT"), RegReadString(root, path, L"SERVICE")};
}

// A message box as the user saw it, and whether the connection's controls were disabled meanwhile.
struct TBox {
    std::wstring Caption, Text;
    bool ControlsDisabled = false;
};

class ConnectionPreferenceTest : public TConfigFixture {
protected:
    ConnectionPreferenceTest() {
        // Two applications (one of them installed in this run) and a scheme.
        TConfigText config;
        // Both applications and the scheme sit under one node; each application names its settings
        // key through ProgrammRegistryKeyName, and Buh matches AppSettings.
        config.Tree = L"<Node Components=\"TArm1Props TArm2Props TScheme1Props\"/>";
        config.Components = ArmElement(L"Arm1Props", L"Бухгалтерія", L"App1", L" ProgrammRegistryKeyName=\"Buh\"") +
                            ArmElement(L"Arm2Props", L"Склад", L"App2", L" ProgrammRegistryKeyName=\"Sklad\"") +
                            SchemeElement(L"Scheme1Props", L"Схема обліку", L"Scheme1");
        Initialize(config.Text());
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>(
            [](TOperationType kind) { return std::make_unique<TStandInOperation>(kind); }));
        GetInstallerCore().SetActionType(iatInstall);
        GetInstallerCore().GetInstallList().AddOperation(otFirstScheme);
        GetInstallerCore().GetInstallList().AddOperation(otFirstARM);

        // Writing an empty default value creates the profile's Software\Microsoft key, and with it
        // a Software key.
        RegWriteString(HKEY_USERS, UserProfile + L"\\Software\\Microsoft", L"", L"");
        RegWriteString(HKEY_USERS, ClassesOnly + L"\\CLSID", L"", L"");
        // Below a volatile key the registry refuses to create a non-volatile one, so a save that
        // makes lasting keys cannot write under this profile's Software.
        MakeVolatileKey(LockedProfile);
        MakeVolatileKey(LockedProfile + L"\\Software");

        // The owner and the dialog are shown and messages processed before any test body runs, so
        // every test starts with the dialog on screen.
        FOwner.ShowOnTop();
        FDialog.Show();
        ProcessMessagesAsTheProgram();
    }

    // ASSERT_EQ needs a void function; a failure returns from this helper only, and the
    // constructor goes on.
    static void MakeVolatileKey(const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The three text boxes in the order of the dialog: server, port, service.
    std::vector<HWND> Boxes() const {
        std::vector<HWND> boxes;
        // Every Edit below the dialog, in the order ChildControls yields them. A count other than
        // three is reported but the vector is still returned, so at() in the callers stops on a
        // short one.
        for (const TWindowInfo& edit : ChildControls(FDialog.Handle(), L"Edit")) boxes.push_back(edit.Handle);
        EXPECT_EQ(boxes.size(), 3u);
        return boxes;
    }
    void Enter(const TConnection& connection) const {
        const std::vector<HWND> boxes = Boxes();
        const std::wstring texts[] = {connection.Server, connection.Port, connection.Service};
        for (int i = 0; i < 3; ++i)
            SendMessageW(boxes.at(i), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(texts[i].c_str()));
    }
    HWND Button(const std::wstring& caption) const {
        for (const TWindowInfo& button : ChildControls(FDialog.Handle(), L"Button"))
            if (button.Text == caption) return button.Handle;
        ADD_FAILURE() << "no button " << testing::PrintToString(caption);
        return nullptr;
    }
    // The controls inside the connection's group: labels, boxes, the port's arrows.
    std::vector<HWND> GroupControls() const {
        std::vector<HWND> controls;
        // The group is taken to be the parent of the first box; IsChild checks the whole parent
        // chain, so dialog controls at any depth below it count.
        const HWND group = GetParent(Boxes().at(0));
        for (const TWindowInfo& control : ChildControls(FDialog.Handle()))
            if (IsChild(group, control.Handle)) controls.push_back(control.Handle);
        return controls;
    }
    // Also true when the group holds no controls.
    bool GroupEnabled() const { return std::ranges::all_of(GroupControls(), IsWindowEnabled); }

    // Presses the dialog's button as the mouse does and answers each box that follows with OK.
    // Returns the boxes.
    std::vector<TBox> Press(const std::wstring& caption) {
        std::vector<TBox> boxes;
        // Gathered before the click, so the handles checked while a box is open are the ones that
        // existed beforehand.
        const std::vector<HWND> group = GroupControls();
        const HWND button = Button(caption);
        RunAnsweringEach(
            [&] {
                ClickButton(button);
                ProcessMessagesAsTheProgram();
            },
            [&](HWND box) {
                // A box's text is the text of its Static children joined with nothing between
                // them.
                TBox seen{.Caption = WindowText(box), .Text = {}};
                for (const TWindowInfo& label : ChildControls(box, L"Static")) seen.Text += label.Text;
                // True only if no control of the group is enabled while the box is up; an empty
                // group gives true as well.
                seen.ControlsDisabled = std::ranges::none_of(group, IsWindowEnabled);
                boxes.push_back(seen);
                // Only a button captioned with the OK text is pressed; this callback presses
                // nothing else.
                for (const TWindowInfo& control : ChildControls(box, L"Button"))
                    if (control.Text == L"О&К") ClickButton(control.Handle);
            });
        return boxes;
    }

    TOracleStandIn FServer;
    TScreenForm FOwner{600, 400};
    TfrmConnectionPreference FDialog{FOwner.Handle()};
};

TEST_F(ConnectionPreferenceTest, TheDialogStartsWithTheDefaultPortAndEmptyBoxes) {
    EXPECT_EQ(WindowText(FDialog.Handle()), DialogCaption);
    // Collects the texts of one class of control. Empty texts are dropped, except for Edit, where
    // an empty box is part of what is checked.
    const auto texts = [this](const std::wstring& className) {
        std::vector<std::wstring> texts;
        for (const TWindowInfo& control : ChildControls(FDialog.Handle(), className))
            if (!control.Text.empty() || className == L"Edit") texts.push_back(control.Text);
        return texts;
    };
    EXPECT_EQ(texts(L"Static"), (std::vector<std::wstring>{L"Сервер:", L"Порт:", L"Сервiс:"}));
    EXPECT_EQ(texts(L"Edit"), (std::vector<std::wstring>{L"", L"1521", L""}));
    EXPECT_EQ(texts(L"Button"),
              (std::vector<std::wstring>{L"&Перевiрити з'єднання", L"&Зберегти", L"&Скасувати"}));
    // The check button, not Save, carries the default push-button style.
    EXPECT_TRUE(GetWindowLongW(Button(L"&Перевiрити з'єднання"), GWL_STYLE) & BS_DEFPUSHBUTTON);
    // GetPort gives the same 1521 that the port box shows.
    EXPECT_EQ(FDialog.GetPort(), L"1521");
}

TEST_F(ConnectionPreferenceTest, SavingWritesTheConnectionOfEachInstalledApplicationForTheUserAndEveryProfile) {
    // Kept alive for the whole test; with true, saves are expected in other profiles as well as
    // the current user's.
    const TUserFacts administrator(true);
    // Each row is what is typed and what is expected back. Backslashes leave the host, so \\DBHOST
    // and DB\HOST both give DBHOST. SERVER is host:port/service, or the service alone when no
    // server is typed. A blank port reads 0, and 70000 is cut to 65535.
    const struct {
        TConnection Typed;
        TSettings Written;
    } cases[] = {
        {{L"\\\\DBHOST", L"1521", L"ORCL"}, {L"DBHOST:1521/ORCL", L"DBHOST", L"1521", L"ORCL"}},
        {{L"", L"1521", L"ORCL"}, {L"ORCL", L"", L"1521", L"ORCL"}},          // no server: the service alone
        {{L"DB\\HOST", L"", L"NORVIK"}, {L"NORVIK", L"DBHOST", L"0", L"NORVIK"}},  // a blank port reads 0
        {{L"dbhost", L"70000", L"ORCL"}, {L"dbhost:65535/ORCL", L"dbhost", L"65535", L"ORCL"}},
    };
    // The rows run one after another on the same open dialog, each overwriting the boxes and the
    // keys left by the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Typed.Server + L" " + c.Typed.Port + L" " + c.Typed.Service));
        FServer.AddService(c.Written.Server);
        Enter(c.Typed);
        const std::vector<TBox> boxes = Press(L"&Зберегти");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, DialogCaption);
        EXPECT_EQ(boxes[0].Text, Answered);
        EXPECT_EQ(ReadSettings(HKEY_CURRENT_USER, AppSettings), c.Written);
        EXPECT_EQ(ReadSettings(HKEY_USERS, UserProfile + L"\\" + AppSettings), c.Written);
    }
    // Only the application of this run, and no profile without a Software key or that takes no key.
    TUniqueRegKey karvel;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Karvel", 0, KEY_READ, karvel.Put()), ERROR_SUCCESS);
    // Sklad is configured but not in the install list, so only Buh appears below Karvel.
    EXPECT_EQ(RegistrySubkeyNames(karvel.Get(), L"Karvel"), (std::vector<std::wstring>{L"Buh"}));
    // The profile without a Software key is not given one, and the profile with a volatile
    // Software key gets nothing below it.
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, ClassesOnly + L"\\Software"));
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, LockedProfile + L"\\Software\\Karvel"));
}

TEST_F(ConnectionPreferenceTest, AUserWhoIsNoAdministratorSetsOnlyTheirOwnConnection) {
    const TUserFacts user(false);
    FServer.AddService(L"DBHOST:1521/ORCL");
    Enter({L"DBHOST", L"1521", L"ORCL"});
    EXPECT_EQ(Press(L"&Зберегти").size(), 1u);
    EXPECT_EQ(ReadSettings(HKEY_CURRENT_USER, AppSettings),
              (TSettings{L"DBHOST:1521/ORCL", L"DBHOST", L"1521", L"ORCL"}));
    // Without administrator rights, other profiles stay untouched even though UserProfile has a
    // Software key.
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, UserProfile + L"\\Software\\Karvel"));
}

TEST_F(ConnectionPreferenceTest, TheCheckReportsTheServersAnswerWithTheControlsDisabledMeanwhile) {
    // The rows share FServer and the process. The service added for answering stays, so down has
    // to override it, and the last row changes the loaded client and PATH for what follows.
    const struct {
        const char* Name;
        std::function<void(TOracleStandIn&)> Arrange;
        std::wstring Text;
    } cases[] = {  // each case changes the server as the one before left it
        {"unknown service", [](TOracleStandIn&) {}, NotAnswered},
        {"answering", [](TOracleStandIn& server) { server.AddService(L"DBHOST:1521/ORCL"); }, Answered},
        {"down", [](TOracleStandIn& server) { server.SetDown(12541); }, NotAnswered},
        {"no client library",
         [](TOracleStandIn&) {
             ReleaseOracleClient();
             // After the client is released and PATH is narrowed to the Windows folders, the check
             // is expected to report NoClient.
             SetEnvironmentVariableW(L"PATH", L"C:\\windows\\system32;C:\\windows");
         },
         NoClient},
    };
    // Typed once; every row checks the same connection.
    Enter({L"\\\\DBHOST", L"1521", L"ORCL"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Arrange(FServer);
        const std::vector<TBox> boxes = Press(L"&Перевiрити з'єднання");
        // Each check shows exactly one box, which Press answered with OK.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, DialogCaption);
        EXPECT_EQ(boxes[0].Text, c.Text);
        EXPECT_TRUE(boxes[0].ControlsDisabled) << "the connection cannot change while it is checked";
        EXPECT_TRUE(GroupEnabled()) << "and can again afterwards";
    }
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, L"Software\\Karvel")) << "a check writes nothing";
}

TEST_F(ConnectionPreferenceTest, WithTheServerDownSavingAsksFirstAndNoKeepsTheDialogOpenWithNothingWritten) {
    const TUserFacts administrator(true);
    FServer.SetDown(12541);
    Enter({L"DBHOST", L"1521", L"ORCL"});
    // Hidden first, so that Execute shows it as it would be shown to the user.
    FDialog.SetVisible(false);  // as it is until the user opens it

    std::vector<std::wstring> texts;
    bool openAfterNo = false;
    bool saved = true;
    const HWND dialog = FDialog.Handle();
    // Execute runs until the dialog closes. The callback is called for the dialog itself and for
    // each box, and their order drives the flow: Save, OK on NotAnswered, No on SaveAnyway, then
    // Cancel.
    RunAnsweringEach([&] { saved = FDialog.Execute(); },
                     [&](HWND window) {
                         // For the dialog itself, press Save; the lambda returns ClickButton's
                         // void result.
                         if (window == dialog) return ClickButton(Button(L"&Зберегти"));
                         std::wstring text;
                         for (const TWindowInfo& label : ChildControls(window, L"Static")) text += label.Text;
                         texts.push_back(text);
                         // Any box other than the question gets its first button, which dismisses
                         // the NotAnswered box.
                         if (text != SaveAnyway) return ClickButton(ChildControls(window, L"Button").at(0).Handle);
                         for (const TWindowInfo& button : ChildControls(window, L"Button"))
                             if (button.Text == L"Н&і") ClickButton(button.Handle);
                         // Waits until the question is gone, so the dialog's visibility is read
                         // only after No has taken effect.
                         WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
                         openAfterNo = IsWindowVisible(dialog) != FALSE;
                         // Cancel makes this Execute return false.
                         ClickButton(Button(L"&Скасувати"));
                     });
    EXPECT_EQ(texts, (std::vector<std::wstring>{NotAnswered, SaveAnyway}));
    EXPECT_TRUE(openAfterNo);
    EXPECT_FALSE(saved) << "cancelled";
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, L"Software\\Karvel"));
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, UserProfile + L"\\Software\\Karvel"));

    // Opened again, the dialog has kept what was typed; Yes saves it and closes the dialog.
    std::vector<std::wstring> kept;
    // A second Execute on the same form; Yes to the question and OK to every other box let the
    // save go through while the server is still down.
    RunAnsweringEach([&] { saved = FDialog.Execute(); },
                     [&](HWND window) {
                         if (window == dialog) {
                             // Read when the dialog comes up and before Save, to show that the
                             // boxes kept the earlier text.
                             for (HWND box : Boxes()) kept.push_back(WindowText(box));
                             return ClickButton(Button(L"&Зберегти"));
                         }
                         for (const TWindowInfo& button : ChildControls(window, L"Button"))
                             if (button.Text == L"Т&ак" || button.Text == L"О&К") ClickButton(button.Handle);
                     });
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"DBHOST", L"1521", L"ORCL"}));
    EXPECT_TRUE(saved);
    // Unlike No, saving closes the dialog.
    EXPECT_FALSE(IsWindowVisible(dialog));
    const TSettings written{L"DBHOST:1521/ORCL", L"DBHOST", L"1521", L"ORCL"};
    EXPECT_EQ(ReadSettings(HKEY_CURRENT_USER, AppSettings), written);
    EXPECT_EQ(ReadSettings(HKEY_USERS, UserProfile + L"\\" + AppSettings), written);
}

}  // namespace
