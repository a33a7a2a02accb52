norvik_test(test_gui_controls gui/ControlsTest.cpp)
