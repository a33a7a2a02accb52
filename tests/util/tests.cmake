norvik_test(test_dialogs util/MessageDialogsTest.cpp util/MessageMemoTest.cpp)
norvik_test(test_system util/TextTest.cpp util/ExceptionsTest.cpp util/UniqueHandleTest.cpp util/ProcessesTest.cpp
  util/FileSystemTest.cpp util/SystemFactsTest.cpp util/ClockTest.cpp util/RegistryValuesTest.cpp util/SystemLibrariesTest.cpp)
add_executable(fixture_sleeper fixtures/programs/sleeper.cpp)
# A library that does next to nothing, planted where a search for libraries may or may not look.
add_library(fixture_probe SHARED fixtures/programs/probe.cpp)
set_target_properties(fixture_probe PROPERTIES PREFIX "")
add_dependencies(test_system fixture_sleeper fixture_probe)
norvik_test(test_shell_env util/ShellTest.cpp util/EnvironmentTest.cpp util/NetworkTest.cpp util/ServiceStatesTest.cpp)
