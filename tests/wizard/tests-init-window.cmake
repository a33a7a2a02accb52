norvik_test(test_init_window wizard/InitWindowTest.cpp)
