norvik_test(test_firewall engines/FirewallTest.cpp)
