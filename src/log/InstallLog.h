// The run's XML log: a tree of entries, its serialisation into a UTF-8 XML document, the file
// that is rewritten whole after every entry, and ILogable, through which install operations log.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Exception;

// One log entry (an element of the document) and the owning list of its child entries.
// The serialised text of every subtree is kept until that subtree changes, so rewriting the
// whole document after each entry only serialises the new entry and its ancestors.
class TNodeList {
public:
    TNodeList(std::wstring name, std::wstring value);
    virtual ~TNodeList();
    TNodeList(const TNodeList&) = delete;
    TNodeList& operator=(const TNodeList&) = delete;

    const std::wstring& GetName() const { return FName; }
    const std::wstring& GetValue() const { return FValue; }

    // Takes the child over and returns it.
    TNodeList& Add(std::unique_ptr<TNodeList> child);
    // An "EXCEPTION" child with the exception's message.
    void AddException(const Exception& error);
    // A "VALUE" child with the text.
    void AddValue(const std::wstring& text);
    // Adds an attribute after the ones already there.
    void AddAttribute(const std::wstring& name, const std::wstring& value);

    size_t Count() const { return FChildren.size(); }
    const TNodeList& Items(size_t index) const { return *FChildren.at(index); }
    const std::vector<std::pair<std::wstring, std::wstring>>& Attributes() const { return FAttributes; }
    // The top of the tree this entry belongs to.
    const TNodeList& Root() const;

    // The document with this entry as its element: UTF-8, declaration first, CR LF line ends,
    // two blanks of indentation per level.
    std::string ToXML() const;
    // Replaces the file with ToXML. The document goes to a temporary file beside it first, so
    // the file on disk is always a whole document: the old one or the new one.
    void SaveToFile(const std::wstring& fileName) const;

private:
    const std::string& BuildXML() const;
    // Appends this entry and its subtree at that indentation depth to the text.
    void AppendXML(std::string& text, size_t depth) const;
    void MarkChanged();

    std::vector<std::unique_ptr<TNodeList>> FChildren;
    std::wstring FValue;
    std::wstring FName;
    std::vector<std::pair<std::wstring, std::wstring>> FAttributes;
    TNodeList* FParent = nullptr;

    // The serialised subtree, valid while nothing below changed and for the same depth.
    // The root keeps none: it changes with every entry.
    mutable std::string FCachedXML;
    mutable size_t FCachedDepth = 0;
    mutable bool FChanged = true;
    // The last document built from this entry; its memory serves the next one.
    mutable std::string FDocument;
};

// An entry stamped on creation with the attribute TIME: the local date and time in the user's
// short-date and long-time formats.
class TTimedNode : public TNodeList {
public:
    TTimedNode(std::wstring name, std::wstring value);
};

// "<short date> <long time>" in the user's formats, the form of TIME and of the log file name.
std::wstring DateTimeToText(const SYSTEMTIME& time);

// A text with secrets in it (a command line, a script, a file's content), built from its parts.
// Text() is the real text, to run or to write; Logged() is the same text with every part added
// as a secret written "******", and is what goes into the log. The log writes what it is given
// and never searches it for secrets, so whoever puts a password into a text builds the text with
// this type and logs Logged():
//
//     TSecretText command;
//     command.Add(home + L"bin\\sqlplus.exe sys/").AddSecret(password).Add(L" as sysdba");
//     RunProcess(command.Text(), ...);
//     log.LogText(command.Logged(), L"ExecuteScript");
class TSecretText {
public:
    TSecretText& Add(std::wstring_view plain);
    TSecretText& AddSecret(std::wstring_view secret);

    const std::wstring& Text() const { return FText; }
    const std::wstring& Logged() const { return FLogged; }

private:
    std::wstring FText;
    std::wstring FLogged;
};

// How a secret reads in the log.
constexpr std::wstring_view SecretMask = L"******";

// How an install operation logs.
class ILogable {
public:
    virtual ~ILogable() = default;
    // Adds a timed entry called name ("debug" when empty) with the text, then rewrites the log.
    virtual void LogText(const std::wstring& text, const std::wstring& name) = 0;
    // Adds the entry, then rewrites the log.
    virtual void AddLogNode(std::unique_ptr<TNodeList> node) = 0;
};

// Logs under one entry of a tree and rewrites the whole tree into a file after each entry.
class TLogTarget : public ILogable {
public:
    TLogTarget(TNodeList& node, std::wstring fileName) : FNode(node), FFileName(std::move(fileName)) {}

    void LogText(const std::wstring& text, const std::wstring& name) override;
    void AddLogNode(std::unique_ptr<TNodeList> node) override;

private:
    TNodeList& FNode;
    std::wstring FFileName;
};

// The run's root entry "Main", stamped with the program's start time; install operations add
// their entries below it.
TTimedNode& GetMainLogNode();
