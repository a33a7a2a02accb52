norvik_test(test_dialogs util/DialogsTest.cpp util/MessageMemoTest.cpp)
