// Judging what Oracle's tools leave behind: the installer's monitor file with the names of its
// logs, its silent-install log, and the summary of the database assistant's log.
#pragma once

#include <optional>
#include <string>

// Where Oracle's installer keeps its logs when the monitor file does not lead to them.
inline constexpr wchar_t DefaultOuiLogFolder[] = L"C:\\Program Files\\Oracle\\Inventory\\logs\\";

struct TOuiLogs {
    std::wstring SilentLog;   // says whether the installation was successful
    std::wstring ActionsLog;  // the installer's detailed log
};

// The logs the monitor file names (lines "silentlog=...", "installactionslog=..." or
// "outlog=...", a later line overriding an earlier one); nothing when the file is missing.
// When the silent log named does not exist but logFolder does, both are looked for there under
// the date and time stamp of the actions log's name (installActions<stamp>.log and
// silentInstall<stamp>.log).
std::optional<TOuiLogs> ReadOuiMonitorFile(const std::wstring& monitorFile,
                                          const std::wstring& logFolder = DefaultOuiLogFolder);

// Whether the installer's silent log reports success: some line says "was successful".
bool IsOuiLogSuccessful(const std::wstring& silentLog);

// Whether the database assistant's log ends with its summary of a database created under the SID
// (compared case-sensitively): "Database creation complete" on the fourth line from the end,
// then the global database name and the SID on the last two lines.
bool IsDbcaLogComplete(const std::wstring& dbcaLog, const std::wstring& sid);
