norvik_test(test_firewall engines/FirewallTest.cpp)
norvik_test(test_simulated_progress engines/SimulatedProgressTest.cpp)
norvik_test(test_install_engines engines/EngineFixture.cpp engines/CustomInstallTest.cpp engines/ArchiveInstallTest.cpp
  engines/InstallListTest.cpp)
add_dependencies(test_install_engines fixture_sleeper fixture_service fixture_oci)
# Event scripts in folders with Cyrillic names, under a Ukrainian locale (code pages 1251 and
# 866; see test_zip_cyrillic).
add_dependencies(test_install_engines test_locales)
add_test(NAME test_install_engines_cyrillic COMMAND test_install_engines --gtest_filter=*Cyrillic*)
set_tests_properties(test_install_engines_cyrillic PROPERTIES
  ENVIRONMENT
    "NORVIK_TEST_BIN=${CMAKE_BINARY_DIR};NORVIK_SOURCE=${CMAKE_SOURCE_DIR};LOCPATH=${TEST_LOCALES};LC_ALL=uk_UA.UTF-8"
  FAIL_REGULAR_EXPRESSION "SKIPPED|Running 0 tests"
  TIMEOUT 600)
