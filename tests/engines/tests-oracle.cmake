norvik_test(test_sql_script engines/EngineFixture.cpp engines/SqlScriptTest.cpp)
add_dependencies(test_sql_script fixture_oci)
