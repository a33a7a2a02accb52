// Times the XML log as an install run uses it, for the benchmark script:
//     logbench [--rewrite] FILE [ENTRIES]
// adds ENTRIES entries (2,000 unless given) spread over ten operations whose entries are all
// made first, as the install list makes them, each entry followed by the update of the log file
// FILE. With --rewrite each entry is followed by the rewrite of the whole file instead, the way
// the log was kept before it was updated in place. Prints the elapsed time, the time per entry
// and the final file size.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "util/Exceptions.h"
#include "log/InstallLog.h"

namespace {

constexpr int OperationCount = 10;

// Adds each entry under one entry of the tree and rewrites the whole tree into the file.
class TRewritingLog : public ILogable {
public:
    TRewritingLog(TNodeList& node, std::wstring fileName) : FNode(node), FFileName(std::move(fileName)) {}

    void LogText(const std::wstring& text, const std::wstring& name) override {
        AddLogNode(std::make_unique<TTimedNode>(name, text));
    }
    void AddLogNode(std::unique_ptr<TNodeList> node) override {
        FNode.Add(std::move(node));
        FNode.Root().SaveToFile(FFileName);
    }

private:
    TNodeList& FNode;
    std::wstring FFileName;
};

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

template <class TLog>
void LogRun(const std::wstring& fileName, int entries) {
    TTimedNode root(L"Main", L"");
    std::vector<TNodeList*> operations;
    for (int operation = 0; operation < OperationCount; ++operation)
        operations.push_back(
            &root.Add(std::make_unique<TTimedNode>(L"TArmInstall", L"Операція " + std::to_wstring(operation))));
    for (int operation = 0; operation < OperationCount; ++operation) {
        TLog log(*operations[operation], fileName);
        for (int i = operation; i < entries; i += OperationCount) LogEntry(log, i);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool rewrite = argc > 1 && std::wstring(argv[1]) == L"--rewrite";
    const int first = rewrite ? 2 : 1;
    if (argc - first < 1 || argc - first > 2) {
        std::fputs("usage: logbench [--rewrite] FILE [ENTRIES]\n", stderr);
        return 2;
    }
    const std::wstring fileName = argv[first];
    const int entries = argc - first == 2 ? _wtoi(argv[first + 1]) : 2000;
    try {
        LARGE_INTEGER frequency, start, stop;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        if (rewrite)
            LogRun<TRewritingLog>(fileName, entries);
        else
            LogRun<TLogTarget>(fileName, entries);
        QueryPerformanceCounter(&stop);

        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(fileName.c_str(), GetFileExInfoStandard, &data);
        const double elapsedMs =
            1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        std::printf("mode=%s entries=%d elapsed_ms=%.1f per_entry_ms=%.3f final_bytes=%lu\n",
                    rewrite ? "rewrite" : "in-place", entries, elapsedMs, entries ? elapsedMs / entries : 0.0,
                    data.nFileSizeLow);
        return 0;
    } catch (const Exception& error) {
        std::fputws((error.Describe() + L"\n").c_str(), stderr);
        return 1;
    }
}
