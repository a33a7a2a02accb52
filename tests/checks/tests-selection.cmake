norvik_test(test_selection_tree checks/SelectionTreeTest.cpp engines/EngineFixture.cpp)
