// Writes what a setup can change on this machine as sorted text lines, so that two snapshots
// taken before an install and after the uninstall can be compared with diff: every registry key
// and value under HKEY_LOCAL_MACHINE and HKEY_USERS (HKEY_CURRENT_USER is one of the users),
// every folder and file of the system drive with its size, the target of every shell link, and
// the process environment.
// Usage: machinesnap OUTPUT_FILE
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Lines;

std::wstring Hex(const BYTE* data, DWORD size) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (DWORD i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

std::wstring ValueText(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        std::replace(text.begin(), text.end(), L'\0', L'|');
        return text;
    }
    if (type == REG_DWORD && size == 4) return std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
    return Hex(data.data(), size);
}

// The key left out of a quick photograph (empty: none).
std::wstring SkippedKey;

void DumpKey(HKEY parent, const std::wstring& name, const std::wstring& path) {
    if (!SkippedKey.empty() && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), -1, SkippedKey.c_str(), -1) == CSTR_EQUAL)
        return;
    HKEY key;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    Lines.push_back(L"key   " + path);
    DWORD maxName = 0, maxData = 0, maxSubkey = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &maxSubkey, nullptr, nullptr, &maxName, &maxData,
                     nullptr, nullptr);
    std::vector<wchar_t> valueName(maxName + 2);
    std::vector<BYTE> data(maxData + 2);
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(valueName.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
        if (RegEnumValueW(key, index, valueName.data(), &nameSize, nullptr, &type, data.data(), &dataSize) !=
            ERROR_SUCCESS)
            break;
        Lines.push_back(L"value " + path + L" [" + std::wstring(valueName.data(), nameSize) + L"] " +
                        std::to_wstring(type) + L":" + ValueText(type, data, dataSize));
    }
    std::vector<std::wstring> subkeys;
    std::vector<wchar_t> subkey(maxSubkey + 2);
    for (DWORD index = 0;; ++index) {
        DWORD size = static_cast<DWORD>(subkey.size());
        if (RegEnumKeyExW(key, index, subkey.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(subkey.data(), size);
    }
    for (const std::wstring& child : subkeys) DumpKey(key, child, path + L"\\" + child);
    RegCloseKey(key);
}

std::wstring LinkTarget(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    std::wstring target = L"?";
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t buffer[MAX_PATH] = L"";
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, 0)))
            target = buffer;
        file->Release();
    }
    link->Release();
    return target;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str() + text.size() - end.size(), -1, end.c_str(),
                          -1) == CSTR_EQUAL;
}

void DumpFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> folders;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Lines.push_back(L"dir   " + path);
            // Links (Wine's to the Unix home) are listed but not followed.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) folders.push_back(path);
        } else {
            const ULONGLONG size = (ULONGLONG(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
            Lines.push_back(L"file  " + path + L" " + std::to_wstring(size));
            if (EndsWith(name, L".lnk")) Lines.push_back(L"link  " + path + L" -> " + LinkTarget(path));
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    for (const std::wstring& child : folders) DumpFolder(child);
}

void DumpEnvironment() {
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* variable = block; *variable; variable += wcslen(variable) + 1)
        Lines.push_back(std::wstring(L"env   ") + variable);
    FreeEnvironmentStringsW(block);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A quick photograph leaves out the classes of the machine: a third of a second instead of a
    // second and more, for a run that photographs the machine after each of hundreds of cases
    // of a program that registers no file type or COM class.
    const bool quick = argc == 3 && std::wstring(argv[1]) == L"--quick";
    if (argc != 2 && !quick) {
        std::fprintf(stderr, "usage: machinesnap [--quick] OUTPUT_FILE\n");
        return 2;
    }
    if (quick) SkippedKey = L"HKLM\\Software\\Classes";
    CoInitialize(nullptr);
    DumpKey(HKEY_LOCAL_MACHINE, L"", L"HKLM");
    DumpKey(HKEY_USERS, L"", L"HKU");
    wchar_t drive[MAX_PATH] = L"C:";
    GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH);
    DumpFolder(drive);
    DumpEnvironment();
    CoUninitialize();
    std::sort(Lines.begin(), Lines.end());
    FILE* out = _wfopen(argv[argc - 1], L"wb");
    if (!out) {
        std::fprintf(stderr, "cannot write the snapshot\n");
        return 1;
    }
    for (const std::wstring& line : Lines) {
        const std::wstring text = line + L"\n";
        const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(size, '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
        std::fputs(bytes.c_str(), out);
    }
    std::fclose(out);
    return 0;
}
