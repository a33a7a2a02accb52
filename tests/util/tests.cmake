norvik_test(test_dialogs util/MessageDialogsTest.cpp util/MessageMemoTest.cpp)
norvik_test(test_system util/TextTest.cpp util/ExceptionsTest.cpp util/UniqueHandleTest.cpp util/ProcessesTest.cpp
  util/FileSystemTest.cpp util/SystemFactsTest.cpp)
add_executable(fixture_sleeper fixtures/programs/sleeper.cpp)
add_dependencies(test_system fixture_sleeper)
norvik_test(test_shell_env util/ShellTest.cpp util/EnvironmentTest.cpp util/NetworkTest.cpp util/ServiceStatesTest.cpp)
