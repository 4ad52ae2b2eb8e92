// The atlas index: both description forms, the lookups, wide images, and the
// descriptions the manager picks for the current packages and language.
#include "core/Kelm.h"
#include "core/LoadInfo.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "resources/KelmAtlasManager.h"

#include "ResourcesCoreFixture.h"
#include "support/AtlasBytes.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Some callers pass a temporary. It lives until the end of the full expression, so the load has to
// happen in that same expression, as it does in these tests.
std::shared_ptr<IStreamReader> Reader(const Bytes& bytes, const char* name = "atlas.tarvoatlas")
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), name);
}

std::shared_ptr<IStreamReader> TextReader(const std::string& text)
{
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), "atlas.xml");
}

// The edges come from divisions such as 30 / 100, so they are compared with a float tolerance and
// not exactly.
void ExpectRect(const SAtlasRect& rect, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(rect.left, left);
    EXPECT_FLOAT_EQ(rect.top, top);
    EXPECT_FLOAT_EQ(rect.right, right);
    EXPECT_FLOAT_EQ(rect.bottom, bottom);
}

// The sizes start at -1, a value no found image has here, so a test can see that a failed lookup
// wrote nothing.
struct SEntry
{
    std::string atlas;
    SAtlasRect rect;
    bool flipped = false;
    int32_t width = -1, height = -1, uniWidth = -1, uniHeight = -1;
};

// GetEntry searches for the name exactly as given, unlike HasImage and the other lookups, which
// lower-case it first.
bool Entry(CKelmAtlasManager& atlases, const std::string& name, SEntry& out)
{
    return atlases.GetEntry(name, out.atlas, out.rect, out.flipped, out.width, out.height, out.uniWidth,
                            out.uniHeight);
}
} // namespace

TEST(AtlasManagerBinary, EntriesOfBothTextureVersions)
{
    // The four numbers of an image are left, right, top and bottom in atlas pixels, so the first
    // one covers 20 by 50 pixels of a 100 by 100 atlas.
    const Bytes file = AtlasFile({AtlasPack({
        AtlasTexture("atlas0.dds", 100, 100,
                     {AtlasImage("ui/flip.png", 10, 30, 0, 50, true),        // v2, uni sizes 0
                      AtlasImage("ui/v1.png", 10, 30, 0, 50, true, 1),       // v1: uni from the edges
                      AtlasImage("UI/Upper.png", 0, 40, 0, 20, false, 2, 7, 9)}),
    })});
    CKelmAtlasManager atlases;
    ASSERT_TRUE(atlases.LoadDescriptorsFromStream(Reader(file)));
    ASSERT_EQ(atlases.GetEntryCount(), 3u);

    SEntry flip;
    ASSERT_TRUE(Entry(atlases, "ui/flip.png", flip));
    EXPECT_EQ(flip.atlas, "atlas0.dds");
    EXPECT_TRUE(flip.flipped);
    // A flipped image lies rotated in the atlas: its 20 by 50 pixels there are reported exchanged,
    // as width 50 and height 20. The rectangle below is not exchanged and stays in atlas
    // directions.
    EXPECT_EQ(flip.width, 50);
    EXPECT_EQ(flip.height, 20);
    ExpectRect(flip.rect, 0.1f, 0.0f, 0.3f, 0.5f);
    // The left half of the image is asked for. Because it is rotated, image x runs along atlas y,
    // so the vertical range is halved from 0.5 to 0.25 and the horizontal one stays whole. The
    // capitals are lower-cased and find the stored name.
    ExpectRect(atlases.GetImageRect("UI/FLIP.PNG", {0, 0, 0.5f, 1}), 0.1f, 0.0f, 0.3f, 0.25f);
    EXPECT_TRUE(atlases.IsImageRotated("ui/flip.png"));

    SEntry v1;
    ASSERT_TRUE(Entry(atlases, "ui/v1.png", v1));
    // Version 1: the uni sizes are the pixel distances before the exchange.
    EXPECT_EQ(v1.uniWidth, 20);
    EXPECT_EQ(v1.uniHeight, 50);
    EXPECT_EQ(v1.width, 50);

    // The binary form keeps names as stored: the lower-casing lookups miss a capital name.
    SEntry upper;
    EXPECT_TRUE(Entry(atlases, "UI/Upper.png", upper));
    // A version 2 image brings its own uni sizes: 7 and 9 are kept although its edges span 40 by
    // 20 pixels.
    EXPECT_EQ(upper.uniWidth, 7);
    EXPECT_EQ(upper.uniHeight, 9);
    EXPECT_FALSE(atlases.HasImage("UI/Upper.png"));
}

TEST(AtlasManagerBinary, WrongChunksAreSkippedWhole)
{
    // The pack carries 9 where the reader expects version 1, and holds an otherwise good image
    // that must not show up.
    const Bytes badPack = AtlasList(2, {AtlasTexture("lost.dds", 10, 10, {AtlasImage("lost.png", 0, 1, 0, 1, false)})},
                                    {}, 9);
    // Version 3 is neither of the two texture versions the reader takes. The faulty image stands
    // before a good one, so "kept.png" is found only if the skip lands exactly on the next chunk.
    const Bytes badImage = AtlasChunk(4, 3, Bytes(12, 0));
    const Bytes file = AtlasFile({badPack, AtlasPack({AtlasTexture("b.dds", 10, 10,
                                                                   {badImage, AtlasImage("kept.png", 0, 5, 0, 5, false)})})});
    CKelmAtlasManager atlases;
    LogCapture log;
    // A wrong chunk inside the file does not fail the load; a wrong outermost chunk does, as the
    // second manager shows.
    EXPECT_TRUE(atlases.LoadDescriptorsFromStream(Reader(file)));
    EXPECT_TRUE(log.Contains("Expected ATLASPACK_CHUNK in version 1"));
    EXPECT_TRUE(log.Contains("Expected TEXTURE_CHUNK in version 2"));
    EXPECT_FALSE(atlases.HasImage("lost.png"));
    EXPECT_TRUE(atlases.HasImage("kept.png"));

    CKelmAtlasManager other;
    EXPECT_FALSE(other.LoadDescriptorsFromStream(Reader(AtlasList(1, {}, {}, 2))));
    EXPECT_TRUE(log.Contains("Expected ATLASDATA_CHUNK in version 1"));
}

TEST(AtlasManagerBinary, MalformedDescriptionsKeepWhatWasReadBefore)
{
    // The good image comes first in each file, so finding it afterwards proves that a later fault
    // does not undo what was already stored.
    const Bytes good = AtlasImage("good.png", 0, 8, 0, 8, false);
    // Takes the bytes by value and overwrites four of them in little-endian order, leaving the
    // source alone: 0x7FFFFFFF is stored as FF FF FF 7F.
    auto withWord = [](Bytes bytes, size_t at, uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(word >> (8 * i));
        return bytes;
    };
    // Offsets into the file: data header 0, pack count 6, pack header 10,
    // atlas count 16, texture header 20, name length 26, name 30 ("a.dds"),
    // width 35, height 39, image count 43, first image 47.
    auto file = [&](const Bytes& second)
    { return AtlasFile({AtlasPack({AtlasTexture("a.dds", 64, 64, {good, second})})}); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* label;
        Bytes bytes;
        // One entry, the good image, is the usual outcome; a case names another number where more
        // survives.
        size_t entries = 1;
    };
    // The second image starts at 47 + good.size(). Adding 2 reaches the size word of its chunk
    // header, and adding 6 passes the header and reaches its name length. The count word at 43
    // belongs to the texture, so with a huge count both real images are read before the data runs
    // out, giving two entries. The later cases are well-formed chunks refused for their name or
    // edges.
    const Case cases[] = {
        {"image chunk larger than its atlas", withWord(file(AtlasImage("x.png", 0, 1, 0, 1, false)),
                                                       47 + good.size() + 2, 0x7FFFFFFF)},
        {"name longer than its chunk", withWord(file(AtlasImage("x.png", 0, 1, 0, 1, false)),
                                                47 + good.size() + 6, 0xFFFFFFF0)},
        {"chunk smaller than a header", withWord(file(AtlasImage("x.png", 0, 1, 0, 1, false)),
                                                 47 + good.size() + 2, 3)},
        {"huge image count", withWord(file(AtlasImage("x.png", 0, 1, 0, 1, false)), 43, 0xFFFFFFFF), 2},
        {"parent path", file(AtlasImage("../x.png", 0, 1, 0, 1, false))},
        {"absolute path", file(AtlasImage("/etc/x.png", 0, 1, 0, 1, false))},
        {"empty name", file(AtlasImage("", 0, 1, 0, 1, false))},
        {"control byte", file(AtlasImage("x\n.png", 0, 1, 0, 1, false))},
        {"not a number", file(AtlasImage("x.png", 0, nan, 0, 1, false))},
        {"huge edge", file(AtlasImage("x.png", 0, 3e30f, 0, 1, false))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CKelmAtlasManager atlases;
        LogCapture log;
        // Damage inside the file still counts as a successful load; it shows in the log and in the
        // number of entries.
        EXPECT_TRUE(atlases.LoadDescriptorsFromStream(Reader(c.bytes)));
        EXPECT_TRUE(atlases.HasImage("good.png"));
        EXPECT_EQ(atlases.GetEntryCount(), c.entries);
        EXPECT_GT(log.Count("Atlas"), 0u);
    }
    // A zero-sized atlas would divide by zero.
    CKelmAtlasManager zero;
    LogCapture log;
    // The image itself is valid, but its atlas has width 0, so the images of that atlas are left
    // out altogether.
    zero.LoadDescriptorsFromStream(Reader(AtlasFile({AtlasPack({AtlasTexture("z.dds", 0, 64, {good})})})));
    EXPECT_EQ(zero.GetEntryCount(), 0u);
    EXPECT_TRUE(log.Contains("out of range"));

    // Every cut of a valid file is read without harm.
    const Bytes whole = file(AtlasImage("x.png", 0, 1, 0, 1, false));
    for (size_t length = 0; length < whole.size(); ++length)
    {
        CKelmAtlasManager cut;
        // The cut is copied into a buffer of exactly that length, so the reader is told the
        // shortened size and not that of the whole file.
        const Bytes part(whole.begin(), whole.begin() + long(length));
        cut.LoadDescriptorsFromStream(Reader(part));
        // The second image ends with the last byte of the file, so even the longest cut damages it
        // and at most the first can be stored. The return value is not checked, since some cuts
        // fall within the outer headers.
        EXPECT_LE(cut.GetEntryCount(), 1u) << length;
    }
}

TEST(AtlasManagerXml, NamesAreLowerCasedAndContentEndsTheRead)
{
    // The content of the foreign root element is ignored and the empty Note is stepped over. The
    // text inside "inside.png" is what stops the reading.
    const std::string text = R"(<?xml version="1.0"?>
<Other><AtlasPack><AtlasTexture filename="never.dds"><Texture filename="never.png"/></AtlasTexture></AtlasPack></Other>
<AtlasData>
  <AtlasPack>
    <Note/>
    <AtlasTexture filename="Atlas/Big.DDS">
      <Texture filename="UI/Button.PNG" atlas_width="200" atlas_height="100" left="20" right="60" top="10" bottom="30" flipped="TRUE" uni_width="21" uni_height="41"/>
      <Texture filename="plain.png" atlas_width="200" atlas_height="100" left="0" right="10" top="0" bottom="10" flipped="yes"/>
      <Texture filename="inside.png" atlas_width="200" atlas_height="100" left="0" right="10" top="0" bottom="10">text</Texture>
      <Texture filename="after.png" atlas_width="200" atlas_height="100" left="0" right="10" top="0" bottom="10"/>
    </AtlasTexture>
  </AtlasPack>
</AtlasData>)";
    CKelmAtlasManager atlases;
    atlases.ReadAtlasXml(TextReader(text));
    EXPECT_FALSE(atlases.HasImage("never.png"));
    EXPECT_TRUE(atlases.HasImage("UI/BUTTON.png"));
    EXPECT_TRUE(atlases.HasImage("plain.png"));
    // The entry with content is stored, then the read ends.
    EXPECT_TRUE(atlases.HasImage("inside.png"));
    EXPECT_FALSE(atlases.HasImage("after.png"));
    EXPECT_FALSE(atlases.IsImageRotated("plain.png")); // only "1" or "true"

    SEntry button;
    // The table holds lower-cased names, so the exact search fails with the spelling of the file
    // although HasImage accepts it.
    EXPECT_FALSE(Entry(atlases, "UI/Button.PNG", button)); // GetEntry searches as given
    ASSERT_TRUE(Entry(atlases, "ui/button.png", button));
    EXPECT_EQ(button.atlas, "atlas/big.dds");
    EXPECT_TRUE(button.flipped);
    // The edges span 40 by 20 pixels, and the flip exchanges them to 20 by 40. The uni sizes are
    // taken as written and not exchanged.
    EXPECT_EQ(button.width, 20);
    EXPECT_EQ(button.height, 40);
    EXPECT_EQ(button.uniWidth, 21);
    EXPECT_EQ(button.uniHeight, 41);
    // Each edge is divided by the atlas size in its own direction: 20 / 200 and 60 / 200 across,
    // 10 / 100 and 30 / 100 down.
    ExpectRect(atlases.GetAtlasRect("ui/button.png"), 0.1f, 0.1f, 0.3f, 0.3f);
    auto uv = atlases.GetUVTransformer("UI/Button.png");
    ASSERT_NE(uv, nullptr);
    EXPECT_TRUE(uv->flipped);
    atlases.Clear();
    EXPECT_FLOAT_EQ(uv->rect.right, 0.3f); // a handed-out record outlives the table
    EXPECT_EQ(atlases.GetUVTransformer("ui/button.png"), nullptr);
}

TEST(AtlasManagerLookups, UnknownNamesGiveTheDefaults)
{
    CKelmAtlasManager atlases;
    EXPECT_FALSE(atlases.HasImage("a.png"));
    EXPECT_EQ(atlases.GetAtlasFileName("a.png"), "");
    ExpectRect(atlases.GetAtlasRect("a.png"), 0, 0, 1, 1);
    // For an unknown image the requested part is ignored and the full rectangle comes back, so a
    // caller that needs to know the difference has to ask HasImage.
    ExpectRect(atlases.GetImageRect("a.png", {0.25f, 0.25f, 0.5f, 0.5f}), 0, 0, 1, 1);
    EXPECT_FALSE(atlases.IsImageRotated("a.png"));
    SEntry entry;
    EXPECT_FALSE(Entry(atlases, "a.png", entry));
    EXPECT_EQ(entry.width, -1); // nothing written
}

TEST(AtlasManagerLookups, WideImagesInThreePieces)
{
    // The "bg" pieces are 100, 300 and 100 pixels wide and 50 high. The "thin" ones have a left
    // piece of a single pixel, too narrow for the overlap.
    const Bytes file = AtlasFile({AtlasPack({AtlasTexture(
        "w.dds", 1024, 1024,
        {AtlasImage("bg_left.png", 0, 100, 0, 50, false), AtlasImage("bg_center.png", 0, 300, 100, 150, false),
         AtlasImage("bg_right.png", 0, 100, 200, 250, false), AtlasImage("thin_left.png", 0, 1, 0, 50, false),
         AtlasImage("thin_center.png", 0, 30, 0, 50, false), AtlasImage("thin_right.png", 0, 30, 0, 50, false),
         AtlasImage("solo", 0, 30, 0, 40, false)})})});
    CKelmAtlasManager atlases;
    ASSERT_TRUE(atlases.LoadDescriptorsFromStream(Reader(file)));
    // The plain name is not in the table; it counts as three because "_left", "_center" and
    // "_right" put before the extension all give stored names. A name that is stored itself counts
    // as one.
    EXPECT_EQ(atlases.GetTextureCount("bg.png"), 3);
    EXPECT_EQ(atlases.GetTextureCount("BG.png"), 3);
    EXPECT_EQ(atlases.GetTextureCount("bg_center.png"), 1);
    EXPECT_EQ(atlases.GetTextureCount("other.png"), 0);

    std::vector<std::string> names;
    std::vector<SAtlasRect> rects;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(atlases.GetWideTextureInfo("bg.png", 3, names, rects, width, height));
    // The pieces come as left, right, center, not in reading order, and the rectangles use the
    // same indices.
    EXPECT_EQ(names, (std::vector<std::string>{"bg_left.png", "bg_right.png", "bg_center.png"}));
    // Neighbouring pieces overlap by 2 pixels at both joints: 100 + 300 + 100 - 2 * 2 = 496.
    EXPECT_EQ(width, 496);
    EXPECT_EQ(height, 50);
    ExpectRect(rects[0], 0, 0, 100, 50);
    // These rectangles are pixel positions in the assembled image, not atlas fractions. The center
    // starts at 100 - 2 = 98 and ends at 398, and the right piece starts 2 pixels before that, at
    // 396.
    ExpectRect(rects[2], 98, 0, 398, 50);
    ExpectRect(rects[1], 396, 0, 496, 50);

    // With a count of 1 the name is looked up as it stands, without a suffix, and the size is that
    // of the single image. The vectors still hold the earlier result when they are passed in.
    ASSERT_TRUE(atlases.GetWideTextureInfo("solo", 1, names, rects, width, height));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 40);

    LogCapture log;
    EXPECT_FALSE(atlases.GetWideTextureInfo("bg.png", 2, names, rects, width, height));
    EXPECT_TRUE(log.Contains("Unsupported count of textures: 2 for bg.png"));
    EXPECT_FALSE(atlases.GetWideTextureInfo("none.png", 3, names, rects, width, height));
    EXPECT_TRUE(log.Contains("Can't find texture: none_left.png for none.png"));
    // The left piece is 1 pixel wide, so with the overlap of 2 the center would start at -1, and
    // the call fails.
    EXPECT_FALSE(atlases.GetWideTextureInfo("thin.png", 3, names, rects, width, height));
    EXPECT_TRUE(log.Contains("Error calculating offsets for: thin.png"));
}

class AtlasManagerFilesTest : public ResourcesCoreFixture
{
protected:
    // This overload hides the base Write, which takes a string, so the base version has to be
    // called by its qualified name.
    void Write(const std::string& name, const Bytes& bytes)
    {
        ResourcesCoreFixture::Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Gives a complete file with one 8 by 8 image. Tests use a different image name for each file,
    // so HasImage tells which files were read.
    static Bytes OneImage(const std::string& name)
    {
        return AtlasFile({AtlasPack({AtlasTexture("t.dds", 64, 64, {AtlasImage(name, 0, 8, 0, 8, false)})})});
    }
};

TEST_F(AtlasManagerFilesTest, InitializeStoresAMissingUseAtlasAsFalse)
{
    Write("atlas.tarvoatlas", OneImage("a.png"));
    Mount();
    CKelmAtlasManager atlases;
    atlases.Initialize();
    // Starts as true so that the false below can only come from the stored setting.
    bool useAtlas = true;
    EXPECT_TRUE(m_config->GetBool("UseAtlas", useAtlas));
    EXPECT_FALSE(useAtlas);
    // The file is present and mounted, so the missing image shows that Initialize loads nothing
    // while UseAtlas is false.
    EXPECT_FALSE(atlases.HasImage("a.png"));
}

TEST_F(AtlasManagerFilesTest, WithoutLoadInformationBinaryThenXmlPerBaseName)
{
    Write("atlas.tarvoatlas", OneImage("binary.png"));
    Write("atlas.xml", {}); // never read: the binary form was found
    const std::string xml = "<AtlasData><AtlasPack><AtlasTexture filename=\"e.dds\"><Texture filename=\"en.png\" "
                            "atlas_width=\"8\" atlas_height=\"8\" right=\"8\" bottom=\"8\"/></AtlasTexture>"
                            "</AtlasPack></AtlasData>";
    Write("enatlas.xml", Bytes(xml.begin(), xml.end()));
    Mount();
    // The setting has to be there before Initialize runs; without it a false would be stored and
    // no atlas read.
    m_config->SetBool("UseAtlas", true);
    CKelmAtlasManager atlases;
    LogCapture log;
    atlases.Initialize();
    EXPECT_TRUE(atlases.HasImage("binary.png"));
    EXPECT_TRUE(atlases.HasImage("en.png"));
    EXPECT_EQ(log.Count("File XXatlas.tarvoatlas not found! Trying to load atlas.xml"), 1u);
}

TEST_F(AtlasManagerFilesTest, WithLoadInformationPackagesAndLocalizedPackages)
{
    Write("atlas_Game.tarvoatlas", OneImage("game.png"));
    Write("atlas_Voices_en.tarvoatlas", OneImage("voice.png"));
    Write("atlas_Voices_de.tarvoatlas", OneImage("german.png"));
    Write("atlas.tarvoatlas", OneImage("plain.png")); // not read with load information
    Mount();
    auto document = CreateXMLNode();
    auto languages = document->AddChild();
    languages->SetName("languages");
    auto lang = languages->AddChild();
    lang->SetName("lang");
    lang->SetAttribute("name", "en");
    auto device = document->AddChild();
    device->SetName("device");
    device->SetAttribute("name", "windows");
    // The list is separated by commas, with a blank after them, and each name stands for a file
    // "atlas_<name>.tarvoatlas". "NoAtlas" has no such file.
    device->SetAttribute("packages", "Game, NoAtlas");
    // Localized packages also take the language as a suffix, so "Voices" leads to
    // atlas_Voices_en.tarvoatlas. The German file exists but must stay unread.
    device->SetAttribute("loc_packages", "Voices, Missing");
    auto loadInfo = std::make_shared<CLoadInfo>();
    ASSERT_TRUE(loadInfo->ParseLoadInfoFile(document, "windows"));
    CKelm::GetCurrent()->SetLoadInfo(loadInfo);

    CKelmAtlasManager atlases;
    LogCapture log;
    // LoadAtlases is called directly and not through Initialize, so this test does not set
    // UseAtlas.
    atlases.LoadAtlases();
    EXPECT_TRUE(atlases.HasImage("game.png"));
    EXPECT_TRUE(atlases.HasImage("voice.png"));
    EXPECT_FALSE(atlases.HasImage("german.png"));
    EXPECT_FALSE(atlases.HasImage("plain.png"));
    // A package without an atlas file is passed over silently.
    EXPECT_FALSE(log.Contains("not found"));
    // The load information was set on the current CKelm object, so it is taken off again before
    // the fixture tears down. The checks since it was set are all non-fatal, so a failed one does
    // not skip this line.
    CKelm::GetCurrent()->SetLoadInfo(nullptr);
}
