# The program's manifest decides which Windows version the system reports to it.
add_executable(fixture_windows_kind WIN32 fixtures/programs/windows-kind.cpp ${CMAKE_SOURCE_DIR}/res/setup.rc)
target_include_directories(fixture_windows_kind PRIVATE ${CMAKE_SOURCE_DIR}/res)
target_link_options(fixture_windows_kind PRIVATE -municode)
target_link_libraries(fixture_windows_kind PRIVATE norvik)

norvik_test(test_component_checks checks/WindowsTypeTest.cpp checks/ComponentChecksTest.cpp)
add_dependencies(test_component_checks fixture_service fixture_windows_kind fixture_oci)
