norvik_test(test_grid_controls gui/GridControlsTest.cpp)
