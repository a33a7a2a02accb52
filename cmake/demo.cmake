# The demo installation medium: the program, its configuration package and the files tree.
set(DEMO_MEDIUM ${CMAKE_BINARY_DIR}/demo-medium)
file(GLOB_RECURSE DEMO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/files/*)

add_custom_command(
  OUTPUT ${DEMO_MEDIUM}/setup.conf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_MEDIUM}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pack-conf.sh ${CMAKE_SOURCE_DIR}/demo/params.xml
          ${DEMO_MEDIUM}/setup.conf ${SETUP_CONF_PASSWORD}
  DEPENDS ${CMAKE_SOURCE_DIR}/demo/params.xml ${CMAKE_SOURCE_DIR}/scripts/pack-conf.sh
  COMMENT "Packing the demo configuration package"
  VERBATIM)

add_custom_target(demo_medium ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:setup> ${DEMO_MEDIUM}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/demo/files ${DEMO_MEDIUM}/files
  DEPENDS setup ${DEMO_MEDIUM}/setup.conf ${DEMO_FILES}
  VERBATIM)
