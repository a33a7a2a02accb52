/*
 * Turns the program's arguments into a TCommandLine, checking each switch as it is read, and later
 * lays the result over the configured unattended script. ProgramArguments feeds ParseCommandLine,
 * which runs one TParser over every argument; the parser writes the line's fields directly and
 * keeps only the first error in Error. ApplyCommandLine needs the configuration and the installed
 * products: it throws that stored error first, then sets action, components and last page, and
 * checks the switches against the configuration and the machine only when they drive the script.
 */
#include "core/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include "config/ComponentProperties.h"
#include "config/ConfigElements.h"
#include "config/DatabaseTemplates.h"
#include "config/InstallParams.h"
#include "util/Text.h"

namespace {

// Deeper folders leave the products' own files no room under the path limit.
const size_t MaxFolderLength = 150;
// Besides these, IsUsableFolder rejects control characters and any ':' other than the drive's.
const wchar_t ForbiddenFolderCharacters[] = L"/*?\"<>|()";
const int MaxPort = 65535;

// The value's index among the names, with or without the names' lower-case prefix; -1 when none.
int NameIndex(const std::wstring& value, const TEnumNames& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring& name = names[i];
        // The prefix is the run of lower-case letters at the start, so for wpOptions it is "wp",
        // and both "wpOptions" and "Options" match through SameText.
        size_t prefix = 0;
        while (prefix < name.size() && iswlower(name[prefix])) ++prefix;
        if (SameText(value, name) || SameText(value, name.substr(prefix))) return static_cast<int>(i);
    }
    return -1;
}

// Unlike NameIndex it takes only whole names, with no prefix stripping, as the help's otFirstARM
// shows.
std::optional<TOperationType> OperationTypeNamed(const std::wstring& name) {
    const TEnumNames& names = OperationTypeNames();
    // Starts at 1, so the name at index 0 is never accepted as a type here.
    for (size_t i = 1; i < names.size(); ++i)
        if (SameText(name, names[i])) return static_cast<TOperationType>(i);
    return std::nullopt;
}

// A whole number within the bounds, or nothing.
std::optional<int> Number(const std::wstring& text, int min, int max) {
    // At most six digits keeps the value within 999999, so the loop below cannot overflow int;
    // empty text, a sign, a space or any other non-digit gives nothing.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    // Leading zeros are accepted, so "08080" reads as 8080; "70000" with bounds 1 and 65535 is
    // rejected.
    if (value < min || value > max) return std::nullopt;
    return value;
}

// Applies one argument at a time to the borrowed TCommandLine; nothing is rolled back after an
// error, so fields set by earlier arguments stay set.
class TParser {
public:
    explicit TParser(TCommandLine& line) : FLine(line) {}

    void Read(const std::wstring& argument) {
        // Set for every argument, even one rejected below, so any switch at all marks the run as a
        // deployment.
        FLine.Given = true;
        // A bare "/" or "-", or a word without a leading switch character, counts as unknown.
        if (argument.size() < 2 || (argument[0] != L'/' && argument[0] != L'-')) {
            Fail(L"Невідомий параметр командного рядка \"" + argument + L"\".");
            return;
        }
        // Only the first '=' splits, so a value may hold further '='; without one the name runs to
        // the end and the value is absent, and Require rejects absent and empty values alike.
        const size_t equals = argument.find(L'=');
        const std::wstring name = argument.substr(1, equals == std::wstring::npos ? std::wstring::npos : equals - 1);
        const std::optional<std::wstring> value =
            equals == std::wstring::npos ? std::nullopt : std::optional(argument.substr(equals + 1));
        // Help and silent take no value; one given to them is ignored, so "/silent=no" still sets
        // Silent.
        if (name == L"?" || SameText(name, L"help")) {
            FLine.Help = true;
        } else if (SameText(name, L"silent")) {
            FLine.Silent = true;
        } else if (name.size() > 4 && SameText(name.substr(0, 4), L"dir:")) {
            if (Require(argument, value)) ReadFolder(name.substr(4), *value);
        } else if (!ReadValued(argument, name, value)) {
            Fail(L"Невідомий параметр командного рядка \"" + argument + L"\".");
        }
    }

private:
    // The switches with a value; false for a name that is none of them.
    bool ReadValued(const std::wstring& argument, const std::wstring& name, const std::optional<std::wstring>& value) {
        using TReader = void (TParser::*)(const std::wstring&);
        // Each entry pairs a switch name with the member that reads its value; the static table is
        // built once and shared by every parser.
        static const std::pair<const wchar_t*, TReader> readers[] = {
            {L"action", &TParser::ReadAction},   {L"components", &TParser::ReadComponents},
            {L"lastpage", &TParser::ReadLastPage}, {L"shortcuts", &TParser::ReadShortcuts},
            {L"firewall", &TParser::ReadFirewall}, {L"template", &TParser::ReadTemplate},
            {L"port", &TParser::ReadPort},         {L"log", &TParser::ReadLog},
        };
        for (const auto& [known, reader] : readers)
            if (SameText(name, known)) {
                // A known name with a missing value still returns true, so the error recorded is
                // the missing value, not an unknown switch.
                if (Require(argument, value)) (this->*reader)(*value);
                return true;
            }
        return false;
    }

    bool Require(const std::wstring& argument, const std::optional<std::wstring>& value) {
        if (value && !value->empty()) return true;
        Fail(L"Параметр командного рядка \"" + argument + L"\" потребує значення після \"=\".");
        return false;
    }

    void ReadAction(const std::wstring& value) {
        const int action = NameIndex(value, InstallActionTypeNames());
        // -1 from NameIndex and every index up to iatUnknown are refused, so only the real actions
        // get through.
        if (action <= iatUnknown)
            Fail(L"Невідома дія \"" + value + L"\": вкажіть install, repair або uninstall.");
        else
            FLine.Action = static_cast<TInstallActionType>(action);
    }

    void ReadComponents(const std::wstring& value) {
        TOperationsTypeSet components;
        // Each item must be a whole operation type name; empty items are skipped.
        for (const std::wstring& item : SplitCommaText(value)) {
            if (item.empty()) continue;
            if (const auto type = OperationTypeNamed(item))
                components.Include(*type);
            else
                Fail(L"Невідомий тип операції \"" + item + L"\".");
        }
        // An empty selection fails here unless an item already failed, whose message is kept;
        // Components is set to what was read either way.
        if (components.Empty() && FLine.Error.empty()) Fail(L"Параметр /components не називає жодного компонента.");
        FLine.Components = components;
    }

    void ReadLastPage(const std::wstring& value) {
        const int page = NameIndex(value, WizardPageNames());
        // As with actions, -1 and every index up to wpNone are refused.
        if (page <= wpNone)
            Fail(L"Невідома сторінка \"" + value + L"\".");
        else
            FLine.LastPage = static_cast<TWizardPages>(page);
    }

    // The type must be a whole operation type name and the folder must pass IsUsableFolder; a
    // repeated switch for the same type replaces the earlier folder.
    void ReadFolder(const std::wstring& typeName, const std::wstring& folder) {
        const auto type = OperationTypeNamed(typeName);
        if (!type)
            Fail(L"Невідомий тип операції \"" + typeName + L"\".");
        else if (!IsUsableFolder(folder))
            Fail(L"Шлях \"" + folder + L"\" не може бути папкою встановлення: потрібен повний шлях (не довший за " +
                 std::to_wstring(MaxFolderLength) + L" символів) без символів /*?\"<>|().");
        else
            FLine.Folders[*type] = folder;
    }

    void ReadShortcuts(const std::wstring& value) {
        TShortcutAnswer shortcuts;
        // "none" adds nothing, so "none" alone answers with no shortcuts, while "desktop,none"
        // still gives a desktop shortcut.
        for (const std::wstring& item : SplitCommaText(value)) {
            if (SameText(item, L"desktop"))
                shortcuts.Desktop = true;
            else if (SameText(item, L"startmenu"))
                shortcuts.StartMenu = true;
            else if (SameText(item, L"allusers"))
                shortcuts.AllUsers = true;
            else if (!SameText(item, L"none"))
                Fail(L"Невідомий вид ярликів \"" + item + L"\": вкажіть desktop, startmenu, allusers або none.");
        }
        FLine.Options.Shortcuts = shortcuts;
    }

    void ReadFirewall(const std::wstring& value) {
        // Only yes or no are taken; anything else leaves AddToFirewall unset and records an error.
        if (SameText(value, L"yes") || SameText(value, L"no"))
            FLine.Options.AddToFirewall = SameText(value, L"yes");
        else
            Fail(L"Параметр /firewall приймає значення yes або no, а не \"" + value + L"\".");
    }

    void ReadTemplate(const std::wstring& value) {
        // The number is kept as given, 1-based; ApplyCommandLine later checks it against the
        // configured template count.
        if (const auto number = Number(value, 1, MaxPort))
            FLine.Options.Template = number;
        else
            Fail(L"Параметр /template потребує номера шаблону БД (1, 2, ...), а не \"" + value + L"\".");
    }

    void ReadPort(const std::wstring& value) {
        if (const auto port = Number(value, 1, MaxPort))
            FLine.Options.Port = port;
        else
            Fail(L"Параметр /port потребує номера порту від 1 до 65535, а не \"" + value + L"\".");
    }

    // Any non-empty text is kept; the file name is not checked here.
    void ReadLog(const std::wstring& value) { FLine.LogCopy = value; }

    // Keeps the first message only, so parsing goes on, later switches such as /silent and /log
    // still take effect, and the reported error stays the earliest one.
    void Fail(const std::wstring& message) {
        if (FLine.Error.empty()) FLine.Error = message;
    }

    TCommandLine& FLine;
};

// Falls back to the type's enum name when the configuration has no properties for it.
std::wstring Caption(const TCustomInstallParams& params, TOperationType type) {
    const TInstallComponentsProps* component = params.GetComponentProps(type);
    return component ? component->OperationTypeCaption() : OperationTypeNames().at(type);
}

}  // namespace

// A default TCommandLine built once: Given and every flag false, nothing set, no error.
const TCommandLine& NoSwitches() {
    static const TCommandLine none;
    return none;
}

std::vector<std::wstring> ProgramArguments() {
    int count = 0;
    // The system splits the raw command line with its own quoting rules; the first entry is the
    // program's name, so copying starts at 1.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    // A failed split yields no arguments, which parses as no switches.
    if (!arguments) return result;
    for (int i = 1; i < count; ++i) result.emplace_back(arguments[i]);
    // The strings are already copied into result, so the array can be freed with LocalFree, as
    // CommandLineToArgvW requires.
    LocalFree(arguments);
    return result;
}

// Arguments are read in order, so a later switch of the same name overwrites an earlier one's
// value.
TCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
    TCommandLine line;
    TParser parser(line);
    for (const std::wstring& argument : arguments) parser.Read(argument);
    return line;
}

const std::wstring& CommandLineHelpText() {
    static const std::wstring text =
        L"Параметри командного рядка (без різниці великих і малих літер, з \"/\" або \"-\"):\r\n"
        L"\r\n"
        L"/action=install|repair|uninstall  дія\r\n"
        L"/components=<типи операцій>  компоненти через кому, наприклад otFirstARM,otInstantClient\r\n"
        L"/lastpage=<сторінка>  остання сторінка, наприклад wpOptions (типово wpResult)\r\n"
        L"/dir:<тип операції>=<папка>  папка встановлення продукту\r\n"
        L"/shortcuts=desktop,startmenu,allusers|none  ярлики АРМ\r\n"
        L"/firewall=yes|no  додати АРМ до виключень брандмауера\r\n"
        L"/template=<n>  номер шаблону БД\r\n"
        L"/port=<n>  порт для підключення до БД\r\n"
        L"/silent  без вікон: хід роботи лише в журналі\r\n"
        L"/log=<файл>  копія журналу наприкінці роботи\r\n"
        L"/?  ця довідка\r\n"
        L"\r\n"
        L"Коди завершення: 0 успішно, 3010 потрібне перезавантаження, 1 помилка операції, "
        L"2 вибір не пройшов перевірку (нічого не зроблено), 3 помилка конфігурації або командного рядка";
    return text;
}

bool IsUsableFolder(const std::wstring& path) {
    // Three characters is the shortest drive root, C:\; the upper bound is MaxFolderLength.
    if (path.size() < 3 || path.size() > MaxFolderLength) return false;
    // The drive form needs an ASCII letter, a colon and a backslash: "C:\Apps" passes, "C:Apps"
    // does not.
    const bool onDrive = iswalpha(path[0]) && path[0] < 128 && path[1] == L':' && path[2] == L'\\';
    // The share form needs two leading backslashes, then a name rather than a third backslash, and
    // more than four characters in all, as in \\server\share.
    const bool onShare = path.compare(0, 2, L"\\\\") == 0 && path.size() > 4 && path[2] != L'\\';
    if (!onDrive && !onShare) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        // A ':' is allowed only as the drive's second character, which rules it out anywhere in a
        // share path.
        if (c < L' ' || wcschr(ForbiddenFolderCharacters, c) || (c == L':' && i != 1)) return false;
    }
    // Searching from index 2 skips a share's leading pair, so any later doubled backslash, as in
    // C:\a\\b, is refused.
    return path.find(L"\\\\", 2) == std::wstring::npos;
}

void ApplyCommandLine(const TCommandLine& line, TInstallScriptProps& script, TCustomInstallParams& params,
                      TOperationsTypeSet installed) {
    // The first parse error surfaces here as ecBadInput, before anything in the script changes.
    if (!line.Error.empty()) throw ECommandLineError(line.Error, ecBadInput);
    if (line.Action) script.SetAction(*line.Action);
    // Naming an action or components without /lastpage makes the script run to wpResult; with none
    // of the three the configured last page stays.
    if (line.LastPage || line.Action || line.Components) script.SetLastPage(line.LastPage.value_or(wpResult));
    if (line.Components) script.SetOperations(*line.Components);
    // The same test as !line.DrivesScript(): /log or /? alone leave the configured script
    // unchecked.
    if (!line.SetsScript() && !line.Silent && line.Folders.empty() && line.Options.Empty()) return;

    const TOperationsTypeSet operations = script.Operations();
    const TInstallActionType action = script.Action();
    if (action == iatUnknown)
        throw ECommandLineError(L"Не вказано дію: додайте /action=install, repair або uninstall.", ecBadInput);
    if (operations.Empty())
        throw ECommandLineError(L"Не вказано компоненти: додайте /components=<типи операцій>.", ecBadInput);
    // Every requested type must have a component in the configuration.
    for (int type = otDatabase; type < OperationTypeCount; ++type) {
        const auto kind = static_cast<TOperationType>(type);
        if (operations.Contains(kind) && !params.HasComponent(kind))
            throw ECommandLineError(L"У конфігурації немає компонента \"" + OperationTypeNames().at(kind) + L"\".",
                                    ecBadInput);
    }
    // A folder is accepted only for a type that this run handles and that lies outside
    // SchemeTypeRange.
    for (const auto& [kind, folder] : line.Folders)
        if (!operations.Contains(kind) || SchemeTypeRange.Contains(kind))
            throw ECommandLineError(L"Папку задано для \"" + OperationTypeNames().at(kind) +
                                        L"\", але цей компонент не встановлюється в папку цього запуску.",
                                    ecBadInput);
    // Template numbers are 1-based: with three templates configured, /template=3 passes and
    // /template=4 fails.
    if (line.Options.Template && static_cast<size_t>(*line.Options.Template) > params.GetDBTemplates().Count())
        throw ECommandLineError(L"У конфігурації немає шаблону БД з номером " +
                                    std::to_wstring(*line.Options.Template) + L".",
                                ecBadInput);
    for (int type = otDatabase; type < OperationTypeCount; ++type) {
        const auto kind = static_cast<TOperationType>(type);
        if (!operations.Contains(kind)) continue;
        // Install refuses a type that is already installed, repair and uninstall one that is not;
        // these are ecRefused because the configuration can serve them but the machine's state
        // rules them out.
        if (action == iatInstall && installed.Contains(kind))
            throw ECommandLineError(L"Компонент \"" + Caption(params, kind) + L"\" вже встановлено.", ecRefused);
        if (action != iatInstall && !installed.Contains(kind))
            throw ECommandLineError(L"Компонент \"" + Caption(params, kind) + L"\" не встановлено, тому його неможливо " +
                                        (action == iatRepair ? L"відновити." : L"видалити."),
                                    ecRefused);
    }
}
