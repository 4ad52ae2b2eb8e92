/*
 * Checks a lock that one object at a time can hold for a given key, kept as a file whose name is a
 * hash of that key. The fixture points XDG_RUNTIME_DIR at a temporary folder before each of its
 * tests and puts the old value back afterwards. The tests cover the file's name and folder,
 * exclusion between objects and between forked processes, removal of the file, and a file that
 * cannot be used.
 */
#include "platform/win32/InstanceLock.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Tarvo::Os
{
namespace
{
// Points the lock folder at a fresh folder for the test's lifetime.
class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is copied into m_old before setenv runs, since setenv may invalidate the
        // pointer getenv returned.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // Outlives TearDown, so the variable stops naming this folder before the TempDir is destroyed.
    Tarvo::Test::TempDir m_dir;
    // Tells an unset variable from an empty one, so that TearDown unsets the first and restores
    // the second.
    bool m_hadOld = false;
    std::string m_old;
};
} // namespace

TEST(InstanceLockName, HashesTheKeyIntoASafeFileName)
{
    const std::string name = InstanceLock::LockFileName("/opt/game/bin/game");
    // Six characters of prefix, 16 hex digits and five of suffix make 27, however long the key is.
    EXPECT_EQ(name.size(), std::string("tarvo-0123456789abcdef.lock").size());
    EXPECT_EQ(name.rfind("tarvo-", 0), 0u);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(InstanceLock::LockFileName("/opt/game/bin/game"), name);
    EXPECT_NE(InstanceLock::LockFileName("/opt/game/bin/game2"), name);
    // FNV-1a of the empty key is its offset basis.
    EXPECT_EQ(InstanceLock::LockFileName(""), "tarvo-cbf29ce484222325.lock");
}

TEST_F(InstanceLockTest, LivesInTheRuntimeFolderAndFallsBack)
{
    EXPECT_EQ(InstanceLock::LockFolder(), m_dir.Path().string());
    // A relative path is not accepted as the runtime folder. The expected fallback is worked out
    // from the real TMPDIR, so the test holds whether or not the machine sets one.
    setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
    const char* temp = std::getenv("TMPDIR");
    const std::string expected = (temp != nullptr && temp[0] == '/' && std::filesystem::is_directory(temp))
                                     ? std::string(temp)
                                     : std::string("/tmp");
    EXPECT_EQ(InstanceLock::LockFolder(), expected);
}

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    InstanceLock first;
    ASSERT_EQ(first.Acquire("game key"), InstanceLock::Result::Acquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.GetPath(), (m_dir.Path() / InstanceLock::LockFileName("game key")).string());
    EXPECT_EQ(first.Acquire("game key"), InstanceLock::Result::Acquired) << "holding it already";

    InstanceLock second;
    // The lock belongs to the object, not the process: a second object is refused even here, and
    // can still take another key afterwards.
    EXPECT_EQ(second.Acquire("game key"), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Acquire("another game"), InstanceLock::Result::Acquired);

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    // A fresh object, because second still holds its other key.
    InstanceLock third;
    EXPECT_EQ(third.Acquire("game key"), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedAndTheLockGoesWithItsProcess)
{
    InstanceLock mine;
    ASSERT_EQ(mine.Acquire("shared key"), InstanceLock::Result::Acquired);

    // The child tries while this process holds the lock.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        InstanceLock theirs;
        // The result travels in the exit code, since a failed expectation in the child would not
        // reach the parent. _exit also keeps the child from running the rest of the tests or
        // destroying its copy of mine.
        _exit(theirs.Acquire("shared key") == InstanceLock::Result::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit; a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A child that takes the lock and dies without releasing it leaves it free.
    mine.Release();
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0)
    {
        InstanceLock theirs;
        if (theirs.Acquire("shared key") != InstanceLock::Result::Acquired)
            _exit(1);
        _exit(0); // no destructor, no release
    }
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The dead holder removed nothing, so a leftover lock file must not count as a held lock.
    EXPECT_EQ(mine.Acquire("shared key"), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, LettingGoRemovesTheLockFile)
{
    const std::filesystem::path file = m_dir.Path() / InstanceLock::LockFileName("tidy key");
    {
        InstanceLock lock;
        ASSERT_EQ(lock.Acquire("tidy key"), InstanceLock::Result::Acquired);
        EXPECT_TRUE(std::filesystem::exists(file));
        lock.Release();
        EXPECT_FALSE(std::filesystem::exists(file)) << "released";
    }
    {
        InstanceLock lock;
        ASSERT_EQ(lock.Acquire("tidy key"), InstanceLock::Result::Acquired);
        ASSERT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "destroyed";

    // A holder that switches keys removes the file of the first.
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire("tidy key"), InstanceLock::Result::Acquired);
    ASSERT_EQ(lock.Acquire("other key"), InstanceLock::Result::Acquired);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / InstanceLock::LockFileName("other key")));
}

TEST_F(InstanceLockTest, UnusableLockFileFailsWithItsReason)
{
    // A folder takes the lock file's name, which blocks it even for root, whom permission bits
    // would not stop.
    std::filesystem::create_directory(m_dir.Path() / InstanceLock::LockFileName("blocked"));
    InstanceLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire("blocked", &error), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(error.find(InstanceLock::LockFileName("blocked")), std::string::npos) << error;
}
} // namespace Tarvo::Os
