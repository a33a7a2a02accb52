norvik_test(test_zip zip/ZipReaderTest.cpp)

# Archives written by Info-ZIP over the fixture files: one encrypted with "zip -P", one in the
# Zip64 format. They show that the reader reads what a real tool writes.
set(ZIP_FIXTURE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../fixtures/zip/infozip)
set(ZIP_FIXTURE_OUTPUT ${CMAKE_BINARY_DIR}/tests/zip)
file(GLOB_RECURSE ZIP_FIXTURE_FILES CONFIGURE_DEPENDS ${ZIP_FIXTURE_SOURCE}/*)
add_custom_command(
  OUTPUT ${ZIP_FIXTURE_OUTPUT}/infozip-encrypted.zip ${ZIP_FIXTURE_OUTPUT}/infozip-zip64.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIP_FIXTURE_OUTPUT}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZIP_FIXTURE_OUTPUT}/infozip-encrypted.zip ${ZIP_FIXTURE_OUTPUT}/infozip-zip64.zip
  COMMAND zip -q -r -P secret ${ZIP_FIXTURE_OUTPUT}/infozip-encrypted.zip .
  COMMAND zip -q -r -fz ${ZIP_FIXTURE_OUTPUT}/infozip-zip64.zip .
  WORKING_DIRECTORY ${ZIP_FIXTURE_SOURCE}
  DEPENDS ${ZIP_FIXTURE_FILES}
  COMMENT "Packing the Info-ZIP test archives"
  VERBATIM)
add_custom_target(test_zip_fixtures
  DEPENDS ${ZIP_FIXTURE_OUTPUT}/infozip-encrypted.zip ${ZIP_FIXTURE_OUTPUT}/infozip-zip64.zip)
add_dependencies(test_zip test_zip_fixtures)
