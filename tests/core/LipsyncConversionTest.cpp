// The resource builds convert lip texts and character definitions with the
// engine's lip-sync files once the core's code is linked in: a started engine
// reads the sources from its game folder and writes the binary forms into the
// build's output folder outside the roots.
#include "GameFolderFixture.h"
#include "io/MemoryStream.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "support/Files.h"
#include "widgets/LipsyncFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
class LipsyncConversionTest : public Tarvo::Test::GameFolderFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base one has to be called by name
        // here. Without it the base fixture's own preparation would not run before the packages
        // are made.
        GameFolderFixture::SetUp();
        MakeMainPackages({{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}});
    }
};

// A build writing below a folder of the test's own.
struct FolderBuild final : IResourceBuildContext
{
    std::string output;
    std::vector<std::string> files;
    std::vector<std::string> problems;
    std::string GetOutputFolder() override { return output; }
    void AddFile(std::string destination, const std::string& variant, const std::string& file) override
    {
        // The three parts are joined with bars so that a test can compare a whole call as one
        // string. An empty variant leaves two bars side by side, as in "lips||" followed by the
        // path.
        files.push_back(destination + "|" + variant + "|" + file);
    }
    void ReportProblem(const std::string& heading, const std::string& item, int32_t) override
    {
        problems.push_back(heading + "|" + item);
    }
    void ReportInfo(const std::string&, const std::string&) override {}
};

std::shared_ptr<IStreamReader> ReaderOf(const std::string& bytes)
{
    // The reader is given a bare address and a length. The tests pass the result of ReadFile as a
    // temporary and parse within the same statement, so the bytes still exist while they are read;
    // a reader kept for a later statement could not count on that.
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 uint32_t(bytes.size()), "converted");
}
} // namespace

TEST_F(LipsyncConversionTest, ALipTextInABuildIsWrittenInItsBinaryForm)
{
    // Two sounds that meet at 100 give three track entries: 0 for A, 100 for OH, and the rest code
    // at 250, where the last sound ends.
    WriteLoose("line1.liptext", "<lipsync><phn msStart=\"0\" msSEnd=\"100\">A</phn>"
                                       "<phn msStart=\"100\" msSEnd=\"250\">OH</phn></lipsync>");
    ASSERT_NE(Start(), nullptr);
    // The destination and the variant are joined with an underscore to name the folder: "lips" and
    // "hd" give "lips_hd". With an empty variant it is plain "lips".
    std::filesystem::create_directories(m_dir.Path() / "out" / "lips_hd");

    CLipTextResourceInfo line;
    line.SetName("line1.liptext");
    line.SetLipCharacter("hero.lipchar");
    FolderBuild build;
    build.output = (m_dir.Path() / "out").string() + "/";
    line.AddToBuild(build, "lips", "hd", GetEmptyFileView());

    const std::string written = build.output + "lips_hd/line1.lipbtex";
    EXPECT_EQ(build.problems, std::vector<std::string>());
    EXPECT_EQ(build.files, (std::vector<std::string>{"lips|hd|" + written}));
    LipsyncTrack track;
    ASSERT_TRUE(ParseLipsyncBinary(ReaderOf(Tarvo::Test::ReadFile(written)), track));
    EXPECT_EQ(track, (LipsyncTrack{{0, MakeMouthCode("A")}, {100, MakeMouthCode("OH")}, {250, kRestPhoneme}}));
}

TEST_F(LipsyncConversionTest, ACharacterDefinitionConvertsAndNamesItsImages)
{
    // The third column is the image name. mouth_a.png stands on two rows, so it is listed once
    // among the dependent images but stays under both A and B in the converted map. The "#
    // comment" row adds nothing to either result.
    WriteLoose("hero.lipchar", "#bitmaps\nA x mouth_a.png y\n# comment\nO x mouth_o.png y\nB x mouth_a.png y\n");
    ASSERT_NE(Start(), nullptr);
    std::filesystem::create_directories(m_dir.Path() / "out" / "lips");

    CLipCharacterResourceInfo hero;
    hero.SetName("hero.lipchar");
    std::vector<std::string> images;
    EXPECT_TRUE(hero.GetDependentResources(GetEmptyFileView(), images));
    EXPECT_EQ(images, (std::vector<std::string>{"mouth_a.png", "mouth_o.png"}));

    FolderBuild build;
    build.output = (m_dir.Path() / "out").string() + "/";
    hero.AddToBuild(build, "lips", "", GetEmptyFileView());
    const std::string written = build.output + "lips/hero.lipbcha";
    EXPECT_EQ(build.problems, std::vector<std::string>());
    EXPECT_EQ(build.files, (std::vector<std::string>{"lips||" + written}));
    LipsyncCharacterMap map;
    ASSERT_TRUE(ParseCharacterBinary(ReaderOf(Tarvo::Test::ReadFile(written)), map));
    EXPECT_EQ(map, (LipsyncCharacterMap{{MakeMouthCode("A"), "mouth_a.png"},
                                        {MakeMouthCode("O"), "mouth_o.png"},
                                        {MakeMouthCode("B"), "mouth_a.png"}}));
}

TEST_F(LipsyncConversionTest, AMissingLipTextIsReportedAndNothingIsAdded)
{
    // No source is written before the start, so the conversion has nothing to read. The failure
    // has to reach the build through ReportProblem, with no AddFile call for an output that was
    // not made.
    ASSERT_NE(Start(), nullptr);
    CLipTextResourceInfo line;
    line.SetName("absent.liptext");
    line.SetLipCharacter("hero.lipchar");
    FolderBuild build;
    build.output = (m_dir.Path() / "out").string() + "/";
    line.AddToBuild(build, "lips", "", GetEmptyFileView());
    EXPECT_TRUE(build.files.empty());
    EXPECT_EQ(build.problems, (std::vector<std::string>{"Lipsync resources errors|Fail to save lipsync animation "
                                                        "absent.liptext to binary format"}));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "out" / "lips" / "absent.lipbtex"));
}
} // namespace Tarvo
