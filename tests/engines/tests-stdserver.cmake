# The stand-ins of Oracle's installer (oui.exe, laid beside it as setup.exe), its database and
# network assistants (dbca.exe, netca.exe behind their batch files) and Windows' device console,
# and the Oracle part of an installation medium made of them in tests/oracle-medium: the
# installer, the stage whose "home" folder the installer copies into the Oracle home (with the
# server's own stand-in programs of tests-server.cmake), the response files, a database template
# and devcon. Tests and the demo copy it onto their media.
set(ORACLE_STANDIN_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/oracle)
set(ORACLE_MEDIUM ${CMAKE_BINARY_DIR}/tests/oracle-medium)
foreach(tool oui dbca netca devcon)
  string(SUBSTRING ${tool} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${tool} 1 -1 rest)
  add_executable(standin_${tool} fixtures/oracle/StandIn${first}${rest}.cpp)
  set_target_properties(standin_${tool} PROPERTIES OUTPUT_NAME ${tool}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/oracle-tools)
  target_link_options(standin_${tool} PRIVATE -municode)
  target_link_libraries(standin_${tool} PRIVATE shlwapi)
endforeach()
set(ORACLE_DATABASE ${ORACLE_MEDIUM}/files/oracle/database)
set(ORACLE_STAGE_HOME ${ORACLE_DATABASE}/stage/home)
add_custom_target(standin_oracle_medium ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORACLE_MEDIUM}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ORACLE_STANDIN_SOURCES}/medium ${ORACLE_MEDIUM}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_oui> ${ORACLE_DATABASE}/oui.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_oui> ${ORACLE_DATABASE}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORACLE_STAGE_HOME}/bin ${ORACLE_STAGE_HOME}/oui/bin
    ${ORACLE_MEDIUM}/files/utils
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_oui> ${ORACLE_STAGE_HOME}/oui/bin/setup.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_dbca> ${ORACLE_STANDIN_SOURCES}/dbca.bat
    $<TARGET_FILE:standin_netca> ${ORACLE_STANDIN_SOURCES}/netca.bat ${ORACLE_STAGE_HOME}/bin
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_oracle> $<TARGET_FILE:standin_orakill>
    $<TARGET_FILE:standin_sqlplus> ${ORACLE_STAGE_HOME}/bin
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_devcon> ${ORACLE_MEDIUM}/files/utils/devcon.exe
  DEPENDS standin_oui standin_dbca standin_netca standin_devcon standin_oracle standin_orakill standin_sqlplus
  COMMENT "Laying out the stand-in Oracle medium")
norvik_test(test_server_units engines/EngineFixture.cpp engines/StandardServerUnitsTest.cpp)
add_dependencies(test_server_units standin_oracle_medium fixture_sleeper fixture_oci)
norvik_test(test_standard_server engines/EngineFixture.cpp engines/StandardServerInstallTest.cpp)
add_dependencies(test_standard_server standin_oracle_medium fixture_sleeper fixture_oci)
