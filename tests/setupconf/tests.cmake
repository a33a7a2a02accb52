# The real setupconf.exe run as a child process on the demo medium and on damaged copies of it.
norvik_test(test_setupconf setupconf/SetupConfTest.cpp)
add_dependencies(test_setupconf setupconf demo_medium demo_products demo_oracle demo_oracle_xe)
