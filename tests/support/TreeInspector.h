// Reads a tree view control of any program through the control's own messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Every node, depth first: its text after its parents' texts with " > " between them; then
// " [n]" when it shows picture n ("[n/m]" when its selected picture m differs), and " +" when
// it is expanded.
std::vector<std::wstring> TreeNodes(HWND tree);
