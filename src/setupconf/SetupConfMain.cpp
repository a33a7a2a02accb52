// setupconf.exe, the medium author's console tool: checks an installation medium, and packs
// params.xml into the configuration package setup.conf or takes it out again, with the program's
// own readers and writer, so that the tool and the program cannot disagree.
#include <windows.h>

#include <string>
#include <vector>

#include "setupconf/ConfigPackageFiles.h"
#include "setupconf/MediumValidation.h"
#include "util/ComPtr.h"
#include "util/Exceptions.h"
#include "util/Text.h"

namespace {

// ecFailure covers both a medium with problems and a command that threw; ecUsage covers an unknown
// command or a wrong argument count.
enum TExitCode { ecSuccess = 0, ecFailure = 1, ecUsage = 2 };

const wchar_t* const Usage =
    L"Використання:\r\n"
    L"  setupconf validate НОСІЙ                  перевіряє носій встановлення (папку з setup.exe,\r\n"
    L"                                            setup.conf, setup.chm, files\\) і називає кожну проблему\r\n"
    L"  setupconf pack PARAMS_XML SETUP_CONF      пакує params.xml (UTF-8 або windows-1251) у пакет\r\n"
    L"                                            параметрів, зберігаючи його в windows-1251\r\n"
    L"  setupconf unpack SETUP_CONF PARAMS_XML    записує params.xml з пакета параметрів так, як він\r\n"
    L"                                            збережений (windows-1251)\r\n"
    L"Коди завершення: 0 - успішно (носій без проблем), 1 - знайдено проблеми або команду не виконано,\r\n"
    L"2 - неправильні аргументи.\r\n";

// A console shows the text as it is; a file or pipe gets it in UTF-8.
void Write(DWORD stream, const std::wstring& text) {
    // A missing or invalid standard handle, as in a process without a console, makes the write do
    // nothing.
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, written = 0;
    // GetConsoleMode succeeds only on a console handle, which takes UTF-16 text directly;
    // redirected output gets UTF-8 bytes instead.
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = EncodeText(text, CP_UTF8);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void WriteLine(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text + L"\r\n"); }
void WriteError(const std::wstring& text) { Write(STD_ERROR_HANDLE, text + L"\r\n"); }

int Validate(const std::wstring& medium) {
    const DWORD attributes = GetFileAttributesW(medium.c_str());
    // A missing path, or a file instead of a folder, fails before any check runs.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        WriteError(L"Папку носія \"" + medium + L"\" не знайдено.");
        return ecFailure;
    }
    const std::vector<TMediumProblem> problems = ValidateMedium(medium);
    // One line a problem: a message of several lines (a parse error's) is joined.
    for (const TMediumProblem& problem : problems)
        WriteLine(problem.Place + L": " + MultiReplace(problem.Message, {L"\r\n", L"\n"}, {L" ", L" "}));
    // The problem count is written after the problems, and any problem gives exit code 1.
    if (problems.empty()) {
        WriteLine(L"Носій \"" + medium + L"\" перевірено: проблем не знайдено.");
        return ecSuccess;
    }
    WriteLine(L"Знайдено проблем: " + std::to_wstring(problems.size()) + L".");
    return ecFailure;
}

int Run(const std::vector<std::wstring>& arguments) {
    const std::wstring command = arguments.empty() ? std::wstring() : arguments[0];
    // Each command needs an exact argument count. pack and unpack report failure only by throwing,
    // which wmain turns into exit code 1.
    if (command == L"validate" && arguments.size() == 2) return Validate(arguments[1]);
    if (command == L"pack" && arguments.size() == 3) {
        PackConfig(arguments[1], arguments[2]);
        WriteLine(L"Пакет параметрів \"" + arguments[2] + L"\" створено.");
        return ecSuccess;
    }
    if (command == L"unpack" && arguments.size() == 3) {
        UnpackConfig(arguments[1], arguments[2]);
        WriteLine(L"Файл \"" + arguments[2] + L"\" записано з пакета параметрів.");
        return ecSuccess;
    }
    Write(STD_ERROR_HANDLE, Usage);
    return ecUsage;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    // COM is initialised before any command and uninitialised when wmain returns, also after an
    // exception.
    const TComInitialization com;
    try {
        // argv + 1 skips the program name.
        return Run(std::vector<std::wstring>(argv + 1, argv + argc));
    } catch (const Exception& error) {
        WriteError(error.Message());
    } catch (const std::exception& error) {
        // Standard exceptions carry narrow text, decoded here as UTF-8.
        WriteError(DecodeText(error.what(), CP_UTF8));
    }
    return ecFailure;
}
