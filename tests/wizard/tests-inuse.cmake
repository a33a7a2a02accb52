# The processes-in-use page against real processes: applications installed by the install
# engines' fixture, the stand-in program holding their libraries.
norvik_test(test_in_use_page wizard/ComponentsInUsePageTest.cpp engines/EngineFixture.cpp)
target_include_directories(test_in_use_page PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engines)
add_dependencies(test_in_use_page fixture_holder fixture_probe)
