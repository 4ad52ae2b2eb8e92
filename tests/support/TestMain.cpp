// The main function of every test program: GoogleTest's, run in folders of the
// program's own. CTest starts each test through cmake/run-in-own-folders.sh,
// which points the home, data, config, cache, pictures, documents, temporary
// and runtime folders into the test's own folder and names that folder in
// TARVO_TEST_OWN_FOLDERS. A program started otherwise (from a shell, with
// --gtest_filter, under a debugger) makes such a folder itself below its
// build's test-tmp folder (TARVO_TEST_TMP, as CTest's are), points the same
// variables into it and removes it at its end: so no test, however started,
// reaches the user's profiles, saves, settings, pictures, temporary folder
// or the game's lock files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{
class COwnFolders
{
public:
    COwnFolders()
    {
        const char* given = std::getenv("TARVO_TEST_OWN_FOLDERS");
        if (given != nullptr && given[0] == '/')
            return;
        std::error_code error;
        const std::filesystem::path below = TARVO_TEST_TMP;
        std::filesystem::create_directories(below, error);
        std::string pattern = (below / "started-alone-XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "The test program could not make folders of its own below %s\n", TARVO_TEST_TMP);
            std::exit(2);
        }
        m_folder = pattern;
        const struct
        {
            const char* variable;
            const char* folder;
        } folders[] = {
            {"HOME", "home"},
            {"XDG_DATA_HOME", "data"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_PICTURES_DIR", "pictures"},
            {"XDG_DOCUMENTS_DIR", "documents"},
            {"XDG_RUNTIME_DIR", "run"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& entry : folders)
        {
            const std::string path = m_folder + "/" + entry.folder;
            if (mkdir(path.c_str(), 0700) != 0 || setenv(entry.variable, path.c_str(), 1) != 0)
            {
                std::fprintf(stderr, "The test program could not make its folder %s\n", path.c_str());
                std::exit(2);
            }
        }
        setenv("TARVO_TEST_OWN_FOLDERS", m_folder.c_str(), 1);
    }
    ~COwnFolders()
    {
        if (m_folder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    COwnFolders(const COwnFolders&) = delete;
    COwnFolders& operator=(const COwnFolders&) = delete;

private:
    std::string m_folder; // empty: the folders were given
};
} // namespace

int main(int argc, char** argv)
{
    const COwnFolders folders;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
