// The XML log: the exact document text, what survives a round trip through a real XML parser,
// the file brought up to date after every entry (in place or whole, also when the writer is
// killed), and secrets masked where they stand.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include <functional>

#include "ChildProcess.h"
#include "ConfigFixture.h"
#include "StoppedClock.h"
#include "TempFolder.h"
#include "WindowInspector.h"
#include "config/XmlDom.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "log/InstallLog.h"
#include "util/Text.h"
#include "util/FileSystem.h"
#include "util/UniqueHandle.h"

namespace {

std::string Utf8(const std::wstring& text) { return EncodeText(text, CP_UTF8); }
std::wstring FromUtf8(const std::string& bytes) { return DecodeText(bytes, CP_UTF8); }

std::vector<TXmlNode> Elements(const TXmlNode& node) {
    std::vector<TXmlNode> elements;
    for (const TXmlNode& child : node.ChildNodes())
        if (child.IsElement()) elements.push_back(child);
    return elements;
}

// Stops the time at one moment for the life of the object.
const SYSTEMTIME FirstOfMarch2010{2010, 3, 1, 1, 9, 5, 7, 0};

// A fresh tree with the same entries, built in one go: what the document must be, whatever
// the tree went through before.
std::unique_ptr<TNodeList> CopyOf(const TNodeList& node) {
    auto copy = std::make_unique<TNodeList>(node.GetName(), node.GetValue());
    for (const auto& [name, value] : node.Attributes()) copy->AddAttribute(name, value);
    for (size_t i = 0; i < node.Count(); ++i) copy->Add(CopyOf(node.Items(i)));
    return copy;
}

TEST(LogFileList, AnEntryIsStampedWithTheSecondItIsMadeIn) {
    SYSTEMTIME now = FirstOfMarch2010;
    std::optional<TStoppedClock> clock;
    const auto stampAt = [&](WORD second, WORD milliseconds) {
        now.wSecond = second;
        now.wMilliseconds = milliseconds;
        clock.reset();
        clock.emplace(now);
        return TTimedNode(L"debug", L"").Attributes().at(0).second;
    };
    const std::wstring first = stampAt(7, 0);
    EXPECT_EQ(first, DateTimeToText(FirstOfMarch2010));
    EXPECT_EQ(stampAt(7, 999), first) << "the same second";
    EXPECT_NE(stampAt(8, 0), first) << "the next second";
    EXPECT_EQ(stampAt(8, 0), DateTimeToText(SYSTEMTIME{2010, 3, 1, 1, 9, 5, 8, 0}));
}

TEST(LogFileList, DocumentIsIndentedEscapedUtf8WithCrLf) {
    TStoppedClock clock(FirstOfMarch2010);
    TTimedNode main(L"Main", L"");
    TNodeList& operation = main.Add(std::make_unique<TTimedNode>(L"TArmInstall", L"Програма \"А\" & <Б>"));
    operation.Add(std::make_unique<TTimedNode>(L"debug", L"рядок 1\r\nрядок 2\tкінець\x1b\x01"));
    operation.AddValue(L"");
    auto step = std::make_unique<TNodeList>(L"Step", L"");
    step->AddAttribute(L"First", L"a\"b<c>&d\r\n");
    step->AddAttribute(L"Second", L"2");
    operation.Add(std::move(step));
    operation.AddException(EOSError(L"Відмовлено в доступі"));

    const std::wstring time = DateTimeToText(FirstOfMarch2010);
    EXPECT_EQ(main.ToXML(), Utf8(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                 L"<Main TIME=\"" + time + L"\">\r\n"
                                 L"  <TArmInstall TIME=\"" + time + L"\">Програма \"А\" &amp; &lt;Б&gt;\r\n"
                                 L"    <debug TIME=\"" + time + L"\">рядок 1рядок 2кінець</debug>\r\n"
                                 L"    <VALUE/>\r\n"
                                 L"    <Step First=\"a&quot;b&lt;c&gt;&amp;d\" Second=\"2\"/>\r\n"
                                 L"    <EXCEPTION>Відмовлено в доступі</EXCEPTION>\r\n"
                                 L"  </TArmInstall>\r\n"
                                 L"</Main>\r\n"));
}

TEST(LogFileList, ValuesReadBackThroughAnXmlParser) {
    const struct {
        const wchar_t* Value;
        const wchar_t* ReadBack;
    } cases[] = {
        {L"a & b", L"a & b"},
        {L"<tag> x > y", L"<tag> x > y"},
        {L"&amp; stays text", L"&amp; stays text"},
        {L"\"quoted\" 'single'", L"\"quoted\" 'single'"},
        {L"Юнікод: ї, є, ґ — €", L"Юнікод: ї, є, ґ — €"},
        {L"line 1\r\nline 2", L"line 1line 2"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        TNodeList main(L"Main", L"");
        auto entry = std::make_unique<TNodeList>(L"VALUE", c.Value);
        entry->AddAttribute(L"Copy", c.Value);
        main.Add(std::move(entry));
        const TXmlDocument document(FromUtf8(main.ToXML()));
        const std::vector<TXmlNode> entries = Elements(document.DocumentElement());
        ASSERT_EQ(entries.size(), 1u) << testing::PrintToString(std::wstring(c.Value));
        EXPECT_EQ(entries[0].Text(), c.ReadBack);
        EXPECT_EQ(entries[0].Attribute(L"Copy"), std::optional<std::wstring>(c.ReadBack));
    }
}

TEST(LogFileList, FileHoldsTheWholeTreeAfterEveryEntry) {
    TTempFolder temp;
    const std::wstring file = temp / L"run.xml";
    TTimedNode main(L"Main", L"");
    TLogTarget first(main.Add(std::make_unique<TTimedNode>(L"TArmInstall", L"Перша")), file);

    const auto expectFileMatchesTree = [&](const char* step) {
        const std::string written = ReadBytes(file);
        EXPECT_EQ(written, CopyOf(main)->ToXML()) << step;
        EXPECT_NO_THROW(TXmlDocument(FromUtf8(written))) << step;
        EXPECT_FALSE(FileExists(file + L".tmp")) << step;
    };

    first.LogText(L"один", L"");
    expectFileMatchesTree("first entry");
    TNodeList& second = main.Add(std::make_unique<TTimedNode>(L"TSchemeInstall", L"Друга"));
    TLogTarget secondLog(second, file);
    secondLog.LogText(L"два", L"Step");
    expectFileMatchesTree("entry of a later operation");
    first.LogText(L"три", L"Step");
    expectFileMatchesTree("an earlier operation grows again");

    auto event = std::make_unique<TTimedNode>(L"InstallEvent", L"OnBeforeInstall");
    TNodeList& eventNode = *event;
    secondLog.AddLogNode(std::move(event));
    TLogTarget eventLog(eventNode, file);
    eventLog.LogText(L"вкладений", L"Result");
    expectFileMatchesTree("entry two levels down");

    // Serialising a part alone must not disturb the whole.
    EXPECT_EQ(second.ToXML(), CopyOf(second)->ToXML());
    eventNode.AddAttribute(L"Late", L"так");
    first.LogText(L"чотири", L"");
    expectFileMatchesTree("after a part was serialised on its own");
}

// The file's identity: an update in place keeps it, a temporary file put in the file's place has its own.
ULONGLONG FileIndex(const std::wstring& path) {
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    TUniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.Get(), &information))
        ADD_FAILURE() << "no file index, error " << GetLastError();
    return (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

// After every entry the file is the document of the tree, byte for byte. What changed near the end
// of the document is written over the end of the same file; a change with more than 64 KiB of the
// document after it, or a file that is not as the log left it, gets a whole new file.
TEST(LogFileList, FileIsUpdatedInPlaceWhenTheChangeIsNearItsEnd) {
    TTempFolder temp;
    const std::wstring file = temp / L"run.xml";
    TTimedNode main(L"Main", L"");
    TNodeList& server = main.Add(std::make_unique<TTimedNode>(L"TServerInstall", L"Сервер"));
    TNodeList& arm = main.Add(std::make_unique<TTimedNode>(L"TArmInstall", L"Програма"));
    TNodeList& scheme = main.Add(std::make_unique<TTimedNode>(L"TSchemeInstall", L"Схема"));
    TLogTarget serverLog(server, file), armLog(arm, file), schemeLog(scheme, file);
    TNodeList* event = nullptr;
    const auto addEvent = [&] {
        auto entry = std::make_unique<TTimedNode>(L"InstallEvent", L"OnBeforeInstall");
        event = entry.get();
        armLog.AddLogNode(std::move(entry));
    };
    const auto addFileEntry = [&] {
        auto entry = std::make_unique<TTimedNode>(L"File", L"");
        entry->Add(std::make_unique<TNodeList>(L"Description", L"Опис & <опис>"));
        entry->AddValue(L"");
        EXPECT_FALSE(entry->ToXML().empty());  // its parts' text is kept for another depth
        armLog.AddLogNode(std::move(entry));
    };

    armLog.LogText(L"один", L"");
    ASSERT_EQ(ReadBytes(file), CopyOf(main)->ToXML());

    enum TWay { InPlace, Replaced, Created };
    const struct {
        const char* Step;
        std::function<void()> Log;
        TWay Way;
    } steps[] = {
        {"an entry before a later operation", [&] { armLog.LogText(L"два", L"Step"); }, InPlace},
        {"an entry of an earlier operation", [&] { serverLog.LogText(L"сервер", L""); }, InPlace},
        {"an entry with children, serialised on its own first", addFileEntry, InPlace},
        {"an entry that gets children later", addEvent, InPlace},
        {"a one-line entry gains a child", [&] { TLogTarget(*event, file).LogText(L"вкладений", L"Result"); }, InPlace},
        {"a written entry gains an attribute and an earlier operation an entry",
         [&] {
             event->AddAttribute(L"Late", L"так");
             serverLog.LogText(L"ще", L"Step");
         },
         InPlace},
        {"an entry that was logged into a file of its own first",
         [&] {
             auto part = std::make_unique<TTimedNode>(L"InstallEvent", L"OnAfterInstall");
             TLogTarget(*part, temp / L"part.xml").LogText(L"окремо", L"");
             TNodeList& added = *part;
             armLog.AddLogNode(std::move(part));
             TLogTarget(added, file).LogText(L"разом", L"");
         },
         InPlace},
        {"an operation with entries gains an attribute",
         [&] {
             arm.AddAttribute(L"Result", L"True");
             schemeLog.LogText(L"схема", L"");
         },
         InPlace},
        {"an entry in the middle of an operation gains a child",
         [&] {
             armLog.LogText(L"після події", L"");
             TLogTarget(*event, file).LogText(L"другий", L"Result");
         },
         InPlace},
        {"over 64 KiB of entries, each at the end",
         [&] {
             for (int i = 0; i < 300; ++i) schemeLog.LogText(std::wstring(250, L'ж'), L"Step");
         },
         InPlace},
        {"an entry before them", [&] { armLog.LogText(L"далеко", L""); }, Replaced},
        {"an entry after them", [&] { schemeLog.LogText(L"знову", L""); }, InPlace},
        {"the start tag of their operation",
         [&] {
             scheme.AddAttribute(L"Result", L"True");
             schemeLog.LogText(L"кінець", L"");
         },
         Replaced},
        {"the file was changed by someone else",
         [&] {
             WriteBytes(file, ReadBytes(file) + "\r\n");
             schemeLog.LogText(L"після зміни", L"");
         },
         Replaced},
        {"the tree was written to another file in between",
         [&] {
             TLogTarget(scheme, temp / L"other.xml").LogText(L"в інший файл", L"");
             EXPECT_EQ(ReadBytes(temp / L"other.xml"), CopyOf(main)->ToXML());
             schemeLog.LogText(L"назад", L"");
         },
         Replaced},
        {"the file was deleted",
         [&] {
             DeleteFileW(file.c_str());
             schemeLog.LogText(L"після видалення", L"");
         },
         Created},
        {"and in place again", [&] { schemeLog.LogText(L"останній", L""); }, InPlace},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Step);
        const ULONGLONG before = FileIndex(file);
        step.Log();
        ASSERT_EQ(ReadBytes(file), CopyOf(main)->ToXML());
        EXPECT_FALSE(FileExists(file + L".tmp"));
        if (step.Way == InPlace) {
            EXPECT_EQ(FileIndex(file), before) << "the file was replaced";
        } else if (step.Way == Replaced) {
            EXPECT_NE(FileIndex(file), before) << "the file was changed in place";
        }
    }
}

// While another program holds the log file open without letting others write, an entry fails
// with the system's message; the next one, once the file is free, writes the whole document.
TEST(LogFileList, AnEntryThatCouldNotBeWrittenIsWrittenWithTheNext) {
    TTempFolder temp;
    const std::wstring file = temp / L"run.xml";
    TTimedNode main(L"Main", L"");
    TLogTarget log(main.Add(std::make_unique<TTimedNode>(L"TArmInstall", L"Програма")), file);
    log.LogText(L"один", L"");
    {
        TUniqueFile reader(
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader);
        EXPECT_THROW(log.LogText(L"два", L""), EOSError);
        EXPECT_FALSE(FileExists(file + L".tmp"));
    }
    log.LogText(L"три", L"");
    EXPECT_EQ(ReadBytes(file), CopyOf(main)->ToXML());
}

TEST(LogFileList, SecretsAreMaskedWhereTheyStandInTheTextsThatHoldThem) {
    TTempFolder temp;
    const std::wstring file = temp / L"run.xml";
    const std::wstring password = L"Tr0ub4dor&3";
    const std::wstring sqlplus = L"C:\\oracle\\product\\bin\\sqlplus.exe sys/";
    const std::wstring script = L" as sysdba @\"C:\\oracle\\lang.sql\"";
    TSecretText command;
    command.Add(sqlplus).AddSecret(password).Add(script);
    TSecretText answers;
    answers.Add(L"[AskSYSPassword]\r\nSYSPassword=").AddSecret(password).Add(L"\r\nszDir=C:\\oraclexe\r\n");
    EXPECT_EQ(command.Text(), sqlplus + password + script);
    EXPECT_EQ(command.Logged(), sqlplus + L"******" + script);
    EXPECT_EQ(answers.Logged(), L"[AskSYSPassword]\r\nSYSPassword=******\r\nszDir=C:\\oraclexe\r\n");

    TTimedNode main(L"Main", L"");
    TLogTarget log(main.Add(std::make_unique<TTimedNode>(L"TServerXEInstall", L"Сервер")), file);
    log.LogText(command.Logged(), L"ExecuteScript");
    auto answerFile = std::make_unique<TTimedNode>(L"File", L"");
    answerFile->Add(std::make_unique<TNodeList>(L"Content", answers.Logged()));
    log.AddLogNode(std::move(answerFile));

    const std::string written = ReadBytes(file);
    EXPECT_EQ(written.find("Tr0ub4dor"), std::string::npos) << written;
    const TXmlDocument document(FromUtf8(written));
    const std::vector<TXmlNode> entries = Elements(Elements(document.DocumentElement()).at(0));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Text(), command.Logged());
    EXPECT_EQ(entries[1].Text(), L"[AskSYSPassword]SYSPassword=******szDir=C:\\oraclexe");
}

class RunLogTest : public TConfigFixture {};

// The configured SYS password is not searched for in what is logged: a text that merely contains
// it, as paths contain "sys" or "oracle", is logged as it is.
TEST_F(RunLogTest, TextsThatContainTheConfiguredSysPasswordAreLoggedAsTheyAre) {
    const std::wstring text = L"C:\\WINDOWS\\system32\\cmd.exe /c copy C:\\oracle\\product\\10.2.0\\sysman.ini";
    for (const std::wstring password : {L"sys", L"oracle"}) {
        SCOPED_TRACE(testing::PrintToString(password));
        TConfigText config;
        config.Tree = L"<Node Components=\"TServerProps\"/>";
        config.Components = MultiReplace(ServerElement(L"Сервер", L"Server", true), {L"OracleSysPass=\"sys\""},
                                         {L"OracleSysPass=\"" + password + L"\""});
        Initialize(config.Text());
        ASSERT_EQ(GetInstallerCore().GetInstallManager().GetOracleSysPass(), password);

        TNodeList& operation = GetMainLogNode().Add(std::make_unique<TTimedNode>(L"TServerInstall", L"Сервер"));
        CreateRunLog(operation)->LogText(text, L"ExecuteScript");
        const TXmlDocument document(FromUtf8(ReadBytes(GetInstallerCore().GetInstallManager().GetLogFileName())));
        EXPECT_EQ(Elements(Elements(document.DocumentElement()).back()).at(0).Text(), text);
    }
}

TEST_F(RunLogTest, OperationsLogUnderMainIntoTheRunsLogFile) {
    TTimedNode& main = GetMainLogNode();
    EXPECT_EQ(main.GetName(), L"Main");
    ASSERT_EQ(main.Attributes().size(), 1u);
    EXPECT_EQ(main.Attributes()[0].first, L"TIME");

    const std::wstring file = GetInstallerCore().GetInstallManager().GetLogFileName();
    TNodeList& operation = main.Add(std::make_unique<TTimedNode>(L"TRunLogTest", L"Операція"));
    const std::unique_ptr<ILogable> log = CreateRunLog(operation);
    EXPECT_FALSE(FileExists(file)) << "nothing was logged yet";
    log->LogText(L"крок", L"");

    const TXmlDocument document(FromUtf8(ReadBytes(file)));
    EXPECT_EQ(document.DocumentElement().NodeName(), L"Main");
    const TXmlNode logged = Elements(document.DocumentElement()).back();
    EXPECT_EQ(logged.NodeName(), L"TRunLogTest");
    const std::vector<TXmlNode> entries = Elements(logged);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].NodeName(), L"debug");
    EXPECT_EQ(entries[0].Text(), L"крок");
    EXPECT_TRUE(entries[0].Attribute(L"TIME").has_value());
}

// What a writer killed at some moment left: the log must parse, and hold the writer's entries
// in order up to some point, each as complete as the entries after it require.
struct TKilledWriterLog {
    std::vector<std::wstring> Steps;  // the texts of the "Step" entries
    std::vector<bool> Detailed;       // whether each has its child "Detail"
    std::vector<bool> Checked;        // whether each has its attribute "Checked"
    std::vector<std::wstring> Marks;  // the texts of the "Mark" entries
};

// The element's own text, without its children's and the indentation around them.
std::wstring OwnText(const TXmlNode& element) {
    std::wstring text;
    for (const TXmlNode& child : element.ChildNodes())
        if (!child.IsElement()) text += child.Text();
    return TrimText(text);
}

TKilledWriterLog ReadKilledWriterLog(const std::wstring& file) {
    TKilledWriterLog log;
    try {
        const TXmlDocument document(FromUtf8(ReadBytes(file)));
        const std::vector<TXmlNode> operations = Elements(document.DocumentElement());
        if (operations.size() != 3) {
            ADD_FAILURE() << "the log holds " << operations.size() << " operations";
            return log;
        }
        for (const TXmlNode& mark : Elements(operations[0])) log.Marks.push_back(mark.Text());
        for (const TXmlNode& step : Elements(operations[1])) {
            log.Steps.push_back(OwnText(step));
            const std::vector<TXmlNode> children = Elements(step);
            log.Detailed.push_back(children.size() == 1 && children[0].NodeName() == L"Detail");
            log.Checked.push_back(step.Attribute(L"Checked").has_value());
        }
    } catch (const Exception& error) {
        ADD_FAILURE() << "the log left on disk is no document: " << testing::PrintToString(error.Message());
    }
    return log;
}

// The writer logs in every way the file is updated: new entries before a later operation's, a
// written entry that gains a child or an attribute, an entry far back that makes all after it be
// written again (in place while that is short, through a temporary file once the log is long).
// Killed at a spread of moments, it must leave a document with its entries in order, each whole.
TEST(LogFileKill, AKilledWriterLeavesACompleteLogOfItsFirstEntries) {
    const std::wstring program = TestBinDir() + L"\\tests\\fixture_logwriter.exe";
    for (const DWORD delayMs : {0, 5, 10, 20, 35, 50, 75, 100, 150, 200, 300, 450, 700}) {
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        TTempFolder temp;
        const std::wstring file = temp / L"run.xml";
        TChildProcess writer(program, {{L"NORVIK_LOG_FILE", file}});
        ASSERT_TRUE(WaitFor([&] { return FileExists(file); })) << "the writer wrote no log";
        Sleep(delayMs);
        ASSERT_FALSE(writer.WaitForExit(0).has_value()) << "the writer ended before it was killed";
        writer.Terminate();

        const TKilledWriterLog log = ReadKilledWriterLog(file);
        const size_t count = log.Steps.size();
        ASSERT_GT(count, 0u);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(log.Steps[i], L"entry " + std::to_wstring(i));
            // Only the last entry may lack what the writer gave it after it was written.
            if (i + 1 == count) break;
            ASSERT_EQ(log.Detailed[i], i % 3 == 1) << i;
            ASSERT_EQ(log.Checked[i], i % 3 == 2) << i;
        }
        // A mark follows every 50th step; the one after the last step may be missing.
        ASSERT_GE(log.Marks.size(), (count - 1) / 50);
        ASSERT_LE(log.Marks.size(), count / 50);
        for (size_t i = 0; i < log.Marks.size(); ++i) ASSERT_EQ(log.Marks[i], L"крок " + std::to_wstring(i * 50 + 49));
    }
}

}  // namespace
