add_executable(fixture_service fixtures/programs/service.cpp)
target_link_options(fixture_service PRIVATE -municode)
norvik_test(test_services util/ServicesTest.cpp)
add_dependencies(test_services fixture_service)
