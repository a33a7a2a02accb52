// Reading the nodes of a tree view window (the system's control), for the toolkit's trees.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

// The children of the node in order; of nullptr: the roots.
std::vector<HTREEITEM> TreeViewChildren(HWND tree, HTREEITEM node);
std::wstring TreeViewNodeText(HWND tree, HTREEITEM node);
