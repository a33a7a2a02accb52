#include "log/InstallLog.h"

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

// Writes the bytes to a temporary file beside the target and then puts it in the target's
// place, so that a crash at any moment leaves either the old or the new file, never a part.
void ReplaceFileWith(const std::wstring& fileName, const std::string& bytes) {
    const std::wstring temporary = fileName + L".tmp";
    const std::wstring context = L"Не вдалося записати файл журналу " + fileName;
    TUniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!file) RaiseLastOSError(context);
    DWORD written = 0;
    const bool complete = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                          written == bytes.size();
    const DWORD writeError = complete ? ERROR_SUCCESS : GetLastError();
    file.Reset();
    if (!complete) {
        DeleteFileW(temporary.c_str());
        RaiseOSError(writeError == ERROR_SUCCESS ? ERROR_WRITE_FAULT : writeError, context);
    }
    if (!MoveFileExW(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD moveError = GetLastError();
        DeleteFileW(temporary.c_str());
        RaiseOSError(moveError, context);
    }
}

}  // namespace

// --- TNodeList ---------------------------------------------------------------------------

TNodeList::TNodeList(std::wstring name, std::wstring value) : FValue(std::move(value)), FName(std::move(name)) {}

TNodeList::~TNodeList() = default;

TNodeList& TNodeList::Add(std::unique_ptr<TNodeList> child) {
    Assert(child != nullptr);
    child->FParent = this;
    FChildren.push_back(std::move(child));
    MarkChanged();
    return *FChildren.back();
}

void TNodeList::AddException(const Exception& error) {
    Add(std::make_unique<TNodeList>(L"EXCEPTION", error.Message()));
}

void TNodeList::AddValue(const std::wstring& text) { Add(std::make_unique<TNodeList>(L"VALUE", text)); }

void TNodeList::AddAttribute(const std::wstring& name, const std::wstring& value) {
    FAttributes.emplace_back(name, value);
    MarkChanged();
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

void TNodeList::AppendXML(std::string& text, size_t depth) const {
    if (!FChanged && FCachedDepth == depth) {
        text += FCachedXML;
        return;
    }
    const size_t start = text.size();
    const std::wstring indent = Indent(depth);
    std::wstring head = indent + L"<" + FName;
    for (const auto& [name, value] : FAttributes) head += L" " + name + L"=\"" + Escaped(value, true) + L"\"";
    const std::wstring value = Escaped(FValue, false);
    if (value.empty() && FChildren.empty()) {
        AppendUtf8(text, head + L"/>\r\n");
    } else {
        AppendUtf8(text, head + L">" + value + (FChildren.empty() ? L"" : L"\r\n"));
        for (const auto& child : FChildren) child->AppendXML(text, depth + 1);
        AppendUtf8(text, (FChildren.empty() ? L"" : indent) + L"</" + FName + L">\r\n");
    }
    // The root changes with every entry; keeping a copy of the whole document would only cost.
    if (FParent) {
        FCachedXML.assign(text, start);
        FCachedDepth = depth;
        FChanged = false;
    }
}

const std::string& TNodeList::BuildXML() const {
    FDocument.clear();  // keeps its memory: the next document is at least as long
    FDocument += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    AppendXML(FDocument, 0);
    return FDocument;
}

std::string TNodeList::ToXML() const { return BuildXML(); }

void TNodeList::SaveToFile(const std::wstring& fileName) const { ReplaceFileWith(fileName, BuildXML()); }

// --- TTimedNode --------------------------------------------------------------------------

TTimedNode::TTimedNode(std::wstring name, std::wstring value) : TNodeList(std::move(name), std::move(value)) {
    AddAttribute(L"TIME", DateTimeToText(Clock().Now()));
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
    FNode.Root().SaveToFile(FFileName);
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
