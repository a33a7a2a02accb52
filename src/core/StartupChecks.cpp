/*
 * Runs the checks that decide whether the setup may start. CanRun chains them with && in a fixed
 * order, so only the first failing check reports to the user and the later ones are never run. The
 * single-instance mutex is taken first, and a second copy stops without any message from this
 * code.
 */
#include "core/StartupChecks.h"

#include <windows.h>

#include "config/ConfigController.h"
#include "util/FileSystem.h"

namespace {

const wchar_t* const MutexName = L"mtx.norvik.install";
const wchar_t* const WritingTestKey = L"SOFTWARE\\Karvel\\WritingTest";
const wchar_t* const WritingTestValue = L"WritingTest";

// Writes, removes and deletes the test key; any failing step makes the hive unwritable.
bool WriteTestKey() {
    TUniqueRegKey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, WritingTestKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and counts the terminating null: 11 characters plus 1 gives 12 wide
    // characters, which is 24 bytes.
    const DWORD size = static_cast<DWORD>((wcslen(WritingTestValue) + 1) * sizeof(wchar_t));
    bool written = RegSetValueExW(key.Get(), WritingTestValue, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(WritingTestValue), size) == ERROR_SUCCESS;
    written = written && RegDeleteValueW(key.Get(), WritingTestValue) == ERROR_SUCCESS;
    // The key is closed before it is deleted. The delete runs even when writing failed, so a key
    // this test created does not stay behind.
    key.Reset();
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, WritingTestKey) == ERROR_SUCCESS && written;
}

}  // namespace

TUniqueHandle CheckSingleInstance() {
    TUniqueHandle mutex(CreateMutexW(nullptr, TRUE, MutexName));
    // When the mutex already exists, CreateMutexW still returns a handle to it. That handle is
    // dropped so the result is empty. GetLastError must be read right after the call.
    if (GetLastError() == ERROR_ALREADY_EXISTS) mutex.Reset();
    return mutex;
}

bool CheckConfigPresent(IUserPrompt& prompt) {
    if (FileExists(ConfigPackagePath())) return true;
    prompt.ReportError(L"Файл параметрів не знайдено.\r\nРоботу програми буде завершено.");
    return false;
}

bool CheckRegistryWritable(IUserPrompt& prompt) {
    if (WriteTestKey()) return true;
    prompt.ReportError(L"Даний користувач не має прав запису до реєстру Windows. \r\n"
                       L"Надайте йому права доступу або виконайте вхiд до системи користувачем с правами адміністратора.");
    return false;
}

bool CheckPendingReboot(IUserPrompt& prompt) {
    TUniqueRegKey key;
    // A missing or unreadable run-once key counts as no pending reboot.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunOnceKeyPath, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
    const bool pending =
        RegQueryValueExW(key.Get(), UninstallerRunOnceValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    if (pending)
        prompt.ReportError(L"Після останньої деінсталяції не було здійснено перезавантаження ПК.\r\n"
                           L"Для продовження роботи інсталятора необхідно перезавантажити ПК...");
    return pending;
}

bool CanRun(TUniqueHandle& instanceMutex, IUserPrompt& prompt) {
    instanceMutex = CheckSingleInstance();
    return instanceMutex && CheckConfigPresent(prompt) && CheckRegistryWritable(prompt) && !CheckPendingReboot(prompt);
}
