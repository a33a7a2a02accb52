# The stand-ins of the Oracle server's own programs, together in one folder that tests copy into
# an Oracle home's BIN: the instance (oracle.exe, a service with session threads), orakill and
# SQL*Plus, all in front of the stand-in server's state folder.
function(norvik_server_standin name source)
  add_executable(standin_${name} fixtures/oracle/${source})
  set_target_properties(standin_${name} PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/oraserver)
  target_link_options(standin_${name} PRIVATE -municode)
endfunction()
norvik_server_standin(oracle StandInOracle.cpp)
norvik_server_standin(orakill StandInOrakill.cpp)
norvik_server_standin(sqlplus StandInSqlplus.cpp)

norvik_test(test_server_install engines/EngineFixture.cpp engines/OracleServerInstallTest.cpp)
add_dependencies(test_server_install fixture_oci fixture_service fixture_holder fixture_probe standin_oracle
  standin_orakill standin_sqlplus)

# The stand-in XE setup, laid on the tests' medium with the server programs beside it.
norvik_server_standin(OracleXEServer StandInXESetup.cpp)
target_link_libraries(standin_OracleXEServer PRIVATE shlwapi shell32 advapi32)
norvik_test(test_server_xe engines/EngineFixture.cpp engines/OracleXEInstallTest.cpp)
add_dependencies(test_server_xe fixture_oci standin_oracle standin_orakill standin_sqlplus standin_OracleXEServer)
