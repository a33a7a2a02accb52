// Writes what a setup can change on this machine as sorted text lines, so that two snapshots
// taken before an install and after the uninstall can be compared with diff: every registry key
// and value under HKEY_LOCAL_MACHINE and HKEY_USERS (HKEY_CURRENT_USER is one of the users),
// every folder and file of the given drives (by default the system drive) with its size, the
// target of every shell link on them, the services with their start type, state and program, the
// firewall's authorised applications and open ports of the current profile, and the process
// environment.
// Usage: machinesnap [--quick] OUTPUT_FILE [DRIVE...]
#include <windows.h>
#include <netfw.h>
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

void DumpServices() {
    const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
    if (!manager) {
        Lines.push_back(L"service ? the service manager cannot be opened");
        return;
    }
    std::vector<BYTE> buffer;
    DWORD needed = 0, count = 0, resume = 0;
    // The first call tells the size; services may come and go between the two.
    while (!EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL,
                                  buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume,
                                  nullptr) &&
           GetLastError() == ERROR_MORE_DATA) {
        buffer.resize(buffer.size() + needed);
        resume = 0;
    }
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        std::wstring line = std::wstring(L"service ") + services[i].lpServiceName + L" state=" +
                            std::to_wstring(services[i].ServiceStatusProcess.dwCurrentState);
        if (const SC_HANDLE service = OpenServiceW(manager, services[i].lpServiceName, SERVICE_QUERY_CONFIG)) {
            DWORD size = 0;
            QueryServiceConfigW(service, nullptr, 0, &size);
            std::vector<BYTE> config(size + sizeof(QUERY_SERVICE_CONFIGW));
            auto* settings = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
            if (QueryServiceConfigW(service, settings, static_cast<DWORD>(config.size()), &size))
                line += L" start=" + std::to_wstring(settings->dwStartType) + L" image=" +
                        (settings->lpBinaryPathName ? settings->lpBinaryPathName : L"");
            CloseServiceHandle(service);
        }
        Lines.push_back(line);
    }
    CloseServiceHandle(manager);
}

// Calls visit with every item of a firewall collection (its _NewEnum).
template <typename Collection, typename Item, typename Visit>
void ForEachFirewallItem(Collection* collection, Visit visit) {
    IUnknown* unknown = nullptr;
    if (FAILED(collection->get__NewEnum(&unknown)) || !unknown) return;
    IEnumVARIANT* items = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items)))) {
        VARIANT value;
        VariantInit(&value);
        while (items->Next(1, &value, nullptr) == S_OK) {
            Item* item = nullptr;
            if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal &&
                SUCCEEDED(value.punkVal->QueryInterface(__uuidof(Item), reinterpret_cast<void**>(&item)))) {
                visit(item);
                item->Release();
            }
            VariantClear(&value);
        }
        items->Release();
    }
    unknown->Release();
}

std::wstring TakeText(BSTR text) {
    std::wstring value = text ? text : L"";
    SysFreeString(text);
    return value;
}

// The authorised applications and globally open ports of the firewall's current profile, read
// through the firewall's automation objects as the setup makes them; none where the system has no
// firewall to report.
void DumpFirewall() {
    CLSID managerClass;
    INetFwMgr* manager = nullptr;
    if (FAILED(CLSIDFromProgID(L"HNetCfg.FwMgr", &managerClass)) ||
        FAILED(CoCreateInstance(managerClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                __uuidof(INetFwMgr), reinterpret_cast<void**>(&manager))))
        return;
    INetFwPolicy* policy = nullptr;
    INetFwProfile* profile = nullptr;
    if (SUCCEEDED(manager->get_LocalPolicy(&policy)) && policy && SUCCEEDED(policy->get_CurrentProfile(&profile)) &&
        profile) {
        INetFwAuthorizedApplications* applications = nullptr;
        if (SUCCEEDED(profile->get_AuthorizedApplications(&applications)) && applications) {
            ForEachFirewallItem<INetFwAuthorizedApplications, INetFwAuthorizedApplication>(
                applications, [](INetFwAuthorizedApplication* application) {
                    BSTR image = nullptr, name = nullptr;
                    VARIANT_BOOL enabled = VARIANT_FALSE;
                    application->get_ProcessImageFileName(&image);
                    application->get_Name(&name);
                    application->get_Enabled(&enabled);
                    Lines.push_back(L"fwapp " + TakeText(image) + L" [" + TakeText(name) + L"] enabled=" +
                                    std::to_wstring(enabled != VARIANT_FALSE));
                });
            applications->Release();
        }
        INetFwOpenPorts* ports = nullptr;
        if (SUCCEEDED(profile->get_GloballyOpenPorts(&ports)) && ports) {
            ForEachFirewallItem<INetFwOpenPorts, INetFwOpenPort>(ports, [](INetFwOpenPort* port) {
                LONG number = 0;
                NET_FW_IP_PROTOCOL protocol = NET_FW_IP_PROTOCOL_TCP;
                BSTR name = nullptr;
                port->get_Port(&number);
                port->get_Protocol(&protocol);
                port->get_Name(&name);
                Lines.push_back(L"fwport " + std::to_wstring(number) + L"/" + std::to_wstring(protocol) + L" [" +
                                TakeText(name) + L"]");
            });
            ports->Release();
        }
        profile->Release();
    }
    if (policy) policy->Release();
    manager->Release();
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
    const bool quick = argc > 1 && std::wstring(argv[1]) == L"--quick";
    const int first = quick ? 2 : 1;  // the output file, then the drives
    if (argc <= first) {
        std::fprintf(stderr, "usage: machinesnap [--quick] OUTPUT_FILE [DRIVE...]\n");
        return 2;
    }
    if (quick) SkippedKey = L"HKLM\\Software\\Classes";
    CoInitialize(nullptr);
    DumpKey(HKEY_LOCAL_MACHINE, L"", L"HKLM");
    DumpKey(HKEY_USERS, L"", L"HKU");
    if (argc == first + 1) {
        wchar_t drive[MAX_PATH] = L"C:";
        GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH);
        DumpFolder(drive);
    }
    for (int i = first + 1; i < argc; ++i) DumpFolder(argv[i]);
    DumpServices();
    DumpFirewall();
    DumpEnvironment();
    CoUninitialize();
    std::sort(Lines.begin(), Lines.end());
    FILE* out = _wfopen(argv[first], L"wb");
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
