#include "core/StartupChecks.h"

#include <windows.h>

#include "config/ConfigController.h"
#include "util/FileSystem.h"

namespace {

const wchar_t* const MutexName = L"mtx.norvik.install";
const wchar_t* const WritingTestKey = L"SOFTWARE\\Karvel\\WritingTest";
const wchar_t* const WritingTestValue = L"WritingTest";
const wchar_t* const RunOnceKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t* const UninstallerValue = L"KarvelUninstaller";

HANDLE SingleInstanceMutex = nullptr;

// Writes, removes and deletes the test key; any failing step makes the hive unwritable.
bool WriteTestKey() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, WritingTestKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD size = static_cast<DWORD>((wcslen(WritingTestValue) + 1) * sizeof(wchar_t));
    bool written = RegSetValueExW(key, WritingTestValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(WritingTestValue),
                                  size) == ERROR_SUCCESS;
    written = written && RegDeleteValueW(key, WritingTestValue) == ERROR_SUCCESS;
    RegCloseKey(key);
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, WritingTestKey) == ERROR_SUCCESS && written;
}

}  // namespace

bool CheckSingleInstance() {
    SingleInstanceMutex = CreateMutexW(nullptr, TRUE, MutexName);
    return SingleInstanceMutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

void ReleaseSingleInstance() {
    if (SingleInstanceMutex) CloseHandle(SingleInstanceMutex);
    SingleInstanceMutex = nullptr;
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
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunOnceKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool pending = RegQueryValueExW(key, UninstallerValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (pending)
        prompt.ReportError(L"Після останньої деінсталяції не було здійснено перезавантаження ПК.\r\n"
                           L"Для продовження роботи інсталятора необхідно перезавантажити ПК...");
    return pending;
}

bool CanRun(IUserPrompt& prompt) {
    return CheckSingleInstance() && CheckConfigPresent(prompt) && CheckRegistryWritable(prompt) &&
           !CheckPendingReboot(prompt);
}
