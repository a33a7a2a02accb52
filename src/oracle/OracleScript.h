// SQL scripts as SQL*Plus reads them: split into commands (SQL statements ending with ";" or a
// "/" line, PL/SQL blocks ending with a "/" line; comments and blank lines between commands
// skipped), substitution variables (&1, &name) filled in, and the commands run one by one with an
// event after each one and each error. A failed command does not stop the script.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "oracle/OracleSession.h"

// One command of a script, as written (without its terminator).
struct TSqlScriptCommand {
    std::wstring Text;
    bool IsPlSql = false;
    bool operator==(const TSqlScriptCommand&) const = default;
};

// The commands of the script, in order. A command that the script's end leaves unterminated is
// still a command.
std::vector<TSqlScriptCommand> SplitSqlScript(const std::wstring& script);

// A substitution variable's value; a secret one is shown masked wherever a command is shown.
struct TSubstitutionValue {
    std::wstring Value;
    bool Secret = false;
};
// The substitution variables by name ("1", "2", ... for the script's arguments); names are
// matched ignoring case.
using TSubstitutionVariables = std::map<std::wstring, TSubstitutionValue>;

// A command with its variables filled in: the text to run, and the text to show, where each secret
// value stands masked.
struct TSubstitutedCommand {
    std::wstring Text;
    std::wstring Shown;
};

// Replaces each "&name" and "&&name" of a defined variable by its value; a "." right after the
// name ends it and is dropped ("&1.dbf"). References to undefined variables stay as they are.
TSubstitutedCommand SubstituteVariables(const std::wstring& text, const TSubstitutionVariables& variables,
                                        const std::wstring& mask);

// A text that stands for a value in a script, replaced wherever it occurs (letter case counts)
// after the substitution variables are filled in, so that a value never reads as a variable
// reference; a secret value is shown masked.
struct TTextPlaceholder {
    std::wstring Placeholder;
    TSubstitutionValue Value;
};

// Replaces the placeholders in the command's text to run and its text to show, in list order.
void FillPlaceholders(TSubstitutedCommand& command, const std::vector<TTextPlaceholder>& placeholders,
                      const std::wstring& mask);

// What a script run reports about each command.
struct TSqlScriptEvents {
    // After every command, whether it failed or not.
    std::function<void(const TSubstitutedCommand&)> AfterCommand;
    // After a command that Oracle refused, before AfterCommand.
    std::function<void(const TSubstitutedCommand&, const EOracleError&)> OnError;
};

// Runs the script's commands in the session one by one, their variables and then their placeholders
// filled in; true when none failed. The script is split before anything is filled in, so no value
// changes where a command ends. Nothing is committed on its own.
bool RunSqlScriptCommands(TOracleSession& session, const std::wstring& script, const TSubstitutionVariables& variables,
                          const std::wstring& mask, const TSqlScriptEvents& events,
                          const std::vector<TTextPlaceholder>& placeholders = {});
