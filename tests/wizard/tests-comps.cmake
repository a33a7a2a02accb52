norvik_test(test_components_pages wizard/ComponentsPagesTest.cpp)
# An installed application carries the program's own version resource; the Oracle client library
# is stood in for by a library that does nothing.
target_compile_definitions(test_components_pages PRIVATE NORVIK_PROGRAM_VERSION="${PROJECT_VERSION}.0")
add_dependencies(test_components_pages setup fixture_probe fixture_oci)
