/*
 * Checks of atomic file writing against the real file system, each test in a temporary folder of
 * its own. The tests write a file, read it back through readWholeFile and count the folder's
 * entries, since a temporary file left behind would show there as a second entry. Failures are
 * expected as a false or empty answer, even where a producer throws.
 */
#include "platform/foundation/AtomicFile.h"

#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <new>
#include <string>

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesWholeFileAndLeavesNoTemporaryFile)
{
    qvs::test::TempSandbox temp;
    fs::path file = temp.root() / "data.json";
    ASSERT_TRUE(qvs::writeFileAtomically(file, std::string(100000, 'a')));
    // The second text is far shorter than the first, 5 bytes over 100000, so an overwrite in place
    // would leave a tail of 'a' and the read would differ.
    ASSERT_TRUE(qvs::writeFileAtomically(file, "short"));
    EXPECT_EQ(qvs::readWholeFile(file), "short");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(temp.root()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, ModeIsExactWhateverTheUmask)
{
    qvs::test::TempSandbox temp;
    // With a umask of 0 the system takes no bits away, so a mode wider than the one asked for
    // would show in the stat below.
    mode_t old = ::umask(0);
    for (mode_t mode : {0600, 0644}) {
        // The mode is printed in decimal, so 0600 and 0644 give the names f384 and f420.
        fs::path file = temp.root() / ("f" + std::to_string(mode));
        ASSERT_TRUE(qvs::writeFileAtomically(file, "x", mode));
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    ::umask(old);
}

TEST(AtomicFile, FailuresAnswerByValue)
{
    qvs::test::TempSandbox temp;
    EXPECT_FALSE(qvs::readWholeFile(temp.root() / "missing"));
    EXPECT_FALSE(qvs::readWholeFile(temp.root()));  // a folder
    // Files under /proc report a size of 0, so the read has to go on to the end of the file
    // instead of relying on the size.
    EXPECT_EQ(qvs::readWholeFile("/proc/self/status").has_value(), true);
    EXPECT_FALSE(qvs::writeFileAtomically(temp.root() / "no-such-folder" / "f", "x"));
    // A folder in the way: the rename fails and the temporary file is cleaned up.
    fs::create_directory(temp.root() / "folder");
    fs::create_directory(temp.root() / "folder" / "child");
    EXPECT_FALSE(qvs::writeFileAtomically(temp.root() / "folder", "x"));
    int entries = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(temp.root()))
        ++entries;
    // The one entry is "folder" itself. The iterator does not go into subfolders, so "child" is
    // not counted.
    EXPECT_EQ(entries, 1);
}

// A producer that fails part way, by its answer or by throwing, leaves the old file as it was and
// no temporary file beside it.
TEST(AtomicFile, AFailedProducerKeepsTheOldFile)
{
    const struct {
        const char* name;
        // Both producers write a first chunk before they fail, so new text has already been handed
        // over when the write is given up.
        std::function<bool(const qvs::ChunkWriter&)> produce;
    } cases[] = {
        {"fails", [](const qvs::ChunkWriter& write) { return write("new, ") && false; }},
        {"throws", [](const qvs::ChunkWriter& write) -> bool {
             write("new, ");
             throw std::bad_alloc();
         }},
    };
    qvs::test::TempSandbox temp;
    const fs::path file = temp.root() / "list.json";
    ASSERT_TRUE(qvs::writeFileAtomically(file, "old"));
    // Both cases use the same file, so the second one also starts from the "old" that the first
    // must have kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(qvs::writeFileAtomicallyInChunks(file, c.produce));
        EXPECT_EQ(qvs::readWholeFile(file), "old");
        int entries = 0;
        for ([[maybe_unused]] auto& entry : fs::directory_iterator(temp.root()))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
}
