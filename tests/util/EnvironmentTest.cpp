// Environment variables in the (sandboxed) registry and the change broadcast.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

#include "RegistrySandbox.h"
#include "util/Environment.h"
#include "util/UniqueHandle.h"

using testing::ElementsAre;

namespace {

// ---- Environment variables

// A top-level window that counts the environment-change announcements it receives.
class TSettingChangeListener {
public:
    // Messages sent while the window is being created find no pointer in the user data yet and are
    // only passed on. Registering the class again in a later test fails, but the class from the
    // first registration is still usable.
    TSettingChangeListener() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"NorvikSettingChangeListener";
        RegisterClassW(&windowClass);
        // A window with no parent, so announcements broadcast to top-level windows reach it.
        FWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TSettingChangeListener() { DestroyWindow(FWindow); }

    std::vector<std::wstring> Received;  // the parameter text of every WM_SETTINGCHANGE

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<TSettingChangeListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_SETTINGCHANGE && self)
            self->Received.push_back(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"(none)");
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND FWindow;
};

// Only the type is read, with no data buffer; without RRF_NOEXPAND an expandable string would be
// reported as REG_SZ. REG_NONE stays when the value cannot be read, since the result is not
// checked.
DWORD ValueType(HKEY root, const std::wstring& key, const std::wstring& name) {
    DWORD type = REG_NONE;
    RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr);
    return type;
}

// The ASSERT in a void helper returns only from this helper on failure; the calling test goes on.
void CreateKey(HKEY root, const std::wstring& path) {
    TUniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
}

// Members are built in declaration order, so the registry sandbox is in place before the listener
// exists and is destroyed after it.
class EnvironmentVariables : public testing::Test {
protected:
    TRegistrySandbox FRegistry;
    TSettingChangeListener FListener;
};

TEST_F(EnvironmentVariables, SystemVariableIsWrittenExpandableAndReadUnexpanded) {
    EXPECT_EQ(SetSystemEnvVar(L"ORACLE_HOME", L"C:\\oracle"), -1);  // the key is not created
    // A setter that finds no Environment key must not create it, and no announcement follows the
    // failed write.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, SystemEnvironmentKey));
    EXPECT_TRUE(FListener.Received.empty());

    CreateKey(HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
    // 0 means written; the %SystemDrive% reference must stay unexpanded both in the stored value
    // and in the text read back.
    EXPECT_EQ(SetSystemEnvVar(L"ORACLE_HOME", L"%SystemDrive%\\oracle\\product"), 0);
    EXPECT_EQ(ValueType(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"ORACLE_HOME"), static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(GetSystemEnvVar(L"ORACLE_HOME"), L"%SystemDrive%\\oracle\\product");
    // Exactly one announcement for the one successful write, with "Environment" as its text.
    EXPECT_THAT(FListener.Received, ElementsAre(L"Environment"));

    // Written directly under the name Path and then read as PATH, so the getter must find names in
    // any case.
    const std::wstring path = L"%SystemRoot%\\system32;%SystemRoot%;C:\\oracle\\bin";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    // The size is in bytes with the terminating null: 48 characters plus one, times two, gives 98.
    RegSetValueExW(key, L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    EXPECT_EQ(GetSystemEnvVar(L"PATH"), path);
    RegWriteString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"NLS_LANG", L"UKRAINIAN_UKRAINE.CL8MSWIN1251");
    EXPECT_EQ(GetSystemEnvVar(L"NLS_LANG"), L"UKRAINIAN_UKRAINE.CL8MSWIN1251");
    // An absent value reads as an empty string, not as a failure.
    EXPECT_EQ(GetSystemEnvVar(L"MISSING"), L"");
}

TEST_F(EnvironmentVariables, DeleteAnswersDeletedAbsentOrNoKey) {
    // Both deleters answer -1 when their key is missing, as the setter does.
    EXPECT_EQ(DeleteSystemEnvVar(L"ORACLE_HOME"), -1);
    EXPECT_EQ(DeleteUserEnvVar(L"ORACLE_HOME"), -1);
    EXPECT_TRUE(FListener.Received.empty());

    CreateKey(HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
    CreateKey(HKEY_CURRENT_USER, UserEnvironmentKey);
    RegWriteString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"ORACLE_HOME", L"C:\\oracle");
    RegWriteString(HKEY_CURRENT_USER, UserEnvironmentKey, L"ORACLE_HOME", L"C:\\oracle");
    // 1 means the value existed and was deleted, and only from the machine's key.
    EXPECT_EQ(DeleteSystemEnvVar(L"ORACLE_HOME"), 1);
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, L"ORACLE_HOME"));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, UserEnvironmentKey, L"ORACLE_HOME"));
    EXPECT_EQ(DeleteUserEnvVar(L"ORACLE_HOME"), 1);
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, UserEnvironmentKey, L"ORACLE_HOME"));
    // 0 means the key exists but the value is already gone.
    EXPECT_EQ(DeleteSystemEnvVar(L"ORACLE_HOME"), 0);
    // Three announcements for the three calls that found a key, including the one that found no
    // value; the -1 calls sent none.
    EXPECT_THAT(FListener.Received, ElementsAre(L"Environment", L"Environment", L"Environment"));
}

}  // namespace
