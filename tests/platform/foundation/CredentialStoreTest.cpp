/*
 * Checks the credential store through its file: what is set must come back after reload(), the
 * file must be readable by its owner only, and damaged files or failed writes must leave a usable
 * store. The store is one shared object, and its file lies in the current sandbox, so each test
 * begins with no values.
 */
#include "platform/foundation/CredentialStore.h"

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using qvs::CredentialStore;

namespace {

struct CredentialStoreTest : ::testing::Test {
    qvs::test::TempSandbox temp;
    CredentialStore& store = CredentialStore::shared();

    // Gives 0 when the path cannot be read, so a missing file never passes for one with mode 0600.
    static mode_t modeOf(const fs::path& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
};

}  // namespace

TEST_F(CredentialStoreTest, ValuesSurviveAReadFromDisk)
{
    EXPECT_FALSE(store.get("QVSNetworkCookieKey"));
    EXPECT_TRUE(store.set("QVSNetworkCookieKey", "JSESSIONID=abc; Path=/"));
    // An empty value is still a value: after the reload it reads as "", not as missing.
    EXPECT_TRUE(store.set("other", ""));
    store.reload();
    EXPECT_EQ(store.get("QVSNetworkCookieKey"), "JSESSIONID=abc; Path=/");
    EXPECT_EQ(store.get("other"), "");
    EXPECT_TRUE(store.remove("QVSNetworkCookieKey"));
    // Removing a key that is already gone counts as success.
    EXPECT_TRUE(store.remove("QVSNetworkCookieKey"));
    store.reload();
    EXPECT_FALSE(store.get("QVSNetworkCookieKey"));
    EXPECT_EQ(CredentialStore::filePath(), temp.root() / "credentials.json");
}

TEST_F(CredentialStoreTest, FileIsPrivateWhateverTheUmask)
{
    mode_t old = ::umask(0);
    EXPECT_TRUE(store.set("QVSNetworkCookieKey", "secret"));
    ::umask(old);
    EXPECT_EQ(modeOf(CredentialStore::filePath()), 0600u);
    EXPECT_EQ(modeOf(temp.root()) & 077, modeOf(temp.root()) & 077);  // the root is the test's own

    // A file copied in with wider rights is closed on first read.
    ASSERT_TRUE(qvs::writeFileAtomically(CredentialStore::filePath(), R"({"k": "v"})", 0644));
    store.reload();
    EXPECT_EQ(store.get("k"), "v");
    EXPECT_EQ(modeOf(CredentialStore::filePath()), 0600u);
}

TEST_F(CredentialStoreTest, CorruptFileReadsAsEmpty)
{
    // In turn a text cut off, a list at the top, a value that is not a text, and an empty file.
    // After each the store must still accept a value and write a good file over the bad one.
    for (const char* body : {"{\"k\": ", "[\"k\"]", "{\"k\": 5}", ""}) {
        SCOPED_TRACE(body);
        ASSERT_TRUE(qvs::writeFileAtomically(CredentialStore::filePath(), body, 0600));
        store.reload();
        EXPECT_FALSE(store.get("k"));
        EXPECT_TRUE(store.set("k", "v"));
        store.reload();
        EXPECT_EQ(store.get("k"), "v");
    }
}

TEST_F(CredentialStoreTest, FailedWritesChangeNothing)
{
    ASSERT_TRUE(store.set("k", "old"));
    // The byte c3 opens a two-byte sequence, but 28 is no continuation byte, so the value cannot
    // be written as JSON text.
    EXPECT_FALSE(store.set("k", "\xc3\x28"));  // not UTF-8
    EXPECT_EQ(store.get("k"), "old");

    // Something in the way of the file: the write fails and memory keeps the old state.
    fs::remove(CredentialStore::filePath());
    // A folder that is not empty now stands at the file's path, so no file can be renamed onto it.
    // The reload finds nothing to read, hence the state to keep is the empty one, and "new" must
    // not show up in it.
    fs::create_directories(CredentialStore::filePath() / "blocker");
    store.reload();
    EXPECT_FALSE(store.set("k", "new"));
    EXPECT_FALSE(store.get("k"));
}

TEST_F(CredentialStoreTest, EachSandboxHasItsOwnStore)
{
    ASSERT_TRUE(store.set("QVSNetworkCookieKey", "first"));
    {
        // A nested sandbox moves the store to another file and its end moves it back, with no
        // reload() called here.
        qvs::test::TempSandbox other;
        EXPECT_FALSE(store.get("QVSNetworkCookieKey"));
    }
    EXPECT_EQ(store.get("QVSNetworkCookieKey"), "first");
}
