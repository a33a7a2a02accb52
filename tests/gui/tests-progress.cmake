norvik_test(test_check_list gui/CheckListTest.cpp)
