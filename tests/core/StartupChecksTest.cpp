// The start-up checks against the real (sandboxed) registry, with their real message dialog.
#include <gtest/gtest.h>

#include <functional>

#include "RegistrySandbox.h"
#include "WindowInspector.h"
#include "core/StartupChecks.h"
#include "util/MessageDialogs.h"

namespace {

// The machine-wide RunOnce key, under which the pending-reboot check looks for its value.
const wchar_t* const RunOnceKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The prompt of checks that must pass without telling the user anything.
class TNoMessagePrompt : public IUserPrompt {
public:
    // Any message fails the test; checks given this prompt must pass silently.
    void ReportError(const std::wstring& text) override { ADD_FAILURE() << "error shown"; }
    void Warn(const std::wstring& text) override { ADD_FAILURE() << "warning shown"; }
    void Inform(const std::wstring& text) override { ADD_FAILURE() << "notice shown"; }
    // After failing, still returns an answer so the check can go on.
    bool ConfirmWarning(const std::wstring& text) override {
        ADD_FAILURE() << "question asked";
        return false;
    }
    TPromptAnswer AskYesNoCancel(const std::wstring&) override {
        ADD_FAILURE() << "question asked";
        return TPromptAnswer::Cancel;
    }
} NoMessage;

// Runs a check that shows one error message; returns the check's result and the message seen.
std::pair<bool, std::wstring> RunShowingMessage(const std::function<bool(IUserPrompt&)>& check) {
    // Starts false, so a check that never ran reads as a failure.
    bool result = false;
    std::wstring caption, message;
    TMessageDialogPrompt prompt;
    // The check runs while the second function is given the dialog it opens, reads it and closes
    // it with its one button.
    RunWithDriver([&] { result = check(prompt); },
                  [&](HWND dialog) {
                      caption = WindowText(dialog);
                      for (const TWindowInfo& control : ChildControls(dialog))
                          if (control.Text.find(L'\n') != std::wstring::npos) message = control.Text;
                      const auto buttons = ChildControls(dialog, L"Button");
                      // ASSERT_EQ returns only from this lambda, not from the test.
                      ASSERT_EQ(buttons.size(), 1u);
                      EXPECT_EQ(buttons[0].Text, L"О&К");
                      ClickButton(buttons[0].Handle);
                  });
    // Every error message checked here carries the caption "Помилка" (Error).
    EXPECT_EQ(caption, L"Помилка");
    return {result, message};
}

TEST(StartupChecks, RegistryWriteTestLeavesNoKeyBehind) {
    TRegistrySandbox registry;
    // The check writes a test key and deletes it again, while the parent key stays.
    EXPECT_TRUE(CheckRegistryWritable(NoMessage));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Karvel\\WritingTest"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Karvel"));
}

TEST(StartupChecks, UnwritableRegistryIsReported) {
    TRegistrySandbox registry;
    // With the machine hive read-only the check returns false and reports it in the dialog.
    registry.MakeMachineHiveReadOnly();
    const auto [writable, message] = RunShowingMessage(CheckRegistryWritable);
    EXPECT_FALSE(writable);
    EXPECT_EQ(message,
              L"Даний користувач не має прав запису до реєстру Windows. \r\n"
              L"Надайте йому права доступу або виконайте вхiд до системи користувачем с правами адміністратора.");
}

TEST(StartupChecks, PendingRebootAfterServerRemoval) {
    TRegistrySandbox registry;
    // No RunOnce key at all means no pending reboot.
    EXPECT_FALSE(CheckPendingReboot(NoMessage)) << "no RunOnce key at all";
    RegWriteString(HKEY_LOCAL_MACHINE, RunOnceKey, L"Other", L"x.bat");
    EXPECT_FALSE(CheckPendingReboot(NoMessage)) << "another RunOnce value";

    // Only this named value counts; the unrelated value written above did not.
    RegWriteString(HKEY_LOCAL_MACHINE, RunOnceKey, L"KarvelUninstaller", L"cleanup.bat");
    const auto [pending, message] = RunShowingMessage(CheckPendingReboot);
    EXPECT_TRUE(pending);
    EXPECT_EQ(message,
              L"Після останньої деінсталяції не було здійснено перезавантаження ПК.\r\n"
              L"Для продовження роботи інсталятора необхідно перезавантажити ПК.");
}

TEST(StartupChecks, MissingPackageStopsTheChainBeforeTheRegistry) {
    // The test program's folder has no setup.conf.
    TRegistrySandbox registry;
    // Starts empty; CanRun fills it with the mutex from the single-instance check.
    TUniqueHandle instanceMutex;
    const auto [canRun, message] = RunShowingMessage([&](IUserPrompt& prompt) { return CanRun(instanceMutex, prompt); });
    // The mutex is handed over even though the run is refused, so the caller owns it and releases
    // it.
    EXPECT_TRUE(instanceMutex) << "the single-instance check passed and handed its mutex over";
    EXPECT_FALSE(canRun);
    EXPECT_EQ(message, L"Файл параметрів не знайдено.\r\nРоботу програми буде завершено.");
    // The registry write check comes after the package check, so the parent key was never created.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Karvel")) << "the registry test did not run";
}

TEST(StartupChecks, SecondInstanceIsRefused) {
    {
        // The first call creates the named mutex and keeps its handle.
        const TUniqueHandle first = CheckSingleInstance();
        ASSERT_TRUE(first);
        // Creating the same name again succeeds but sets ERROR_ALREADY_EXISTS, the signal that
        // another instance holds it.
        const TUniqueHandle other(CreateMutexW(nullptr, FALSE, L"mtx.norvik.install"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        // While either handle is open, another check returns an empty handle.
        EXPECT_FALSE(CheckSingleInstance()) << "a second copy";
    }
    // Once both handles close at the end of the block the mutex is gone, so the check succeeds
    // again.
    EXPECT_TRUE(CheckSingleInstance()) << "the mutex is gone once released";
}

}  // namespace
