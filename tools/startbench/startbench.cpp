// Measures the setup's start-up: from creating the process to the moment its main window is
// visible (the end of the installer core's initialisation), over several runs.
// Usage: startbench SETUP_EXE [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TSearch {
    DWORD ProcessId;
    bool Found;
};

BOOL CALLBACK FindExitButton(HWND child, LPARAM found) {
    wchar_t text[32] = L"";
    GetWindowTextW(child, text, 32);
    if (wcscmp(text, L"В&ихід") != 0) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// The wizard's main window is the one with the footer's Exit button (the initialisation
// window is a form of the same class).
bool IsWizardWindow(HWND window) {
    bool found = false;
    EnumChildWindows(window, FindExitButton, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK FindMainWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    if (owner == search->ProcessId && IsWindowVisible(window) && wcscmp(className, L"NorvikForm") == 0 &&
        IsWizardWindow(window)) {
        search->Found = true;
        return FALSE;
    }
    return TRUE;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// One start: milliseconds until the main window shows, or a negative value when it never does.
double MeasureOnce(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process))
        return -1;
    double elapsed = -1;
    for (;;) {
        TSearch search{process.dwProcessId, false};
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        if (search.Found) {
            elapsed = Seconds(start, now) * 1000;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0 || Seconds(start, now) > 60) break;
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startbench SETUP_EXE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? _wtoi(argv[2]) : 7;
    MeasureOnce(argv[1]);  // warm the caches
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = MeasureOnce(argv[1]);
        if (ms < 0) {
            std::fprintf(stderr, "the main window did not appear\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("process start to main window: best %.0f ms, median %.0f ms over %d runs\n", times.front(),
                times[times.size() / 2], runs);
    return 0;
}
