// A read-only tree of texts without lines (the system's tree view), each node with an optional
// picture: the small icons of files as the shell shows them, kept in an image list the control
// owns and added the first time a file is asked for.
#pragma once

#include "gui/Control.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "util/UniqueHandle.h"

struct TTreeViewParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int Indent = 19;  // how far a level lies to the right of its parent, 96-DPI pixels
};

class TTreeView : public TControl {
public:
    TTreeView(TControl& parent, const TTreeViewParams& params);
    ~TTreeView() override;

    // Adds the node as the last child of parent (nullptr: as the last root) with the picture of
    // that index (-1: none), shown whether the node is selected or not.
    HTREEITEM AddNode(HTREEITEM parent, const std::wstring& text, int image = -1);
    // The index of the file's small shell icon among the control's pictures, added on the first
    // request for the file; -1 when the shell gives none (no such file).
    int FileIcon(const std::wstring& path);
    // Shows the node's children (not theirs).
    void Expand(HTREEITEM node);
    // Removes every node and every picture.
    void Clear();
    // Changes are painted only when as many EndUpdate as BeginUpdate calls have come.
    void BeginUpdate();
    void EndUpdate();

    bool Empty() const;
    // The children of the node in order; of nullptr: the roots.
    std::vector<HTREEITEM> Children(HTREEITEM parent) const;
    std::wstring NodeText(HTREEITEM node) const;

private:
    using TUniqueImageList = TUniqueAny<HIMAGELIST, &ImageList_Destroy, 0>;

    TUniqueImageList FImages;
    std::map<std::wstring, int> FFileIcons;  // by path in upper case
    int FUpdateCount = 0;
};
