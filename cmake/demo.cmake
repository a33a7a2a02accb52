# The demo installation medium: the program, its configuration package, its help file and the files tree.
set(DEMO_MEDIUM ${CMAKE_BINARY_DIR}/demo-medium)
file(GLOB_RECURSE DEMO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/files/*)

add_custom_command(
  OUTPUT ${DEMO_MEDIUM}/setup.conf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_MEDIUM}
  COMMAND setupconf pack ${CMAKE_SOURCE_DIR}/demo/params.xml ${DEMO_MEDIUM}/setup.conf
  DEPENDS ${CMAKE_SOURCE_DIR}/demo/params.xml setupconf
  COMMENT "Packing the demo configuration package"
  VERBATIM)

# The help file, compiled from help/; it lies beside the program under the name the program asks for.
file(GLOB HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
set(HELP_FILE ${CMAKE_BINARY_DIR}/help/setup.chm)
add_custom_command(
  OUTPUT ${HELP_FILE}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-help.sh ${CMAKE_SOURCE_DIR}/help ${CMAKE_BINARY_DIR}/help/project
          ${HELP_FILE}
  DEPENDS ${HELP_SOURCES} ${CMAKE_SOURCE_DIR}/scripts/build-help.sh
  COMMENT "Compiling the help file"
  VERBATIM)
add_custom_target(help_file ALL DEPENDS ${HELP_FILE})

add_custom_target(demo_medium ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:setup> ${DEMO_MEDIUM}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HELP_FILE} ${DEMO_MEDIUM}/setup.chm
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/demo/files ${DEMO_MEDIUM}/files
  DEPENDS setup ${DEMO_MEDIUM}/setup.conf ${DEMO_FILES}
  VERBATIM)
add_dependencies(demo_medium help_file)

# The demo products: one stand-in application, packed under each product's program name with
# a note beside it into the archive the product installs from (files\arm\<name>.zip).
add_executable(demo_application WIN32 demo/products/DemoApplication.cpp)
target_link_options(demo_application PRIVATE -municode -s)
set(DEMO_PRODUCTS dispatcher operator admin videoview)
set(DEMO_ARCHIVES)
foreach(product ${DEMO_PRODUCTS})
  set(stage ${CMAKE_BINARY_DIR}/demo-products/${product})
  set(archive ${DEMO_MEDIUM}/files/arm/${product}.zip)
  add_custom_command(
    OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/doc ${DEMO_MEDIUM}/files/arm
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:demo_application> ${stage}/${product}.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/products/readme.txt ${stage}/doc/readme.txt
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} zip -q -X -r ${archive} .
    DEPENDS demo_application ${CMAKE_SOURCE_DIR}/demo/products/readme.txt
    COMMENT "Packing the demo product ${product}"
    VERBATIM)
  list(APPEND DEMO_ARCHIVES ${archive})
endforeach()
# The outside product the demo's configuration offers as a program: the stand-in application again
# (the other, codecs\install.cmd, lies in demo/files).
set(DEMO_VIEWER ${DEMO_MEDIUM}/files/ThirdProducts/viewer/setup_viewer.exe)
add_custom_command(
  OUTPUT ${DEMO_VIEWER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_MEDIUM}/files/ThirdProducts/viewer
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:demo_application> ${DEMO_VIEWER}
  DEPENDS demo_application
  COMMENT "Laying the demo outside product on the medium"
  VERBATIM)
add_custom_target(demo_products ALL DEPENDS ${DEMO_ARCHIVES} ${DEMO_VIEWER})

# The Oracle Instant Client of the demo: the project's stand-in client library as its oci.dll, so
# that the client installed from the medium talks to the demo's stand-in server.
set(DEMO_CLIENT_STAGE ${CMAKE_BINARY_DIR}/demo-products/instantclient_10_2)
set(DEMO_CLIENT_ARCHIVE ${DEMO_MEDIUM}/files/oracle/instantclient_10_2.zip)
add_custom_command(
  OUTPUT ${DEMO_CLIENT_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DEMO_CLIENT_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_CLIENT_STAGE} ${DEMO_MEDIUM}/files/oracle
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:fixture_oci> ${DEMO_CLIENT_STAGE}/oci.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/products/readme.txt ${DEMO_CLIENT_STAGE}/readme.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DEMO_CLIENT_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E chdir ${DEMO_CLIENT_STAGE} zip -q -X -r ${DEMO_CLIENT_ARCHIVE} .
  DEPENDS fixture_oci ${CMAKE_SOURCE_DIR}/demo/products/readme.txt
  COMMENT "Packing the demo Oracle client"
  VERBATIM)

# The demo's scheme packages, one per folder of demo/schemes.
file(GLOB DEMO_SCHEMES LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/demo/schemes/*)
set(DEMO_SCHEME_PACKAGES)
foreach(scheme_folder ${DEMO_SCHEMES})
  get_filename_component(scheme ${scheme_folder} NAME)
  file(GLOB scheme_sources CONFIGURE_DEPENDS ${scheme_folder}/*)
  set(package ${DEMO_MEDIUM}/files/scheme/${scheme}.spz)
  add_custom_command(
    OUTPUT ${package}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pack-scheme.sh ${scheme_folder} ${package} ${SCHEME_PACKAGE_PASSWORD}
    DEPENDS ${scheme_sources} ${CMAKE_SOURCE_DIR}/scripts/pack-scheme.sh
    COMMENT "Packing the demo scheme package ${scheme}"
    VERBATIM)
  list(APPEND DEMO_SCHEME_PACKAGES ${package})
endforeach()
add_custom_target(demo_oracle ALL DEPENDS ${DEMO_CLIENT_ARCHIVE} ${DEMO_SCHEME_PACKAGES})

# The Oracle Express Edition of the demo: the stand-in setup with the stand-in server programs
# beside it (and the client library and import utility, which the real XE home also has).
set(DEMO_XE_FOLDER ${DEMO_MEDIUM}/files/oracle/server)
add_custom_target(demo_oracle_xe ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_XE_FOLDER}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_OracleXEServer> $<TARGET_FILE:standin_oracle>
    $<TARGET_FILE:standin_orakill> $<TARGET_FILE:standin_sqlplus> $<TARGET_FILE:standin_imp>
    $<TARGET_FILE:fixture_oci> ${DEMO_XE_FOLDER}
  DEPENDS standin_OracleXEServer standin_oracle standin_orakill standin_sqlplus standin_imp fixture_oci
  COMMENT "Laying the demo Oracle Express Edition on the medium"
  VERBATIM)
add_dependencies(demo_oracle_xe demo_medium)

# The demo's second medium, for the standard edition: the same configuration but for the server's
# edition, with the stand-in Oracle installer, assistants, response files and devcon where Oracle's
# would lie.
set(DEMO_SE_MEDIUM ${CMAKE_BINARY_DIR}/demo-medium-se)
set(DEMO_SE_PARAMS ${CMAKE_BINARY_DIR}/demo-se/params.xml)
add_custom_command(
  OUTPUT ${DEMO_SE_MEDIUM}/setup.conf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_SE_MEDIUM} ${CMAKE_BINARY_DIR}/demo-se
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/demo/params.xml -DOUT=${DEMO_SE_PARAMS}
          -P ${CMAKE_SOURCE_DIR}/cmake/standard-edition-params.cmake
  COMMAND setupconf pack ${DEMO_SE_PARAMS} ${DEMO_SE_MEDIUM}/setup.conf
  # After the first package: both run Wine, whose prefix the first run may still be making.
  DEPENDS ${CMAKE_SOURCE_DIR}/demo/params.xml ${CMAKE_SOURCE_DIR}/cmake/standard-edition-params.cmake setupconf
          ${DEMO_MEDIUM}/setup.conf
  COMMENT "Packing the standard-edition demo configuration"
  VERBATIM)
add_custom_target(demo_medium_se ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:setup> ${DEMO_SE_MEDIUM}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HELP_FILE} ${DEMO_SE_MEDIUM}/setup.chm
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/demo/files ${DEMO_SE_MEDIUM}/files
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/tests/oracle-medium/files ${DEMO_SE_MEDIUM}/files
  DEPENDS setup ${DEMO_SE_MEDIUM}/setup.conf ${DEMO_FILES}
  VERBATIM)
add_dependencies(demo_medium_se help_file standin_oracle_medium)
