#include "engines/OracleToolLogs.h"

#include <vector>

#include "util/FileSystem.h"

namespace {

// The lines of a text file, without their line ends (a final line end starts no empty line); nothing when it cannot be read.
std::optional<std::vector<std::wstring>> ReadLines(const std::wstring& path) {
    const std::optional<std::wstring> text = ReadTextFile(path);
    if (!text) return std::nullopt;
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text->size();) {
        const size_t end = std::min(text->find(L'\n', start), text->size());
        std::wstring line = text->substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The value of a "name=value" line whose name is the given one; nothing for another line.
std::optional<std::wstring> ValueOf(const std::wstring& line, const std::wstring& name) {
    if (line.compare(0, name.size(), name) != 0) return std::nullopt;
    return line.size() > name.size() + 1 ? line.substr(name.size() + 1) : std::wstring();
}

// "<prefix>name:value" where the character after the name may be any.
bool IsSummaryLine(const std::wstring& line, const std::wstring& name, const std::wstring& value) {
    return line.size() == name.size() + 1 + value.size() && line.compare(0, name.size(), name) == 0 &&
           line.compare(name.size() + 1, std::wstring::npos, value) == 0;
}

// The stamp in front of ".log" in an installer log's name, as in
// installActions2010-03-05_09-07-03AM.log.
const size_t StampLength = 21;
const size_t LogExtensionLength = 4;

}  // namespace

std::optional<TOuiLogs> ReadOuiMonitorFile(const std::wstring& monitorFile, const std::wstring& logFolder) {
    if (!FileExists(monitorFile)) return std::nullopt;
    TOuiLogs logs;
    for (const std::wstring& line : ReadLines(monitorFile).value_or(std::vector<std::wstring>{})) {
        if (const auto silent = ValueOf(line, L"silentlog"))
            logs.SilentLog = *silent;
        else if (const auto actions = ValueOf(line, L"installactionslog"))
            logs.ActionsLog = *actions;
        else if (const auto out = ValueOf(line, L"outlog"))
            logs.ActionsLog = *out;
    }
    if (!FileExists(logs.SilentLog) && DirectoryExists(logFolder) &&
        logs.ActionsLog.size() >= StampLength + LogExtensionLength) {
        const std::wstring stamp =
            logs.ActionsLog.substr(logs.ActionsLog.size() - LogExtensionLength - StampLength, StampLength);
        logs.SilentLog = logFolder + L"silentInstall" + stamp + L".log";
        logs.ActionsLog = logFolder + L"installActions" + stamp + L".log";
    }
    return logs;
}

bool IsOuiLogSuccessful(const std::wstring& silentLog) {
    for (const std::wstring& line : ReadLines(silentLog).value_or(std::vector<std::wstring>{}))
        if (line.find(L"was successful") != std::wstring::npos) return true;
    return false;
}

bool IsDbcaLogComplete(const std::wstring& dbcaLog, const std::wstring& sid) {
    const std::vector<std::wstring> lines = ReadLines(dbcaLog).value_or(std::vector<std::wstring>{});
    const size_t count = lines.size();
    return count >= 4 && lines[count - 4].find(L"Database creation complete") != std::wstring::npos &&
           IsSummaryLine(lines[count - 2], L"Global Database Name", sid) &&
           IsSummaryLine(lines[count - 1], L"System Identifier(SID)", sid);
}
