norvik_test(test_gui_controls gui/ControlsTest.cpp)
norvik_test(test_gradient_progress gui/GradientProgressTest.cpp)
