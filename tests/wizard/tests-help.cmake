norvik_test(test_help_key wizard/HelpKeyTest.cpp)
add_dependencies(test_help_key help_file)

# Every page's help context of the demo configuration leads to the page's topic in the help file...
add_test(NAME check_help
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-help.sh ${HELP_FILE} ${CMAKE_SOURCE_DIR}/demo/params.xml)
# ...and the check does see a context that leads to another page's topic and one that leads nowhere.
add_test(NAME check_help_finds_missing_topics
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-help.sh ${HELP_FILE} ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/help/params.xml)
set_tests_properties(check_help_finds_missing_topics PROPERTIES PASS_REGULAR_EXPRESSION
  "wpActionSelect: context 20 leads to [^\n]*/waiting.htm, the topic of another page\n\
wpResult: the help file has no topic for context 150\n2 page\\(s\\) without their help topic")
