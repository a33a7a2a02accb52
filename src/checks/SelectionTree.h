// The model behind the component selection tree: per node a description, an availability state
// and the reasons for it, with group nodes kept consistent with the products below them; and the
// page's list of products, addressed by product kind. The model reaches the tree it lives in only
// through ISelectionTreeView, so it works the same over a window and over a tree in memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"
#include "core/InstallOperations.h"

// The availability of a node, on the scale of the availability checks.
enum TElementState : std::uint8_t { esAvailable = 0, esUnavailable = 1, esError = 2, esWarning = 3 };

// A node of the tree, as the view hands it out.
using TSelectionNode = struct TSelectionNodeTag*;

class TTreeElement;

// The tree the model lives in.
class ISelectionTreeView {
public:
    virtual ~ISelectionTreeView() = default;
    virtual std::wstring Caption(TSelectionNode node) const = 0;
    // nullptr for a top-level node.
    virtual TSelectionNode Parent(TSelectionNode node) const = 0;
    virtual std::vector<TSelectionNode> Children(TSelectionNode node) const = 0;
    // The model object the node carries.
    virtual TTreeElement& Element(TSelectionNode node) const = 0;
    virtual bool IsTicked(TSelectionNode node) const = 0;
    // As the user ticks: the node's veto applies, the nodes below follow, the nodes above are
    // recomputed.
    virtual void SetTicked(TSelectionNode node, bool ticked) = 0;
    // Deletes the node and everything below it.
    virtual void DeleteNode(TSelectionNode node) = 0;
    // The states' colours have changed.
    virtual void Repaint() = 0;
};

// A group node. A group takes a non-zero state only when every product below it has that state,
// and then lists their reasons; it is available again as soon as one of them is.
class TTreeElement {
public:
    TTreeElement(ISelectionTreeView& view, TSelectionNode node) : FView(view), FNode(node) {}
    virtual ~TTreeElement() = default;
    TTreeElement(const TTreeElement&) = delete;
    TTreeElement& operator=(const TTreeElement&) = delete;

    TSelectionNode Node() const { return FNode; }
    const std::wstring& Tip() const { return FTip; }
    void SetTip(const std::wstring& tip) { FTip = tip; }
    // The reasons for a non-zero state.
    const std::wstring& Messages() const { return FMessages; }
    void SetMessages(const std::wstring& messages) { FMessages = messages; }
    TElementState State() const { return FState; }

    virtual bool IsProduct() const { return false; }
    // A group keeps its state unless the new one is esAvailable or every product below it has
    // the new one; then it lists their reasons and tells the group above it.
    virtual void SetState(TElementState state);
    // The header of the reasons of the current state; empty for esAvailable.
    virtual std::wstring GetHeader() const;
    // The colour the node's caption is drawn in.
    COLORREF GetColour() const;
    // Whether each product child has the state and each group child with children of its own
    // answers true; a group child without children counts for nothing.
    bool AllChildrenHaveState(TElementState state) const;
    // Whether a product at this node or somewhere below it is available.
    bool AnyProductAvailable() const;
    // The tip; when the state is not esAvailable, further an empty line, the header, an empty
    // line and the reasons.
    std::wstring GetDetails() const;

protected:
    ISelectionTreeView& View() const { return FView; }
    void StoreState(TElementState state) { FState = state; }
    // The element of the parent node; none at the top level.
    TTreeElement* ParentElement() const;

private:
    // Composes the messages of this group from the products below it whose state is not
    // esAvailable, and of every group below it on the way; returns them untrimmed, for the
    // group above to take in.
    std::wstring ComposeMessages();

    ISelectionTreeView& FView;
    TSelectionNode FNode;
    std::wstring FTip;
    std::wstring FMessages;
    TElementState FState = esAvailable;
};

// A product node: one product kind with its install operation.
class TTreeComponent : public TTreeElement {
public:
    // Without an install operation (the program cannot install products of that kind yet) the
    // product is never available, whatever state it is given.
    TTreeComponent(ISelectionTreeView& view, TSelectionNode node, TOperationType kind,
                   std::unique_ptr<IInstallOperation> install);

    TOperationType Kind() const { return FKind; }
    // None when the program has no install class for the kind.
    IInstallOperation* Install() const { return FInstall.get(); }

    bool IsProduct() const override { return true; }
    // Stores the state and tells the group above it.
    void SetState(TElementState state) override;
    std::wstring GetHeader() const override;

private:
    const TOperationType FKind;
    std::unique_ptr<IInstallOperation> FInstall;
};

// The reason shown for a product of a kind the program cannot install yet.
extern const wchar_t* const NoInstallClassMessage;

// The products of the tree, at most one per kind, in the order they were added.
class TTreeComponentList {
public:
    // The operation of a kind, or none when the program has no install class for it.
    using TCreateOperation = std::function<std::unique_ptr<IInstallOperation>(TOperationType kind)>;

    // Operations are created by createOperation; by their kind's install class unless given.
    explicit TTreeComponentList(ISelectionTreeView& view, TCreateOperation createOperation = {});
    ~TTreeComponentList();

    // A new product of the kind for the node; none, and nothing added, when the kind has one.
    TTreeComponent* Add(TOperationType kind, TSelectionNode node);
    TTreeComponent* Find(TOperationType kind) const;
    bool ContainsAny(TOperationsTypeSet kinds) const;
    // A product of the kind exists and its node is ticked.
    bool IsTicked(TOperationType kind) const;
    // From the last product to the first, each of the kinds: its node is deleted, then the
    // parent node when that has no children left, and the product is freed.
    void RemoveKinds(TOperationsTypeSet kinds);
    void SetMessages(TOperationsTypeSet kinds, const std::wstring& text);
    // Ticks or un-ticks the products' nodes as the user would, in list order.
    void SetTicked(TOperationsTypeSet kinds, bool ticked);
    void SetStates(TOperationsTypeSet kinds, TElementState state);
    // Makes every product without an install operation show itself as not available.
    void MarkProductsWithoutInstallClass();
    void Clear() { FItems.clear(); }

    size_t Count() const { return FItems.size(); }
    TTreeComponent& Items(size_t index) const { return *FItems.at(index); }

private:
    // The products of the kinds, in list order.
    std::vector<TTreeComponent*> Select(TOperationsTypeSet kinds) const;

    ISelectionTreeView& FView;
    TCreateOperation FCreateOperation;
    std::vector<std::unique_ptr<TTreeComponent>> FItems;
};
