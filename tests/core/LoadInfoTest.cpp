/*
 * Checks the three ways in which a CLoadInfo is filled with language packs and the data of one
 * device: from an XML document, from a binary stream and from a build description. The fixture's
 * tests read the same data in both file forms and compare the resulting objects, while other tests
 * build small documents or byte lists to pin down the choice of device, the fallback and the
 * return values. Damaged binary input has to be refused without changing the object. The writers
 * are tested by reading their output back. The test that takes the device from the core creates
 * and destroys that core itself.
 */
#include "core/LoadInfo.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace LoadInfoTests
{

using namespace Tarvo;
using Tarvo::Test::LogCapture;

namespace
{
// The macro comes from the build and names the fixture folder. The closing slash lets file names
// be appended directly.
const std::string kFixtures = std::string(TARVO_TEST_FIXTURES) + "/loadinfo/";

// The bytes of a hex text: '#' starts a comment, blanks are ignored.
std::vector<uint8_t> ReadHexFile(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::string digits;
    while (std::getline(in, line))
    {
        // On a line without '#', find returns npos and substr keeps the whole line. The filter
        // below also drops '\r', so a text saved with Windows line ends gives the same digits.
        line = line.substr(0, line.find('#'));
        for (char c : line)
        {
            if (c != ' ' && c != '\t' && c != '\r')
                digits += c;
        }
    }
    std::vector<uint8_t> bytes;
    // A digit without a partner empties the whole result instead of losing half a byte. A file
    // that cannot be opened gives an empty result too, so both cases show up in the size check of
    // SetUp.
    if (digits.size() % 2 != 0)
        return bytes;
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

std::shared_ptr<IStreamReader> BinaryReader(const std::vector<uint8_t>& bytes)
{
    // The reader gets the address of the vector's data, so the vector has to stay alive while Load
    // runs. A temporary made inside the same call lasts long enough as well.
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "loadinfo.binldinfo");
}

std::shared_ptr<IXMLNode> XmlDocument()
{
    auto reader = std::make_shared<CStreamReader>(kFixtures + "loadinfo.xml");
    // The expectations in this function record a failure but let it go on. What keeps a test body
    // from running without a document is the ASSERT on the returned pointer in SetUp.
    EXPECT_TRUE(reader->Initialize(true));
    bool ok = false;
    auto document = LoadXML(reader, 0, &ok);
    EXPECT_TRUE(ok);
    return document;
}

std::vector<float> ZoomFactors(CLoadInfo& info)
{
    std::vector<float> factors;
    for (unsigned int i = 0; i < kLoadInfoZoomFactorCount; ++i)
        factors.push_back(info.GetMaxZoomFactor(i));
    return factors;
}

// Everything both forms carry (the atlas list is only in the XML form).
void ExpectSameContent(CLoadInfo& a, CLoadInfo& b)
{
    EXPECT_EQ(a.IsLoaded(), b.IsLoaded());
    EXPECT_EQ(a.GetLanguagePacks(), b.GetLanguagePacks());
    EXPECT_EQ(a.GetPackages(), b.GetPackages());
    EXPECT_EQ(a.GetLocalizedPackages(), b.GetLocalizedPackages());
    EXPECT_EQ(a.GetTexts(), b.GetTexts());
    EXPECT_EQ(a.GetFontScript(), b.GetFontScript());
    EXPECT_EQ(a.GetVideoExtension(), b.GetVideoExtension());
    EXPECT_EQ(a.GetAtlasFormat(), b.GetAtlasFormat());
    // The factors are compared exactly, without a tolerance, so a form that rounded one of them on
    // the way would fail here.
    EXPECT_EQ(ZoomFactors(a), ZoomFactors(b));
}

using Strings = std::vector<std::string>;

// A load information document with the given device elements (name, font).
std::shared_ptr<IXMLNode> DevicesDocument(const std::vector<std::pair<std::string, std::string>>& devices)
{
    // The tests reach into this tree by index: child 0 is "languages" with the single "en" entry,
    // and the devices follow from child 1 in the order given. A new element put in front of them
    // would shift those indexes.
    auto root = CreateXMLNode();
    root->SetName("loadinfo");
    auto languages = root->AddChild();
    languages->SetName("languages");
    auto lang = languages->AddChild();
    lang->SetName("lang");
    lang->SetAttribute("name", "en");
    for (const auto& [name, font] : devices)
    {
        auto device = root->AddChild();
        device->SetName("device");
        device->SetAttribute("name", name);
        device->SetAttribute("fontdesc", font);
    }
    return root;
}

class LoadInfoFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        binary = ReadHexFile(kFixtures + "loadinfo.hex");
        // Other tests cut and patch these bytes at fixed offsets, so a fixture of another length
        // stops the test here instead of causing confusing failures later. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_EQ(binary.size(), 381u);
        document = XmlDocument();
        ASSERT_TRUE(document);
    }
    std::vector<uint8_t> binary;
    std::shared_ptr<IXMLNode> document;
};

TEST_F(LoadInfoFormsTest, BothFormsGiveTheNamedDevicesData)
{
    CLoadInfo fromXml;
    CLoadInfo fromBinary;
    LogCapture log;
    EXPECT_TRUE(fromXml.ParseLoadInfoFile(document, "iphone4"));
    EXPECT_TRUE(fromBinary.Load(BinaryReader(binary), "iphone4"));
    // The XML reader logs such a line when it falls back, so a count of zero shows that it found
    // iphone4 by its name.
    EXPECT_EQ(log.Count("Load info for device"), 0u);

    const ILoadInfo::LanguagePacks languages = {
        {"de", {"Game_de", "Game_hires_de", "extra_de"}},
        {"en", {"Game_en", "Game_hires_en"}},
    };
    EXPECT_TRUE(fromXml.IsLoaded());
    EXPECT_EQ(fromXml.GetLanguagePacks(), languages);
    EXPECT_EQ(fromXml.GetPackages(), (Strings{"Game", "Game_hires"}));
    EXPECT_EQ(fromXml.GetLocalizedPackages(), (Strings{"Game_"}));
    EXPECT_EQ(fromXml.GetAtlases(), (Strings{"atlas_a.xml", "atlas_b.xml"}));
    EXPECT_EQ(fromXml.GetTexts(), (Strings{"text.xml", "text_ios.xml"}));
    EXPECT_EQ(fromXml.GetFontScript(), "fonts_ios.kelmfont");
    EXPECT_EQ(fromXml.GetVideoExtension(), "webm");
    EXPECT_EQ(fromXml.GetAtlasFormat(), 2);
    // Slots 0 and 1 carry factors of their own; the other seven read as 1, the neutral value.
    EXPECT_EQ(ZoomFactors(fromXml), (std::vector<float>{2.0f, 1.5f, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(fromXml.GetBuildItems().empty());

    ExpectSameContent(fromXml, fromBinary);
    EXPECT_TRUE(fromBinary.GetAtlases().empty());
}

TEST_F(LoadInfoFormsTest, UnknownDeviceFallsBackToTheLastDevice)
{
    CLoadInfo fromXml;
    CLoadInfo fromBinary;
    LogCapture log;
    // Neither form has a device called nook_hd, so both have to end up with the data of "windows",
    // the last one in the file.
    EXPECT_TRUE(fromXml.ParseLoadInfoFile(document, "nook_hd"));
    EXPECT_TRUE(fromBinary.Load(BinaryReader(binary), "nook_hd"));
    // The XML reader names the fallback; the binary reader takes its last record silently.
    EXPECT_EQ(log.Count("Load info for device nook_hd not found. Applying load info windows"), 1u);

    EXPECT_EQ(fromXml.GetPackages(), (Strings{"Game"}));
    EXPECT_EQ(fromXml.GetTexts(), (Strings{"text.xml"}));
    EXPECT_EQ(fromXml.GetFontScript(), "fonts.kelmfont");
    EXPECT_EQ(fromXml.GetVideoExtension(), "ogv");
    EXPECT_EQ(fromXml.GetAtlasFormat(), 0);
    EXPECT_TRUE(fromXml.GetAtlases().empty());
    // Slot 7 holds 0.5, which shows that a factor below 1 is kept as it is and not raised to 1.
    EXPECT_EQ(ZoomFactors(fromXml), (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 0.5f, 1}));
    ExpectSameContent(fromXml, fromBinary);
}

TEST_F(LoadInfoFormsTest, TheInterfaceReadsForTheCoreDevice)
{
    CKelm* core = CKelm::CreateCore();
    ASSERT_NE(core, nullptr);
    // The calls without a device name take it from the core, so the description has to be set
    // before the first load.
    core->SetDeviceTypeInfo(GetBuiltInDeviceTypeInfos()[3]); // iphone4
    CLoadInfo fromXml;
    CLoadInfo fromBinary;
    ILoadInfo& xmlInterface = fromXml;
    ILoadInfo& binaryInterface = fromBinary;
    EXPECT_TRUE(xmlInterface.ParseLoadInfoFile(document));
    EXPECT_TRUE(binaryInterface.Load(BinaryReader(binary)));
    EXPECT_EQ(fromBinary.GetFontScript(), "fonts_ios.kelmfont");
    ExpectSameContent(fromXml, fromBinary);

    // Without a device description nothing is read.
    core->SetDeviceTypeInfo(nullptr);
    // The refusal has to come before the languages are taken. Otherwise IsLoaded would turn true,
    // as it does for a binary file that has languages but no device block.
    CLoadInfo none;
    EXPECT_FALSE(none.ParseLoadInfoFile(document));
    EXPECT_FALSE(none.Load(BinaryReader(binary)));
    EXPECT_FALSE(none.IsLoaded());
    // The core is reached through static calls and would outlive this test, so it is destroyed
    // once the last load is done.
    CKelm::DestroyCore();
}

TEST_F(LoadInfoFormsTest, EveryTruncationIsRejectedAndChangesNothing)
{
    // "windows" is the last block, so every byte of the file is needed.
    for (size_t length = 0; length < binary.size(); ++length)
    {
        SCOPED_TRACE(length);
        // The lengths run from 0 to 380, one short of the full file. Each cut is a vector of its
        // own that lives until the end of the pass, past the Load that reads from it.
        const std::vector<uint8_t> cut(binary.begin(), binary.begin() + long(length));
        CLoadInfo info;
        LogCapture log;
        EXPECT_FALSE(info.Load(BinaryReader(cut), "windows"));
        EXPECT_FALSE(info.IsLoaded());
        EXPECT_TRUE(info.GetPackages().empty());
        // Together with the empty packages, this shows that a failed load leaves the values of a
        // fresh object in place, even when the cut falls near the end and most of the block could
        // already be read.
        EXPECT_EQ(info.GetAtlasFormat(), kUnknownAtlasFormat);
        EXPECT_TRUE(log.Contains("Malformed load information"));
    }
}

// Overwrites the little-endian word at offset.
std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t offset, uint32_t word)
{
    // The lowest byte goes first, so 0x7FFFFFF0 is stored as F0 FF FF 7F. The vector is taken by
    // value, which keeps the fixture's bytes intact and lets each case start from the same file.
    // The offset has to leave room for four bytes.
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(word >> (8 * i));
    return bytes;
}

TEST_F(LoadInfoFormsTest, HugeCountsAndSizesAreRejected)
{
    // The size word of the first block reads 0x91, or 145 bytes: 105 bytes of other fields, 4 for
    // the zoom byte count and 36 for nine floats. With the size word's own 4 bytes, the zoom byte
    // count therefore sits at 111 + 4 + 105 = 220. If the fixture changes, the check below stops
    // the test before a wrong word is patched.
    const size_t firstBlockSize = 111; // after "iphone4"
    ASSERT_EQ(binary[firstBlockSize], 0x91);
    struct Case
    {
        const char* label;
        size_t offset;
        uint32_t word;
    };
    // Several of these values break a length check done in 32 bits. 0x40000000 entries of four
    // bytes come to 2^32, which wraps to 0, and so do 0x20000000 blocks of at least eight bytes
    // each. 0x3FFFFFFF entries stay just under the wrap, and 0x80000000 is negative when taken as
    // a signed number.
    const Case cases[] = {
        {"language count", 4, 0xFFFFFFFFu},
        {"language name length", 8, 0x7FFFFFF0u},
        {"pack count", 14, 0x40000000u},
        {"device block count", 96, 0x20000000u},
        {"block size", firstBlockSize, 0xFFFFFF00u},
        {"package count", firstBlockSize + 4, 0x3FFFFFFFu},
        {"zoom byte count", firstBlockSize + 4 + 105, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CLoadInfo info;
        LogCapture log;
        EXPECT_FALSE(info.Load(BinaryReader(WithWord(binary, c.offset, c.word)), "iphone4"));
        EXPECT_FALSE(info.IsLoaded());
        EXPECT_TRUE(log.Contains("Malformed load information"));
    }
}

// The sizes in the bytes have to agree with each other. A block starts with seven words, 28 bytes,
// the last of which is the zoom byte count: 28 + 42 = 70 (0x46) for "a" and 28 + 6 = 34 (0x22) for
// "b". Floats are stored lowest byte first, so 0000803f is 0x3F800000, which is 1.
TEST(LoadInfoBinaryTest, OnlyTheFirstNineWholeZoomFactorsAreTaken)
{
    // One language, one block with 42 zoom bytes (more than nine floats) and
    // a block with 6 bytes (one whole float and two stray bytes).
    std::string hex = "00000000 01000000 02000000 656e 00000000 " // "en" without packs
                      "02000000 "                                 // two blocks
                      "01000000 61 46000000 "                     // "a", 70 bytes
                      "00000000 00000000 00000000 00000000 00000000 05000000 2a000000 "
                      "0000803f 00000040 00004040 00008040 0000a040 0000c040 0000e040 00000041 00001041 "
                      "00002041 ffff "        // a tenth factor and two bytes: skipped
                      "01000000 62 22000000 " // "b", 34 bytes
                      "00000000 00000000 00000000 00000000 00000000 01000000 06000000 "
                      "00000040 ffff";
    std::vector<uint8_t> bytes;
    std::istringstream in(hex);
    std::string word;
    // Words are split at blanks and decoded in pairs, so each blank-separated group in the text
    // needs an even number of digits.
    while (in >> word)
        for (size_t i = 0; i < word.size(); i += 2)
            bytes.push_back(uint8_t(std::strtoul(word.substr(i, 2).c_str(), nullptr, 16)));

    CLoadInfo a;
    EXPECT_TRUE(a.Load(BinaryReader(bytes), "a"));
    EXPECT_EQ(ZoomFactors(a), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.GetAtlasFormat(), 5);
    EXPECT_EQ(a.GetLanguagePacks(), (ILoadInfo::LanguagePacks{{"en", {}}}));
    // An index past the nine slots gives 1 and does not read beyond them, although the last real
    // factor here is 9.
    EXPECT_EQ(a.GetMaxZoomFactor(9), 1.0f);
    EXPECT_EQ(a.GetMaxZoomFactor(1000), 1.0f);

    // The factors a block does not give keep their value.
    EXPECT_TRUE(a.Load(BinaryReader(bytes), "b"));
    EXPECT_EQ(ZoomFactors(a), (std::vector<float>{2, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.GetAtlasFormat(), 1);
}

TEST(LoadInfoBinaryTest, FileWithoutDeviceBlocksGivesLanguagesOnly)
{
    // After the first word come one language, a name of two bytes, "fr", no packs and no device
    // blocks. The file is complete, so it must not count as malformed.
    const std::vector<uint8_t> bytes = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'f', 'r', 0, 0, 0, 0, 0, 0, 0, 0};
    CLoadInfo info;
    LogCapture log;
    // The result and IsLoaded answer different questions. Load returns true when a device was
    // applied as well, whereas the languages alone are enough for IsLoaded.
    EXPECT_FALSE(info.Load(BinaryReader(bytes), "windows"));
    EXPECT_TRUE(info.IsLoaded());
    EXPECT_TRUE(info.GetPackages().empty());
    EXPECT_FALSE(log.Contains("Load info for device"));
}

TEST(LoadInfoXmlTest, DocumentWithoutDeviceOrLanguages)
{
    auto root = DevicesDocument({});
    // The blank after the comma has to go when the list is split: "base, extra" gives "base" and
    // "extra".
    root->GetChild(0)->GetChild(0)->SetAttribute("packs", "base, extra");
    {
        CLoadInfo info;
        LogCapture log;
        EXPECT_FALSE(info.ParseLoadInfoFile(root, "windows"));
        EXPECT_TRUE(log.Contains("Load info for device windows not found. Applying load info (none found)"));
        EXPECT_EQ(info.GetLanguagePacks(), (ILoadInfo::LanguagePacks{{"en", {"base", "extra"}}}));
    }
    // A device but no languages: the device data is applied, the result is false.
    root->RemoveChild(0);
    auto device = root->AddChild();
    device->SetName("device");
    device->SetAttribute("name", "windows");
    device->SetAttribute("atlas_fmt", "NoSuchFormat");
    // Blanks around an entry are trimmed, but the empty entry between two commas is kept, so the
    // list has four entries: "a", "b", "" and "c".
    device->SetAttribute("packages", " a,b ,, c");
    auto zoom = device->AddChild();
    zoom->SetName("zoom");
    zoom->SetAttribute("scene", "NoSuchScene");
    zoom->SetAttribute("factor", "3");
    // A fresh object is needed here, because languages add up over several reads and those of an
    // earlier one would make IsLoaded true.
    CLoadInfo info;
    EXPECT_FALSE(info.ParseLoadInfoFile(root, "windows"));
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(info.GetPackages(), (Strings{"a", "b", "", "c"}));
    EXPECT_EQ(info.GetAtlasFormat(), kUnknownAtlasFormat);
    EXPECT_EQ(info.GetMaxZoomFactor(8), 3.0f); // an unknown scene selects Unspecified
}

// A "lang" without a "name" is read as the language of the empty code, as
// the binary form reads one: the load information counts as loaded and its
// device data is used (the file system offers no language of no name).
TEST(LoadInfoXmlTest, ALanguageWithoutANameIsReadUnderTheEmptyCode)
{
    auto root = DevicesDocument({{"windows", "fonts.kelmfont"}});
    auto languages = root->GetChild(0);
    // The "en" entry has to go first, otherwise the result would hold two languages and the
    // nameless one would not be tested by itself.
    languages->RemoveChild(0);
    auto lang = languages->AddChild();
    lang->SetName("lang");
    lang->SetAttribute("packs", "base");
    root->GetChild(1)->SetAttribute("packages", "Game");
    CLoadInfo info;
    LogCapture log;
    EXPECT_TRUE(info.ParseLoadInfoFile(root, "windows"));
    EXPECT_TRUE(info.IsLoaded());
    EXPECT_EQ(info.GetLanguagePacks(), (ILoadInfo::LanguagePacks{{"", {"base"}}}));
    EXPECT_EQ(info.GetPackages(), (Strings{"Game"}));
    EXPECT_TRUE(log.Contains("\"lang\" element without a \"name\""));

    // The binary form written from it reads back the same.
    auto writer = std::make_shared<CMemoryStreamWriter>();
    SLoadInfoDevice device;
    device.packages = {"Game"};
    // The empty code is written as a name of length zero. The reader has to take that as a
    // language and not as an error, or the binary file would count as malformed.
    ASSERT_TRUE(SaveLoadInfoBinary(info.GetLanguagePacks(), {{"windows", device}}, writer));
    std::vector<uint8_t> bytes = writer->GetBytes();
    CLoadInfo binary;
    EXPECT_TRUE(binary.Load(BinaryReader(bytes), "windows"));
    EXPECT_EQ(binary.GetLanguagePacks(), info.GetLanguagePacks());
}

TEST(LoadInfoTest, FreshObjectIsEmpty)
{
    CLoadInfo info;
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_TRUE(info.GetLanguagePacks().empty());
    EXPECT_TRUE(info.GetPackages().empty());
    EXPECT_TRUE(info.GetLocalizedPackages().empty());
    EXPECT_TRUE(info.GetAtlases().empty());
    EXPECT_TRUE(info.GetTexts().empty());
    EXPECT_TRUE(info.GetBuildItems().empty());
    EXPECT_EQ(info.GetFontScript(), "");
    EXPECT_EQ(info.GetVideoExtension(), "");
    // The plain number pins the value of kUnknownAtlasFormat, which the truncation test expects
    // from an object that nothing was read into.
    EXPECT_EQ(info.GetAtlasFormat(), 7);
    // The loop goes past the nine slots on purpose of range: indexes 9 to 19 have to give 1 as
    // well.
    for (unsigned int i = 0; i < 20; ++i)
        EXPECT_EQ(info.GetMaxZoomFactor(i), 1.0f);
}

TEST(LoadInfoTest, ApplyTakesTheFirstSetOfTheDeviceOrTheLastSet)
{
    auto build = std::make_shared<SBuildDescription>();
    build->buildItems = {"build_group"};
    SBuildResourceSet desktop;
    desktop.platforms = {"windows", "macosx"};
    desktop.texts = {"text.xml"};
    desktop.fontScript = "fonts.kelmfont";
    desktop.movieContainer = 1;
    desktop.zoomFactors[1] = 1.8f;
    // The copy is taken before desktop gets its build items below, so the two sets share
    // platforms, texts and zoom factors but differ in the font script, which tells a test which
    // one was applied.
    SBuildResourceSet second = desktop;
    second.fontScript = "never.kelmfont";
    SBuildResourceSet mobile;
    mobile.platforms = {"iphone4"};
    mobile.texts = {"text.xml", "text_ios.xml"};
    mobile.useCustomBuildItems = true;
    mobile.buildItems = {"ios", "phone"};
    desktop.buildItems = {"ignored without the custom flag"};
    // The list stores copies, so changes to the three sets have to come before this line. The
    // order matters too: desktop is the first set that lists "windows", and second is the last of
    // all.
    build->resourceSets = {mobile, desktop, second};

    CLoadInfo info;
    // A missing description and one without resource sets are both refused, and neither may leave
    // the object marked as loaded.
    EXPECT_FALSE(info.Apply(nullptr, nullptr, nullptr));
    EXPECT_FALSE(info.Apply(std::make_shared<SBuildDescription>(), nullptr, nullptr));
    EXPECT_FALSE(info.IsLoaded());

    // No set lists the device: the last set applies.
    CLoadInfo other;
    // The null language falls back to "en", which is where "Game_en" comes from. The font script
    // shows that the last set was taken and not the first.
    EXPECT_TRUE(other.Apply(build, "android", nullptr));
    EXPECT_EQ(other.GetFontScript(), "never.kelmfont");
    EXPECT_EQ(other.GetPackages(), (Strings{"Game"}));
    EXPECT_EQ(other.GetLocalizedPackages(), (Strings{"Game_en"}));

    // Both desktop and second list "windows", and the first of them wins. Its own build items are
    // passed over because useCustomBuildItems is not set, so the list of the whole description,
    // "build_group", is used.
    EXPECT_TRUE(info.Apply(build, nullptr, nullptr)); // "windows", "en"
    EXPECT_EQ(info.GetLanguagePacks(), (ILoadInfo::LanguagePacks{{"en", {}}}));
    EXPECT_EQ(info.GetPackages(), (Strings{"Game"}));
    EXPECT_EQ(info.GetLocalizedPackages(), (Strings{"Game_en"}));
    EXPECT_EQ(info.GetTexts(), (Strings{"text.xml"}));
    EXPECT_EQ(info.GetFontScript(), "fonts.kelmfont");
    EXPECT_EQ(info.GetVideoExtension(), "webm");
    EXPECT_EQ(info.GetMaxZoomFactor(1), 1.8f);
    EXPECT_EQ(info.GetBuildItems(), (Strings{"build_group"}));
    EXPECT_EQ(info.GetAtlasFormat(), 7);

    CLoadInfo phone;
    // The mobile set has the custom flag, so its own items replace "build_group". It leaves
    // movieContainer at the default, which gives "ogv", while the 1 in the desktop set gives
    // "webm".
    EXPECT_TRUE(phone.Apply(build, "iphone4", "de"));
    EXPECT_EQ(phone.GetLocalizedPackages(), (Strings{"Game_de"}));
    EXPECT_EQ(phone.GetBuildItems(), (Strings{"ios", "phone"}));
    EXPECT_EQ(phone.GetVideoExtension(), "ogv");
}

TEST(LoadInfoXmlTest, TheLastMatchingDeviceWinsElseTheLastOtherDevice)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::string, std::string>> devices;
        const char* expectedFont;
        const char* expectedLog; // null: no fallback line
    };
    // The font text marks which device was applied. With two matches the later one wins, unlike in
    // the binary form, where the first matching record does. Names are compared with case, so
    // "Windows" is no match for "windows" and is applied as the last device, with the fallback
    // line in the log.
    const Case cases[] = {
        {"two matches", {{"windows", "first"}, {"ios", "x"}, {"windows", "second"}}, "second", nullptr},
        {"no match", {{"ios", "ios"}, {"android", "android"}}, "android",
         "Load info for device windows not found. Applying load info android"},
        {"case matters", {{"Windows", "capital"}}, "capital",
         "Load info for device windows not found. Applying load info Windows"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CLoadInfo info;
        LogCapture log;
        EXPECT_TRUE(info.ParseLoadInfoFile(DevicesDocument(c.devices), "windows"));
        EXPECT_EQ(info.GetFontScript(), c.expectedFont);
        if (c.expectedLog != nullptr)
            EXPECT_TRUE(log.Contains(c.expectedLog));
        else
            EXPECT_FALSE(log.Contains("Load info for device"));
    }
}

TEST(LoadInfoXmlTest, ZoomFactorsStartFromOneAndLanguagesAccumulate)
{
    auto first = DevicesDocument({{"windows", "f"}});
    auto zoom = first->GetChild(1)->AddChild();
    zoom->SetName("zoom");
    zoom->SetAttribute("scene", "Hidden");
    zoom->SetAttribute("factor", "2.5");
    auto de = first->GetChild(0)->AddChild();
    de->SetName("lang");
    de->SetAttribute("name", "de");
    de->SetAttribute("packs", "Game_de");

    CLoadInfo info;
    ASSERT_TRUE(info.ParseLoadInfoFile(first, "windows"));
    // The factor has to be in place after the first read, otherwise the check after the second one
    // could not show that it was set back.
    EXPECT_EQ(info.GetMaxZoomFactor(8), 2.5f);
    auto second = DevicesDocument({{"windows", "f"}});
    second->GetChild(0)->GetChild(0)->SetAttribute("packs", "Game_en");
    // The same object is read into twice, because a fresh one could show neither the reset of the
    // factors nor the languages that are kept.
    ASSERT_TRUE(info.ParseLoadInfoFile(second, "windows"));
    // Every scene type without a zoom element is 1 again; "de" stays, "en" is replaced.
    EXPECT_EQ(ZoomFactors(info), (std::vector<float>(9, 1.0f)));
    EXPECT_EQ(info.GetLanguagePacks(), (ILoadInfo::LanguagePacks{{"de", {"Game_de"}}, {"en", {"Game_en"}}}));
}

TEST_F(LoadInfoFormsTest, TheFirstMatchingBinaryRecordWins)
{
    // Write two records for "windows" (the map keeps one per name), then rename
    // the first record "a" of the file to "windows" too.
    SLoadInfoDevice first;
    first.fontScript = "first";
    SLoadInfoDevice second;
    second.fontScript = "second";
    auto writer = std::make_shared<CMemoryStreamWriter>();
    // The placeholder has seven characters, as many as "windows", so renaming it changes neither
    // the length stored before it nor the block sizes and offsets after it. It also sorts before
    // "windows", which puts its record first.
    ASSERT_TRUE(SaveLoadInfoBinary({{"en", {}}}, {{"a______", first}, {"windows", second}}, writer));
    std::vector<uint8_t> bytes = writer->GetBytes();
    const std::string name = "a______";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // Exactly seven characters are copied, without the closing zero, which would overwrite the
    // first byte after the name.
    std::copy_n("windows", 7, at);
    CLoadInfo info;
    EXPECT_TRUE(info.Load(BinaryReader(bytes), "windows"));
    EXPECT_EQ(info.GetFontScript(), "first");
}

TEST_F(LoadInfoFormsTest, BothWritersRoundTripThroughTheReaders)
{
    CLoadInfo source;
    ASSERT_TRUE(source.ParseLoadInfoFile(document, "iphone4"));
    SLoadInfoDevice iphone;
    // The device data is copied over field by field. The atlas list is not among the fields, which
    // fits the later comparisons, since they leave it out.
    iphone.packages = source.GetPackages();
    iphone.localizedPackages = source.GetLocalizedPackages();
    iphone.texts = source.GetTexts();
    iphone.fontScript = source.GetFontScript();
    iphone.videoExtension = source.GetVideoExtension();
    iphone.atlasFormat = source.GetAtlasFormat();
    for (unsigned int i = 0; i < kLoadInfoZoomFactorCount; ++i)
        iphone.maxZoomFactors[i] = source.GetMaxZoomFactor(i);
    SLoadInfoDevice other;
    other.packages = {"Other"};
    other.atlasFormat = 5;
    // "zz_other" sorts after "iphone4", so its record comes second and a reader has to get past
    // the first one to reach it.
    const LoadInfoDevices devices = {{"iphone4", iphone}, {"zz_other", other}};

    auto binaryOut = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(SaveLoadInfoBinary(source.GetLanguagePacks(), devices, binaryOut));
    const std::vector<uint8_t> bytes = binaryOut->GetBytes();
    CLoadInfo fromBinary;
    LogCapture log;
    EXPECT_TRUE(fromBinary.Load(BinaryReader(bytes), "iphone4"));
    ExpectSameContent(source, fromBinary);
    // The record size lets the reader skip the first record exactly.
    CLoadInfo last;
    // A wrong size in the first record would make this read start in the middle of a field and
    // fail or give other values.
    EXPECT_TRUE(last.Load(BinaryReader(bytes), "zz_other"));
    EXPECT_EQ(last.GetPackages(), (Strings{"Other"}));
    EXPECT_EQ(last.GetAtlasFormat(), 5);
    EXPECT_FALSE(log.Contains("Malformed"));

    auto xmlOut = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(SaveLoadInfoFile(source.GetLanguagePacks(), devices, xmlOut));
    // This is a reference into the writer, and the reader made below points at the same bytes, so
    // xmlOut has to live until LoadXML is done.
    const std::vector<uint8_t>& xmlBytes = xmlOut->GetBytes();
    const std::string text(xmlBytes.begin(), xmlBytes.end());
    // The formats are written by name: 2, from iphone4, becomes OGLPVRTC4, and 5, from zz_other,
    // becomes ETC1. The factor 1.5 in slot 1 appears under the scene name HO.
    EXPECT_NE(text.find("atlas_fmt=\"OGLPVRTC4\""), std::string::npos) << text;
    EXPECT_NE(text.find("atlas_fmt=\"ETC1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<zoom factor=\"1.5\" scene=\"HO\"/>"), std::string::npos) << text;
    // Factors of 1 are not written.
    EXPECT_EQ(text.find("scene=\"Cutscene\""), std::string::npos) << text;
    auto reader = std::make_shared<CMemoryStreamReader>(xmlBytes.data(), uint32_t(xmlBytes.size()), "loadinfo.xml");
    bool parsed = false;
    auto written = LoadXML(reader, 0, &parsed);
    ASSERT_TRUE(parsed);
    CLoadInfo fromXml;
    EXPECT_TRUE(fromXml.ParseLoadInfoFile(written, "iphone4"));
    // The factors of 1 that were left out of the text have to come back as 1, which works because
    // the XML reader starts from that value.
    ExpectSameContent(source, fromXml);
}
} // namespace
} // namespace LoadInfoTests
