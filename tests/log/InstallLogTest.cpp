// The XML log: the exact document text, what survives a round trip through a real XML parser,
// the file rewritten after every entry (also when the writer is killed), and secrets masked where
// they stand.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChildProcess.h"
#include "ConfigFixture.h"
#include "TempFolder.h"
#include "WindowInspector.h"
#include "config/XmlDom.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "log/InstallLog.h"
#include "util/Clock.h"
#include "util/Text.h"
#include "util/FileSystem.h"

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
class TStoppedClock : public IClock {
public:
    explicit TStoppedClock(SYSTEMTIME now) : FNow(now) { SetClock(this); }
    ~TStoppedClock() override { SetClock(nullptr); }
    SYSTEMTIME Now() override { return FNow; }
    void Sleep(DWORD) override {}
    ULONGLONG TickCount() override { return 0; }

private:
    SYSTEMTIME FNow;
};

const SYSTEMTIME FirstOfMarch2010{2010, 3, 1, 1, 9, 5, 7, 0};

// A fresh tree with the same entries, built in one go: what the document must be, whatever
// the tree went through before.
std::unique_ptr<TNodeList> CopyOf(const TNodeList& node) {
    auto copy = std::make_unique<TNodeList>(node.GetName(), node.GetValue());
    for (const auto& [name, value] : node.Attributes()) copy->AddAttribute(name, value);
    for (size_t i = 0; i < node.Count(); ++i) copy->Add(CopyOf(node.Items(i)));
    return copy;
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

// The texts of the "Step" entries in a log the writer program left, which must parse.
std::vector<std::wstring> StepsInLog(const std::wstring& file) {
    std::vector<std::wstring> steps;
    try {
        const TXmlDocument document(FromUtf8(ReadBytes(file)));
        for (const TXmlNode& step : Elements(Elements(document.DocumentElement()).at(0))) steps.push_back(step.Text());
    } catch (const Exception& error) {
        ADD_FAILURE() << "the log left on disk is no document: " << testing::PrintToString(error.Message());
    }
    return steps;
}

TEST(LogFileKill, AKilledWriterLeavesACompleteLogOfItsFirstEntries) {
    const std::wstring program = TestBinDir() + L"\\tests\\fixture_logwriter.exe";
    for (const DWORD delayMs : {0, 20, 75, 200, 450}) {
        TTempFolder temp;
        const std::wstring file = temp / L"run.xml";
        TChildProcess writer(program, {{L"NORVIK_LOG_FILE", file}});
        ASSERT_TRUE(WaitFor([&] { return FileExists(file); })) << "the writer wrote no log";
        Sleep(delayMs);
        ASSERT_FALSE(writer.WaitForExit(0).has_value()) << "the writer ended before it was killed";
        writer.Terminate();

        const std::vector<std::wstring> steps = StepsInLog(file);
        ASSERT_FALSE(steps.empty()) << delayMs;
        for (size_t i = 0; i < steps.size(); ++i)
            ASSERT_EQ(steps[i], L"entry " + std::to_wstring(i)) << "killed after " << delayMs << " ms";
    }
}

}  // namespace
