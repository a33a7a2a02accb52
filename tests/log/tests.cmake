norvik_test(test_log log/InstallLogTest.cpp log/LoggedFileOperationsTest.cpp)
# Logs entries without pause until the test kills it between two of them.
add_executable(fixture_logwriter fixtures/programs/logwriter.cpp)
target_link_options(fixture_logwriter PRIVATE -municode)
target_link_libraries(fixture_logwriter PRIVATE norvik)
add_dependencies(test_log fixture_logwriter)
