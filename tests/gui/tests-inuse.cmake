norvik_test(test_tree_view gui/TreeViewTest.cpp)
