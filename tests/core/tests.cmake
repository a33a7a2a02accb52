norvik_test(test_core core/InstallerCoreTest.cpp core/OperationTypesTest.cpp core/StartupChecksTest.cpp)
norvik_test(test_setup_program core/SetupProgramTest.cpp)
# Both take the machine-wide single-instance mutex of the setup.
set_tests_properties(test_core test_setup_program PROPERTIES RESOURCE_LOCK setup_instance_mutex)
norvik_test(test_command_line core/CommandLineTest.cpp)
norvik_test(test_deployment core/DeploymentTest.cpp)
# The program under test takes the machine-wide single-instance mutex and writes the machine's records.
set_tests_properties(test_deployment PROPERTIES RESOURCE_LOCK setup_instance_mutex)
