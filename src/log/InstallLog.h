// The run's XML log: a tree of entries, its serialisation into a UTF-8 XML document, the file
// that is brought up to date after every entry, and ILogable, through which install operations log.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Exception;

// One log entry (an element of the document) and the owning list of its child entries.
// The serialised text of every subtree is kept until that subtree changes, so serialising the
// whole document again only serialises what changed and its ancestors.
// The tree only grows (entries and attributes are added, never changed or removed), so the log
// file is kept up to date in place: each entry remembers how long its text in the file is and
// marks itself and its ancestors when it changes, and an update rewrites the file only from the
// first change on (see SaveChangesToFile).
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
    friend class TLogTarget;
    struct TSavedFile;
    struct TChangePoint;
    static constexpr size_t NoChild = static_cast<size_t>(-1);

    // The document; forFile as for AppendXML.
    const std::string& BuildXML(bool forFile) const;
    // Appends this entry and its subtree at that indentation depth to the text. forFile: the text
    // goes into the log file, so every entry that is new or changed there records its length and
    // drops its marks.
    void AppendXML(std::string& text, size_t depth, bool forFile) const;
    // Appends the children from that index on, one level below the entry's depth.
    void AppendChildren(std::string& text, size_t depth, size_t first, bool forFile) const;
    // The line that closes the entry when it has children.
    std::string EndTag(size_t depth) const;
    void MarkChanged();

    // Marks for the log file: the entry's start tag, or its children from that index on, are not
    // there as they are now. The ancestors are marked up to the first that already was.
    void MarkStartTagUnsaved();
    void MarkChildUnsaved(size_t index);
    bool IsUnsaved() const { return FStartTagUnsaved || FFirstUnsavedChild != NoChild; }
    // The entry is in the log file exactly as it is now.
    bool MatchesFile() const { return FSavedLength != 0 && !IsUnsaved(); }
    // An entry taken over from another tree starts anew here: what it was in that tree's file does not count.
    void ForgetSavedLengths();

    // Called on the root: brings the log file up to date with the tree. While the file is the one
    // this tree last wrote and the first change lies near its end, the text from that change on is
    // written over the old end in one call; else the whole document replaces the file through a
    // temporary file. Either way the file holds a whole document between any two system calls.
    void SaveChangesToFile(const std::wstring& fileName) const;
    // The new size of the file, or nothing when the file cannot be updated in place.
    std::optional<ULONGLONG> UpdateFileInPlace(const std::wstring& fileName, ULONGLONG savedSize) const;
    // Where the tree first differs from the file of that size.
    TChangePoint FindChange(ULONGLONG fileSize) const;
    // The text that replaces the file from the change point on; records the new lengths and drops the marks.
    std::string ChangedText(const TChangePoint& change) const;

    std::vector<std::unique_ptr<TNodeList>> FChildren;
    std::wstring FValue;
    std::wstring FName;
    std::vector<std::pair<std::wstring, std::wstring>> FAttributes;
    TNodeList* FParent = nullptr;
    size_t FIndex = 0;  // among the parent's children

    // The length of the entry's text in the log file, 0 while the entry is not there; the marks.
    mutable size_t FSavedLength = 0;
    mutable bool FStartTagUnsaved = false;
    mutable size_t FFirstUnsavedChild = NoChild;
    // At the root, once the tree was written to its log file: which file and how long it is.
    mutable std::unique_ptr<TSavedFile> FSavedFile;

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
    // Adds a timed entry called name ("debug" when empty) with the text, then writes the log file.
    virtual void LogText(const std::wstring& text, const std::wstring& name) = 0;
    // Adds the entry, then writes the log file.
    virtual void AddLogNode(std::unique_ptr<TNodeList> node) = 0;
};

// Logs under one entry of a tree and brings the file that holds the whole tree up to date after
// each entry. The tree keeps track of the one file it was last written to; a target that names
// another file writes that file whole.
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
