// Registry values read on every Windows version, answering as RegGetValueW (Vista and later)
// answers for the same value.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "RegistrySandbox.h"
#include "util/RegistryValues.h"

namespace {

// Every value in these tests is written under this key of HKEY_LOCAL_MACHINE.
const wchar_t* const KeyPath = L"Software\\Norvik\\Values";

// An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
// failed key creation.
void WriteValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// What RegGetValueW gives for the value with the given restriction; nothing when it fails.
std::optional<std::wstring> StringBySystem(const wchar_t* path, const wchar_t* name) {
    wchar_t buffer[256];
    // The size is in bytes: 256 characters of two bytes each give 512.
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The byte count becomes a character count with terminators; "C:\Oracle\bin" comes back as 28
    // bytes, that is 14 characters, and popping the one null leaves 13.
    std::wstring text(buffer, size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

std::optional<DWORD> DwordBySystem(const wchar_t* path, const wchar_t* name) {
    DWORD value = 0, size = sizeof(value);
    // Only REG_DWORD is accepted, so the QWORD value and the four-byte binary value both give
    // nothing.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

}  // namespace

TEST(RegistryValuesTest, StringsAndNumbersReadAsRegGetValueWReadsThem) {
    TRegistrySandbox registry;
    const wchar_t text[] = L"C:\\Oracle\\bin";
    const wchar_t expandable[] = L"%SystemRoot%\\system32";
    // Stored without a terminating null; the expected reading is still "abc".
    const wchar_t unterminated[] = {L'a', L'b', L'c'};
    // The literal ends with its own null after two's null, so the stored list has both
    // terminators.
    const wchar_t multi[] = L"one\0two\0";
    const DWORD number = 42;
    const ULONGLONG wide = 7;
    const BYTE bytes[4] = {1, 0, 0, 0};
    WriteValue(L"Text", REG_SZ, text, sizeof(text));
    WriteValue(L"Expandable", REG_EXPAND_SZ, expandable, sizeof(expandable));
    WriteValue(L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
    // A REG_SZ of zero bytes reads as an empty string, not as nothing.
    WriteValue(L"Empty", REG_SZ, L"", 0);
    WriteValue(L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
    WriteValue(L"Number", REG_DWORD, &number, sizeof(number));
    WriteValue(L"Wide", REG_QWORD, &wide, sizeof(wide));
    WriteValue(L"Bytes", REG_BINARY, bytes, sizeof(bytes));

    // Each case states what both the program's routines and RegGetValueW must give, so the two are
    // checked against the same expectation.
    const struct {
        const wchar_t* Path;
        const wchar_t* Name;
        std::optional<std::wstring> String;
        std::optional<DWORD> Dword;
    } cases[] = {
        {KeyPath, L"Text", L"C:\\Oracle\\bin", std::nullopt},
        {KeyPath, L"Expandable", L"%SystemRoot%\\system32", std::nullopt},  // not expanded
        {KeyPath, L"Unterminated", L"abc", std::nullopt},
        {KeyPath, L"Empty", L"", std::nullopt},
        {KeyPath, L"Multi", std::nullopt, std::nullopt},
        {KeyPath, L"Number", std::nullopt, 42},
        {KeyPath, L"Wide", std::nullopt, std::nullopt},
        {KeyPath, L"Bytes", std::nullopt, std::nullopt},
        {KeyPath, L"Absent", std::nullopt, std::nullopt},
        {L"Software\\Norvik\\NoSuchKey", L"Text", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::wstring label = std::wstring(c.Path) + L"|" + c.Name;
        EXPECT_EQ(QueryRegistryString(HKEY_LOCAL_MACHINE, c.Path, c.Name), c.String) << testing::PrintToString(label);
        EXPECT_EQ(StringBySystem(c.Path, c.Name), c.String) << testing::PrintToString(label) << " by RegGetValueW";
        EXPECT_EQ(QueryRegistryDword(HKEY_LOCAL_MACHINE, c.Path, c.Name), c.Dword) << testing::PrintToString(label);
        EXPECT_EQ(DwordBySystem(c.Path, c.Name), c.Dword) << testing::PrintToString(label) << " by RegGetValueW";
    }
    // The raw reading keeps the stored type and the bytes unchanged.
    const std::optional<TRegistryValue> raw = QueryRegistryValue(HKEY_LOCAL_MACHINE, KeyPath, L"Bytes");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->Type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(raw->Data, std::vector<BYTE>(bytes, bytes + sizeof(bytes)));
}

TEST(RegistryValuesTest, ALongValueIsReadWhole) {
    TRegistrySandbox registry;
    // 5000 characters plus a null make 10002 bytes, far more than a 256-character buffer, so the
    // value has to be read whole.
    const std::wstring path(5000, L'x');
    WriteValue(L"Path", REG_EXPAND_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(QueryRegistryString(HKEY_LOCAL_MACHINE, KeyPath, L"Path"), path);
}
