norvik_test(test_progress_pages wizard/ProgressPagesTest.cpp)
# The outside product that the result page starts on finish (built for test_config_lists).
add_dependencies(test_progress_pages product_standin)
