// The configuration document: parsing, the top-level nodes, the property reader and the
// text decoding of params.xml.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/ConfigController.h"
#include "util/Exceptions.h"

namespace {

// Loads documents through UseConfig and checks the controller's node lookups, its version
// attribute and its shared property reader.
class ConfigDocumentTest : public TConfigFixture {
protected:
    // Makes the root's child element Name the reader's current node.
    IXMLFilesDataFiller& ReaderOn(const std::wstring& name) {
        // The reader is the controller's single object, returned by reference, so SetNode moves
        // the current node for every later caller.
        IXMLFilesDataFiller& reader = GetConfigController().GetDataFiller();
        reader.SetNode(GetConfigController().GetConfigNodes().FindNode(name));
        return reader;
    }
};

// An attribute wins over a child element of the same name. Values lose leading and trailing
// blanks, tabs, CR and LF. A child with nested elements yields all its text joined. A missing name
// yields the default.
TEST_F(ConfigDocumentTest, ReadValueTakesAttributeFirstThenChildTextTrimmed) {
    TConfigText config;
    config.Extra =
        L"<Item Both=\"from attribute\" Padded=\"  \t text \r\n\" Blank=\"   \">"
        L"<Both>from child</Both><Child>  child text </Child><Nested>a<b>b</b><c>c<d>d</d></c></Nested>"
        L"</Item>";
    UseConfig(config.Text());
    IXMLFilesDataFiller& reader = ReaderOn(L"Item");

    EXPECT_EQ(reader.ReadValue(L"Both"), L"from attribute");
    EXPECT_EQ(reader.ReadValue(L"Padded"), L"text");
    EXPECT_EQ(reader.ReadValue(L"Blank"), L"");
    EXPECT_EQ(reader.ReadValue(L"Child"), L"child text");
    EXPECT_EQ(reader.ReadValue(L"Nested"), L"abcd");
    EXPECT_EQ(reader.ReadValue(L"Missing"), L"");
    // The default value is trimmed as well, not returned as given.
    EXPECT_EQ(reader.ReadValue(L"Missing", L" kept "), L"kept");
    EXPECT_EQ(reader.ReadValue(L"both"), L"") << "names are case-sensitive";
}

TEST_F(ConfigDocumentTest, SetNodeRefusesMissingNode) {
    UseConfig(TConfigText{}.Text());
    try {
        // A default-constructed TXmlNode stands for no node, and SetNode refuses it with a bare
        // assertion.
        GetConfigController().GetDataFiller().SetNode(TXmlNode());
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"Assertion failure");
    }
}

TEST_F(ConfigDocumentTest, AnyRootNameAndConfigVersionAttribute) {
    TConfigText config;
    config.Root = L"Будь-що";
    config.RootAttributes = L" ConfigVersion=\" 2.5 \"";
    UseConfig(config.Text());
    const IConfigNodes& nodes = GetConfigController().GetConfigNodes();
    EXPECT_EQ(nodes.GetRoot().NodeName(), L"Будь-що");
    // Unlike ReadValue, the version keeps its blanks, and it is empty when the attribute is
    // absent.
    EXPECT_EQ(GetConfigController().GetConfigVersion(), L" 2.5 ");
    EXPECT_EQ(nodes.GetGUINode().NodeName(), L"GUI");
    EXPECT_EQ(nodes.GetComponentTreeNode().NodeName(), L"ComponentTree");
    EXPECT_EQ(nodes.GetInstallComponentsNode().NodeName(), L"InstallComponents");
    // The Oracle node is optional, so its getter yields an empty node instead of failing.
    EXPECT_FALSE(nodes.GetOracleNode());

    config.RootAttributes = L"";
    UseConfig(config.Text());
    EXPECT_EQ(GetConfigController().GetConfigVersion(), L"");
}

TEST_F(ConfigDocumentTest, ParseErrorNamesLineSourceAndReason) {
    try {
        UseConfig(L"<Config>\r\n<GUI>\r\n<Broken></GUI>\r\n</Config>");
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        const std::wstring& text = e.Message();
        // The message is a fixed header and line number, then the source text, then the parser's
        // reason, in that order. Only this layout is checked, because the reason's wording comes
        // from the XML parser.
        EXPECT_EQ(text.rfind(L"There is a fail on XML document parse: \r\nLine #: ", 0), 0u);
        const size_t source = text.find(L"\r\nsrcText: "), reason = text.find(L"\r\nReason: ");
        ASSERT_NE(source, std::wstring::npos);
        ASSERT_NE(reason, std::wstring::npos);
        EXPECT_LT(source, reason);
        EXPECT_GT(text.size(), reason + 10) << "the parser's reason follows";
    }
}

TEST_F(ConfigDocumentTest, RequiredTopLevelNodes) {
    const struct {
        const wchar_t* Missing;
        std::wstring Xml;
        const wchar_t* Expected;
    } cases[] = {
        {L"GUI", L"<Config><InstallComponents/><InstallScriptProps/><ThirdPartyProducts/></Config>",
         L"Node \"GUI\" was not found on \"Config\", checkup"},
        {L"ComponentTree", L"<Config><GUI/><InstallComponents/><InstallScriptProps/><ThirdPartyProducts/></Config>",
         L"Node \"ComponentTree\" was not found on \"GUI\", checkup"},
        {L"ThirdPartyProducts",
         L"<Config><GUI><ComponentTree/></GUI><InstallComponents/><InstallScriptProps/></Config>",
         L"Node \"ThirdPartyProducts\" was not found on \"Config\", checkup"},
        {L"InstallComponents", L"<Config><GUI><ComponentTree/></GUI><InstallScriptProps/><ThirdPartyProducts/></Config>",
         L"Node \"InstallComponents\" was not found on \"Config\", checkup"},
    };
    // Each case leaves out one required node. The message names that node and the node it was
    // looked for under: ComponentTree under GUI, the others under the root.
    for (const auto& c : cases) {
        try {
            UseConfig(c.Xml);
            ADD_FAILURE() << "accepted a document without " << testing::PrintToString(std::wstring(c.Missing));
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), c.Expected);
        }
    }
}

TEST(ConfigTextDecoding, BytesAreWindows1251WhateverTheSystemCodePage) {
    // "Тест" in windows-1251, and the same word in UTF-8 bytes.
    EXPECT_EQ(DecodeConfigText("\xD2\xE5\xF1\xF2"), L"Тест");
    // UTF-8 is not detected: each of the four bytes is decoded alone as windows-1251, giving four
    // characters where UTF-8 would give two.
    EXPECT_EQ(DecodeConfigText("\xD0\xA2\xD0\xB5"), L"\u0420\u045E\u0420\u00B5");
}

}  // namespace
