#pragma once
// A player's data folder for the profile tests: the user's data folder
// (XDG_DATA_HOME) points at a fresh temporary folder and a project is
// registered, so profiles live in <temp>/Co/Game/profile/. Managers are made
// as the game makes them at start-up; Restart is a new process start.
#include "io/DurableWrite.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline const std::string kProfileFixtures = std::string(TARVO_TEST_FIXTURES) + "/profiles";

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ProfileHome
{
public:
    ProfileHome() : m_env("XDG_DATA_HOME", m_dir.Path().string()), m_project(std::make_shared<CProject>())
    {
        std::filesystem::create_directories(Folder());
    }

    // The profiles folder, absolute, ending with "/".
    std::string Folder() const { return (m_dir.Path() / "Co" / "Game" / "profile").string() + "/"; }
    std::string File(const std::string& name) const { return Folder() + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
    std::string Read(const std::string& name) const { return ReadText(File(name)); }
    void Write(const std::string& name, const std::string& text) const { WriteText(File(name), text); }
    void CopyFixture(const std::string& fixture, const std::string& name) const
    {
        std::filesystem::copy_file(kProfileFixtures + "/" + fixture, File(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The names in the profiles folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // A manager as the game makes it, before it loads.
    std::shared_ptr<CProfileManager> Start(IDurableFileOps* ops = nullptr,
                                           const SProfileManagerSettings& settings = SProfileManagerSettings()) const
    {
        auto manager = std::make_shared<CProfileManager>(settings);
        manager->SetFileOps(ops);
        manager->SetCompanyFolder("Co");
        manager->SetGameFolder("Game");
        manager->SetProject(m_project);
        return manager;
    }
    // A new start of the game: a manager that has loaded the profiles.
    std::shared_ptr<CProfileManager> Restart(bool* loaded = nullptr) const
    {
        std::shared_ptr<CProfileManager> manager = Start();
        const bool result = manager->LoadProfiles();
        if (loaded != nullptr)
            *loaded = result;
        return manager;
    }

    // A save package of one entry in the profiles folder (name without ".kls").
    void WriteSave(const std::string& name) const
    {
        CPackageCreator package(name, Folder());
        std::vector<uint8_t> bytes = {'<', 'r', '/', '>'};
        ASSERT_TRUE(package.AddStream(std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()),
                                                                             (name + "_map.kelmmap").c_str())));
        ASSERT_TRUE(package.SavePackage());
    }
    // A file with a save's name that is no package.
    void WriteDamagedSave(const std::string& name) const { Write(name + ".kls", "kls, not a whole package"); }

    const std::shared_ptr<CProject>& Project() const { return m_project; }

private:
    TempDir m_dir;
    ScopedEnv m_env;
    std::shared_ptr<CProject> m_project;
};

// The names of the listed profiles, in list order.
inline std::vector<std::string> ProfileNames(IProfileManager& manager)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < manager.GetProfileCount(); ++i)
        names.push_back(manager.GetProfile(i)->GetName());
    return names;
}
} // namespace Tarvo::Test
