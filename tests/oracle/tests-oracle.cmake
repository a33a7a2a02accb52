# The stand-in Oracle client library, alone in its folder so that each test decides whether the
# search for the client finds it (tests/support/OracleStandIn.h).
add_library(fixture_oci SHARED fixtures/oracle/StandInOci.cpp)
set_target_properties(fixture_oci PROPERTIES PREFIX "" OUTPUT_NAME oci
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/oci)
target_include_directories(fixture_oci PRIVATE ${CMAKE_SOURCE_DIR}/src)
norvik_test(test_oracle oracle/OracleClientTest.cpp oracle/OracleScriptTest.cpp)
add_dependencies(test_oracle fixture_oci)
# The stand-in Oracle import utility (imp.exe) in front of the same stand-in server; tests lay it
# at <ORACLE_HOME>\BIN\imp.exe.
add_executable(standin_imp fixtures/oracle/StandInImp.cpp)
set_target_properties(standin_imp PROPERTIES OUTPUT_NAME imp RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/imp)
target_link_options(standin_imp PRIVATE -municode)
