// The tree view in a real window: its nodes and settings read back through the system control's
// own messages, the files' icons in its image list, and what it paints while updates are held.
#include "gui/TreeView.h"

#include <gtest/gtest.h>

#include <set>

#include "ScreenForm.h"
#include "TreeInspector.h"
#include "WindowInspector.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/Text.h"

namespace {

// A tree on a form that shows on top of the others.
struct TTreeForm {
    // Shows the form above all other windows, so that the pixels read back from the tree's area of
    // the screen are the tree's own.
    TTreeForm() { Form.ShowOnTop(); }
    void Repaint() { Form.Repaint(); }

    // Form is declared before Tree, so it is built first and is already there when the tree is
    // created on it.
    TScreenForm Form{320, 240};
    TTreeView Tree{Form, TTreeViewParams{.Bounds = {10, 10, 300, 220}}};
};

// Counts the images in the tree's normal image list, fetched with TVM_GETIMAGELIST, which is how
// the icon test checks that each file's picture is added only once.
int ImageCount(HWND tree) {
    return ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)));
}

std::wstring SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    // GetSystemDirectoryW returns the number of characters it wrote, without the terminator, so
    // the string takes exactly the folder's text; if the call fails it returns 0, and only the
    // backslash and the name remain.
    return std::wstring(folder, GetSystemDirectoryW(folder, MAX_PATH)) + L"\\" + name;
}

TEST(TreeView, AReadOnlyTreeWithoutLinesThatFoldsOneLevelAtATime) {
    TTreeForm form;
    TTreeView& tree = form.Tree;
    const LONG style = GetWindowLongW(tree.Handle(), GWL_STYLE);
    EXPECT_EQ(style & (TVS_HASLINES | TVS_EDITLABELS), 0) << "no lines, no editing";
    EXPECT_EQ(style & (TVS_HASBUTTONS | TVS_LINESATROOT), TVS_HASBUTTONS | TVS_LINESATROOT) << "folds, roots too";
    // The indent is 19 pixels at 96 DPI, scaled to the screen's DPI.
    EXPECT_EQ(SendMessageW(tree.Handle(), TVM_GETINDENT, 0, 0), ScaleByDpi(19));
    EXPECT_TRUE(tree.Empty());

    const HTREEITEM first = tree.AddNode(nullptr, L"Перший");
    const HTREEITEM program = tree.AddNode(first, L"C:\\Prog\\one.exe");
    tree.AddNode(program, L"C:\\Prog\\one.dll");
    tree.AddNode(first, L"C:\\Other\\two.exe");
    const HTREEITEM second = tree.AddNode(nullptr, L"Другий");
    // Only the first root is expanded; the second has no children.
    tree.Expand(first);
    EXPECT_FALSE(tree.Empty());
    EXPECT_EQ(TreeNodes(tree.Handle()),
              (std::vector<std::wstring>{L"Перший +", L"Перший > C:\\Prog\\one.exe",
                                         L"Перший > C:\\Prog\\one.exe > C:\\Prog\\one.dll",
                                         L"Перший > C:\\Other\\two.exe", L"Другий"}));
    // Children of a null parent are the roots, in the order they were added.
    EXPECT_EQ(tree.Children(nullptr), (std::vector<HTREEITEM>{first, second}));
    EXPECT_EQ(tree.Children(first).size(), 2u);
    EXPECT_EQ(tree.NodeText(second), L"Другий");

    // TVM_EDITLABELW returns the handle of the edit box it opens, so 0 means no box opened on the
    // node.
    EXPECT_EQ(SendMessageW(tree.Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(first)), 0)
        << "no edit box opens on a node";
    tree.Clear();
    EXPECT_TRUE(tree.Empty());
    EXPECT_TRUE(TreeNodes(tree.Handle()).empty());
}

TEST(TreeView, AFileShowsItsSmallShellIconAddedOnce) {
    TTreeForm form;
    TTreeView& tree = form.Tree;
    const std::wstring program = ProgramFileName(), library = SystemFile(L"kernel32.dll");
    // Icons take indexes in the order the files are first asked for: the program gets 0 and the
    // library 1.
    const int programIcon = tree.FileIcon(program);
    const int libraryIcon = tree.FileIcon(library);
    EXPECT_EQ(programIcon, 0);
    EXPECT_EQ(libraryIcon, 1);
    EXPECT_EQ(tree.FileIcon(UpperCaseOrdinal(program)), programIcon) << "the same file in other letters";
    // A missing file gets -1 and adds nothing, so the list still holds two images.
    EXPECT_EQ(tree.FileIcon(L"C:\\no\\such\\file.exe"), -1) << "the shell has no icon for a missing file";
    EXPECT_EQ(ImageCount(tree.Handle()), 2);
    int width = 0, height = 0;
    ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(tree.Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0)),
                          &width, &height);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSMICON));

    const HTREEITEM root = tree.AddNode(nullptr, L"Продукт");
    tree.AddNode(root, L"program", programIcon);
    // A node given -1 shows no image index in what TreeNodes reads back, while the node given 0
    // shows "[0]".
    tree.AddNode(root, L"missing", -1);
    EXPECT_EQ(TreeNodes(tree.Handle()), (std::vector<std::wstring>{L"Продукт", L"Продукт > program [0]",
                                                               L"Продукт > missing"}));

    tree.Clear();
    EXPECT_EQ(ImageCount(tree.Handle()), 0) << "the pictures go with the nodes";
    // Once Clear has emptied the image list, the library, asked for again, starts the list afresh
    // at index 0.
    EXPECT_EQ(tree.FileIcon(library), 0) << "and are added again when asked for";
}

// The colours the tree's client area shows on the screen.
std::set<COLORREF> Colours(HWND window) {
    std::set<COLORREF> colours;
    HDC dc = GetDC(window);
    const SIZE size = ClientSize(window);
    // Samples every second pixel in each direction, a quarter of the client area, which is still
    // enough to find any painted text.
    for (int y = 0; y < size.cy; y += 2)
        for (int x = 0; x < size.cx; x += 2) colours.insert(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return colours;
}

TEST(TreeView, NothingIsPaintedUntilTheLastUpdateEnds) {
    TTreeForm form;
    TTreeView& tree = form.Tree;
    const std::set<COLORREF> empty = Colours(tree.Handle());
    // With a single background colour as the baseline, any painted node adds at least one more
    // colour.
    ASSERT_EQ(empty.size(), 1u) << "an empty tree shows its background only";

    tree.BeginUpdate();
    // Updates nest: the tree paints again only after as many EndUpdate calls as there were
    // BeginUpdate calls.
    tree.BeginUpdate();
    tree.Expand(tree.AddNode(tree.AddNode(nullptr, L"Продукт ███"), L"C:\\Prog\\one.exe ███"));
    // Forces a paint now, so the pixels show what the tree paints while updates are held, not a
    // paint still waiting.
    form.Repaint();
    EXPECT_EQ(Colours(tree.Handle()), empty);
    tree.EndUpdate();
    form.Repaint();
    EXPECT_EQ(Colours(tree.Handle()), empty) << "one update still holds";
    tree.EndUpdate();
    form.Repaint();
    EXPECT_GT(Colours(tree.Handle()).size(), 1u) << "the nodes are painted now";
}

}  // namespace
