# The stand-in Oracle client library, alone in its folder so that each test decides whether the
# search for the client finds it (tests/support/OracleStandIn.h).
add_library(fixture_oci SHARED fixtures/oracle/StandInOci.cpp)
set_target_properties(fixture_oci PROPERTIES PREFIX "" OUTPUT_NAME oci
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/oci)
target_include_directories(fixture_oci PRIVATE ${CMAKE_SOURCE_DIR}/src)
norvik_test(test_oracle oracle/OracleClientTest.cpp oracle/OracleScriptTest.cpp)
add_dependencies(test_oracle fixture_oci)
