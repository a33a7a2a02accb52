// A tree of captioned nodes (the system's tree view), each with a three-state check box: not
// ticked, ticked, partly ticked. Ticking a node ticks everything below it and recomputes every
// node above it from its children; each single node change is first offered to a veto, and a
// refused change leaves that box as it was. The tree is always fully expanded: no expand
// buttons, no lines, nothing can be collapsed. The mouse on a box and Space on the selected node
// tick and un-tick.
#pragma once

#include "gui/Control.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

enum TCheckState { csUnchecked, csChecked, csPartiallyChecked };

struct TCheckTreeParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int Indent = 19;  // of each level, in 96-DPI pixels
};

class TCheckTree : public TControl {
public:
    TCheckTree(TControl& parent, const TCheckTreeParams& params);

    // Appends a node, not ticked, below parent (nullptr: at the top level) and keeps the parent
    // expanded. The data is the caller's; the tree only hands it back.
    HTREEITEM AddNode(HTREEITEM parent, const std::wstring& caption, void* data = nullptr);
    // Deletes the node and everything below it; OnDeletion is told of each.
    void DeleteNode(HTREEITEM node);
    void Clear();

    // nullptr for a top-level node.
    HTREEITEM Parent(HTREEITEM node) const;
    // The node's children in order; nullptr: the top-level nodes.
    std::vector<HTREEITEM> Children(HTREEITEM node) const;
    std::wstring Caption(HTREEITEM node) const;
    void SetCaption(HTREEITEM node, const std::wstring& caption);
    void* Data(HTREEITEM node) const;
    void SetData(HTREEITEM node, void* data);

    TCheckState State(HTREEITEM node) const;
    // Ticks or un-ticks the node as a click does: the node, then each node below it, then each
    // node above it, every single change through the veto. Returns whether the node itself took
    // the change.
    bool SetChecked(HTREEITEM node, bool checked);
    // What a click on the box does: a ticked node is un-ticked, any other one ticked.
    void Toggle(HTREEITEM node);

    // nullptr when no node is selected.
    HTREEITEM Selected() const;
    void Select(HTREEITEM node);

    // Painting stops until as many EndUpdate calls as BeginUpdate calls have been made.
    void BeginUpdate();
    void EndUpdate();
    // Paints every node again (after their colours have changed).
    void Invalidate();

    // Asked before a node's box changes; false refuses the change.
    std::function<bool(HTREEITEM node, TCheckState state)> OnStateChanging;
    // After a node's box has changed.
    std::function<void(HTREEITEM node, TCheckState state)> OnStateChange;
    // Another node has been selected (nullptr: none).
    std::function<void(HTREEITEM node)> OnSelectionChange;
    // The colour of a caption that is not selected; CLR_DEFAULT leaves the window text colour.
    std::function<COLORREF(HTREEITEM node)> OnItemColor;
    // A node is being deleted, with its data.
    std::function<void(HTREEITEM node, void* data)> OnDeletion;

    LRESULT Notify(const NMHDR& header) override;

private:
    static LRESULT CALLBACK TrackInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
    // The click or double click at the point of the client area; true when it hit a box.
    bool ClickAt(LPARAM point);
    // Sets node and its subtree; a node that refuses keeps its subtree as it is, and a node with
    // children ends as its children make it.
    bool ApplyDown(HTREEITEM node, TCheckState state);
    // Sets the node from its children: ticked when all are, not ticked when none is, else partly.
    void Recompute(HTREEITEM node);
    // One node's change, through the veto.
    bool ChangeNodeState(HTREEITEM node, TCheckState state);
    LRESULT CustomDraw(const NMTVCUSTOMDRAW& draw);

    int FUpdateCount = 0;
};
