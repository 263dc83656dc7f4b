// The main() of every test program: points the app at the package resources and the test
// pictures kept in the repository unless the environment already does, then runs the tests.
// Running a test binary by hand therefore behaves exactly as under CTest.

#include <cstdlib>

#include <gtest/gtest.h>

// Caches that fontconfig, Pango and GLib keep for the whole process and never free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           // D-Bus, which SDL's video start-up opens, keeps its connection data until exit.
           "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    setenv("QVS_RESOURCES", QVS_TEST_RESOURCES_DIR, 0);
    setenv("QVS_TESTDATA", QVS_TEST_TESTDATA_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
