// The main() of every test program: points the app at the package resources and the test
// pictures kept in the repository unless the environment already does, then runs the tests.
// Running a test binary by hand therefore behaves exactly as under CTest.

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/LeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions() { return kQvsLeakSuppressions; }

int main(int argc, char** argv) {
    setenv("QVS_RESOURCES", QVS_TEST_RESOURCES_DIR, 0);
    setenv("QVS_TESTDATA", QVS_TEST_TESTDATA_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
