# A stand-in workstation application that holds libraries while it runs.
add_executable(fixture_holder fixtures/programs/holder.cpp)
norvik_test(test_process_list util/ProcessListTest.cpp)
add_dependencies(test_process_list fixture_holder fixture_probe)
