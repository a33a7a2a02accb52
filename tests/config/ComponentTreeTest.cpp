// The component tree: loading, the components it creates, lookups by class and relevance.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/ComponentTree.h"
#include "config/ComponentProperties.h"
#include "core/InstallerCore.h"

namespace {

class ComponentTreeTest : public TConfigFixture {
protected:
    // Returns the core's live tree by reference, so it shows whatever the most recent Initialize
    // call built.
    TComponentTreeNodeList& Tree() { return GetInstallerCore().GetComponentTree(); }
    // The core's answer, as the component pages ask the tree.
    static TRelevance Relevance() {
        // The lambda captures nothing and asks the core each time it is called, so a later
        // SetActionType changes its answer without building a new lambda.
        return [](const TXMLStoredObject& component) { return GetInstallerCore().IsRelevant(component); };
    }

    // Loads a configuration that varies only in its tree and component sections. It returns the
    // description of the Exception that Initialize throws, or "no exception" when loading
    // succeeds; other exception types pass through.
    std::wstring FailureOf(const std::wstring& tree, const std::wstring& components) {
        TConfigText config;
        config.Tree = tree;
        config.Components = components;
        try {
            Initialize(config.Text());
        } catch (const Exception& e) {
            return e.Describe();
        }
        return L"no exception";
    }
};

// Two component elements for TArm1Props and TArm2Props. The second argument becomes
// OperationTypeCaption, as the last check of the next test shows.
const std::wstring TwoArms = ArmElement(L"Arm1Props", L"Перший", L"arm1") + ArmElement(L"Arm2Props", L"Другий", L"arm2");

TEST_F(ComponentTreeTest, ComponentListsWithCommasAndBlanks) {
    // All four spell the same two class names with different separators: comma and blank, blank
    // only, a padded comma, and XML-escaped quotes with CR, LF and tab. Each must give the same
    // two components in list order.
    for (const wchar_t* list : {L"TArm1Props, TArm2Props", L"TArm1Props TArm2Props", L" TArm1Props,TArm2Props ",
                                L"&quot;TArm1Props&quot;,\r\n\tTArm2Props"}) {
        TConfigText config;
        config.Tree = std::wstring(L"<Node Caption=\"Програми\" Components=\"") + list + L"\"/>";
        config.Components = TwoArms;
        // Initialize runs again on each pass, and the count of 1 shows that the tree is rebuilt,
        // not appended to.
        Initialize(config.Text());
        ASSERT_EQ(Tree().Count(), 1u);
        const TComponentTreeNodeCL& components = Tree().Items(0).Components();
        ASSERT_EQ(components.Count(), 2u) << testing::PrintToString(std::wstring(list));
        EXPECT_STREQ(components.Items(0).ClassName(), L"TArm1Props");
        EXPECT_STREQ(components.Items(1).ClassName(), L"TArm2Props");
        // The downcast relies on the node having created an object of the named class. The caption
        // read from Arm2Props shows that the component was also loaded, not only named.
        EXPECT_EQ(static_cast<TArm2Props&>(components.Items(1)).OperationTypeCaption(), L"Другий");
    }
}

TEST_F(ComponentTreeTest, BrokenComponentListsEndTheLoad) {
    const struct {
        const wchar_t* List;
        const wchar_t* Expected;
    } cases[] = {
        {L"TArm1Props,", L"EAssertionFailed: Assertion failure"},
        {L"TArm1Props,,TArm2Props", L"EAssertionFailed: Assertion failure"},
        {L"TArm1Props, TArm9Props", L"EClassNotFound: Class TArm9Props not found"},
        {L"TArm3Props", L"EAssertionFailed: Node \"Arm3Props\" was not found on \"InstallComponents\", checkup"},
    };
    // A trailing comma or an empty entry fails a bare assertion. An unregistered class fails the
    // class lookup. A registered class with no element under InstallComponents fails with a
    // message naming both nodes.
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(std::wstring(L"<Node Components=\"") + c.List + L"\"/>", TwoArms), c.Expected)
            << testing::PrintToString(std::wstring(c.List));
}

// Comments and unknown elements such as Group and Other are skipped, so only Node elements become
// tree nodes. Caption and Tip may be given as child elements.
TEST_F(ComponentTreeTest, NestedNodesAndForeignChildren) {
    TConfigText config;
    config.Tree = L"<!-- групи --><Group/>"
                  L"<Node><Caption>Робочі місця</Caption><Tip>Підказка</Tip>"
                  L"  <Node Caption=\"Перше\" Components=\"TArm1Props\"><Other/></Node>"
                  L"  <Node Caption=\"Друге\"><Node Caption=\"Вкладене\" Components=\"TArm2Props\"/></Node>"
                  L"</Node>";
    config.Components = TwoArms;
    Initialize(config.Text());

    ASSERT_EQ(Tree().Count(), 1u);
    const TComponentTreeNode& group = Tree().Items(0);
    EXPECT_EQ(group.Caption(), L"Робочі місця");
    EXPECT_EQ(group.Tip(), L"Підказка");
    // A node without a Components attribute gets an empty list, not an error.
    EXPECT_TRUE(group.Components().Empty());
    ASSERT_EQ(group.Children().Count(), 2u);
    EXPECT_EQ(group.Children().Items(1).Children().Items(0).Caption(), L"Вкладене");

    // The lookup searches nested nodes, since TArm2Props appears only in a grandchild. It returns
    // nullptr for a registered class that no node names.
    EXPECT_STREQ(Tree().FindByClassName(L"TArm2Props")->ClassName(), L"TArm2Props");
    EXPECT_EQ(Tree().FindByClassName(L"TArm3Props"), nullptr);
}

TEST_F(ComponentTreeTest, LookupPrefersOwnComponentThenEarlierNode) {
    TConfigText config;
    // TArm1Props is named three times: deep in the first node, in the first node itself and in a later node.
    config.Tree = L"<Node Components=\"TArm2Props TArm1Props\"><Node Components=\"TArm1Props\"/></Node>"
                  L"<Node Components=\"TArm1Props\"/>";
    config.Components = TwoArms;
    Initialize(config.Text());

    const TComponentTreeNode& first = Tree().Items(0);
    // The match is the first node's own second component. So a node's own list is searched before
    // its children, and an earlier top-level node before a later one.
    EXPECT_EQ(Tree().FindByClassName(L"TArm1Props"), &first.Components().Items(1));
    EXPECT_NE(Tree().FindByClassName(L"TArm1Props"), &first.Children().Items(0).Components().Items(0));
    // Lookup by operation type agrees with the class-name lookup and returns the same object.
    EXPECT_EQ(GetInstallerCore().GetParams().FindComponent(otFirstARM), &first.Components().Items(1));
}

// No installation record exists here, so relevance depends on the action alone.
TEST_F(ComponentTreeTest, RelevanceFollowsTheActionWhenNothingIsInstalled) {
    TConfigText config;
    // The second top-level node has no components, so HasRelevant on it must be false whatever the
    // action.
    config.Tree = L"<Node><Node Components=\"TArm1Props\"/></Node><Node Caption=\"Порожній\"/>";
    config.Components = TwoArms;
    Initialize(config.Text());
    IInstallerCore& core = GetInstallerCore();
    const TInstallXMLConfigElement& arm = *Tree().FindByClassName(L"TArm1Props");

    core.SetActionType(iatInstall);
    EXPECT_TRUE(core.IsRelevant(arm));
    // This can only be true because HasRelevant on the list looks into nested nodes: TArm1Props
    // sits only in a child of the first node.
    EXPECT_TRUE(Tree().HasRelevant(Relevance()));
    EXPECT_FALSE(Tree().Items(1).HasRelevant(Relevance()));

    for (TInstallActionType action : {iatRepair, iatUninstall}) {
        core.SetActionType(action);
        EXPECT_FALSE(core.IsRelevant(arm));
        EXPECT_FALSE(Tree().HasRelevant(Relevance()));
    }
}

TEST_F(ComponentTreeTest, AnInstalledProductIsRelevantOnlyForRepairAndUninstall) {
    // The record's last key is arm1, the third argument given for Arm1Props, and the test expects
    // TArm1Props to count as installed. The record holds a PATH and a CONFIGVERSION value.
    const std::wstring record = L"Software\\Karvel\\InstalledComponents\\arm1";
    RegWriteString(HKEY_LOCAL_MACHINE, record, L"PATH", L"C:\\Norvik\\Arm1\\");
    RegWriteString(HKEY_LOCAL_MACHINE, record, L"CONFIGVERSION", L"1.0");
    TConfigText config;
    config.Tree = L"<Node Components=\"TArm1Props TArm2Props\"/>";
    config.Components = TwoArms;
    Initialize(config.Text());
    IInstallerCore& core = GetInstallerCore();
    const TInstallXMLConfigElement& installed = *Tree().FindByClassName(L"TArm1Props");
    const TInstallXMLConfigElement& notInstalled = *Tree().FindByClassName(L"TArm2Props");

    // Installing skips the installed component, while repair and uninstall take only that one, the
    // exact reverse.
    core.SetActionType(iatInstall);
    EXPECT_FALSE(core.IsRelevant(installed));
    EXPECT_TRUE(core.IsRelevant(notInstalled));
    for (TInstallActionType action : {iatRepair, iatUninstall}) {
        core.SetActionType(action);
        EXPECT_TRUE(core.IsRelevant(installed));
        EXPECT_FALSE(core.IsRelevant(notInstalled));
    }
}

}  // namespace
