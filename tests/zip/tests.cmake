norvik_test(test_zip zip/ZipReaderTest.cpp)

# Names in the OEM code page of a Cyrillic Windows (866), read on such a system (the Ukrainian
# locale of tests/CMakeLists.txt). Only the tests of such names run; one skipped there means the
# locale did not take.
add_dependencies(test_zip test_locales)
add_test(NAME test_zip_cyrillic COMMAND test_zip --gtest_filter=*OemNames*Cyrillic*)
set_tests_properties(test_zip_cyrillic PROPERTIES
  ENVIRONMENT
    "NORVIK_TEST_BIN=${CMAKE_BINARY_DIR};NORVIK_SOURCE=${CMAKE_SOURCE_DIR};LOCPATH=${TEST_LOCALES};LC_ALL=uk_UA.UTF-8"
  FAIL_REGULAR_EXPRESSION "SKIPPED|Running 0 tests"
  TIMEOUT 600)

# Archives written by Info-ZIP over the fixture files: one encrypted with "zip -P", one in the
# Zip64 format, one with Cyrillic and CJK names (UTF-8 without the flag, as tools outside Windows
# write them), and self-extractors: a program in front of a plain archive, once as it is and once
# with the offsets adjusted by "zip -A". They show that the reader reads what a real tool writes.
set(ZIP_FIXTURE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../fixtures/zip/infozip)
set(ZIP_FIXTURE_OUTPUT ${CMAKE_BINARY_DIR}/tests/zip)
set(ZIP_FIXTURE_NAMES ${ZIP_FIXTURE_OUTPUT}/names)
set(ZIP_FIXTURE_ARCHIVES
  ${ZIP_FIXTURE_OUTPUT}/infozip-encrypted.zip ${ZIP_FIXTURE_OUTPUT}/infozip-zip64.zip
  ${ZIP_FIXTURE_OUTPUT}/infozip-names.zip ${ZIP_FIXTURE_OUTPUT}/infozip-sfx.exe
  ${ZIP_FIXTURE_OUTPUT}/infozip-sfx-adjusted.exe)
file(GLOB_RECURSE ZIP_FIXTURE_FILES CONFIGURE_DEPENDS ${ZIP_FIXTURE_SOURCE}/*)
add_custom_command(
  OUTPUT ${ZIP_FIXTURE_ARCHIVES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZIP_FIXTURE_ARCHIVES} ${ZIP_FIXTURE_NAMES} ${ZIP_FIXTURE_OUTPUT}/plain.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIP_FIXTURE_NAMES}/Документи
  COMMAND zip -q -r -P secret ${ZIP_FIXTURE_OUTPUT}/infozip-encrypted.zip .
  COMMAND zip -q -r -fz ${ZIP_FIXTURE_OUTPUT}/infozip-zip64.zip .
  COMMAND zip -q -r ${ZIP_FIXTURE_OUTPUT}/plain.zip .
  COMMAND sh -c "cat \"$1\" \"$2\" > \"$3\"" sh $<TARGET_FILE:fixture_sleeper> ${ZIP_FIXTURE_OUTPUT}/plain.zip
          ${ZIP_FIXTURE_OUTPUT}/infozip-sfx.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${ZIP_FIXTURE_OUTPUT}/infozip-sfx.exe ${ZIP_FIXTURE_OUTPUT}/infozip-sfx-adjusted.exe
  COMMAND zip -q -A ${ZIP_FIXTURE_OUTPUT}/infozip-sfx-adjusted.exe
  COMMAND ${CMAKE_COMMAND} -E copy readme.txt ${ZIP_FIXTURE_NAMES}/Документи/звіт.txt
  COMMAND ${CMAKE_COMMAND} -E copy docs/guide.txt ${ZIP_FIXTURE_NAMES}/世界.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${ZIP_FIXTURE_NAMES} ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
          zip -q -r ${ZIP_FIXTURE_OUTPUT}/infozip-names.zip .
  WORKING_DIRECTORY ${ZIP_FIXTURE_SOURCE}
  DEPENDS ${ZIP_FIXTURE_FILES} fixture_sleeper
  COMMENT "Packing the Info-ZIP test archives"
  VERBATIM)
add_custom_target(test_zip_fixtures DEPENDS ${ZIP_FIXTURE_ARCHIVES})
add_dependencies(test_zip test_zip_fixtures)
