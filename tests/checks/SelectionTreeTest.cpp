// The selection model over a tree held in memory: states of products and groups, the reasons
// groups list, the product list's operations by kind, and the products the program cannot
// install yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "../engines/EngineFixture.h"
#include "StandInOperation.h"
#include "checks/SelectionTree.h"
#include "engines/ArchiveInstall.h"
#include "engines/InstallClasses.h"
#include "engines/SchemeInstall.h"

namespace {

// A tree in memory: nodes with captions and ticks, group elements owned by their nodes.
class TMemoryTree : public ISelectionTreeView {
public:
    // One node of the in-memory tree. Parent and Children link the nodes both ways. Element points
    // at whatever the node shows but does not own it: groups are owned by FGroups and products by
    // the list. Deleted marks nodes removed through DeleteNode, whose storage stays in FNodes so
    // that handles and references taken earlier still point at live memory.
    struct TNode {
        std::wstring Caption;
        TNode* Parent = nullptr;
        std::vector<TNode*> Children;
        TTreeElement* Element = nullptr;
        bool Ticked = false;
        bool Deleted = false;
    };

    // The node is made first so the group element can be bound to its handle. Ownership goes to
    // FGroups, keyed by the node, so Group() can find the element again and Forget can destroy it.
    TSelectionNode AddGroup(TSelectionNode parent, const std::wstring& caption) {
        TNode& node = NewNode(parent, caption);
        auto group = std::make_unique<TTreeElement>(*this, Handle(node));
        node.Element = group.get();
        FGroups[&node] = std::move(group);
        return Handle(node);
    }
    // The list, not the tree, creates and owns the product. Its factory supplies the operation for
    // the kind. Add returns null when the kind is already in the list, and the EXPECT_NE records
    // that case as a test failure.
    TTreeComponent& AddProduct(TTreeComponentList& list, TSelectionNode parent, TOperationType kind,
                               const std::wstring& caption) {
        TNode& node = NewNode(parent, caption);
        TTreeComponent* product = list.Add(kind, Handle(node));
        EXPECT_NE(product, nullptr);
        node.Element = product;
        return *product;
    }
    // Deleted nodes are skipped because Forget only marks them and leaves them in FNodes.
    bool Exists(const std::wstring& caption) const {
        return std::ranges::any_of(FNodes, [&](const auto& node) { return !node->Deleted && node->Caption == caption; });
    }
    // FGroups.at throws std::out_of_range for a node that is not a group, or for a group whose
    // subtree was deleted.
    TTreeElement& Group(TSelectionNode node) const { return *FGroups.at(Of(node)); }

    std::wstring Caption(TSelectionNode node) const override { return Of(node)->Caption; }
    // A root node has a null Parent, so this returns a null handle for it.
    TSelectionNode Parent(TSelectionNode node) const override { return Handle(Of(node)->Parent); }
    std::vector<TSelectionNode> Children(TSelectionNode node) const override {
        std::vector<TSelectionNode> children;
        for (TNode* child : Of(node)->Children) children.push_back(Handle(child));
        return children;
    }
    TTreeElement& Element(TSelectionNode node) const override { return *Of(node)->Element; }
    bool IsTicked(TSelectionNode node) const override { return Of(node)->Ticked; }
    // The caption is logged on every call, so tests can check which products were ticked and in
    // what order.
    void SetTicked(TSelectionNode node, bool ticked) override {
        Of(node)->Ticked = ticked;
        TickCalls.push_back(Of(node)->Caption);
    }
    // The node is unlinked from its parent first, so Children() no longer reports it. Forget then
    // marks the whole subtree and drops the group elements it owns.
    void DeleteNode(TSelectionNode node) override {
        TNode* deleted = Of(node);
        if (deleted->Parent) std::erase(deleted->Parent->Children, deleted);
        Forget(deleted);
    }
    void Repaint() override { ++Repaints; }

    std::vector<std::wstring> TickCalls;
    int Repaints = 0;

private:
    // A handle is the node's own address cast to the handle type, so a null handle and a null node
    // stand for each other.
    static TNode* Of(TSelectionNode node) { return reinterpret_cast<TNode*>(node); }
    static TSelectionNode Handle(TNode* node) { return reinterpret_cast<TSelectionNode>(node); }
    static TSelectionNode Handle(TNode& node) { return Handle(&node); }

    // Each node lives in its own unique_ptr, so its address survives later growth of FNodes, and
    // handles stay valid.
    TNode& NewNode(TSelectionNode parent, const std::wstring& caption) {
        FNodes.push_back(std::make_unique<TNode>());
        TNode& node = *FNodes.back();
        node.Caption = caption;
        node.Parent = Of(parent);
        if (node.Parent) node.Parent->Children.push_back(&node);
        return node;
    }
    // Children are marked recursively but stay in the deleted node's Children vector. Only the top
    // node is unlinked from its parent.
    void Forget(TNode* node) {
        for (TNode* child : node->Children) Forget(child);
        node->Deleted = true;
        FGroups.erase(node);
    }

    std::vector<std::unique_ptr<TNode>> FNodes;
    std::map<TNode*, std::unique_ptr<TTreeElement>> FGroups;
};

// FTree is declared before FList, so the tree exists when the list is built from it and is
// destroyed after the list.
class SelectionTreeTest : public testing::Test {
protected:
    TMemoryTree FTree;
    // Each product gets a TStandInOperation of its own kind, so no real install work runs in these
    // checks.
    TTreeComponentList FList{FTree, [](TOperationType kind) { return std::make_unique<TStandInOperation>(kind); }};
};

// A group takes a product state only when every product under it has that state. Otherwise it
// shows esAvailable, with an empty header and empty details.
TEST_F(SelectionTreeTest, AGroupTakesAStateOnlyWhenAllItsProductsShareIt) {
    const TSelectionNode group = FTree.AddGroup(nullptr, L"Програми");
    TTreeComponent& a = FTree.AddProduct(FList, group, otFirstARM, L"A");
    TTreeComponent& b = FTree.AddProduct(FList, group, otSecondARM, L"B");
    a.SetMessages(L"немає прав\r\n");
    b.SetMessages(L"  замало пам'яті");

    a.SetState(esError);
    EXPECT_EQ(FTree.Group(group).State(), esAvailable) << "B is still available";
    EXPECT_EQ(FTree.Group(group).GetHeader(), L"");
    EXPECT_EQ(FTree.Group(group).GetDetails(), L"");

    b.SetState(esError);
    EXPECT_EQ(FTree.Group(group).State(), esError);
    // Each reason is trimmed before it is listed: A's trailing "\r\n" and B's leading spaces are
    // gone. Entries are "- caption:\r\n" plus the reason, joined by "\r\n\r\n ", so every entry
    // after the first starts with a space.
    EXPECT_EQ(FTree.Group(group).Messages(), L"- A:\r\nнемає прав\r\n\r\n - B:\r\nзамало пам'яті");

    a.SetState(esAvailable);
    EXPECT_EQ(FTree.Group(group).State(), esAvailable) << "one product back is enough";
    // Changing a state asks the view to repaint, and the view counts the calls.
    EXPECT_GT(FTree.Repaints, 0);
}

TEST_F(SelectionTreeTest, AGroupWithOneProductFollowsIt) {
    const TSelectionNode group = FTree.AddGroup(nullptr, L"Клієнт");
    FTree.Group(group).SetTip(L"Клієнт бази даних");
    TTreeComponent& client = FTree.AddProduct(FList, group, otInstantClient, L"Instant Client");
    client.SetTip(L"Бібліотеки Oracle");
    // With a single product, the group copies each state in turn, including the return to
    // esAvailable.
    for (const TElementState state : {esWarning, esUnavailable, esError, esAvailable}) {
        client.SetMessages(L"причина " + std::to_wstring(state));
        client.SetState(state);
        EXPECT_EQ(FTree.Group(group).State(), state);
    }
    client.SetMessages(L"Oracle вже є");
    client.SetState(esUnavailable);
    EXPECT_EQ(FTree.Group(group).Messages(), L"- Instant Client:\r\nOracle вже є");
    // Details are built as the tip, "\r\n\r\n", the header for the state, "\r\n\r\n", then the
    // reasons. The group uses its own tip and its own header, with its product list in place of
    // the reasons.
    EXPECT_EQ(client.GetDetails(),
              L"Бібліотеки Oracle\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\nOracle вже є");
    EXPECT_EQ(FTree.Group(group).GetDetails(),
              L"Клієнт бази даних\r\n\r\nНедоступнi наступнi елементи:\r\n\r\n- Instant Client:\r\nOracle вже є");
}

// Setting the same state again with new messages still refreshes the group's list, so the old
// reason does not remain.
TEST_F(SelectionTreeTest, NewReasonsAtTheSameStateReachTheGroups) {
    const TSelectionNode group = FTree.AddGroup(nullptr, L"Схеми");
    TTreeComponent& scheme = FTree.AddProduct(FList, group, otFirstScheme, L"Облік");
    scheme.SetMessages(L"стара причина");
    scheme.SetState(esUnavailable);
    scheme.SetMessages(L"нова причина");
    scheme.SetState(esUnavailable);
    EXPECT_EQ(FTree.Group(group).Messages(), L"- Облік:\r\nнова причина");
}

// A group's list covers every product in its subtree, in the order the products were added: the
// two in the inner group, then the scheme in the root.
TEST_F(SelectionTreeTest, NestedGroupsListEveryProductBelowThem) {
    const TSelectionNode root = FTree.AddGroup(nullptr, L"Усе");
    const TSelectionNode oracle = FTree.AddGroup(root, L"Oracle");
    const TSelectionNode empty = FTree.AddGroup(root, L"Порожня");
    TTreeComponent& server = FTree.AddProduct(FList, oracle, otDatabase, L"Сервер");
    TTreeComponent& client = FTree.AddProduct(FList, oracle, otInstantClient, L"Клієнт");
    TTreeComponent& scheme = FTree.AddProduct(FList, root, otFirstScheme, L"Схема");
    server.SetMessages(L"не адміністратор");
    client.SetMessages(L"є чужий Oracle");
    scheme.SetMessages(L"немає сервера");

    server.SetState(esUnavailable);
    client.SetState(esUnavailable);
    EXPECT_EQ(FTree.Group(oracle).State(), esUnavailable);
    EXPECT_EQ(FTree.Group(root).State(), esAvailable) << "the scheme is still available";

    scheme.SetState(esUnavailable);
    // The empty group has no products, so it neither keeps the root available nor takes a state of
    // its own.
    EXPECT_EQ(FTree.Group(root).State(), esUnavailable) << "the empty group counts for nothing";
    EXPECT_EQ(FTree.Group(empty).State(), esAvailable);
    EXPECT_EQ(FTree.Group(root).Messages(),
              L"- Сервер:\r\nне адміністратор\r\n\r\n - Клієнт:\r\nє чужий Oracle\r\n\r\n - Схема:\r\nнемає сервера");
    EXPECT_EQ(FTree.Group(oracle).Messages(), L"- Сервер:\r\nне адміністратор\r\n\r\n - Клієнт:\r\nє чужий Oracle");

    // One product back to esAvailable lifts its group and every group above it in the same call.
    client.SetState(esAvailable);
    EXPECT_EQ(FTree.Group(oracle).State(), esAvailable);
    EXPECT_EQ(FTree.Group(root).State(), esAvailable) << "back up to the top at once";
}

TEST_F(SelectionTreeTest, AvailabilityBelowAGroup) {
    const TSelectionNode root = FTree.AddGroup(nullptr, L"Усе");
    const TSelectionNode inner = FTree.AddGroup(root, L"Внутрішня");
    TTreeComponent& a = FTree.AddProduct(FList, inner, otFirstARM, L"A");
    TTreeComponent& b = FTree.AddProduct(FList, root, otSecondARM, L"B");
    // The root still has B available, while the inner group's only product is in error.
    a.SetState(esError);
    EXPECT_TRUE(FTree.Group(root).AnyProductAvailable());
    EXPECT_FALSE(FTree.Group(inner).AnyProductAvailable());
    b.SetState(esWarning);
    // Only esAvailable counts as available, so a product with a warning makes AnyProductAvailable
    // false.
    EXPECT_FALSE(FTree.Group(root).AnyProductAvailable()) << "a warning is no availability of its own";
    EXPECT_FALSE(FTree.Group(root).AllChildrenHaveState(esError));
    b.SetState(esError);
    EXPECT_TRUE(FTree.Group(root).AllChildrenHaveState(esError));
}

TEST_F(SelectionTreeTest, HeadersAndColoursOfTheStates) {
    const TSelectionNode group = FTree.AddGroup(nullptr, L"Група");
    TTreeComponent& product = FTree.AddProduct(FList, group, otFirstARM, L"A");
    // Each case gives the product header, the group header and the colour expected for one state.
    // The group error header keeps a trailing space, so it is not the same string as the
    // unavailable header.
    const struct {
        TElementState State;
        const wchar_t* Product;
        const wchar_t* Group;
        COLORREF Colour;
    } cases[] = {
        {esAvailable, L"", L"", RGB(0, 0, 0)},
        {esUnavailable, L"Елемент недоступний для встановлення за причинами:", L"Недоступнi наступнi елементи:",
         RGB(128, 128, 128)},
        {esError, L"Неможливо встановити за наступними причинами:", L"Недоступнi наступнi елементи: ", RGB(255, 0, 0)},
        {esWarning, L"Попередження:", L"Наступнi елементи мають попередження:", GetSysColor(COLOR_HOTLIGHT)},
    };
    // With one product the group follows its state, so both share the colour checked here.
    for (const auto& c : cases) {
        product.SetState(c.State);
        EXPECT_EQ(product.GetHeader(), c.Product);
        EXPECT_EQ(FTree.Group(group).GetHeader(), c.Group);
        EXPECT_EQ(product.GetColour(), c.Colour);
        EXPECT_EQ(FTree.Group(group).GetColour(), c.Colour);
    }
}

TEST_F(SelectionTreeTest, TheListAddressesProductsByKind) {
    const TSelectionNode apps = FTree.AddGroup(nullptr, L"Програми");
    const TSelectionNode schemes = FTree.AddGroup(nullptr, L"Схеми");
    TTreeComponent& arm = FTree.AddProduct(FList, apps, otFirstARM, L"A");
    FTree.AddProduct(FList, schemes, otFirstScheme, L"S1");
    FTree.AddProduct(FList, schemes, otSecondScheme, L"S2");

    // A second product of a kind already in the list is refused, and the count stays at 3.
    EXPECT_EQ(FList.Add(otFirstARM, apps), nullptr) << "one product per kind";
    EXPECT_EQ(FList.Count(), 3u);
    EXPECT_EQ(FList.Find(otFirstARM), &arm);
    EXPECT_EQ(FList.Find(otDatabase), nullptr);
    EXPECT_EQ(FList.Find(otSecondScheme)->Install()->Kind(), otSecondScheme);
    EXPECT_TRUE(FList.ContainsAny({otDatabase, otSecondScheme}));
    EXPECT_FALSE(FList.ContainsAny({otDatabase, otInstantClient}));

    // Only kinds in the range that have a product are ticked, and in list order. Kinds in the
    // range with no product are skipped.
    FList.SetTicked(SchemeTypeRange, true);
    EXPECT_EQ(FTree.TickCalls, (std::vector<std::wstring>{L"S1", L"S2"})) << "in list order";
    EXPECT_TRUE(FList.IsTicked(otSecondScheme));
    EXPECT_FALSE(FList.IsTicked(otFirstARM));
    EXPECT_FALSE(FList.IsTicked(otDatabase)) << "no such product";
    EXPECT_TRUE(FList.IsTicked(otFirstScheme));

    // Messages are set before states, as in the other tests. The ARM product lies outside the
    // range, so its state and messages stay untouched.
    FList.SetMessages(SchemeTypeRange, L"Для встановлення потребує сервер бази даних");
    FList.SetStates(SchemeTypeRange, esUnavailable);
    EXPECT_EQ(FList.Find(otSecondScheme)->State(), esUnavailable);
    EXPECT_EQ(FList.Find(otSecondScheme)->Messages(), L"Для встановлення потребує сервер бази даних");
    EXPECT_EQ(arm.State(), esAvailable);
    EXPECT_EQ(arm.Messages(), L"");
    EXPECT_EQ(FTree.Group(schemes).State(), esUnavailable);
}

TEST_F(SelectionTreeTest, RemovingTheLastProductOfAGroupRemovesTheGroup) {
    const TSelectionNode oracle = FTree.AddGroup(nullptr, L"Oracle");
    const TSelectionNode apps = FTree.AddGroup(nullptr, L"Програми");
    FTree.AddProduct(FList, oracle, otDatabase, L"Сервер");
    FTree.AddProduct(FList, apps, otFirstARM, L"A");
    FTree.AddProduct(FList, oracle, otInstantClient, L"Клієнт");
    FTree.AddProduct(FList, apps, otVideo1, L"Відео");

    // Each removed kind deletes its node. The groups stay because each one still holds another
    // product.
    FList.RemoveKinds({otDatabase, otVideo1});
    EXPECT_EQ(FList.Count(), 2u);
    EXPECT_FALSE(FTree.Exists(L"Сервер"));
    EXPECT_FALSE(FTree.Exists(L"Відео"));
    EXPECT_TRUE(FTree.Exists(L"Oracle")) << "the client is still in it";
    EXPECT_TRUE(FTree.Exists(L"Програми"));

    // Removing the client empties its group, so the group node is deleted too. The only product
    // left in the list is the first ARM, now at index 0.
    FList.RemoveKinds({otInstantClient});
    EXPECT_FALSE(FTree.Exists(L"Oracle"));
    EXPECT_EQ(FList.Find(otInstantClient), nullptr);
    EXPECT_EQ(FList.Items(0).Kind(), otFirstARM);
}

// ---- Products of kinds the program cannot install yet, with the configured install classes

class SelectionInstallClassTest : public TEngineFixture {};

TEST_F(SelectionInstallClassTest, KindsWithoutAnInstallClassAreNeverAvailable) {
    TConfigText config;
    // The tree node names the three components that the config's elements define.
    config.Tree = L"<Node Components=\"TArm1Props TScheme1Props TServerProps\"/>";
    // The server element is loaded in both editions, and each must still give the database kind an
    // install class.
    for (const bool xe : {true, false}) {
        config.Components = ArmElement(L"Arm1Props", L"Програма", L"App") +
                            SchemeElement(L"Scheme1Props", L"Схема", L"Scheme") + ServerElement(L"Сервер", L"Server", xe);
        Load(config);
        EXPECT_TRUE(HasInstallClass(otDatabase)) << (xe ? "XE" : "standard edition");
    }
    for (const TOperationType kind : {otInstantClient, otFirstARM, otARM7, otFirstScheme, otScheme5, otVideo1, otVideo5})
        EXPECT_TRUE(HasInstallClass(kind)) << "kind " << kind;
    EXPECT_FALSE(HasInstallClass(otNone));

    // A program that knows no install class of the server, as before its engines came.
    TMemoryTree tree;
    // This factory gives no operation for the database kind, so that product has no install class
    // while the others get real ones.
    TTreeComponentList list(tree, [](TOperationType kind) -> std::unique_ptr<IInstallOperation> {
        return kind == otDatabase ? nullptr : CreateInstallByType(kind);
    });
    const TSelectionNode group = tree.AddGroup(nullptr, L"Усе");
    TTreeComponent& app = tree.AddProduct(list, group, otFirstARM, L"Програма");
    TTreeComponent& scheme = tree.AddProduct(list, group, otFirstScheme, L"Схема");
    TTreeComponent& server = tree.AddProduct(list, group, otDatabase, L"Сервер");
    EXPECT_NE(dynamic_cast<TArmInstall*>(app.Install()), nullptr);
    EXPECT_NE(dynamic_cast<TSchemeInstall*>(scheme.Install()), nullptr);
    EXPECT_EQ(server.Install(), nullptr);
    // A missing install class changes nothing until MarkProductsWithoutInstallClass runs.
    EXPECT_EQ(server.State(), esAvailable) << "until the page marks them";

    // Only products whose Install() is null become esUnavailable, with NoInstallClassMessage as
    // their reason.
    list.MarkProductsWithoutInstallClass();
    EXPECT_EQ(app.State(), esAvailable);
    EXPECT_EQ(scheme.State(), esAvailable);
    EXPECT_EQ(server.State(), esUnavailable);
    // The product has no tip, so its details start straight with the "\r\n\r\n" separator.
    EXPECT_EQ(server.GetDetails(), L"\r\n\r\nЕлемент недоступний для встановлення за причинами:\r\n\r\n" +
                                       std::wstring(NoInstallClassMessage));

    // A range from a kind to itself selects that one kind.
    const TOperationsTypeSet serverKind = TOperationsTypeSet::Range(otDatabase, otDatabase);
    list.SetMessages(serverKind, L"сервер уже є");
    list.SetStates(serverKind, esAvailable);
    // The marked product keeps both its state and its reason, whatever SetMessages and SetStates
    // are given.
    EXPECT_EQ(server.State(), esUnavailable) << "no state makes it available";
    EXPECT_EQ(server.Messages(), NoInstallClassMessage);
    app.SetState(esUnavailable);
    EXPECT_EQ(tree.Group(group).State(), esAvailable) << "the scheme still may be installed";
    list.SetMessages(SchemeTypeRange, L"схема вже є");
    list.SetStates(SchemeTypeRange, esUnavailable);
    EXPECT_EQ(tree.Group(group).State(), esUnavailable);
    // The app never got messages, so its entry is the bare "- Програма:\r\n" followed by the
    // separator.
    EXPECT_EQ(tree.Group(group).Messages(), L"- Програма:\r\n\r\n\r\n - Схема:\r\nсхема вже є\r\n\r\n - Сервер:\r\n" +
                                                std::wstring(NoInstallClassMessage));
}

}  // namespace
