// Times the XML log as an install run uses it, for the benchmark script: logbench FILE [ENTRIES]
// adds ENTRIES entries (2,000 unless given) spread over ten operations, each entry followed by
// the rewrite of the whole log into FILE. Prints the elapsed time and the final file size.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "util/Exceptions.h"
#include "log/InstallLog.h"

namespace {

constexpr int OperationCount = 10;

// Half plain text entries, half entries with children, like the file operations log them.
void LogEntry(ILogable& log, int index) {
    const std::wstring path = L"C:\\Program Files\\Norvik\\Arm\\bin\\module" + std::to_wstring(index) + L".dll";
    if (index % 2 == 0) {
        log.LogText(L"Копіювання файлу " + path + L" & перевірка <CRC>", L"Step");
        return;
    }
    auto entry = std::make_unique<TTimedNode>(L"DebugFilesUtils", L"DeleteFile");
    entry->Add(std::make_unique<TNodeList>(L"Operation", L"DeleteFile"));
    entry->Add(std::make_unique<TNodeList>(L"Data", path));
    entry->Add(std::make_unique<TNodeList>(L"Result", L"True"));
    log.AddLogNode(std::move(entry));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: logbench FILE [ENTRIES]\n", stderr);
        return 2;
    }
    const int entries = argc == 3 ? _wtoi(argv[2]) : 2000;
    try {
        LARGE_INTEGER frequency, start, stop;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        TTimedNode root(L"Main", L"");
        for (int operation = 0; operation < OperationCount; ++operation) {
            TLogTarget log(root.Add(std::make_unique<TTimedNode>(L"TArmInstall", L"Операція " + std::to_wstring(operation))),
                           argv[1]);
            for (int i = operation; i < entries; i += OperationCount) LogEntry(log, i);
        }
        QueryPerformanceCounter(&stop);

        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(argv[1], GetFileExInfoStandard, &data);
        const double elapsedMs =
            1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        std::printf("entries=%d elapsed_ms=%.1f per_entry_ms=%.3f final_bytes=%lu\n", entries, elapsedMs,
                    entries ? elapsedMs / entries : 0.0, data.nFileSizeLow);
        return 0;
    } catch (const Exception& error) {
        std::fputws((error.Describe() + L"\n").c_str(), stderr);
        return 1;
    }
}
