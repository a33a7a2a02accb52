norvik_test(test_init_window wizard/XProgressTest.cpp wizard/InitWindowTest.cpp)
