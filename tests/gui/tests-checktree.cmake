norvik_test(test_check_tree gui/CheckTreeTest.cpp)
