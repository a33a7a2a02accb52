/*
 * Splits SQL*Plus-style scripts into commands, fills in substitution variables and placeholders,
 * and runs the commands through a TOracleSession. SplitSqlScript hands the text to a
 * TScriptSplitter, a line-driven state machine. It keeps a mode (between commands, SQL, PL/SQL,
 * block comment) and a quoting state across lines, gathers lines into a buffer and emits a command
 * at each terminator. RunSqlScriptCommands then takes each command through SubstituteVariables,
 * FillPlaceholders and Execute, reporting through the events. An EOracleError marks the run failed
 * without stopping it; any other exception propagates.
 */
#include "oracle/OracleScript.h"

#include <cwctype>
#include <sstream>

#include "util/Text.h"

namespace {

// Splits at '\n' and trims trailing '\r' from each line. Because the loop runs while start <=
// size, empty text gives one empty line, and text ending in '\n' gives a final empty line.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring line = text.substr(start, end - start);
        TrimTrailingChar(line, L'\r');
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The first words of the line in upper case, split at blanks.
std::vector<std::wstring> LeadingWords(const std::wstring& line, size_t count) {
    // Stream extraction splits at whitespace. Upper-casing first makes the keyword comparisons
    // ignore case.
    std::wistringstream words(UpperCaseOrdinal(line));
    std::vector<std::wstring> found;
    for (std::wstring word; found.size() < count && words >> word;) found.push_back(word);
    return found;
}

// Four words cover CREATE OR REPLACE plus the unit kind. For example, "create or replace package
// body p" gives CREATE OR REPLACE PACKAGE, so kind is 3 and PACKAGE matches. "create type t"
// matches TYPE at kind 1. "create or replace" alone has no fourth word, so kind 3 is past the end
// and the line is SQL. A unit word glued to "(" also matches.
bool StartsPlSqlBlock(const std::wstring& line) {
    const std::vector<std::wstring> words = LeadingWords(line, 4);
    if (words.empty()) return false;
    if (words[0] == L"DECLARE" || words[0] == L"BEGIN" || words[0].starts_with(L"<<")) return true;
    if (words[0] != L"CREATE") return false;
    size_t kind = 1;
    if (words.size() > 2 && words[1] == L"OR" && words[2] == L"REPLACE") kind = 3;
    if (kind >= words.size()) return false;
    for (const wchar_t* unit : {L"FUNCTION", L"PROCEDURE", L"PACKAGE", L"TRIGGER", L"TYPE", L"LIBRARY", L"JAVA"})
        if (words[kind] == unit || words[kind].starts_with(std::wstring(unit) + L"(")) return true;
    return false;
}

// REM and REMARK lines are skipped only between commands; inside a command they become part of its
// text.
bool IsRemark(const std::wstring& line) {
    const std::vector<std::wstring> words = LeadingWords(line, 1);
    return !words.empty() && (words[0] == L"REM" || words[0] == L"REMARK");
}

// Reads a script line by line as SQL*Plus does.
class TScriptSplitter {
public:
    // The final Emit flushes text left in the buffer when the script ends without a terminator.
    // FCommands is moved out, so each splitter is used for one script.
    std::vector<TSqlScriptCommand> Split(const std::wstring& script) {
        for (const std::wstring& line : SplitLines(script)) ReadLine(line);
        Emit();  // the end of the script ends an unterminated command
        return std::move(FCommands);
    }

private:
    enum class TMode { Between, Sql, PlSql, Comment };
    // The quoting state of FindTerminator, kept across lines so that a literal or comment spanning
    // lines hides its ';'.
    enum class TQuote { None, Literal, Identifier, Comment };

    void ReadLine(std::wstring line) {
        const std::wstring trimmed = TrimText(line);
        switch (FMode) {
            case TMode::Comment: {
                const size_t end = line.find(L"*/");
                if (end == std::wstring::npos) return;
                FMode = TMode::Between;
                ReadLine(line.substr(end + 2));
                return;
            }
            case TMode::Between:
                // A lone '/' between commands is skipped, so it never runs a command a second
                // time.
                if (trimmed.empty() || trimmed == L"/" || trimmed.starts_with(L"--") || IsRemark(trimmed)) return;
                if (trimmed.starts_with(L"/*")) {
                    FMode = TMode::Comment;
                    ReadLine(trimmed.substr(2));
                    return;
                }
                // The first line of a command decides whether it is PL/SQL. The quote state starts
                // fresh, and control falls through to the appending below.
                FMode = StartsPlSqlBlock(trimmed) ? TMode::PlSql : TMode::Sql;
                FQuote = TQuote::None;
                break;
            // Inside a SQL or PL/SQL command, a line holding only '/' ends it.
            default:
                if (trimmed == L"/") {
                    Emit();
                    return;
                }
        }
        // PL/SQL lines go in whole, because their ';' belong to the block.
        if (FMode == TMode::PlSql) {
            Append(line);
            return;
        }
        // The text before the ';' completes the command, and the rest of the line is read again
        // with the mode back at Between. So "a; b;" gives two commands, and a line ending with ";"
        // leaves an empty rest that is skipped.
        const size_t terminator = FindTerminator(line);
        if (terminator == std::wstring::npos) {
            Append(line);
            return;
        }
        Append(line.substr(0, terminator));
        Emit();
        ReadLine(line.substr(terminator + 1));
    }

    // The ";" that ends the statement on this line, outside literals, quoted names and comments.
    size_t FindTerminator(const std::wstring& line) {
        // Starts from FQuote as earlier lines of the same command left it.
        for (size_t i = 0; i < line.size(); ++i) {
            const wchar_t c = line[i];
            const wchar_t next = i + 1 < line.size() ? line[i + 1] : L'\0';
            switch (FQuote) {
                case TQuote::Literal:
                    // Of a doubled quote '', the first closes the literal and the second reopens
                    // it, so the scan stays inside the literal.
                    if (c == L'\'') FQuote = TQuote::None;  // a doubled quote reopens at once
                    break;
                case TQuote::Identifier:
                    if (c == L'"') FQuote = TQuote::None;
                    break;
                case TQuote::Comment:
                    if (c == L'*' && next == L'/') {
                        FQuote = TQuote::None;
                        ++i;
                    }
                    break;
                case TQuote::None:
                    if (c == L';') return i;
                    // A "--" outside quotes makes the rest of the line a comment: no ';' after it
                    // ends the command, and the whole line, comment included, is appended.
                    if (c == L'-' && next == L'-') return std::wstring::npos;
                    if (c == L'\'') FQuote = TQuote::Literal;
                    if (c == L'"') FQuote = TQuote::Identifier;
                    if (c == L'/' && next == L'*') {
                        FQuote = TQuote::Comment;
                        ++i;
                    }
                    break;
            }
        }
        return std::wstring::npos;
    }

    // Joins lines with CRLF, putting none before the first.
    void Append(const std::wstring& line) {
        if (FHasLine) FText += L"\r\n";
        FText += line;
        FHasLine = true;
    }

    // A buffer that trims to nothing, such as a lone ";", gives no command. IsPlSql is read before
    // the mode is reset to Between.
    void Emit() {
        const std::wstring text = TrimText(FText);
        if (!text.empty()) FCommands.push_back({text, FMode == TMode::PlSql});
        FText.clear();
        FHasLine = false;
        FMode = TMode::Between;
    }

    std::vector<TSqlScriptCommand> FCommands;
    bool FHasLine = false;
    std::wstring FText;
    TMode FMode = TMode::Between;
    TQuote FQuote = TQuote::None;
};

// Characters that may continue a substitution variable name after '&'.
bool IsNameChar(wchar_t c) { return std::iswalnum(c) || c == L'_' || c == L'$' || c == L'#'; }

}  // namespace

std::vector<TSqlScriptCommand> SplitSqlScript(const std::wstring& script) { return TScriptSplitter().Split(script); }

// Keys are upper-cased for case-insensitive lookup; of two names differing only in case, the one
// later in the map's order wins.
TSubstitutedCommand SubstituteVariables(const std::wstring& text, const TSubstitutionVariables& variables,
                                        const std::wstring& mask) {
    std::map<std::wstring, const TSubstitutionValue*> byName;
    for (const auto& [name, value] : variables) byName[UpperCaseOrdinal(name)] = &value;
    TSubstitutedCommand result;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == L'&') {
            // "&&name" is handled like "&name": both ampersands are dropped and nothing is
            // remembered.
            const size_t nameStart = i + (i + 1 < text.size() && text[i + 1] == L'&' ? 2 : 1);
            size_t nameEnd = nameStart;
            while (nameEnd < text.size() && IsNameChar(text[nameEnd])) ++nameEnd;
            const auto found = byName.find(UpperCaseOrdinal(text.substr(nameStart, nameEnd - nameStart)));
            // A reference with an empty or undefined name falls through: the '&' is copied and
            // scanning resumes at the next character, so "&x" stays as written. A secret value
            // goes into Text while Shown gets the mask. For "&1.dbf" with 1 = "data", the dot is
            // consumed, giving "datadbf".
            if (nameEnd > nameStart && found != byName.end()) {
                result.Text += found->second->Value;
                result.Shown += found->second->Secret ? mask : found->second->Value;
                i = nameEnd < text.size() && text[nameEnd] == L'.' ? nameEnd + 1 : nameEnd;
                continue;
            }
        }
        result.Text += text[i];
        result.Shown += text[i];
        ++i;
    }
    return result;
}

// Placeholders are applied in list order, each to the result of the ones before, so a later
// placeholder also sees text that an earlier value inserted.
void FillPlaceholders(TSubstitutedCommand& command, const std::vector<TTextPlaceholder>& placeholders,
                      const std::wstring& mask) {
    for (const TTextPlaceholder& placeholder : placeholders) {
        command.Text = MultiReplace(command.Text, {placeholder.Placeholder}, {placeholder.Value.Value});
        command.Shown = MultiReplace(command.Shown, {placeholder.Placeholder},
                                     {placeholder.Value.Secret ? mask : placeholder.Value.Value});
    }
}

// An EOracleError marks the run failed and calls OnError and then AfterCommand. Any other
// exception, such as EOracleClientError, leaves the loop before AfterCommand. A script with no
// commands returns true.
bool RunSqlScriptCommands(TOracleSession& session, const std::wstring& script, const TSubstitutionVariables& variables,
                          const std::wstring& mask, const TSqlScriptEvents& events,
                          const std::vector<TTextPlaceholder>& placeholders) {
    bool succeeded = true;
    for (const TSqlScriptCommand& command : SplitSqlScript(script)) {
        TSubstitutedCommand substituted = SubstituteVariables(command.Text, variables, mask);
        FillPlaceholders(substituted, placeholders, mask);
        try {
            session.Execute(substituted.Text);
        } catch (const EOracleError& error) {
            succeeded = false;
            if (events.OnError) events.OnError(substituted, error);
        }
        if (events.AfterCommand) events.AfterCommand(substituted);
    }
    return succeeded;
}
