// Hit-map generation from a widget's picture in a running game folder: the
// pictures are written with stb_image_write, the expected BMP bytes by hand.
#include "game/zoom/WidgetHitmapComponent.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
const char* const kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="maps" CLASSNAME="CProject" GUID="4530:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4530:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4530:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4530:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// A panel showing Door.Png with the component under it; a loose component
// without a widget.
const char* const kRoom = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4530:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4530:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Door" CLASSNAME="CPanel" GUID="4530:1:0:0:0:0:0:0:0:3:0">
        <SCHEMA>
          <PROPERTY NAME="Width">8</PROPERTY>
          <PROPERTY NAME="Height">4</PROPERTY>
          <PROPERTY NAME="Texture Name">Door.Png</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="Maker" CLASSNAME="CWidgetHitmapComponent" GUID="4530:1:0:0:0:0:0:0:0:4:0">
          <SCHEMA><PROPERTY NAME="Generation quality">1</PROPERTY></SCHEMA>
        </OBJECT>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="Loose" CLASSNAME="CWidgetHitmapComponent" GUID="4530:1:0:0:0:0:0:0:0:5:0">
      <SCHEMA><PROPERTY NAME="Hitmap generation base">Door.Png</PROPERTY></SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

class WidgetHitmapComponentTest : public Tarvo::Test::WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/maps.kelmproject", kProject);
        Write("Game/room.kelmmap", kRoom);
        WritePicture("Game/Door.Png", 8, 4);
        WritePicture("Game/big.png", 1023, 767);
        WritePicture("Game/door.jpg", 8, 4);
        StartWindowedProject("maps.kelmproject", "room", 1);
    }
    // An opaque white picture.
    void WritePicture(const std::string& name, int width, int height)
    {
        const std::filesystem::path path = m_dir.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0xFF);
        ASSERT_NE(stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4), 0);
    }
    std::shared_ptr<CRttiClass> Object(const std::string& path)
    {
        auto object = std::dynamic_pointer_cast<CRttiClass>(m_scene->FindObjectByPath(path));
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    static std::string Text(CRttiClass& object, const char* name)
    {
        std::string value;
        object.FindProperty(name, "")->GetValue(value);
        return value;
    }
    static bool Flag(CRttiClass& object, const char* name)
    {
        bool value = true;
        object.FindProperty(name, "")->GetValue(value);
        return value;
    }
    std::string ReadGameFile(const std::string& name)
    {
        std::ifstream in(m_dir.Path() / "Game" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool GameFileExists(const std::string& name) { return std::filesystem::exists(m_dir.Path() / "Game" / name); }
};

// An opaque 8 x 4 picture at full quality: every pixel is a hit (the
// closing keeps the whole mask, the border is clear), so each row is one
// byte of 0xFF padded to four. The file lands beside the picture and the
// panel takes it; the request reads false again.
TEST_F(WidgetHitmapComponentTest, GeneratingWritesTheHitmapBesideThePictureAndGivesItToTheWidget)
{
    const auto maker = Object("Screen.Door.Maker");
    const auto door = Object("Screen.Door");
    ASSERT_TRUE(maker && door);
    // Other fields generate nothing by themselves.
    ASSERT_TRUE(maker->FindProperty("Generation quality", "")->SetValue(1));
    ASSERT_TRUE(maker->FindProperty("Hitmap generation base", "")->SetValue(std::string()));
    // Nor does clearing the request.
    ASSERT_TRUE(maker->FindProperty("Generate hitmap", "")->SetValue(false));
    EXPECT_FALSE(GameFileExists("door_hitmap.bmp"));
    EXPECT_EQ(Text(*door, "Hitmap file"), "");

    ASSERT_TRUE(maker->FindProperty("Generate hitmap", "")->SetValue(true));
    EXPECT_FALSE(Flag(*maker, "Generate hitmap"));
    EXPECT_EQ(Text(*door, "Hitmap file"), "door_hitmap.bmp");
    std::string expected = "BM";
    Put(expected, 62 + 16, 4);
    Put(expected, 0, 4);
    Put(expected, 62, 4);
    Put(expected, 40, 4);
    Put(expected, 8, 4);
    Put(expected, uint32_t(-4), 4);
    Put(expected, 1, 2);
    Put(expected, 1, 2);
    Put(expected, 0, 4);
    Put(expected, 16, 4);
    Put(expected, 2835, 4);
    Put(expected, 2835, 4);
    Put(expected, 0, 4);
    Put(expected, 0, 4);
    expected += std::string("\x00\x00\x00\xFF\xFF\xFF\xFF\xFF", 8);
    for (int row = 0; row < 4; ++row)
        expected += std::string("\xFF\x00\x00\x00", 4);
    EXPECT_EQ(ReadGameFile("door_hitmap.bmp"), expected);
}

// Quality 0 halves the picture by whole pixels: 1023 x 767 gives 511 x 383.
TEST_F(WidgetHitmapComponentTest, HalfQualityDropsTheLastColumnAndRowOfAnOddPicture)
{
    const auto maker = Object("Screen.Door.Maker");
    ASSERT_TRUE(maker->FindProperty("Generation quality", "")->SetValue(0));
    ASSERT_TRUE(maker->FindProperty("Hitmap generation base", "")->SetValue(std::string("big.png")));
    ASSERT_TRUE(maker->FindProperty("Generate hitmap now", "")->SetValue(true));
    const std::string file = ReadGameFile("big_hitmap.bmp");
    ASSERT_GE(file.size(), 26u);
    const auto at = [&](size_t offset)
    {
        return int32_t(uint8_t(file[offset]) | uint8_t(file[offset + 1]) << 8 | uint8_t(file[offset + 2]) << 16 |
                       uint32_t(uint8_t(file[offset + 3])) << 24);
    };
    EXPECT_EQ(at(18), 511);
    EXPECT_EQ(at(22), -383);
    EXPECT_EQ(Text(*Object("Screen.Door"), "Hitmap file"), "big_hitmap.bmp");
}

// The quality is chosen in the editor from a list: 0 halves the resolution,
// 1 keeps it.
TEST_F(WidgetHitmapComponentTest, TheQualityIsOfferedAsAChoiceOfHalfOrFullResolution)
{
    const auto maker = Object("Screen.Door.Maker");
    ASSERT_NE(maker, nullptr);
    const std::shared_ptr<CClassField> field = maker->GetClassTypeInfo()->FindField("Generation quality", "");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFlags(), uint32_t(kFieldEnumerated));
    const DropDownListProvider provider = field->GetListProvider();
    ASSERT_NE(provider, nullptr) << "an enumerated field without choices cannot be edited";
    const std::shared_ptr<CDropDownList> list = provider();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemIntValue(0), 0);
    EXPECT_EQ(list->GetItemIntValue(1), 1);
    EXPECT_NE(list->GetItemName(0), list->GetItemName(1));
}

// A name with a folder, another picture kind, and a component without a
// widget: nothing is written and no widget changes.
TEST_F(WidgetHitmapComponentTest, UnsupportedNamesAndAMissingWidgetWriteNothing)
{
    const auto maker = Object("Screen.Door.Maker");
    const auto door = Object("Screen.Door");
    for (const char* base : {"rooms/door.png", "door.jpg"})
    {
        SCOPED_TRACE(base);
        ASSERT_TRUE(maker->FindProperty("Hitmap generation base", "")->SetValue(std::string(base)));
        ASSERT_TRUE(maker->FindProperty("Generate hitmap", "")->SetValue(true));
        std::string upper = base;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(m_log->Contains("Hitmap base file not supported: " + upper));
        EXPECT_FALSE(Flag(*maker, "Generate hitmap"));
    }
    EXPECT_EQ(Text(*door, "Hitmap file"), "");
    ASSERT_TRUE(Object("Loose")->FindProperty("Generate hitmap now", "")->SetValue(true));
    EXPECT_FALSE(GameFileExists("door_hitmap.bmp"));
    EXPECT_FALSE(GameFileExists("rooms"));
    EXPECT_EQ(Text(*door, "Hitmap file"), "");
}

// A hit map that cannot be written (a folder stands where the file would
// go) leaves nothing behind and the widget as it was.
TEST_F(WidgetHitmapComponentTest, AWriteThatFailsLeavesNoFileAndTheWidgetAsItWas)
{
    std::filesystem::create_directories(m_dir.Path() / "Game" / "door_hitmap.bmp");
    const auto maker = Object("Screen.Door.Maker");
    const auto door = Object("Screen.Door");
    ASSERT_TRUE(maker->FindProperty("Generate hitmap", "")->SetValue(true));
    EXPECT_TRUE(m_log->Contains("Failed to write the hit map"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path() / "Game" / "door_hitmap.bmp"));
    EXPECT_EQ(Text(*door, "Hitmap file"), "");
    EXPECT_FALSE(Flag(*maker, "Generate hitmap"));
}
} // namespace
} // namespace Tarvo
