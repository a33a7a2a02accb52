norvik_test(test_config config/ConfigDocumentTest.cpp config/ConfigElementsTest.cpp config/ComponentTreeTest.cpp)
norvik_test(test_config_lists config/DatabaseTemplatesTest.cpp config/ThirdPartyProductsTest.cpp
  config/WizardPagePropertiesTest.cpp)
# The outside product that test_config_lists starts; it lands beside the test program.
add_executable(product_standin config/ProductStandIn.cpp)
add_dependencies(test_config_lists product_standin)
