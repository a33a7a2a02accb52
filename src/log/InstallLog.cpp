#include "log/InstallLog.h"

#include <algorithm>

#include "util/Exceptions.h"
#include "util/Clock.h"
#include "util/UniqueHandle.h"

namespace {

const wchar_t* const Indentation = L"  ";

// Line breaks, tabs and every other control character vanish from logged text: a value stays
// on one line, and the document stays well-formed whatever a program printed.
std::wstring WithoutControlCharacters(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    for (wchar_t c : text)
        if (c >= 32 && c != 127) result += c;
    return result;
}

// The text as it may appear in the document: filtered and escaped.
std::wstring Escaped(const std::wstring& raw, bool inAttribute) {
    std::wstring result;
    for (wchar_t c : WithoutControlCharacters(raw)) {
        switch (c) {
            case L'&': result += L"&amp;"; break;
            case L'<': result += L"&lt;"; break;
            case L'>': result += L"&gt;"; break;
            case L'"': result += inAttribute ? L"&quot;" : L"\""; break;
            default: result += c;
        }
    }
    return result;
}

void AppendUtf8(std::string& bytes, const std::wstring& text) {
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    const size_t start = bytes.size();
    bytes.resize(start + size);
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data() + start, size, nullptr, nullptr);
}

std::wstring Indent(size_t depth) {
    std::wstring text;
    for (size_t i = 0; i < depth; ++i) text += Indentation;
    return text;
}

const char* const Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The most bytes at the end of the log file that an update rewrites in place. A change further
// back (an entry before a long one gains a child or an attribute) rewrites the whole file through
// a temporary file instead, which replaces the file in one step: no long write is made over the
// only copy of the log.
constexpr ULONGLONG InPlaceRewriteLimit = 64 * 1024;

std::wstring WriteErrorContext(const std::wstring& fileName) { return L"Не вдалося записати файл журналу " + fileName; }

// Writes the bytes in one call, at the position when one is given; returns the error or ERROR_SUCCESS.
DWORD WriteWhole(HANDLE file, const std::string& bytes, OVERLAPPED* position = nullptr) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, position)) return GetLastError();
    return written == bytes.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Writes the bytes to a temporary file beside the target and then puts it in the target's
// place, so that a crash at any moment leaves either the old or the new file, never a part.
void ReplaceFileWith(const std::wstring& fileName, const std::string& bytes) {
    const std::wstring temporary = fileName + L".tmp";
    TUniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!file) RaiseLastOSError(WriteErrorContext(fileName));
    const DWORD writeError = WriteWhole(file.Get(), bytes);
    file.Reset();
    if (writeError != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        RaiseOSError(writeError, WriteErrorContext(fileName));
    }
    if (!MoveFileExW(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD moveError = GetLastError();
        DeleteFileW(temporary.c_str());
        RaiseOSError(moveError, WriteErrorContext(fileName));
    }
}

}  // namespace

// The log file as the tree last wrote it.
struct TNodeList::TSavedFile {
    std::wstring Name;
    ULONGLONG Size;
};

// The first place where the tree differs from its log file: the entries from the root down to
// the changed one, each with the offset in the file where its text ends; the changed entry is
// either written anew from its start tag (WholeEntry) or gains children before its end tag.
// Offset is where the file changes.
struct TNodeList::TChangePoint {
    struct TLevel {
        const TNodeList* Node;
        ULONGLONG End;
    };
    std::vector<TLevel> Path;
    bool WholeEntry = false;
    ULONGLONG Offset = 0;
};

// --- TNodeList ---------------------------------------------------------------------------

TNodeList::TNodeList(std::wstring name, std::wstring value) : FValue(std::move(value)), FName(std::move(name)) {}

TNodeList::~TNodeList() = default;

TNodeList& TNodeList::Add(std::unique_ptr<TNodeList> child) {
    Assert(child != nullptr);
    if (child->FSavedLength) child->ForgetSavedLengths();
    child->FParent = this;
    child->FIndex = FChildren.size();
    FChildren.push_back(std::move(child));
    MarkChanged();
    MarkChildUnsaved(FChildren.size() - 1);
    return *FChildren.back();
}

void TNodeList::AddException(const Exception& error) {
    Add(std::make_unique<TNodeList>(L"EXCEPTION", error.Message()));
}

void TNodeList::AddValue(const std::wstring& text) { Add(std::make_unique<TNodeList>(L"VALUE", text)); }

void TNodeList::AddAttribute(const std::wstring& name, const std::wstring& value) {
    FAttributes.emplace_back(name, value);
    MarkChanged();
    MarkStartTagUnsaved();
}

const TNodeList& TNodeList::Root() const {
    const TNodeList* node = this;
    while (node->FParent) node = node->FParent;
    return *node;
}

// A changed entry makes every ancestor's text stale; an ancestor that is already marked has
// its own ancestors marked too.
void TNodeList::MarkChanged() {
    for (TNodeList* node = this; node && !node->FChanged; node = node->FParent) node->FChanged = true;
}

void TNodeList::MarkStartTagUnsaved() {
    const bool wasMarked = IsUnsaved();
    FStartTagUnsaved = true;
    if (!wasMarked && FParent) FParent->MarkChildUnsaved(FIndex);
}

void TNodeList::MarkChildUnsaved(size_t index) {
    const bool wasMarked = IsUnsaved();
    FFirstUnsavedChild = std::min(FFirstUnsavedChild, index);
    if (!wasMarked && FParent) FParent->MarkChildUnsaved(FIndex);
}

// Entries that are not in a file have no length there, so only the saved ones need a visit.
void TNodeList::ForgetSavedLengths() {
    FSavedFile.reset();
    FSavedLength = 0;
    for (const auto& child : FChildren)
        if (child->FSavedLength) child->ForgetSavedLengths();
}

std::string TNodeList::EndTag(size_t depth) const {
    std::string bytes;
    AppendUtf8(bytes, Indent(depth) + L"</" + FName + L">\r\n");
    return bytes;
}

void TNodeList::AppendChildren(std::string& text, size_t depth, size_t first, bool forFile) const {
    for (size_t i = first; i < FChildren.size(); ++i) FChildren[i]->AppendXML(text, depth + 1, forFile);
}

void TNodeList::AppendXML(std::string& text, size_t depth, bool forFile) const {
    forFile = forFile && !MatchesFile();
    if (!forFile && !FChanged && FCachedDepth == depth) {
        text += FCachedXML;
        return;
    }
    const size_t start = text.size();
    std::wstring head = Indent(depth) + L"<" + FName;
    for (const auto& [name, value] : FAttributes) head += L" " + name + L"=\"" + Escaped(value, true) + L"\"";
    const std::wstring value = Escaped(FValue, false);
    if (FChildren.empty()) {
        AppendUtf8(text, head + (value.empty() ? std::wstring(L"/>") : L">" + value + L"</" + FName + L">") + L"\r\n");
    } else {
        AppendUtf8(text, head + L">" + value + L"\r\n");
        AppendChildren(text, depth, 0, forFile);
        text += EndTag(depth);
    }
    // The root changes with every entry; keeping a copy of the whole document would only cost.
    if (FParent) {
        FCachedXML.assign(text, start);
        FCachedDepth = depth;
        FChanged = false;
    }
    if (forFile) {
        FSavedLength = text.size() - start;
        FStartTagUnsaved = false;
        FFirstUnsavedChild = NoChild;
    }
}

const std::string& TNodeList::BuildXML(bool forFile) const {
    FDocument.clear();  // keeps its memory: the next document is at least as long
    FDocument += Declaration;
    AppendXML(FDocument, 0, forFile);
    return FDocument;
}

std::string TNodeList::ToXML() const { return BuildXML(false); }

void TNodeList::SaveToFile(const std::wstring& fileName) const { ReplaceFileWith(fileName, BuildXML(false)); }

void TNodeList::SaveChangesToFile(const std::wstring& fileName) const {
    // Until this write succeeds the file is unknown: after a failure the next one replaces it whole.
    const std::unique_ptr<TSavedFile> saved = std::move(FSavedFile);
    std::optional<ULONGLONG> size;
    if (saved && saved->Name == fileName) size = UpdateFileInPlace(fileName, saved->Size);
    if (!size) {
        const std::string& document = BuildXML(true);
        ReplaceFileWith(fileName, document);
        size = document.size();
    }
    FSavedFile = std::make_unique<TSavedFile>(fileName, *size);
}

// The new text starts where the file first differs and is never shorter than the text it replaces
// (the tree only grows), so one write turns the old document into the new one: a process that
// dies before the call leaves the old document, after it the new one.
std::optional<ULONGLONG> TNodeList::UpdateFileInPlace(const std::wstring& fileName, ULONGLONG savedSize) const {
    const TChangePoint change = FindChange(savedSize);
    if (savedSize - change.Offset > InPlaceRewriteLimit) return std::nullopt;
    TUniqueFile file(CreateFileW(fileName.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // A file that is gone or was changed by someone else is written whole again.
    if (!file || !GetFileSizeEx(file.Get(), &size) || static_cast<ULONGLONG>(size.QuadPart) != savedSize)
        return std::nullopt;
    const std::string text = ChangedText(change);
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(change.Offset);
    position.OffsetHigh = static_cast<DWORD>(change.Offset >> 32);
    const DWORD error = WriteWhole(file.Get(), text, &position);
    if (error != ERROR_SUCCESS) RaiseOSError(error, WriteErrorContext(fileName));
    return change.Offset + text.size();
}

// Follows the marks down from the root, and counts back from the end of the file with the lengths
// the entries have there: an entry's text ends with its end tag, right after its last child's.
TNodeList::TChangePoint TNodeList::FindChange(ULONGLONG fileSize) const {
    TChangePoint change;
    const TNodeList* node = this;
    ULONGLONG end = fileSize;
    for (;;) {
        const size_t depth = change.Path.size();
        change.Path.push_back({node, end});
        const size_t first = node->FFirstUnsavedChild;
        // Written anew from the start tag: when that tag changed, when the file holds the entry
        // without children (on one line), or when nothing changed at all.
        if (node->FStartTagUnsaved || first == NoChild || !node->FChildren.front()->FSavedLength) {
            change.WholeEntry = true;
            change.Offset = end - node->FSavedLength;
            return change;
        }
        const ULONGLONG endTag = end - node->EndTag(depth).size();
        const TNodeList& child = *node->FChildren[first];
        if (!child.FSavedLength) {  // new children: they go before the end tag
            change.Offset = endTag;
            return change;
        }
        end = endTag;
        for (size_t i = first + 1; i < node->FChildren.size(); ++i) end -= node->FChildren[i]->FSavedLength;
        node = &child;
    }
}

// From the changed entry up to the root: each entry's children after the part that stays, then
// its end tag; each entry on the way grows by what its text grew.
std::string TNodeList::ChangedText(const TChangePoint& change) const {
    std::string text;
    const size_t changedDepth = change.Path.size() - 1;
    for (size_t depth = changedDepth + 1; depth-- > 0;) {
        const TNodeList& node = *change.Path[depth].Node;
        if (depth == changedDepth && change.WholeEntry) {
            node.AppendXML(text, depth, true);
            continue;
        }
        const size_t first = depth == changedDepth ? node.FFirstUnsavedChild : change.Path[depth + 1].Node->FIndex + 1;
        node.AppendChildren(text, depth, first, true);
        text += node.EndTag(depth);
        node.FSavedLength += static_cast<size_t>(change.Offset + text.size() - change.Path[depth].End);
        node.FStartTagUnsaved = false;
        node.FFirstUnsavedChild = NoChild;
    }
    return text;
}

// --- TTimedNode --------------------------------------------------------------------------

namespace {

// The stamp of the current second: entries come many a second, and formatting a date and a time
// asks the locale every time.
const std::wstring& CurrentTimeStamp() {
    static SYSTEMTIME stamped{};
    static std::wstring text;
    SYSTEMTIME now = Clock().Now();
    now.wMilliseconds = 0;
    if (text.empty() || memcmp(&now, &stamped, sizeof(now)) != 0) {
        text = DateTimeToText(now);
        stamped = now;
    }
    return text;
}

}  // namespace

TTimedNode::TTimedNode(std::wstring name, std::wstring value) : TNodeList(std::move(name), std::move(value)) {
    AddAttribute(L"TIME", CurrentTimeStamp());
}

std::wstring DateTimeToText(const SYSTEMTIME& time) {
    wchar_t date[128] = L"", clock[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 128);
    return std::wstring(date) + L" " + clock;
}

// --- TSecretText -------------------------------------------------------------------------

TSecretText& TSecretText::Add(std::wstring_view plain) {
    FText += plain;
    FLogged += plain;
    return *this;
}

TSecretText& TSecretText::AddSecret(std::wstring_view secret) {
    FText += secret;
    FLogged += SecretMask;
    return *this;
}

// --- TLogTarget --------------------------------------------------------------------------

void TLogTarget::LogText(const std::wstring& text, const std::wstring& name) {
    AddLogNode(std::make_unique<TTimedNode>(name.empty() ? L"debug" : name, text));
}

void TLogTarget::AddLogNode(std::unique_ptr<TNodeList> node) {
    FNode.Add(std::move(node));
    FNode.Root().SaveChangesToFile(FFileName);
}

// --- The run's log -----------------------------------------------------------------------

TTimedNode& GetMainLogNode() {
    static TTimedNode main(L"Main", L"");
    return main;
}

namespace {
// The root is stamped when the program starts, not when the first operation logs.
[[maybe_unused]] const TTimedNode& StartStampedMain = GetMainLogNode();
}  // namespace
