// Copies into the user's desktop folder (CopyToUserFolder) and documents
// folder (CopyToSharedFolder): both folders point into a temporary folder
// through XDG_CONFIG_HOME and its user-dirs.dirs.
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Platform.h"
#include "support/ScopedEnv.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
using Tarvo::Test::ScopedEnv;
using Tarvo::Test::ReadText;

// Which of the two copy functions a case runs.
struct SFolderKind
{
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    // True runs CopyToSharedFolder against the documents folder, false CopyToUserFolder against
    // the desktop folder.
    bool shared;
};

// Runs each case once per folder. Tests go through Copy, Target and Other, so they need not know
// which folder is under test.
class UserFolderCopy : public testing::TestWithParam<SFolderKind>
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "Game/sub");
        fs::create_directories(m_dir / "config");
        fs::create_directories(Desktop());
        fs::create_directories(Documents());
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the platform paths are looked up below. The quotes matter because the desktop
        // path contains a space.
        std::ofstream(m_dir / "config/user-dirs.dirs")
            << "XDG_DESKTOP_DIR=\"" << Desktop() << "\"\n"
            << "XDG_DOCUMENTS_DIR=\"" << Documents() << "\"\n";
        // The file lies in a subfolder and exists before the file system is made, so that
        // "save.dat" alone has to be resolved to it.
        std::ofstream(m_dir / "Game/sub/save.dat") << "new save";
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_system = Tarvo::Test::MakeFileSystem(m_dir / "Game", m_config);
        ASSERT_NE(m_system, nullptr);
        // These checks also protect the user's real folders: if the paths did not lead into the
        // temporary folder, the failed ASSERT would keep the test body from running and copying
        // there.
        ASSERT_EQ(Platform::GetDesktopPath(), Desktop() + "/");
        ASSERT_EQ(Platform::GetDocumentsPath(), Documents() + "/");
    }

    std::string Desktop() const { return m_dir / "desk top"; }
    std::string Documents() const { return m_dir / "docs"; }
    // The folder the copy under test writes into.
    std::string Target() const { return GetParam().shared ? Documents() : Desktop(); }
    std::string Other() const { return GetParam().shared ? Desktop() : Documents(); }

    bool Copy(const std::string& source, const std::string& newName)
    {
        return GetParam().shared ? m_system->CopyToSharedFolder(source, newName)
                                 : m_system->CopyToUserFolder(source, newName);
    }

    // Names in the target folder other than the expected ones (left-over
    // temporary files, stray copies).
    size_t CountFiles(const std::string& folder) const
    {
        // Counts the regular files directly in the folder, expected copies included. Subfolders
        // are neither counted nor entered, and a folder that does not exist makes the iterator
        // throw.
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    // Must stay the first member: the next one uses it in its initializer. Members are destroyed
    // in reverse order, so the file system and the environment setting go before the folder they
    // refer to.
    Tarvo::Test::TempDir m_dir;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_dir / "config"};
    std::shared_ptr<CConfig> m_config;
    std::shared_ptr<CFileSystem> m_system;
};

TEST_P(UserFolderCopy, CopiesAMappedNameOrAPathUnderTheNewName)
{
    // A bare name is looked up through the file system, while the full path further down names the
    // file directly. Both must reach the same source.
    EXPECT_TRUE(Copy("save.dat", "Backup.dat"));
    EXPECT_EQ(ReadText(Target() + "/Backup.dat"), "new save");
    EXPECT_TRUE(Copy(m_dir / "Game/sub/save.dat", "Second.dat"));
    EXPECT_EQ(ReadText(Target() + "/Second.dat"), "new save");
    EXPECT_EQ(CountFiles(Target()), 2u) << "no temporary file is left behind";
    EXPECT_EQ(CountFiles(Other()), 0u) << "the other folder is not touched";
}

TEST_P(UserFolderCopy, AnEmptyNewNameTakesOnlyTheSourcesFileName)
{
    EXPECT_TRUE(Copy(m_dir / "Game/sub/save.dat", ""));
    EXPECT_EQ(ReadText(Target() + "/save.dat"), "new save");
    EXPECT_FALSE(fs::exists(Target() + "/sub")) << "the source's folders are not recreated";
    EXPECT_TRUE(Copy("save.dat", ""));
    // Still one file, because the second copy has the same name and replaced the first.
    EXPECT_EQ(CountFiles(Target()), 1u);

    // A source path whose last part is ".." or empty gives no usable name.
    Tarvo::Test::LogCapture log;
    for (const std::string& source : {m_dir / "Game/sub/..", m_dir / "Game/sub/"})
    {
        EXPECT_FALSE(Copy(source, "")) << source;
        EXPECT_TRUE(log.Contains("Copied failed! Can't create destination file")) << source;
        // Cleared so that the next source has to produce its own message.
        log.Clear();
    }
    EXPECT_EQ(CountFiles(Target()), 1u);
    // The folder above holds only subfolders, so its count starts at 0 and a single stray file
    // would show.
    EXPECT_EQ(CountFiles(m_dir.Path().string()), 0u) << "nothing lands in the folder above";
}

TEST_P(UserFolderCopy, NewNamesThatAreNotBareFileNamesAreRefused)
{
    Tarvo::Test::LogCapture log;
    // These cover a step up, folders with either slash, a drive-style colon, an absolute path and
    // a control character. The dot after \x01 ends the escape, so the name holds just that one odd
    // byte.
    for (const char* name : {"../escape.dat", "..", "a/b.dat", "a\\b.dat", "c:x.dat", "/abs.dat", "bad\x01.dat"})
    {
        EXPECT_FALSE(Copy("save.dat", name)) << name;
        EXPECT_TRUE(log.Contains("Copied failed! Can't create destination file")) << name;
        log.Clear();
    }
    EXPECT_EQ(CountFiles(Target()), 0u);
    EXPECT_EQ(CountFiles(m_dir.Path().string()), 0u);
    // Refusing "a/b.dat" must happen before its folder would be created.
    EXPECT_FALSE(fs::exists(Target() + "/a"));
}

// The copy replaces the destination in one step (a new file renamed into
// place): another link to the old file keeps the old bytes, which an
// overwrite in place would not.
TEST_P(UserFolderCopy, ReplacesTheDestinationByRenameNotInPlace)
{
    const std::string destination = Target() + "/save.dat";
    std::ofstream(destination) << "old save";
    // Both names now refer to one file. Writing into it would change what either name shows;
    // renaming a new file over one name leaves the other with the old bytes.
    fs::create_hard_link(destination, m_dir / "old-link.dat");
    EXPECT_TRUE(Copy("save.dat", ""));
    EXPECT_EQ(ReadText(destination), "new save");
    EXPECT_EQ(ReadText(m_dir / "old-link.dat"), "old save");
    EXPECT_EQ(CountFiles(Target()), 1u);
}

TEST_P(UserFolderCopy, AFailedCopyLeavesTheOldDestinationIntact)
{
    const std::string destination = Target() + "/kept.dat";
    std::ofstream(destination) << "old save";
    Tarvo::Test::LogCapture log;

    // The source is missing.
    EXPECT_FALSE(Copy("missing.dat", "kept.dat"));
    EXPECT_TRUE(log.Contains("Copied failed! Can't open source file: missing.dat"));
    EXPECT_EQ(ReadText(destination), "old save");

    // The source delivers fewer bytes than its size: a package entry whose
    // package file was cut short after it was mounted.
    CPackageCreator creator("cut", m_dir.Path().string() + "/");
    // Ten bytes go into the package, and the successful copy below proves that the entry is
    // readable before the file is cut.
    ASSERT_TRUE(creator.AddStream(std::make_shared<CMemoryStreamReader>(
        reinterpret_cast<const uint8_t*>("0123456789"), 10, "entry.dat")));
    ASSERT_TRUE(creator.SavePackage());
    ASSERT_TRUE(m_system->LoadPackage(m_dir / "cut", false));
    ASSERT_TRUE(Copy("entry.dat", "whole.dat")) << "the entry copies while the package is whole";
    EXPECT_EQ(ReadText(Target() + "/whole.dat"), "0123456789");
    fs::resize_file(m_dir / "cut.kls", 268 + 264 + 4);
    // The messages so far are dropped, so the next check can only be met by the copy from the cut
    // package.
    log.Clear();
    EXPECT_FALSE(Copy("entry.dat", "kept.dat"));
    EXPECT_TRUE(log.Contains("could not be copied whole"));
    EXPECT_EQ(ReadText(destination), "old save");
    // The two files are kept.dat and whole.dat; a partial copy left behind would make three.
    EXPECT_EQ(CountFiles(Target()), 2u) << "the temporary file is removed";
}

TEST_P(UserFolderCopy, AMissingTargetFolderFails)
{
    // Removed after SetUp has confirmed the paths, so the copy gets a valid path to a folder that
    // is gone. It must fail and not create the folder again.
    fs::remove_all(Target());
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(Copy("save.dat", "x.dat"));
    EXPECT_TRUE(log.Contains("Copied failed! Can't create destination file"));
    EXPECT_FALSE(fs::exists(Target() + "/x.dat"));
}

INSTANTIATE_TEST_SUITE_P(Folders, UserFolderCopy,
                         testing::Values(SFolderKind{"Desktop", false}, SFolderKind{"Documents", true}),
                         [](const testing::TestParamInfo<SFolderKind>& info) { return info.param.label; });
} // namespace
