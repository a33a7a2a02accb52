// The real setup.exe started from a medium made for each test: the second copy, the missing
// package, and every kind of broken configuration package ending start-up with its message.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "WindowInspector.h"
#include "ZipBuilder.h"
#include "ConfigFixture.h"
#include "util/Text.h"

namespace {

// Code page 1251 is the encoding the package members are written in.
std::string Ansi1251(const std::wstring& text) { return EncodeText(text, 1251); }

// The password is encoded the same way as the content, so its bytes match what the program is
// given.
std::string PackagePassword() { return Ansi1251(NORVIK_CONF_PASSWORD); }

// The messages a window shows: the texts of its static controls.
std::wstring ShownText(HWND window) {
    // Joins the static texts in child order, so a message spread over several controls compares as
    // one string.
    std::wstring text;
    for (const TWindowInfo& control : ChildControls(window, L"Static")) text += control.Text;
    return text;
}

class SetupProgramTest : public testing::Test {
protected:
    // Each test gets a fresh medium with its own copy of setup.exe and an empty profile folder;
    // setup.conf is written by each test as needed.
    SetupProgramTest() {
        CopyFileW((TestBinDir() + L"\\setup.exe").c_str(), Program().c_str(), FALSE);
        CreateDirectoryW(Profile().c_str(), nullptr);
    }

    std::wstring Program() const { return FMedium / L"setup.exe"; }
    std::wstring Package() const { return FMedium / L"setup.conf"; }
    std::wstring Profile() const { return FMedium / L"profile"; }
    // The log folder lies under the profile passed as ALLUSERSPROFILE, so logs stay inside the
    // temporary medium.
    std::wstring LogFolder() const { return Profile() + L"\\Application Data\\NORVIK_SETUP"; }

    // Writes a one-member ZIP; the defaults make a valid package, and tests change the member name
    // or password to break it.
    void WritePackage(const std::wstring& params, const std::string& password = PackagePassword(),
                      const char* member = "params.xml") {
        TZipBuilderEntry entry;
        entry.Name = member;
        entry.Content = Ansi1251(params);
        entry.Password = password;
        // Saving replaces setup.conf, so one test can write several packages in turn.
        TZipBuilder().Add(entry).Save(Package());
    }

    std::unique_ptr<TChildProcess> Start() {
        // Only ALLUSERSPROFILE is overridden, which points the program's log folder into the
        // medium.
        return std::make_unique<TChildProcess>(Program(), TChildProcess::TEnvironment{{L"ALLUSERSPROFILE", Profile()}});
    }

    // Starts the program, expects it to end with the system's error box once that is closed;
    // returns the box's text.
    std::wstring RunToError(DWORD expectedExitCode) {
        auto program = Start();
        // #32770 is the window class of standard dialog boxes, which message boxes use.
        HWND window = WaitForTopLevelWindow({.ProcessId = program->Id(), .ClassName = L"#32770"});
        if (!window) {
            ADD_FAILURE() << "no window appeared";
            return {};
        }
        const std::wstring text = ShownText(window);
        const auto buttons = ChildControls(window, L"Button");
        // Clicking the first button closes the box; without it the program would keep waiting and
        // never exit with the expected code.
        if (!buttons.empty()) ClickButton(buttons.front().Handle);
        // An empty optional would mean no exit code was obtained.
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(expectedExitCode));
        return text;
    }

    // No log file was written.
    bool LogFolderHasNoLog() const {
        // Returns true both when the folder holds no .xml file and when the folder does not exist;
        // the search handle is closed only when one was opened.
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((LogFolder() + L"\\*.xml").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return true;
        FindClose(search);
        return false;
    }

    TTempFolder FMedium;
};

TEST_F(SetupProgramTest, GoodConfigurationOpensTheWizardAndClosingAsksFirst) {
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props\"/>";
    config.Components = ArmElement(L"Arm1Props", L"Програма", L"App");
    WritePackage(config.Text());
    auto program = Start();
    HWND wizard = WaitForTopLevelWindow({.ProcessId = program->Id(), .Caption = L"Тест"});
    ASSERT_NE(wizard, nullptr);
    // The wizard's title is the plain caption.
    EXPECT_EQ(WindowText(wizard), L"Тест") << "the welcome page has no bold caption";
    // The file version comes through version.dll, loaded from the system folder after the
    // program has restricted the search for libraries.
    const std::vector<TWindowInfo> controls = ChildControls(wizard);
    // The text must match exactly, including its Latin i, the version macro with ".0" and the file
    // version "1.0".
    const std::wstring versionText = L"Версiя " NORVIK_VERSION L".0 1.0";
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                            [&](const TWindowInfo& control) { return control.Text == versionText; }))
        << "no label shows " << testing::PrintToString(versionText);
    // The log folder exists once the wizard is up.
    const DWORD attributes = GetFileAttributesW(LogFolder().c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));

    // Closing the wizard does not end the program directly; it first asks for confirmation.
    PostMessageW(wizard, WM_CLOSE, 0, 0);
    HWND question = WaitForTopLevelWindow({.ProcessId = program->Id(), .Caption = L"Підтвердження"});
    ASSERT_NE(question, nullptr);
    // The Yes button is found by its text, which carries the ampersand of its accelerator key.
    for (const TWindowInfo& button : ChildControls(question, L"Button"))
        if (button.Text == L"Т&ак") ClickButton(button.Handle);
    // Confirming ends the program with exit code 0.
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(SetupProgramTest, MissingPackageIsReportedAndSecondCopyEndsSilently) {
    auto first = Start();
    // With no package the only window of the first copy is the error message.
    HWND message = WaitForTopLevelWindow({.ProcessId = first->Id()});
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(WindowText(message), L"Помилка");
    EXPECT_EQ(ShownText(message), L"Файл параметрів не знайдено.\r\nРоботу програми буде завершено.");

    // The first copy holds the single-instance mutex while its message is up.
    auto second = Start();
    // The second copy finds the mutex taken, ends with code 0 and never shows a window.
    EXPECT_EQ(second->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(FindTopLevelWindows({.ProcessId = second->Id()}).empty());

    // Closing the message lets the first copy end with code 0, unlike the code 3 of a broken
    // package, and without writing a log.
    ClickButton(ChildControls(message, L"Button").front().Handle);
    EXPECT_EQ(first->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(LogFolderHasNoLog());
}

TEST_F(SetupProgramTest, BrokenPackagesEndStartUpWithAClearMessage) {
    // A valid archive is written and read back so that the truncated case cuts a real ZIP in half.
    const std::string validArchive = [&] {
        TConfigText config;
        WritePackage(config.Text());
        return ReadBytes(Package());
    }();
    const struct {
        const char* Case;
        std::string Bytes;
        const wchar_t* Expected;
    } cases[] = {
        {"not a ZIP archive", "Це зовсім не архів, а звичайний текст.", L"Не вдалося прочитати пакет параметрів"},
        {"truncated", validArchive.substr(0, validArchive.size() / 2), L"Не вдалося прочитати пакет параметрів"},
        {"empty file", "", L"Не вдалося прочитати пакет параметрів"},
    };
    // Each case overwrites the package and starts a new process against it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        WriteBytes(Package(), c.Bytes);
        // An unreadable package ends the program with exit code 3.
        const std::wstring text = RunToError(3);
        EXPECT_NE(text.find(c.Expected), std::wstring::npos) << testing::PrintToString(text);
        // The message includes the package's full path.
        EXPECT_NE(text.find(Package()), std::wstring::npos) << "names the package";
        // The log file is not written when start-up fails this way.
        EXPECT_TRUE(LogFolderHasNoLog());
    }
}

TEST_F(SetupProgramTest, PackageWithoutDocumentOrWithAnotherPassword) {
    TConfigText config;
    // Right password but a member with another name.
    WritePackage(config.Text(), PackagePassword(), "other.xml");
    std::wstring text = RunToError(3);
    EXPECT_NE(text.find(L"не містить файлу params.xml"), std::wstring::npos) << testing::PrintToString(text);

    // Right member name but a wrong password; the message must say the package could not be read
    // and also mention the password.
    WritePackage(config.Text(), "another password");
    text = RunToError(3);
    EXPECT_NE(text.find(L"Не вдалося прочитати пакет параметрів"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"пароль"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_TRUE(LogFolderHasNoLog());
}

TEST_F(SetupProgramTest, BrokenDocumentsEndStartUpWithTheirAssertion) {
    const std::wstring arm = ArmElement(L"Arm1Props", L"Програма", L"App");
    // Builds a full configuration where only the tree and components are replaced; every other
    // part keeps TConfigText's defaults.
    const auto withTree = [&](const std::wstring& tree, const std::wstring& components) {
        TConfigText config;
        config.Tree = tree;
        config.Components = components;
        return config.Text();
    };
    // Same as above, replacing only the install script element.
    const auto withScript = [](const std::wstring& script) {
        TConfigText config;
        config.InstallScript = script;
        return config.Text();
    };
    const struct {
        const char* Case;
        std::wstring Params;
        // Expected texts are matched as substrings, so only the distinctive part of each message
        // is checked.
        const wchar_t* Expected;
    } cases[] = {
        {"not well formed", L"<Config><GUI></Config>", L"There is a fail on XML document parse: \r\nLine #: "},
        {"no GUI", L"<Config><InstallComponents/><InstallScriptProps/><ThirdPartyProducts/></Config>",
         L"Node \"GUI\" was not found on \"Config\", checkup"},
        {"no ComponentTree", L"<Config><GUI/><InstallComponents/><InstallScriptProps/><ThirdPartyProducts/></Config>",
         L"Node \"ComponentTree\" was not found on \"GUI\", checkup"},
        {"no ThirdPartyProducts", L"<Config><GUI><ComponentTree/></GUI><InstallComponents/><InstallScriptProps/></Config>",
         L"Node \"ThirdPartyProducts\" was not found on \"Config\", checkup"},
        {"unregistered class", withTree(L"<Node Components=\"TArm1Props TNoSuchProps\"/>", arm),
         L"Class TNoSuchProps not found"},
        {"empty item", withTree(L"<Node Components=\"TArm1Props,,\"/>", arm), L"Assertion failure"},
        {"missing Boolean",
         withTree(L"<Node Components=\"TArm1Props\"/>", L"<Arm1Props NeedFreeSpace=\"1\"/>"),
         L"Property TArm1Props.IsNeedFirewallRegistration"},
        {"invalid Boolean",
         withTree(L"<Node Components=\"TServerProps\"/>", L"<ServerProps NeedFreeSpace=\"1\" IsServerXE=\"так\"/>"),
         L"Property TServerProps.IsServerXE"},
        {"invalid integer",
         withTree(L"<Node Components=\"TArm1Props\"/>",
                  L"<Arm1Props NeedFreeSpace=\"десять\" IsNeedFirewallRegistration=\"False\"/>"),
         L"'десять' is not a valid integer value"},
        {"missing integer",
         withTree(L"<Node Components=\"TArm1Props\"/>", L"<Arm1Props IsNeedFirewallRegistration=\"False\"/>"),
         L"'' is not a valid integer value"},
        {"invalid enumeration", withScript(L"<InstallScriptProps Action=\"iatEverything\" LastPage=\"wpNone\"/>"),
         L"Property TInstallScriptProps.Action"},
        {"missing enumeration", withScript(L"<InstallScriptProps Action=\"iatInstall\"/>"),
         L"Property TInstallScriptProps.LastPage"},
        {"no page properties for a page",
         [] {
             TConfigText config;
             // Only wpWelcome gets page properties, so looking up the properties of the wpNone
             // page fails.
             config.PageParams = L"<wpWelcome CaptionBold=\"\" Caption=\"\" HelpContext=\"1\"/>";
             return config.Text();
         }(),
         L"Node \"wpNone\" was not found on \"WizardPageParams\", checkup"},
        {"invalid set",
         withScript(L"<InstallScriptProps Action=\"iatInstall\" LastPage=\"wpResult\" Operations=\"[otServer]\"/>"),
         L"Property TInstallScriptProps.Operations"},
    };
    // Each broken document must end with code 3 and leave no log, just like an unreadable package.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        WritePackage(c.Params);
        const std::wstring text = RunToError(3);
        EXPECT_NE(text.find(c.Expected), std::wstring::npos) << testing::PrintToString(text);
        EXPECT_TRUE(LogFolderHasNoLog());
    }
}

}  // namespace
