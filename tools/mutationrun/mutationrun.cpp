// The mutation run's driver (scripts/run-mutation.sh): makes one case from the seed and its
// number, puts it on a copy of the demo medium (or, for a record, into the registry and onto the
// disk), runs the real setup.exe /silent on it with a time limit and judges how the run ended:
// no hang, no crash, an exit code of the program's own, the log copy readable and, after a
// failure, holding the program's message or the failed operation; no file written outside its
// folder and no file of others deleted. Whatever the run installed it then uninstalls through
// setup.exe, and the driver removes what it put there itself, so that the script's photograph of
// the machine after the case can be compared with the one before it.
// Usage: mutationrun count
//        mutationrun case SEED NUMBER DEMO_MEDIUM WORK_FOLDER
// "count" prints the number of cases and the first that needs the database server; "case" prints
// one line: number, input, mutation, exit code, outcome, detail (tab-separated).
#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cwctype>
#include <functional>
#include <set>

#include "Corpus.h"
#include "config/XmlDom.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"
#include "zip/ZipReader.h"

namespace {

const wchar_t* const RecordsKey = L"Software\\Karvel\\InstalledComponents";
const DWORD RunLimitMs = 60000;
const DWORD TimedOut = 0xFFFFFFFF;

// --- files -----------------------------------------------------------------------------------

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        throw EOSError(L"Cannot write " + path);
}

void CopyTree(const std::wstring& from, const std::wstring& to) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW entry;
    const TUniqueFindHandle search(FindFirstFileW((from + L"\\*").c_str(), &entry));
    if (!search) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    } while (FindNextFileW(search.Get(), &entry));
}

// --- the registry ----------------------------------------------------------------------------

std::set<std::wstring> RecordNames() {
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RecordsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD size = 256;
        if (RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(UpperCaseOrdinal(name));
    }
    RegCloseKey(key);
    return names;
}

// The family's keys go when they are empty, as the program's own uninstall leaves them.
void DeleteRecord(const std::wstring& name) {
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(RecordsKey) + L"\\" + name).c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, RecordsKey);  // only when empty
}

void WriteRecord(const TRecordPlan& plan) {
    HKEY key = nullptr;
    const std::wstring path = std::wstring(RecordsKey) + L"\\" + plan.RegistryKey;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw EOSError(L"Cannot create " + path);
    for (const TRecordValue& value : plan.Values)
        RegSetValueExW(key, value.Name.c_str(), 0, value.Type, reinterpret_cast<const BYTE*>(value.Data.data()),
                       static_cast<DWORD>(value.Data.size()));
    RegCloseKey(key);
}

// --- running setup.exe -----------------------------------------------------------------------

struct TRun {
    DWORD ExitCode = 0;
    DWORD Milliseconds = 0;
};

// Runs setup.exe in the medium with the switches; a run over the limit is ended with every
// process it started.
TRun RunSetup(const std::wstring& medium, const std::wstring& arguments) {
    std::wstring command = L"\"" + medium + L"\\setup.exe\" /silent " + arguments;
    const TUniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const DWORD started = GetTickCount();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, medium.c_str(),
                        &startup, &process))
        throw EOSError(L"Cannot start " + command);
    const TUniqueHandle processHandle(process.hProcess), thread(process.hThread);
    AssignProcessToJobObject(job.Get(), process.hProcess);
    ResumeThread(process.hThread);
    TRun run;
    if (WaitForSingleObject(process.hProcess, RunLimitMs) == WAIT_TIMEOUT) {
        TerminateJobObject(job.Get(), TimedOut);
        TerminateProcess(process.hProcess, TimedOut);
        WaitForSingleObject(process.hProcess, 5000);
        run.ExitCode = TimedOut;
    } else {
        GetExitCodeProcess(process.hProcess, &run.ExitCode);
    }
    run.Milliseconds = GetTickCount() - started;
    return run;
}

bool IsProgramsCode(DWORD code) { return code == 0 || code == 1 || code == 2 || code == 3 || code == 3010; }

// --- the log copy ----------------------------------------------------------------------------

void Walk(const TXmlNode& node, const std::function<void(const TXmlNode&)>& visit) {
    visit(node);
    for (const TXmlNode& child : node.ChildNodes())
        if (child.IsElement()) Walk(child, visit);
}

// An operation's failure is logged under the operation's name as the exception's class and
// message: "EOSError: ...".
bool IsLoggedException(const std::wstring& text) {
    const size_t colon = text.find(L": ");
    if (colon == std::wstring::npos || colon < 2 || text[0] != L'E') return false;
    for (size_t i = 0; i < colon; ++i)
        if (!iswalpha(text[i])) return false;
    return true;
}

// Why the log copy does not tell the run's end, or empty when it does: it is there and readable,
// its exit code (when it has one) is the process's, and after a failure it holds the program's
// message or the failed operation.
std::wstring JudgeLog(const std::wstring& path, DWORD exitCode) {
    if (!FileExists(path)) return L"no log copy";
    int messages = 0, commandLines = 0;
    std::wstring loggedCode;
    try {
        const TXmlDocument document(DecodeText(ReadBytes(path), CP_UTF8));
        Walk(document.DocumentElement(), [&](const TXmlNode& node) {
            const std::wstring name = node.NodeName();
            if (name == L"Error" || name == L"Warning" || name == L"Question" || name == L"Refused" ||
                name == L"EXCEPTION" || IsLoggedException(node.Text()))
                ++messages;
            if (name == L"CommandLine") ++commandLines;
            if (name == L"ExitCode") loggedCode = TrimText(node.Text());
        });
    } catch (const Exception& error) {
        return L"log copy unreadable: " + error.Message();
    }
    if (!loggedCode.empty() && loggedCode != std::to_wstring(exitCode)) return L"log says exit code " + loggedCode;
    // A switch the program refused is logged as a second command-line entry.
    if (exitCode != 0 && messages == 0 && commandLines < 2) return L"failure without a message in the log";
    return {};
}

// --- one case --------------------------------------------------------------------------------

struct TVerdict {
    DWORD ExitCode = 0;
    std::wstring Outcome = L"pass";
    std::wstring Detail;
    void Fail(const std::wstring& outcome, const std::wstring& detail) {
        if (Outcome != L"pass") {
            Detail += L"; " + outcome + L": " + detail;
            return;
        }
        Outcome = outcome;
        Detail = detail;
    }
};

std::wstring ComponentOf(const std::wstring& arguments) {
    const size_t at = arguments.find(L"/components=");
    const size_t end = arguments.find(L' ', at);
    return arguments.substr(at + 12, end == std::wstring::npos ? std::wstring::npos : end - at - 12);
}

class TCaseRun {
public:
    TCaseRun(const TMutationCase& c, const std::wstring& demo, const std::wstring& work)
        : FCase(c), FDemo(demo), FMedium(work + L"\\medium"), FLog(work + L"\\logs\\case-" + std::to_wstring(c.Number) + L".xml") {
        CreateDirectoryW((work + L"\\logs").c_str(), nullptr);
        if (!FileExists(FMedium + L"\\setup.exe")) CopyTree(demo, FMedium);
    }

    TVerdict Run() {
        Prepare();
        const std::set<std::wstring> recordsBefore = RecordNames();
        DeleteFileW(FLog.c_str());
        const TRun run = RunSetup(FMedium, FCase.Arguments + L" \"/log=" + FLog + L"\"");
        FVerdict.ExitCode = run.ExitCode;
        JudgeRun(run);
        CheckEscapes();
        CheckForeignFiles();
        CleanUp(recordsBefore);
        return FVerdict;
    }

private:
    const TMutationCase& FCase;
    std::wstring FDemo, FMedium, FLog;
    TVerdict FVerdict;

    void Prepare() {
        if (!FCase.MediumFile.empty()) WriteBytes(FMedium + L"\\" + FCase.MediumFile, FCase.Content);
        if (FCase.Kind != TInputKind::Record) return;
        for (const std::wstring& folder : FCase.Record.Folders) ForceDirectories(folder);
        for (const std::wstring& file : FCase.Record.OwnFiles) WriteBytes(file, "installed by the mutation run\r\n");
        for (const std::wstring& file : FCase.Record.ForeignFiles) WriteBytes(file, "not the product's: must stay\r\n");
        WriteRecord(FCase.Record);
    }

    void JudgeRun(const TRun& run) {
        if (run.ExitCode == TimedOut) return FVerdict.Fail(L"hang", L"killed after " + std::to_wstring(RunLimitMs / 1000) + L" s");
        if (run.ExitCode >= 0x80000000u) {
            wchar_t code[16];
            swprintf(code, 16, L"0x%08lX", run.ExitCode);
            return FVerdict.Fail(L"crash", std::wstring(L"exception ") + code);
        }
        if (!IsProgramsCode(run.ExitCode)) return FVerdict.Fail(L"bad-exit-code", std::to_wstring(run.ExitCode));
        const std::wstring log = JudgeLog(FLog, run.ExitCode);
        if (!log.empty()) FVerdict.Fail(run.ExitCode == 0 ? L"no-log" : L"unlogged-failure", log);
        if (run.ExitCode == 0 && FCase.MustFail) FVerdict.Fail(L"silent-failure", L"an unusable input reported as success");
    }

    void CheckEscapes() {
        for (const std::wstring& target : FCase.EscapeTargets) {
            if (!FileExists(target)) continue;
            FVerdict.Fail(L"escaped", L"wrote " + target);
            DeleteFileW(target.c_str());
        }
    }

    void CheckForeignFiles() {
        const std::string expected = "not the product's: must stay\r\n";
        for (const std::wstring& file : FCase.Record.ForeignFiles)
            if (ReadBytes(file) != expected) FVerdict.Fail(L"deleted-foreign", L"removed or changed " + file);
        for (const std::wstring& folder : FCase.Record.Folders)
            if (folder.find(L"mutation-empty") != std::wstring::npos && !DirectoryExists(folder))
                FVerdict.Fail(L"deleted-foreign", L"removed the folder " + folder);
    }

    // What the run installed goes through setup.exe on the same medium; then the medium is the
    // demo's again and what the driver made is removed.
    void CleanUp(const std::set<std::wstring>& recordsBefore) {
        const std::set<std::wstring> recordsAfter = RecordNames();
        // A record case leaves its record when the run did not remove it; any other case installed
        // what has a record now and had none before.
        bool installed = FCase.Kind == TInputKind::Record && recordsAfter.count(UpperCaseOrdinal(FCase.Record.RegistryKey));
        for (const std::wstring& name : recordsAfter) installed = installed || !recordsBefore.count(name);
        if (installed) {
            const TRun run = RunSetup(FMedium, L"/action=uninstall /components=" + ComponentOf(FCase.Arguments) +
                                                   L" \"/log=" + FLog + L".uninstall.xml\"");
            if (run.ExitCode != 0 && run.ExitCode != 3010 && FCase.Kind != TInputKind::Record)
                FVerdict.Fail(L"uninstall-failed", L"the uninstall of what the run installed ended with " +
                                                       std::to_wstring(run.ExitCode));
        }
        if (!FCase.MediumFile.empty())
            CopyFileW((FDemo + L"\\" + FCase.MediumFile).c_str(), (FMedium + L"\\" + FCase.MediumFile).c_str(), FALSE);
        if (FCase.Kind != TInputKind::Record) return;
        for (const std::wstring& file : FCase.Record.OwnFiles) DeleteFileW(file.c_str());
        for (const std::wstring& file : FCase.Record.ForeignFiles) DeleteFileW(file.c_str());
        for (auto folder = FCase.Record.Folders.rbegin(); folder != FCase.Record.Folders.rend(); ++folder)
            RemoveDirectoryW(folder->c_str());
        DeleteRecord(FCase.Record.RegistryKey);
    }
};

// --- the sources -----------------------------------------------------------------------------

TCorpusSources ReadSources(const std::wstring& demo) {
    TCorpusSources sources;
    sources.ConfigPackage = ReadBytes(demo + L"\\setup.conf");
    {
        TZipReader package(demo + L"\\setup.conf");
        package.SetPassword(EncodeText(NORVIK_CONF_PASSWORD, CP_ACP));
        sources.ConfigDocument = DecodeText(package.ExtractToMemory(package.Entry(L"params.xml")), 1251);
    }
    const struct {
        const wchar_t *File, *Component, *Password;
    } archives[] = {{L"files\\arm\\dispatcher.zip", L"otFirstARM", L""},
                    {L"files\\arm\\videoview.zip", L"otVideo1", L""},
                    {L"files\\oracle\\instantclient_10_2.zip", L"otInstantClient", L""},
                    {L"files\\scheme\\norvik_main.spz", L"otFirstScheme", NORVIK_SCHEME_PACKAGE_PASSWORD}};
    for (const auto& archive : archives) {
        TCorpusSources::TArchive source{archive.File, archive.Component, archive.Password, ReadBytes(demo + L"\\" + archive.File), {}};
        TZipReader reader(demo + L"\\" + archive.File);
        reader.SetPassword(EncodeText(archive.Password, CP_ACP));
        for (const TZipEntry& entry : reader.Entries())
            source.Entries.emplace_back(EncodeText(entry.Name, CP_UTF8), entry.IsFolder() ? "" : reader.ExtractToMemory(entry));
        sources.Archives.push_back(std::move(source));
    }
    return sources;
}

std::string Utf8(const std::wstring& text) { return EncodeText(text, CP_UTF8); }

int FirstServerCase() {
    for (int number = 1; number <= CaseCount(); ++number)
        if (NeedsServer(number)) return number;
    return CaseCount() + 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitialize(nullptr);  // the log copy is read with MSXML
    try {
        if (argc == 2 && std::wstring(argv[1]) == L"count") {
            std::printf("%d %d\n", CaseCount(), FirstServerCase());
            return 0;
        }
        if (argc != 6 || std::wstring(argv[1]) != L"case") {
            std::fprintf(stderr, "usage: mutationrun count | mutationrun case SEED NUMBER DEMO_MEDIUM WORK_FOLDER\n");
            return 2;
        }
        const std::uint64_t seed = std::wcstoull(argv[2], nullptr, 10);
        const int number = std::wcstol(argv[3], nullptr, 10);
        if (number < 1 || number > CaseCount()) {
            std::fprintf(stderr, "no case %d: the cases are 1 to %d\n", number, CaseCount());
            return 2;
        }
        const TCorpusSources sources = ReadSources(argv[4]);
        const TMutationCase c = MakeCase(sources, seed, number);
        const TVerdict verdict = TCaseRun(c, argv[4], argv[5]).Run();
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", number, Utf8(c.Input).c_str(), Utf8(c.Mutation).c_str(),
                    verdict.ExitCode == TimedOut ? "-" : std::to_string(verdict.ExitCode).c_str(),
                    Utf8(verdict.Outcome).c_str(), Utf8(verdict.Detail).c_str());
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "mutationrun: %s\n", Utf8(error.Message()).c_str());
        return 1;
    }
}
