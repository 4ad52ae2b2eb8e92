// The virtual file system over a copy of tests/fixtures/filesystem/tree: the
// packages it builds and mounts, the language switch, refused names, writes
// and the folder walk.
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageFormat.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "kernel/Platform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
using Tarvo::Test::ReadText;

std::string ReadAll(const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader)
        return "<no reader>";
    std::string text(reader->GetSize(), '\0');
    const int got = reader->Read(text.data(), uint32_t(text.size()));
    text.resize(size_t(std::max(got, 0)));
    return text;
}

// A copy of the fixture tree in a temporary folder and a file system over it.
class FileSystemFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(std::string(TARVO_TEST_FIXTURES) + "/filesystem/tree", m_dir.Path(),
                 fs::copy_options::recursive);
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_config->SetString("FileSystem.RootPaths", Root());
    }

    std::string Root() const { return m_dir / "Game"; }
    std::string Path(const std::string& relative) const { return m_dir / relative; }

    std::shared_ptr<CFileSystem> Make(bool initialize = true, bool lowResources = false)
    {
        auto system = std::make_shared<CFileSystem>();
        system->SetServices({m_config, nullptr, nullptr});
        if (initialize)
        {
            EXPECT_TRUE(system->Initialize(false, lowResources));
        }
        return system;
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};
} // namespace

// The creator builds the main package and the language packages; a fresh file
// system without the plain folders mounts them and every entry reads back
// byte for byte.
TEST_F(FileSystemFixture, BuildsPackagesAndMountsThemWithoutThePlainFolders)
{
    {
        auto builder = Make();
        EXPECT_TRUE(builder->CreatePackages("", true, false, false));
    }
    ASSERT_TRUE(fs::exists(Path("Game.kls")));
    ASSERT_TRUE(fs::exists(Path("Game_de.kls")));
    ASSERT_TRUE(fs::exists(Path("Game_en.kls")));

    // The sources, kept before the plain folders go.
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"Game",
         {{"title.png", ReadText(Path("Game/title.png"))},
          {"menu.xml", ReadText(Path("Game/menu.xml"))},
          {"button.kelmimage", ReadText(Path("Game/ui/button.kelmimage"))},
          {"level1.kelmbin", ReadText(Path("Game/data/level1.kelmbin"))}}},
        {"Game_de",
         {{"title.png", ReadText(Path("Game_de/title.png"))},
          {"text.xml", ReadText(Path("Game_de/text.xml"))}}},
    };
    for (const char* folder : {"Game", "Game_de", "Game_en"})
        fs::remove_all(Path(folder));

    // Every entry of both packages, read straight from the package.
    for (const auto& [package, files] : expected)
    {
        SCOPED_TRACE(package);
        auto loader = std::make_shared<CPackageLoader>(Path(package));
        std::vector<SPackageEntryRecord> entries;
        ASSERT_TRUE(loader->ReadEntries(entries, true));
        std::map<std::string, std::string> read;
        for (const auto& entry : entries)
            read[entry.name] = ReadAll(loader->OpenEntry(entry.name, entry.offset, entry.size));
        EXPECT_EQ(read, files);
    }

    // And through a fresh file system in German.
    m_config->SetString("CURRENT_LANGUAGE", "de");
    auto system = Make();
    EXPECT_EQ(system->GetLanguage(), "de");
    EXPECT_EQ(system->GetFileCount(), 5u);
    EXPECT_EQ(ReadAll(system->ReadStream("title.png")), expected.at("Game_de").at("title.png"));
    EXPECT_EQ(ReadAll(system->ReadStream("TEXT.XML")), expected.at("Game_de").at("text.xml"));
    for (const auto& [name, content] : expected.at("Game"))
    {
        if (name != "title.png")
        {
            EXPECT_EQ(ReadAll(system->ReadStreamEx(name, true)), content) << name;
        }
    }
    for (const char* refused : {"readme.txt", "groups.xml", "empty.kelmbin", "entries.xml"})
        EXPECT_FALSE(system->FileExists(refused)) << refused;
}

// After switching to de the German file overrides the base one, and a reader
// opened before the switch still reads its own bytes, even after its package
// is unloaded and deleted.
TEST_F(FileSystemFixture, LanguageSwitchKeepsReadersHandedOut)
{
    {
        auto builder = Make();
        EXPECT_EQ(builder->GetLanguage(), "en") << "de and en are available: en is picked";
        EXPECT_EQ(ReadAll(builder->ReadStream("title.png")), ReadText(Path("Game/title.png")));
        auto plainBefore = builder->ReadStream("title.png");
        builder->SetLanguage("de");
        EXPECT_EQ(ReadAll(builder->ReadStream("title.png")), ReadText(Path("Game_de/title.png")));
        EXPECT_TRUE(builder->IsGameFile("text.xml"));
        EXPECT_FALSE(builder->IsGameFile("menu.xml"));
        EXPECT_EQ(ReadAll(plainBefore), ReadText(Path("Game/title.png")));
        builder->CreatePackages("de", true, false, false);
    }
    const std::string baseTitle = ReadText(Path("Game/title.png"));
    const std::string germanTitle = ReadText(Path("Game_de/title.png"));
    fs::remove_all(Path("Game"));
    fs::remove_all(Path("Game_de"));
    fs::remove_all(Path("Game_en"));

    auto system = Make();
    ASSERT_EQ(system->GetLanguage(), "de") << "only Game_de.kls is left as a language";
    system->SetLanguage("en");
    auto before = system->ReadStream("title.png");
    ASSERT_NE(before, nullptr);
    char first[4] = {};
    ASSERT_EQ(before->Read(first, 4), 4);

    system->SetLanguage("de");
    EXPECT_EQ(ReadAll(system->ReadStream("title.png")), germanTitle);
    EXPECT_TRUE(system->DeletePackage(Path("Game")));
    EXPECT_FALSE(system->FileExists("menu.xml")) << "unloading removes the package's entries";
    std::string rest(before->GetSize() - 4, '\0');
    EXPECT_EQ(before->Read(rest.data(), uint32_t(rest.size())), int(rest.size()));
    EXPECT_EQ(std::string(first, 4) + rest, baseTitle);
}

TEST_F(FileSystemFixture, SearchFoldersAndOverrides)
{
    auto system = Make();
    std::vector<std::string> folders;
    system->GetSearchPaths(folders);
    EXPECT_EQ(folders,
              (std::vector<std::string>{Root(), Root() + "_hires", Root() + "_en", Root() + "_hires_en"}));
    auto low = Make(true, true);
    low->GetSearchPaths(folders);
    EXPECT_EQ(folders,
              (std::vector<std::string>{Root(), Root() + "_lores", Root() + "_en", Root() + "_lores_en"}));

    // A deeper folder overrides a shallower one, whatever the search folder.
    fs::create_directories(Path("Game/ui/deep"));
    std::ofstream(Path("Game/ui/deep/text.xml")) << "deepest";
    Tarvo::Test::LogCapture log;
    auto deep = Make();
    EXPECT_EQ(ReadAll(deep->ReadStream("text.xml")), "deepest");
    EXPECT_EQ(deep->GetRootOfFile("text.xml"), Root());
    EXPECT_EQ(log.Count("File \"text.xml\" is duplicate found at"), 1u);
}

TEST_F(FileSystemFixture, LookupsIgnoreCaseAndKeepTheSpelling)
{
    std::ofstream(Path("Game/Mixed.PNG")) << "m";
    auto system = Make();
    EXPECT_TRUE(system->FileExists("mixed.png"));
    EXPECT_EQ(system->GetFullPath("MIXED.png"), Root() + "/Mixed.PNG");
    EXPECT_EQ(system->GetFileSize("mixed.PNG"), 1);
    EXPECT_EQ(system->GetFullPath("nothing.png"), "");
    EXPECT_EQ(system->GetFileSize("nothing.png"), 0);
    std::vector<std::string> names;
    system->GetAllFileNames(names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Mixed.PNG"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), StringLess()));
    EXPECT_EQ(std::find(names.begin(), names.end(), "entries.xml"), names.end()) << ".svn is never entered";

    std::vector<SFoundFile> found;
    system->FindFilesByExtension({"PNG"}, found, true);
    std::vector<std::string> pictures;
    for (const auto& file : found)
        pictures.push_back(file.name);
    EXPECT_EQ(pictures, (std::vector<std::string>{"mixed.png", "title.png"}));
    system->FindFilesByRegex("m.*\\.xml", found, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "menu.xml");
}

TEST_F(FileSystemFixture, RefusesNamesOutsideTheDataFolders)
{
    std::ofstream(Path("outside.txt")) << "secret";
    const std::string programFolder = Platform::GetExecutableFolder();
    ASSERT_FALSE(programFolder.empty());
    const std::string besideProgram = programFolder + "../outside.txt";
    std::ofstream(besideProgram) << "secret";
    auto system = Make();

    Tarvo::Test::LogCapture log;
    EXPECT_EQ(system->ReadStreamEx("../outside.txt", false), nullptr);
    EXPECT_EQ(system->ReadStream(Path("outside.txt")), nullptr);
    EXPECT_EQ(system->ReadStream(Root() + "/../outside.txt"), nullptr);
    EXPECT_EQ(log.Count("Refusing to read"), 3u);
    fs::remove(besideProgram);

    // A path inside a root folder may be read although it is not mapped.
    EXPECT_EQ(ReadAll(system->ReadStream(Root() + "/.svn/entries.xml")), "ignored\n");

    // A link inside a root leads where it points: out of the data folders here.
    fs::create_symlink(Path("outside.txt"), Path("Game/leak.txt"));
    fs::create_directory_symlink(m_dir.Path(), Path("Game/up"));
    fs::create_symlink(Path("nowhere.txt"), Path("Game/dangling.txt"));
    log.Clear();
    EXPECT_EQ(system->ReadStream(Root() + "/leak.txt"), nullptr);
    EXPECT_EQ(system->ReadStream(Root() + "/up/outside.txt"), nullptr);
    EXPECT_EQ(system->ReadStream(Root() + "/dangling.txt"), nullptr);
    EXPECT_EQ(log.Count("Refusing to read"), 3u);
    // A link that stays inside is followed.
    fs::create_directory_symlink(Path("Game/.svn"), Path("Game/svn-link"));
    EXPECT_EQ(ReadAll(system->ReadStream(Root() + "/svn-link/entries.xml")), "ignored\n");

    // A package entry named ../x refuses the whole package.
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/packages/table_mobile.kls", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string evil = "../x";
    std::fill(bytes.begin() + 268, bytes.begin() + 268 + 256, 0);
    std::copy(evil.begin(), evil.end(), bytes.begin() + 268);
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
        bytes[i] ^= 0xA7; // the desktop form
    std::ofstream(Path("evil.kls"), std::ios::binary)
        .write(reinterpret_cast<char*>(bytes.data()), long(bytes.size()));
    log.Clear();
    EXPECT_FALSE(system->LoadPackage(Path("evil"), false));
    EXPECT_TRUE(log.Contains(Path("evil.kls")));
    EXPECT_FALSE(system->FileExists("../x"));
    EXPECT_FALSE(system->FileExists("b.txt"));

    // Language codes reach folder names: only plain codes are taken.
    system->SetLanguage("../../etc");
    EXPECT_EQ(system->GetLanguage(), "en");
    EXPECT_TRUE(log.Contains("Language code \"../../etc\" is refused"));
}

TEST_F(FileSystemFixture, UnmappedNamesAndAnEmptyMap)
{
    auto system = Make();
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(system->ReadStream("nothing.xml"), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "a quiet read logs nothing";
    EXPECT_EQ(system->ReadStreamEx("nothing.xml", false), nullptr);
    EXPECT_TRUE(log.Contains("File \"nothing.xml\" does not exists."));

    m_config->SetString("FileSystem.RootPaths", Path("NoSuchRoot"));
    auto empty = Make(false);
    EXPECT_TRUE(empty->Initialize(false, false));
    log.Clear();
    EXPECT_EQ(empty->ReadStreamEx("menu.xml", false), nullptr);
    EXPECT_TRUE(log.Contains("File system does not contain any file."));
}

TEST_F(FileSystemFixture, ObligatoryPackagesAndPackageSwitches)
{
    Tarvo::Test::LogCapture log;
    auto system = Make(false);
    EXPECT_FALSE(system->Initialize(true, false));
    EXPECT_TRUE(log.Contains("Obligatory package Game was not found."));
    EXPECT_TRUE(system->GetRefusedPackages().empty());

    // A main package that is there but damaged is reported as refused, with why.
    std::ofstream(Path("Game.kls"), std::ios::binary) << std::string(4, 'x');
    log.Clear();
    auto damaged = Make(false);
    EXPECT_FALSE(damaged->Initialize(true, false));
    EXPECT_EQ(log.Count("Obligatory package Game was not found."), 0u);
    EXPECT_TRUE(log.Contains("Obligatory package Game was refused: the file is too short to hold a header and a "
                             "trailer."));
    EXPECT_EQ(damaged->GetRefusedPackages(),
              std::vector<std::string>{"Game.kls (the file is too short to hold a header and a trailer)"});
    fs::remove(Path("Game.kls"));

    m_config->SetString("FileSystem.NoPacks", "1");
    auto plain = Make(false);
    EXPECT_TRUE(plain->Initialize(true, false));
    EXPECT_TRUE(plain->FileExists("menu.xml"));

    // A rebuild with a report maps plain folders only and lists every clash.
    m_config->SetString("FileSystem.NoPacks", "0");
    std::ofstream(Path("Game_en/title.png")) << "english";
    auto reported = Make();
    auto report = std::make_shared<CMemoryStreamWriter>();
    reported->RefreshFileMap(report);
    const std::string text(report->GetBytes().begin(), report->GetBytes().end());
    EXPECT_EQ(text.rfind("<h3>Duplicated files</h3>", 0), 0u);
    EXPECT_NE(text.find("<b>title.png</b>: " + Root() + "_en/title.png, " + Root() + "/title.png</br>"),
              std::string::npos);
}

TEST_F(FileSystemFixture, IsInsideRootDirs)
{
    // A folder that differs from the root only in letter case, and links
    // inside the root to a folder inside and to one outside.
    fs::create_directories(Path("game/saves"));
    fs::create_directories(Path("elsewhere"));
    fs::create_directory_symlink(Path("Game/data"), Path("Game/inside"));
    fs::create_directory_symlink(Path("elsewhere"), Path("Game/outside"));
    auto system = Make();
    struct Case
    {
        std::string path;
        bool inside;
    };
    std::string upper = Root();
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
    const Case cases[] = {
        {Root(), true},
        {Root() + "/saves", true},
        // Letter case matters where the file system says it does.
        {upper + "/saves", false},
        {Path("game") + "/saves", false},
        {Root() + "/inside/x", true},
        {Root() + "/outside", false},
        {Root() + "/outside/x", false},
        {Root() + "_en/x", true},
        {Root() + "_de/x", false}, // not a search folder while the language is en
        {Root() + "r", false},
        {Root() + "\\saves", false},
        {Root() + "/../elsewhere", false},
        {m_dir.Path().string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system->IsInsideRootDirs(c.path), c.inside) << c.path;
}

TEST_F(FileSystemFixture, WriteStreamRules)
{
    auto system = Make();
    Tarvo::Test::LogCapture log;

    // A new file inside: its folder is made and the name mapped at once.
    auto writer = system->WriteStream("new.xml", Root() + "/saves", 0);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(system->FileExists("new.xml"));
    EXPECT_EQ(system->GetFullPath("new.xml"), Root() + "/saves/new.xml");
    writer->WriteText("<new/>");
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(ReadText(Root() + "/saves/new.xml"), "<new/>");

    // A mapped name is rewritten where it lies, whatever the folder says.
    writer = system->WriteStream("menu.xml", std::string(), 0);
    ASSERT_NE(writer, nullptr);
    writer->WriteText("<menu/>");
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(ReadText(Root() + "/menu.xml"), "<menu/>");
    EXPECT_EQ(system->WriteStream("menu.xml", std::string(), WriteStreamFlags::NoOverwrite), nullptr);

    // ForceNewPath moves it.
    writer = system->WriteStream("menu.xml", Root() + "/ui", WriteStreamFlags::ForceNewPath);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->Close());
    EXPECT_FALSE(fs::exists(Root() + "/menu.xml"));
    EXPECT_EQ(system->GetFullPath("menu.xml"), Root() + "/ui/menu.xml");

    struct Refusal
    {
        std::string name;
        std::string folder;
        uint32_t flags;
        const char* message;
    };
    const Refusal refusals[] = {
        {"fresh.xml", "", 0, "Path is empty."},
        {"fresh.xml", Path("out"), 0, "isn't in root path"},
        {"fresh.xml", Path("game") + "/saves", 0, "isn't in root path"}, // only the letter case differs
        {"fresh.xml", Root(), WriteStreamFlags::AllowDuplicateInRoots, "Can't set AllowDuplicateInRoots"},
        {"fresh.xml", "", WriteStreamFlags::ForceNewPath, "ForceNewPath flag set, but path is empty"},
        {"fresh.xml", "", WriteStreamFlags::OutsideRootdirs, "OutsideRootdirs flag set, but path is empty"},
        {"fresh.xml", Root() + "/x", WriteStreamFlags::OutsideRootdirs, "is in root path"},
        {"title.png", Path("out"), WriteStreamFlags::OutsideRootdirs, "file exists in root path"},
        {"../escape.xml", Root(), 0, "not a file name"},
    };
    for (const Refusal& r : refusals)
    {
        log.Clear();
        EXPECT_EQ(system->WriteStream(r.name, r.folder, r.flags), nullptr) << r.message;
        EXPECT_TRUE(log.Contains(r.message)) << r.message;
    }
    EXPECT_FALSE(fs::exists(m_dir.Path().parent_path() / "escape.xml"));
    EXPECT_FALSE(fs::exists(Path("game")));

    // Outside writes never touch the map.
    writer = system->WriteStream("profile.xml", Path("out"), WriteStreamFlags::OutsideRootdirs);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->Close());
    EXPECT_TRUE(fs::exists(Path("out/profile.xml")));
    EXPECT_FALSE(system->FileExists("profile.xml"));
    writer = system->WriteStream("title.png", Path("out"),
                                 WriteStreamFlags::OutsideRootdirs | WriteStreamFlags::AllowDuplicateInRoots);
    EXPECT_NE(writer, nullptr);
}

// A write that moves a mapped file (ForceNewPath) takes the old file away only
// once the new one is in place: a writer that is discarded, dropped unclosed
// (the game killed mid-write) or never opens leaves the old file where it was,
// and one that never opens leaves the name mapped to it.
TEST_F(FileSystemFixture, MovingWriteKeepsTheOldFileUntilTheNewOneIsWritten)
{
    const std::string old = Root() + "/menu.xml";
    const std::string before = ReadText(old);
    std::ofstream(Root() + "/blocked") << "a file where a folder is asked for";
    enum class End
    {
        Discard,
        Drop,
        NotOpened,
    };
    const struct
    {
        const char* what;
        std::string folder;
        End end;
    } cases[] = {
        {"discarded", Root() + "/ui", End::Discard},
        {"dropped unclosed", Root() + "/ui", End::Drop},
        {"never opened", Root() + "/blocked", End::NotOpened},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(old) << before;
        auto system = Make();
        {
            auto writer = system->WriteStream("menu.xml", c.folder, WriteStreamFlags::ForceNewPath);
            ASSERT_EQ(writer == nullptr, c.end == End::NotOpened);
            if (writer)
            {
                writer->WriteText("<half");
                EXPECT_EQ(ReadText(old), before) << "the old file stays while the new one is written";
                if (c.end == End::Discard)
                    writer->Discard();
            }
        }
        EXPECT_EQ(ReadText(old), before);
        EXPECT_FALSE(fs::exists(c.folder + "/menu.xml"));
        if (c.end == End::NotOpened)
        {
            EXPECT_EQ(system->GetFullPath("menu.xml"), old) << "the name stays mapped to it";
        }
    }

    // The same file spelt another way is rewritten, never taken away.
    auto system = Make();
    auto writer = system->WriteStream("menu.xml", Root() + "/.", WriteStreamFlags::ForceNewPath);
    ASSERT_NE(writer, nullptr);
    writer->WriteText("<same/>");
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(ReadText(old), "<same/>");
}

// A name mapped to a package entry never names a place on disk for writing.
TEST_F(FileSystemFixture, PackageEntryNamesAreNotWrittenAsPaths)
{
    auto system = Make();
    CPackageCreator creator("extra", m_dir.Path().string() + "/");
    ASSERT_TRUE(creator.AddStream(
        std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>("abc"), 3, "packed.xml")));
    ASSERT_TRUE(creator.SavePackage());
    ASSERT_TRUE(system->LoadPackage(Path("extra"), true));
    ASSERT_EQ(system->GetFullPath("packed.xml"), "packed.xml");

    Tarvo::Test::LogCapture log;
    EXPECT_EQ(system->WriteStream("packed.xml", std::string(), 0), nullptr);
    EXPECT_TRUE(log.Contains("Path is empty."));
    auto writer = system->WriteStream("packed.xml", Root(), 0);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(system->GetFullPath("packed.xml"), Root() + "/packed.xml");
}

TEST_F(FileSystemFixture, OnlyModestPackageEntriesAreCopiedIntoMemory)
{
    auto system = Make();
    std::vector<uint8_t> large(CFileSystem::kMaxInMemoryEntry + 1, 0x5A);
    CPackageCreator creator("sizes", m_dir.Path().string() + "/");
    ASSERT_TRUE(creator.AddStream(std::make_shared<CMemoryStreamReader>(&large, "large.bin")));
    ASSERT_TRUE(
        creator.AddStream(std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>("ab"), 2, "small.bin")));
    ASSERT_TRUE(creator.SavePackage());
    large = {};
    ASSERT_TRUE(system->LoadPackage(Path("sizes"), false));

    const auto small = system->ReadStreamEx("small.bin", true);
    EXPECT_NE(dynamic_cast<CMemoryStreamReader*>(small.get()), nullptr);
    EXPECT_EQ(ReadAll(small), "ab");
    // The large entry is read where it lies, from its first byte.
    const auto direct = system->ReadStreamEx("large.bin", true);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(dynamic_cast<CMemoryStreamReader*>(direct.get()), nullptr);
    EXPECT_EQ(direct->GetSize(), CFileSystem::kMaxInMemoryEntry + 1);
    char head[4] = {};
    EXPECT_EQ(direct->Read(head, 4), 4);
    EXPECT_EQ(std::string(head, 4), "ZZZZ");
}

TEST_F(FileSystemFixture, CopiesRenamesAndDeletions)
{
    auto system = Make();
    Tarvo::Test::LogCapture log;

    EXPECT_TRUE(system->CopyFile("menu.xml", Path("copy.xml")));
    EXPECT_EQ(ReadText(Path("copy.xml")), ReadText(Root() + "/menu.xml"));
    EXPECT_FALSE(system->CopyFile("missing.xml", Path("copy2.xml")));
    EXPECT_TRUE(log.Contains("Copied failed! Can't open source file: missing.xml"));

    // A source that delivers fewer bytes than its size leaves the destination alone.
    CPackageCreator creator("shrinking", m_dir.Path().string() + "/");
    ASSERT_TRUE(creator.AddStream(std::make_shared<CMemoryStreamReader>(
        reinterpret_cast<const uint8_t*>("0123456789"), 10, "big.bin")));
    ASSERT_TRUE(creator.SavePackage());
    ASSERT_TRUE(system->LoadPackage(Path("shrinking"), false));
    fs::resize_file(Path("shrinking.kls"), 268 + 264 + 4);
    std::ofstream(Path("dest.bin")) << "previous";
    EXPECT_FALSE(system->CopyFile("big.bin", Path("dest.bin")));
    EXPECT_EQ(ReadText(Path("dest.bin")), "previous");

    // Renames never replace an existing file.
    std::ofstream(Path("a.txt")) << "a";
    std::ofstream(Path("b.txt")) << "b";
    EXPECT_FALSE(system->RenameFile(Path("a.txt"), Path("b.txt")));
    EXPECT_EQ(ReadText(Path("b.txt")), "b");
    EXPECT_TRUE(system->RenameFile(Path("a.txt"), Path("c.txt")));
    EXPECT_EQ(ReadText(Path("c.txt")), "a");

    // A package that is not there: its deletion is reported as failed.
    log.Clear();
    EXPECT_FALSE(system->DeletePackage(Path("nothing")));
    EXPECT_TRUE(log.Contains("could not be deleted"));

    // Deleting a folder tree removes a link inside it, never what it points to.
    fs::create_directories(Path("tree/sub"));
    fs::create_directories(Path("kept"));
    std::ofstream(Path("kept/precious.txt")) << "p";
    fs::create_directory_symlink(Path("kept"), Path("tree/sub/link"));
    EXPECT_TRUE(system->DeleteDirectoryTree(Path("tree")));
    EXPECT_FALSE(fs::exists(Path("tree")));
    EXPECT_EQ(ReadText(Path("kept/precious.txt")), "p");
}

// Packages handled as whole files, the folder text joined to a name as it is,
// an empty copy, and the folder operations.
TEST_F(FileSystemFixture, PackageFilesAndFoldersAsWholes)
{
    auto system = Make();
    CPackageCreator creator("slot", m_dir.Path().string() + "/");
    ASSERT_TRUE(creator.AddStream(
        std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>("abc"), 3, "slot.xml")));
    ASSERT_TRUE(creator.SavePackage());
    const std::string bytes = ReadText(Path("slot.kls"));
    ASSERT_TRUE(system->LoadPackage(Path("slot"), true));

    EXPECT_TRUE(system->CopyPackage(Path("slot"), Path("copy")));
    EXPECT_EQ(ReadText(Path("copy.kls")), bytes);
    // A rename lets the package go first: its name is no longer registered.
    EXPECT_TRUE(system->RenamePackage(Path("slot"), Path("moved")));
    EXPECT_FALSE(fs::exists(Path("slot.kls")));
    EXPECT_EQ(ReadText(Path("moved.kls")), bytes);
    EXPECT_FALSE(system->UnloadPackage(Path("slot")));
    EXPECT_FALSE(system->FileExists("slot.xml"));
    // A package that is not registered: its file goes, the answer is false.
    EXPECT_FALSE(system->DeletePackage(Path("copy")));
    EXPECT_FALSE(fs::exists(Path("copy.kls")));

    // No separator is put between the folder and the name.
    fs::create_directories(Path("saves"));
    std::ofstream(Path("saves/a.kls")) << "kept";
    std::ofstream(Path("savesa.kls")) << "gone";
    EXPECT_TRUE(system->DeleteFileInDir(Path("saves"), "a.kls"));
    EXPECT_FALSE(fs::exists(Path("savesa.kls")));
    EXPECT_EQ(ReadText(Path("saves/a.kls")), "kept");
    EXPECT_FALSE(system->DeleteFileInDir(Path("saves"), "a.kls")) << "nothing left to delete";

    // An empty source gives an empty destination.
    std::ofstream(Path("empty.bin")).close();
    EXPECT_TRUE(system->CopyFile(Path("empty.bin"), Path("empty-copy.bin")));
    ASSERT_TRUE(fs::exists(Path("empty-copy.bin")));
    EXPECT_EQ(fs::file_size(Path("empty-copy.bin")), 0u);

    // Folders: parents are made, a folder already there is success, and the
    // root-only form refuses a folder outside the data folders.
    EXPECT_TRUE(system->CreateDirectory(Path("deep/er/still")));
    EXPECT_TRUE(system->CreateDirectory(Path("deep/er/still")));
    EXPECT_FALSE(system->CreateDirectoryInRoot(Path("outside")));
    EXPECT_FALSE(fs::exists(Path("outside")));
    EXPECT_TRUE(system->CreateDirectoryInRoot(Root() + "/made"));
    EXPECT_TRUE(fs::is_directory(Root() + "/made"));
    std::ofstream(Path("deep/er/file.txt")) << "f";
    EXPECT_TRUE(system->ClearDirectory(Path("deep")));
    EXPECT_TRUE(fs::is_directory(Path("deep")));
    EXPECT_TRUE(fs::is_empty(Path("deep")));
    EXPECT_TRUE(system->DeleteDirectoryTree(Path("deep")));
    EXPECT_FALSE(fs::exists(Path("deep")));
}

TEST_F(FileSystemFixture, WalkDoesNotFollowLinks)
{
    fs::create_directory_symlink(Root(), Path("Game/ui/loop"));
    fs::create_directories(Path("elsewhere"));
    std::ofstream(Path("elsewhere/foreign.xml")) << "f";
    fs::create_directory_symlink(Path("elsewhere"), Path("Game/linked"));
    Tarvo::Test::LogCapture log;
    auto system = Make();
    EXPECT_TRUE(system->FileExists("menu.xml"));
    EXPECT_FALSE(system->FileExists("foreign.xml"));
    EXPECT_EQ(log.Count("is duplicate found"), 0u);
}

TEST_F(FileSystemFixture, LanguageListAndPick)
{
    fs::create_directories(Path("Game_fr"));
    fs::create_directories(Path("game_it")); // wrong case: not a language
    fs::create_directories(Path("Game_deu"));
    auto system = Make();
    std::vector<std::string> languages;
    for (unsigned i = 0; i < system->GetLanguageCount(); ++i)
        languages.push_back(system->GetLanguageAt(i));
    std::sort(languages.begin(), languages.end());
    EXPECT_EQ(languages, (std::vector<std::string>{"de", "en", "fr"}));
    EXPECT_EQ(system->GetLanguageAt(99), system->GetLanguageAt(2));
    EXPECT_EQ(system->GetLanguage(), "en");

    m_config->SetString("CURRENT_LANGUAGE", "FR");
    EXPECT_EQ(Make()->GetLanguage(), "fr");
    m_config->SetString("CURRENT_LANGUAGE", "xx");
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(Make()->GetLanguage(), "en");
    EXPECT_TRUE(log.Contains("Forced language is not available. Regular detection method will be applied."));
}

// Readers on another thread keep getting whole, correct files while the main
// thread switches the language (and so rebuilds the map) again and again.
TEST_F(FileSystemFixture, ReadersRunWhileTheMapIsRebuilt)
{
    auto system = Make();
    const std::string base = ReadText(Path("Game/title.png"));
    const std::string german = ReadText(Path("Game_de/title.png"));
    const std::string menu = ReadText(Path("Game/menu.xml"));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                const std::string title = ReadAll(system->ReadStream("title.png"));
                if (title != base && title != german)
                    ++wrong;
                if (ReadAll(system->ReadStream("menu.xml")) != menu || !system->FileExists("menu.xml"))
                    ++wrong;
                ++reads;
            }
        });
    for (int i = 0; i < 20; ++i)
        system->SetLanguage(i % 2 == 0 ? "de" : "en");
    while (reads < 20)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(system->GetLanguage(), "en");
}

// A package that is not there yet (a save before the first one) is looked for
// without an error; one that is there and cannot be opened, or is damaged, is
// reported as there and fails its check, with the error for the one that
// cannot be opened naming its file.
TEST_F(FileSystemFixture, CheckingAPackageThatIsNotThereYetLogsNoError)
{
    auto system = Make();
    CPackageCreator creator("good", m_dir.Path().string() + "/");
    ASSERT_TRUE(creator.AddStream(
        std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>("abc"), 3, "entry.xml")));
    ASSERT_TRUE(creator.SavePackage());
    {
        std::ofstream damaged(Path("damaged.kls"), std::ios::binary);
        damaged << "not a package at all";
    }
    fs::create_symlink(Path("nowhere.kls"), Path("dangling.kls"));
    const struct
    {
        const char* name;
        bool intact;
        bool exists;
        bool openError;
        bool quiet; // no error line at all
    } cases[] = {
        {"absent", false, false, false, true},
        {"good", true, true, false, true},
        {"damaged", false, true, false, false},
        {"dangling", false, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::LogCapture log;
        bool exists = !c.exists;
        EXPECT_EQ(system->CheckPackage(Path(c.name), exists), c.intact);
        EXPECT_EQ(exists, c.exists);
        EXPECT_EQ(log.Count("Failed to open file: " + Path(c.name) + ".kls"), c.openError ? 1u : 0u);
        if (c.quiet)
        {
            EXPECT_EQ(log.Count("]:E:"), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
        }
    }
}

// Package entries are mapped by their entry names and have no root folder; a
// plain file of the same name takes their place. A rebuild with a report maps
// the plain folders only, and the next rebuild without one brings the
// packages back.
TEST_F(FileSystemFixture, ARebuildWithAReportLeavesThePackagesOutUntilTheNext)
{
    {
        auto builder = Make();
        ASSERT_TRUE(builder->CreatePackages("", true, false, false));
    }
    ASSERT_TRUE(fs::remove(Path("Game/menu.xml")));
    auto system = Make();
    EXPECT_EQ(system->GetFullPath("menu.xml"), "menu.xml");
    EXPECT_EQ(system->GetRootOfFile("menu.xml"), "");
    EXPECT_EQ(system->GetFullPath("title.png"), Root() + "/title.png");
    EXPECT_EQ(system->GetRootOfFile("title.png"), Root());

    auto report = std::make_shared<CMemoryStreamWriter>();
    system->RefreshFileMap(report);
    EXPECT_FALSE(system->FileExists("menu.xml"));
    EXPECT_TRUE(system->FileExists("title.png"));
    const std::string text(report->GetBytes().begin(), report->GetBytes().end());
    EXPECT_EQ(text, "<h3>Duplicated files</h3>") << "no clash between the plain folders";

    system->RefreshFileMap(nullptr);
    EXPECT_EQ(system->GetFullPath("menu.xml"), "menu.xml");
    EXPECT_EQ(ReadAll(system->ReadStream("MENU.XML")),
              ReadText(std::string(TARVO_TEST_FIXTURES) + "/filesystem/tree/Game/menu.xml"));
}

// Only folders are left out by name: a file called ".svn" is mapped like any other.
TEST_F(FileSystemFixture, AFileNamedLikeAnIgnoredFolderIsMapped)
{
    std::ofstream(Path("Game_en/.svn")) << "file";
    auto system = Make();
    EXPECT_EQ(system->GetFullPath(".svn"), Root() + "_en/.svn");
    EXPECT_FALSE(system->FileExists("entries.xml"));
}

// The project file: the engine's own names first, then the first name in map
// order that names a project of either kind.
TEST_F(FileSystemFixture, ProjectNameFoundWhileMapping)
{
    struct Case
    {
        std::vector<std::string> files;
        std::string project;
    };
    const Case cases[] = {
        {{"b.kelmproject", "game.kelmbinproj", "quorvane.kelmproject"}, "game.kelmbinproj"},
        {{"quorvane.kelmproject", "quorvane.kelmbinproj", "a.kelmbinproj"}, "quorvane.kelmbinproj"},
        {{"quorvane.kelmproject", "a.kelmbinproj"}, "quorvane.kelmproject"},
        {{"Zeta.kelmproject", "beta.kelmbinproj"}, "beta.kelmbinproj"},
        {{"project.txt"}, ""},
    };
    for (const Case& c : cases)
    {
        Tarvo::Test::TempDir dir;
        fs::create_directories(dir / "Game_en");
        for (const auto& file : c.files)
            std::ofstream(dir / ("Game_en/" + file)) << "p";
        m_config->SetString("FileSystem.RootPaths", dir / "Game");
        auto system = Make();
        EXPECT_EQ(system->GetProjectName(), c.project) << c.files.front();
    }
}

// Auto refresh is on only for the text "1": a lookup that misses then maps a
// file added since the last build. The root of a file never rebuilds.
TEST_F(FileSystemFixture, AutoRefreshOnlyForOne)
{
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"yes", false}, {nullptr, false}};
    int round = 0;
    for (const auto& [value, refreshes] : cases)
    {
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_config->SetString("FileSystem.RootPaths", Root());
        if (value != nullptr)
            m_config->SetString("FileSystem.AutoRefreshMap", value);
        auto system = Make();
        const std::string name = "added" + std::to_string(round++) + ".txt";
        std::ofstream(Path("Game/" + name)) << "new";
        EXPECT_EQ(system->GetRootOfFile(name), "") << (value ? value : "missing");
        EXPECT_EQ(system->GetFileSize(name), refreshes ? 3 : 0) << (value ? value : "missing");
        EXPECT_EQ(system->GetRootOfFile(name), refreshes ? Root() : "") << (value ? value : "missing");
    }
}

// The read flag silences the reporting read; the quiet read stays quiet.
TEST_F(FileSystemFixture, ReadFlagSilencesTheReportingRead)
{
    auto system = Make();
    system->SetReadFlag(false);
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(system->ReadStreamEx("nothing.xml", false), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    system->SetReadFlag(true);
    EXPECT_EQ(system->ReadStreamEx("nothing.xml", false), nullptr);
    EXPECT_EQ(log.Count("File \"nothing.xml\" does not exists."), 1u);
}

// With no root folder configured only the main package could fill the map;
// the root folders are read again at each build until some are configured,
// and kept from then on.
TEST_F(FileSystemFixture, RootFoldersAreReadUntilSomeAreConfigured)
{
    m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    auto system = Make();
    std::vector<std::string> folders;
    system->GetSearchPaths(folders);
    EXPECT_TRUE(folders.empty());
    EXPECT_EQ(system->GetFileCount(), 0u);

    m_config->SetString("FileSystem.RootPaths", Root());
    system->RefreshFileMap(nullptr);
    system->GetRootPaths(folders);
    EXPECT_EQ(folders, std::vector<std::string>{Root()});
    EXPECT_TRUE(system->FileExists("menu.xml"));

    m_config->SetString("FileSystem.RootPaths", Path("Game_de"));
    system->RefreshFileMap(nullptr);
    system->GetRootPaths(folders);
    EXPECT_EQ(folders, std::vector<std::string>{Root()});
}

// The extension is the text after the last "."; it is compared ignoring ASCII
// case and each name is listed once, lower-cased, with its size.
TEST_F(FileSystemFixture, SearchByExtension)
{
    for (const char* name : {"a.png", "B.Png", "archive.tar.gz", "README", "twice.png.png"})
        std::ofstream(Path(std::string("Game_en/") + name)) << "1234";
    auto system = Make();
    struct Case
    {
        std::vector<std::string> extensions;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{"PNG"}, {"a.png", "b.png", "title.png", "twice.png.png"}},
        {{"gz", "png", "PNG"}, {"a.png", "archive.tar.gz", "b.png", "title.png", "twice.png.png"}},
        {{"tar.gz"}, {}},
        {{"README"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<SFoundFile> found{{"kept", 1}};
        system->FindFilesByExtension(c.extensions, found, true);
        std::vector<std::string> names;
        for (const auto& file : found)
            names.push_back(file.name);
        EXPECT_EQ(names, c.names) << testing::PrintToString(c.extensions);
    }
    std::vector<SFoundFile> found{{"kept", 1}};
    system->FindFilesByExtension({"gz"}, found, false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "kept");
    EXPECT_EQ(found[1].name, "archive.tar.gz");
    EXPECT_EQ(found[1].size, 4);
}

// Of two files of one name at the same depth the later search folder wins.
TEST_F(FileSystemFixture, LaterSearchFolderWinsAtTheSameDepth)
{
    std::ofstream(Path("Game_en/title.png")) << "english";
    Tarvo::Test::LogCapture log;
    auto system = Make();
    EXPECT_EQ(ReadAll(system->ReadStream("title.png")), "english");
    EXPECT_EQ(system->GetRootOfFile("title.png"), Root() + "_en");
    EXPECT_EQ(log.Count("File \"title.png\" is duplicate found at \"" + Root() + "_en/title.png\". Original file is "
                        "located at \"" + Root() + "/title.png\"."),
              1u);
}

// A mapped file that has gone from the disk reads as nothing, and its entry
// stays until the next build.
TEST_F(FileSystemFixture, AVanishedFileStaysMappedUntilTheNextBuild)
{
    auto system = Make();
    ASSERT_TRUE(fs::remove(Path("Game/menu.xml")));
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(system->ReadStream("menu.xml"), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "a quiet read logs nothing";
    EXPECT_EQ(system->ReadStreamEx("menu.xml", false), nullptr);
    EXPECT_TRUE(log.Contains("Failed to open file: " + Root() + "/menu.xml"));
    EXPECT_TRUE(system->FileExists("menu.xml"));
    system->RefreshFileMap(nullptr);
    EXPECT_FALSE(system->FileExists("menu.xml"));
}

// The file found later takes the name's entry with its own spelling.
TEST_F(FileSystemFixture, TheLaterFileKeepsItsOwnSpelling)
{
    std::ofstream(Path("Game_en/TITLE.Png")) << "english";
    auto system = Make();
    std::vector<std::string> names;
    system->GetAllFileNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TITLE.Png"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "title.png"), 0);
    EXPECT_EQ(system->GetFullPath("title.png"), Root() + "_en/TITLE.Png");
}
