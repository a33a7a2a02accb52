// The check tree in a real window: boxes clicked with the mouse and Space, the tick carried
// down and the nodes above recomputed, the veto on each single change, nodes that never
// collapse, deletion and the colours of the captions.
#include "gui/Application.h"
#include "gui/CheckTree.h"
#include "gui/Form.h"

#include "CheckTreeInput.h"
#include "WindowInspector.h"
#include "util/Processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class TTestForm : public TForm {
public:
    TTestForm() : TForm({.Caption = L"Check tree", .ClientWidth = 300, .ClientHeight = 260}) {}
    // Puts the form at the left edge, its bottom on the bottom of the screen. A 1080-pixel screen
    // and a 300-pixel frame give y = 780. It comes to the foreground so posted keys and clicks
    // reach it, and is painted before returning.
    void Show() {
        RECT frame{};
        GetWindowRect(Handle(), &frame);
        SetWindowPos(Handle(), HWND_TOPMOST, 0, GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top), 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(Handle());
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ProcessMessages();
    }
};

// These labels are the words the expected strings in the tests are made of.
const char* Name(TCheckState state) {
    return state == csChecked ? "ticked" : state == csPartiallyChecked ? "partly" : "not ticked";
}

// Programs
//   Office:  Writer, Sheets
//   Tools:   Viewer
//   Backup
class CheckTreeTest : public testing::Test {
protected:
    CheckTreeTest() {
        Programs = FTree.AddNode(nullptr, L"Programs");
        Office = FTree.AddNode(Programs, L"Office");
        Writer = FTree.AddNode(Office, L"Writer");
        Sheets = FTree.AddNode(Office, L"Sheets");
        Tools = FTree.AddNode(Programs, L"Tools");
        Viewer = FTree.AddNode(Tools, L"Viewer");
        Backup = FTree.AddNode(Programs, L"Backup");
        for (HTREEITEM node : {Programs, Office, Writer, Sheets, Tools, Viewer, Backup}) {
            // Copying each wide character into a char is enough only because every caption here is
            // ASCII.
            const std::wstring caption = FTree.Caption(node);  // the captions are ASCII
            FNames[node] = std::string(caption.begin(), caption.end());
        }
        // Records every proposed change in the order it is asked, and vetoes it when the node is
        // in Refused. Comparing Asked with Changed shows which changes were stopped.
        FTree.OnStateChanging = [this](HTREEITEM node, TCheckState state) {
            Asked.push_back(FNames[node] + ":" + Name(state));
            return !Refused.count(node);
        };
        // Records only the changes that took effect.
        FTree.OnStateChange = [this](HTREEITEM node, TCheckState state) { Changed.push_back(FNames[node] + ":" + Name(state)); };
        // The form is shown only after the tree is filled and both handlers are set.
        FForm.Show();
    }

    // The states of all nodes, top down.
    std::string States() const {
        std::string text;
        for (HTREEITEM node : {Programs, Office, Writer, Sheets, Tools, Viewer, Backup})
            text += FNames.at(node) + ":" + Name(FTree.State(node)) + " ";
        return text;
    }

    POINT BoxPoint(HTREEITEM node) const { return TreeBoxPoint(FTree.Handle(), node); }
    POINT LabelPoint(HTREEITEM node) const { return TreeCaptionPoint(FTree.Handle(), node); }
    // A single left press by default. WM_LBUTTONDBLCLK stands for the second press of a double
    // click.
    void Click(POINT point, UINT press = WM_LBUTTONDOWN) { ClickTree(FTree.Handle(), point, press); }
    void Key(WORD key) {
        PostKey(FTree.Handle(), key);
        // Runs the queued messages, so the tree has handled the key before the test checks it.
        ProcessMessagesAsTheProgram();
    }
    bool Expanded(HTREEITEM node) const {
        // With the mask TVIS_EXPANDED, only that bit can come back.
        return SendMessageW(FTree.Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_EXPANDED) &
               TVIS_EXPANDED;
    }

    TTestForm FForm;
    // Declared after FForm, so it is built after its form and destroyed before it.
    TCheckTree FTree{FForm, {.Bounds = {8, 8, 284, 244}}};
    std::map<HTREEITEM, std::string> FNames;
    HTREEITEM Programs, Office, Writer, Sheets, Tools, Viewer, Backup;
    std::set<HTREEITEM> Refused;
    std::vector<std::string> Asked, Changed;
};

TEST_F(CheckTreeTest, NodesAreAlwaysExpandedWithoutButtonsOrLines) {
    const LONG style = GetWindowLongW(FTree.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT));
    // An indent of 19 pixels at 96 dpi, scaled.
    EXPECT_EQ(SendMessageW(FTree.Handle(), TVM_GETINDENT, 0, 0), ScaleByDpi(19));
    EXPECT_EQ(FTree.Children(nullptr), std::vector<HTREEITEM>{Programs});
    EXPECT_EQ(FTree.Children(Programs), (std::vector<HTREEITEM>{Office, Tools, Backup}));
    EXPECT_EQ(FTree.Parent(Viewer), Tools);
    EXPECT_EQ(FTree.Parent(Programs), nullptr);
    EXPECT_EQ(States(), "Programs:not ticked Office:not ticked Writer:not ticked Sheets:not ticked Tools:not ticked "
                        "Viewer:not ticked Backup:not ticked ");
    for (HTREEITEM node : {Programs, Office, Tools}) EXPECT_TRUE(Expanded(node)) << FNames[node];

    // The user's ways to collapse a node: a double click on its caption, the Left key, the minus key.
    Click(LabelPoint(Office));
    EXPECT_EQ(FTree.Selected(), Office);
    // The test expects the double click on the caption to leave the node expanded.
    Click(LabelPoint(Office), WM_LBUTTONDBLCLK);
    Key(VK_LEFT);
    EXPECT_EQ(FTree.Selected(), Programs) << "Left goes up";
    // The numeric keypad minus; the second Left acts on Programs, which has no parent.
    Key(VK_SUBTRACT);
    Key(VK_LEFT);
    for (HTREEITEM node : {Programs, Office, Tools}) EXPECT_TRUE(Expanded(node)) << FNames[node];
    EXPECT_TRUE(Changed.empty()) << "a caption is no box";
}

TEST_F(CheckTreeTest, ClickingBoxesTicksDownAndRecomputesUp) {
    // One of Office's two children is ticked, so Office and Programs become partly ticked.
    Click(BoxPoint(Writer));
    EXPECT_EQ(States(), "Programs:partly Office:partly Writer:ticked Sheets:not ticked Tools:not ticked "
                        "Viewer:not ticked Backup:not ticked ");
    EXPECT_EQ(FTree.Selected(), Writer) << "the clicked node is selected";
    // With both of its children ticked, Office is ticked. Programs stays partly ticked because
    // Tools and Backup are not.
    Click(BoxPoint(Sheets));
    EXPECT_EQ(FTree.State(Office), csChecked);
    EXPECT_EQ(FTree.State(Programs), csPartiallyChecked);

    // Ticking the root reaches every node below it, and a second click clears them all.
    Click(BoxPoint(Programs));
    EXPECT_EQ(States(), "Programs:ticked Office:ticked Writer:ticked Sheets:ticked Tools:ticked Viewer:ticked "
                        "Backup:ticked ");
    Click(BoxPoint(Programs));
    EXPECT_EQ(States(), "Programs:not ticked Office:not ticked Writer:not ticked Sheets:not ticked "
                        "Tools:not ticked Viewer:not ticked Backup:not ticked ");

    // Viewer is Tools' only child, so Tools follows it.
    Click(BoxPoint(Viewer));
    EXPECT_EQ(FTree.State(Tools), csChecked);
    Click(BoxPoint(Programs));
    EXPECT_EQ(FTree.State(Programs), csChecked) << "a partly ticked node is ticked";
}

TEST_F(CheckTreeTest, SpaceTicksTheSelectedNodeAndADoubleClickTwice) {
    FTree.SetFocus();
    FTree.Select(Office);
    // Space on Office ticks it and both of its children, and Programs becomes partly ticked.
    Key(VK_SPACE);
    EXPECT_EQ(States(), "Programs:partly Office:ticked Writer:ticked Sheets:ticked Tools:not ticked "
                        "Viewer:not ticked Backup:not ticked ");
    Key(VK_SPACE);
    EXPECT_EQ(FTree.State(Office), csUnchecked);
    EXPECT_EQ(FTree.Selected(), Office) << "no search for a caption beginning with a blank";

    Click(BoxPoint(Backup));
    // The single click ticks Backup, and the second press of the double click clears it.
    Click(BoxPoint(Backup), WM_LBUTTONDBLCLK);
    EXPECT_EQ(FTree.State(Backup), csUnchecked) << "the second click of a double click ticks again";
}

TEST_F(CheckTreeTest, EveryChangeIsAskedAndARefusedOneStays) {
    Refused = {Sheets};
    // Asked shows the order of the steps: the clicked node, then its children top down, then the
    // ancestors recomputed upward. Refusing Sheets leaves Office only partly ticked, and Sheets
    // never reaches Changed.
    Click(BoxPoint(Office));
    EXPECT_EQ(States(), "Programs:partly Office:partly Writer:ticked Sheets:not ticked Tools:not ticked "
                        "Viewer:not ticked Backup:not ticked ");
    EXPECT_EQ(Asked, (std::vector<std::string>{"Office:ticked", "Writer:ticked", "Sheets:ticked", "Office:partly",
                                               "Programs:partly"}));
    EXPECT_EQ(Changed, (std::vector<std::string>{"Office:ticked", "Writer:ticked", "Office:partly", "Programs:partly"}));

    // A node that refuses keeps the nodes below it as they are.
    Refused = {Tools};
    Asked.clear();
    // Once Tools is refused, Viewer below it is never asked.
    Click(BoxPoint(Tools));
    EXPECT_EQ(Asked, std::vector<std::string>{"Tools:ticked"});
    EXPECT_EQ(FTree.State(Viewer), csUnchecked);

    // An ancestor that refuses its new state keeps the old one.
    Refused = {Programs};
    // With Viewer ticked, Tools becomes ticked, while Programs, refused, is expected to stay
    // partly ticked.
    Click(BoxPoint(Viewer));
    EXPECT_EQ(FTree.State(Tools), csChecked);
    EXPECT_EQ(FTree.State(Programs), csPartiallyChecked);
    // SetChecked returns false when the veto stops the change.
    EXPECT_FALSE(FTree.SetChecked(Programs, true)) << "the program's tick goes through the veto too";
    Refused.clear();
    EXPECT_TRUE(FTree.SetChecked(Programs, true));
    // Ticking Programs also reaches Sheets, which earlier stayed unticked.
    EXPECT_EQ(FTree.State(Sheets), csChecked);
}

TEST_F(CheckTreeTest, SelectionDeletionAndData) {
    std::vector<HTREEITEM> selected;
    FTree.OnSelectionChange = [&](HTREEITEM node) { selected.push_back(node); };
    int data = 7;
    // The node stores the pointer; a node never given data gives back null.
    FTree.SetData(Viewer, &data);
    EXPECT_EQ(FTree.Data(Viewer), &data);
    EXPECT_EQ(FTree.Data(Tools), nullptr);
    // Clicking a caption fires the selection handler once and changes no box.
    Click(LabelPoint(Viewer));
    EXPECT_EQ(selected, std::vector<HTREEITEM>{Viewer});
    EXPECT_TRUE(Changed.empty());

    FTree.SetCaption(Backup, std::wstring(300, L'я'));
    EXPECT_EQ(FTree.Caption(Backup), std::wstring(300, L'я')) << "a caption longer than the first buffer";

    std::vector<std::pair<HTREEITEM, void*>> deleted;
    FTree.OnDeletion = [&](HTREEITEM node, void* itemData) { deleted.emplace_back(node, itemData); };
    // Deleting Tools reports both Tools and Viewer, with Viewer's data pointer.
    FTree.DeleteNode(Tools);
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_TRUE(std::ranges::count(deleted, std::pair<HTREEITEM, void*>{Viewer, &data}));
    EXPECT_EQ(FTree.Children(Programs), (std::vector<HTREEITEM>{Office, Backup}));
    FTree.Clear();
    // Clear reports the five remaining nodes, which brings the total to 7.
    EXPECT_EQ(deleted.size(), 7u);
    EXPECT_TRUE(FTree.Children(nullptr).empty());
}

// The area's pixels, row by row.
std::vector<COLORREF> Pixels(HWND window, const RECT& area) {
    // area's right and bottom edges are exclusive.
    HDC dc = GetDC(window);
    std::vector<COLORREF> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

int RedPixels(HWND window, const RECT& area) {
    return static_cast<int>(std::ranges::count_if(Pixels(window, area), [](COLORREF pixel) {
        return GetRValue(pixel) > 180 && GetGValue(pixel) < 80 && GetBValue(pixel) < 80;
    }));
}

// Pixels clearly darker than the window's background: the box's frame and its tick.
int DarkPixels(const std::vector<COLORREF>& pixels) {
    return static_cast<int>(std::ranges::count_if(pixels, [](COLORREF pixel) {
        // The channels must sum below 480, that is, average under 160.
        return GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 160;
    }));
}

TEST_F(CheckTreeTest, TheBoxesShowTheirStates) {
    // Ticking Writer leaves Office partly ticked and Tools unticked, giving one box of each state
    // to compare.
    FTree.SetChecked(Writer, true);
    FTree.Invalidate();
    FTree.Update();
    const auto box = [this](HTREEITEM node) { return Pixels(FTree.Handle(), TreeBoxRect(FTree.Handle(), node)); };
    const std::vector<COLORREF> unticked = box(Tools), ticked = box(Writer), partly = box(Office);
    EXPECT_GT(DarkPixels(unticked), 0) << "the frame of the box";
    EXPECT_GT(DarkPixels(ticked), DarkPixels(unticked)) << "the tick";
    EXPECT_NE(partly, unticked);
    EXPECT_NE(partly, ticked);
    // Viewer, unticked like Tools, must be drawn pixel for pixel the same.
    EXPECT_EQ(box(Viewer), unticked);
}

TEST_F(CheckTreeTest, CaptionsTakeTheirColourUnlessSelected) {
    // Writer and Sheets ask for red, and the rest keep the default colour.
    FTree.OnItemColor = [this](HTREEITEM node) { return node == Writer || node == Sheets ? RGB(255, 0, 0) : CLR_DEFAULT; };
    FTree.Select(Sheets);
    FTree.Invalidate();
    FTree.Update();
    const auto caption = [this](HTREEITEM node) { return TreeCaptionRect(FTree.Handle(), node); };
    EXPECT_GT(RedPixels(FTree.Handle(), caption(Writer)), 5);
    // Sheets is selected, so its caption must show no red.
    EXPECT_EQ(RedPixels(FTree.Handle(), caption(Sheets)), 0) << "a selected caption is drawn on the highlight";
    EXPECT_EQ(RedPixels(FTree.Handle(), caption(Viewer)), 0);
}

}  // namespace
