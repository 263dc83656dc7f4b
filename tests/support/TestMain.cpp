// The main() of every test program: points the app at the package resources and the test
// pictures kept in the repository unless the environment already does, then runs the tests, each
// from none of the fonts outside text took process-wide (so that what one test's markup asked for
// leaves the next its own). Running a test binary by hand therefore behaves exactly as under CTest.

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/graphics/OutsideFonts.h"
#include "tests/support/LeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions() { return kQvsLeakSuppressions; }

namespace {

class FromNoOutsideFonts : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qvs::OutsideFonts::resetForTesting(); }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QVS_RESOURCES", QVS_TEST_RESOURCES_DIR, 0);
    setenv("QVS_TESTDATA", QVS_TEST_TESTDATA_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FromNoOutsideFonts);
    return RUN_ALL_TESTS();
}
