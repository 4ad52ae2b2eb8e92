// Every scene of the demo survives the build pass and its compiled form: each
// ".kelmmap" file is loaded with every class the game registers, built, saved
// in binary form and read back into a fresh document, which must hold the
// same tree as the built one (names, classes, GUIDs, property texts).
#include "app/ObjectsLibrary.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
using namespace Tarvo;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One line per object in walk order: full name, class, GUID, then every
// property as "name=text".
std::vector<std::string> Describe(CHierarchy& scene)
{
    std::vector<std::string> lines;
    for (CHierarchyIterator walk(scene.GetRootObject()); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        const KELM_GUID& guid = object->GetGUID();
        std::ostringstream line;
        line << object->GetFullName() << " [" << object->GetClassName() << "] ";
        const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
        for (size_t i = 0; i < sizeof(KELM_GUID); ++i)
            line << int(bytes[i]) << (i + 1 < sizeof(KELM_GUID) ? ":" : "");
        for (int i = 0; i < object->GetPropertyCount(); ++i)
            if (const std::shared_ptr<IProperty> property = object->GetProperty(i))
                line << " | " << property->GetFullName() << "=" << property->GetValueAsString();
        lines.push_back(line.str());
    }
    return lines;
}

size_t CountText(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class DemoBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            RegisterExternalObjectsClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
    }
    void TearDown() override
    {
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
};
} // namespace

TEST_F(DemoBuild, EveryDemoSceneReadsBackFromItsCompiledFormAsBuilt)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TARVO_DEMO_DIR) / "Game"))
        if (entry.path().extension() == ".kelmmap")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 6u) << "intro, the HUD, hall, study, garden and the templates";
    std::string described;

    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::vector<uint8_t> xml = ReadBytes(file);
        const std::string text(xml.begin(), xml.end());
        const auto scene = CreateHierarchy(false);
        scene->SetName(file.stem().string());
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "scene"), true));
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        EXPECT_EQ(objects.size(), CountText(text, "<OBJECT ")) << "every object's class is known";

        std::vector<uint8_t> report;
        scene->BuildHierarchy(std::make_shared<CMemoryStreamWriter>(report));
        EXPECT_NE(std::string(report.begin(), report.end()).find("<font size=\"4\">Objects: "),
                  std::string::npos);
        const std::vector<std::string> built = Describe(*scene);
        ASSERT_FALSE(built.empty());

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        // The built document goes first, so that the copy may take its GUIDs.
        scene->Finalize();
        const auto copy = CreateHierarchy(false);
        copy->SetName(file.stem().string());
        ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "built"), true));
        EXPECT_EQ(Describe(*copy), built);
        copy->Finalize();
        for (const std::string& line : built)
            described += line + "\n";
    }
    // The comparison covers the property texts of the content.
    for (const char* expected :
         {"intro.Screen.Background [CPanel] ", "| Texture Name=intro.png", "templates.Lamp_CE.Glow [CPanel] ",
          "| Color=1:1:1:0.25", "hall.Lamp [CMyHierarchyObject] "})
        EXPECT_NE(described.find(expected), std::string::npos) << expected << "\n" << described;
}

TEST_F(DemoBuild, TheTemplatesHoldTheLampInBothEditions)
{
    std::vector<uint8_t> xml = ReadBytes(fs::path(TARVO_DEMO_DIR) / "Game" / "templates.kelmmap");
    const auto scene = CreateHierarchy(false);
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "templates"), true));
    for (const char* name : {"Templates.Lamp", "Templates.Lamp_CE"})
    {
        const auto lamp = scene->FindObjectByPath(name);
        ASSERT_NE(lamp, nullptr) << name;
        EXPECT_EQ(lamp->GetClassName(), "CPanel");
        const auto texture = lamp->FindProperty("Texture Name", "");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetValueAsString(), "beacon.kelmimage");
    }
    scene->Finalize();
}
