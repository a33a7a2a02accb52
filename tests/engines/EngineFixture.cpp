/*
 * Sets up the engine fixture: construction installs the recording clock, points the four
 * shell-folder registry values at folders inside the test's temp folder, and gives the system PATH
 * a fixed value. Destruction releases the core before removing the clock and the medium's
 * archives. Load builds a core from the configuration text and makes the fixture its windows: the
 * recording page answers progress requests, and any error, warning or question fails the test.
 * Free helpers escape configuration attributes, read and write system variables, and find log-tree
 * entries by name.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include "config/ComponentProperties.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/RegistryValues.h"

namespace {

const wchar_t* const ShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The folder must end in a separator, since the last character is always dropped before storing:
// "...\Shell\Desktop\" is written as "...\Shell\Desktop". The folder is created first so the
// stored value names an existing directory.
void SetShellFolder(HKEY root, const wchar_t* name, const std::wstring& folder) {
    ForceDirectories(folder);
    RegWriteString(root, ShellFoldersKey, name, folder.substr(0, folder.size() - 1));
}

}  // namespace

// Lets gtest print a progress call in failure messages as its percent followed by its quoted text.
void PrintTo(const TProgressCall& call, std::ostream* out) {
    *out << call.Percent << " \"" << testing::PrintToString(call.Text) << "\"";
}

void TRecordingUI::SetProgress(int percent, const std::wstring& text) {
    // Every call is recorded, text-only ones included, so a test can check the exact sequence.
    Calls.push_back({percent, text});
    // A text-only report (-1, from SetProgressText) keeps the previous percent, so GetPercent
    // still returns the bar's last real position.
    if (percent != -1) Percent = percent;
    // The hook runs after the call is recorded, so it sees the same object that Calls.back()
    // returns.
    if (OnProgress) OnProgress(Calls.back());
}

std::wstring TRecordingUI::GetDefaultInstallPath(TOperationType type) {
    // Answers from the loaded core's component properties, so Load must have run before an engine
    // asks.
    return GetInstallerCore().GetParams().GetComponentProps(type)->DefaultInstallPath();
}

std::vector<std::wstring> TRecordingUI::Texts() const {
    std::vector<std::wstring> texts;
    for (const TProgressCall& call : Calls)
        if (!call.Text.empty()) texts.push_back(call.Text);
    return texts;
}

// Only Sleep is faked; the time and tick stay real, so log TIME attributes carry the actual local
// time.
SYSTEMTIME TPauseRecordingClock::Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

TEngineFixture::TEngineFixture() {
    // The clock is set before anything that could log or pause, and it stays set until the
    // destructor clears it.
    SetClock(&FClock);
    SetShellFolder(HKEY_CURRENT_USER, L"Desktop", UserDesktop());
    SetShellFolder(HKEY_CURRENT_USER, L"Programs", UserPrograms());
    SetShellFolder(HKEY_LOCAL_MACHINE, L"Common Desktop", CommonDesktop());
    SetShellFolder(HKEY_LOCAL_MACHINE, L"Common Programs", CommonPrograms());
    // PATH gets a known value so tests that read or change system variables start from the same
    // state.
    SetSystemVariable(L"PATH", L"C:\\windows\\system32;C:\\windows");
}

TEngineFixture::~TEngineFixture() {
    // The operations log through the core: the core goes before the clock and the windows.
    ReleaseInstallerCore();
    // Archives written by PutArchive live outside the temp folder, so each one is deleted here.
    for (const std::wstring& archive : FArchives) DeleteFileW(archive.c_str());
    SetClock(nullptr);
}

void TEngineFixture::Load(const TConfigText& config) {
    Initialize(config.Text());
    // The windows are attached after Initialize so that they belong to the core just built.
    GetInstallerCore().SetWindows(this);
}

void TEngineFixture::PutArchive(const std::wstring& folder, const std::wstring& name, const TZipBuilder& archive) {
    // With folder "Client" and name "app" this gives "<setup folder>files\Client\app.zip", which
    // assumes GetSetupDir ends in a separator.
    const std::wstring path = GetSetupDir() + L"files\\" + folder + L"\\" + name + L".zip";
    ForceDirectories(ExtractFileDir(path));
    archive.Save(path);
    FArchives.push_back(path);
}

// Errors, warnings and questions are unexpected in these tests. The two questions still return
// refusing answers, false and Cancel, so the engine takes its refusing path while the failure is
// recorded.
void TEngineFixture::ReportError(const std::wstring& text) { ADD_FAILURE() << "error reported: " << testing::PrintToString(text); }
void TEngineFixture::Warn(const std::wstring& text) { ADD_FAILURE() << "warning shown: " << testing::PrintToString(text); }
bool TEngineFixture::ConfirmWarning(const std::wstring& text) {
    ADD_FAILURE() << "question asked: " << testing::PrintToString(text);
    return false;
}
TPromptAnswer TEngineFixture::AskYesNoCancel(const std::wstring& text) {
    ADD_FAILURE() << "question asked: " << testing::PrintToString(text);
    return TPromptAnswer::Cancel;
}

std::wstring Attribute(const std::wstring& name, const std::wstring& value) {
    // Quotes and markup characters are escaped for an XML attribute. CR and LF become numeric
    // references because a literal line break in an attribute value would be read as a space. For
    // example, "a<b\r\n" becomes " name=\"a&lt;b&#13;&#10;\"".
    std::wstring escaped;
    for (wchar_t c : value) {
        switch (c) {
            case L'&': escaped += L"&amp;"; break;
            case L'<': escaped += L"&lt;"; break;
            case L'>': escaped += L"&gt;"; break;
            case L'"': escaped += L"&quot;"; break;
            case L'\r': escaped += L"&#13;"; break;
            case L'\n': escaped += L"&#10;"; break;
            default: escaped += c;
        }
    }
    return L" " + name + L"=\"" + escaped + L"\"";
}

std::wstring SystemVariable(const std::wstring& name) {
    return QueryRegistryString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, name).value_or(L"<none>");
}

void SetSystemVariable(const std::wstring& name, const std::wstring& value) {
    RegWriteString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, name, value);
}

const TNodeList& LastOperationEntry() {
    const TNodeList& main = GetMainLogNode();
    // This is a non-fatal expectation, so it only records the failure; callers rely on at least
    // one operation having logged.
    EXPECT_GT(main.Count(), 0u);
    return main.Items(main.Count() - 1);
}

std::vector<std::wstring> ChildNames(const TNodeList& node) {
    std::vector<std::wstring> names;
    for (size_t i = 0; i < node.Count(); ++i) names.push_back(node.Items(i).GetName());
    return names;
}

bool HasChild(const TNodeList& node, const std::wstring& name) {
    for (size_t i = 0; i < node.Count(); ++i)
        if (node.Items(i).GetName() == name) return true;
    return false;
}

const TNodeList& Child(const TNodeList& node, const std::wstring& name) {
    for (size_t i = 0; i < node.Count(); ++i)
        if (node.Items(i).GetName() == name) return node.Items(i);
    ADD_FAILURE() << "no entry " << testing::PrintToString(name) << " under " << testing::PrintToString(node.GetName());
    // A static empty placeholder lets the test keep reading after the recorded failure; anything
    // read from it is empty.
    static const TNodeList missing(L"missing", L"");
    return missing;
}

// The search is depth-first, with each node listed before its own descendants, so document order
// is kept.
std::vector<const TNodeList*> Descendants(const TNodeList& node, const std::wstring& name) {
    std::vector<const TNodeList*> found;
    for (size_t i = 0; i < node.Count(); ++i) {
        const TNodeList& child = node.Items(i);
        if (child.GetName() == name) found.push_back(&child);
        for (const TNodeList* deeper : Descendants(child, name)) found.push_back(deeper);
    }
    return found;
}

std::vector<std::wstring> FileOperations(const TNodeList& node, const std::wstring& operation) {
    std::vector<std::wstring> data;
    for (const TNodeList* entry : Descendants(node, L"DebugFilesUtils"))
        if (entry->GetValue() == operation)
            data.push_back(Child(*entry, L"Data").GetValue() + L" " + Child(*entry, L"Result").GetValue());
    return data;
}
