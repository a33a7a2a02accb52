// Entry of every test program: COM for the whole run, then GoogleTest.
#include <gtest/gtest.h>
#include <objbase.h>

int main(int argc, char** argv) {
    CoInitialize(nullptr);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
