norvik_test(test_config config/ConfigDocumentTest.cpp config/ConfigElementsTest.cpp config/ComponentTreeTest.cpp)
