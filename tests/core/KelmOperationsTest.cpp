// The engine core's operations on a started engine: shutdown's callbacks and
// external libraries, focus, DPI, the objects made on demand, XML, and the
// questions about resources by name (movie choice, resource file lists, sound
// scripts, image sizes), over a temporary game folder.
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/DeviceTypes.h"
#include "core/LoadInfo.h"
#include "core/ObjectLibrary.h"
#include "effects/EffectInstance.h"
#include "effects/ParticleEffectFiles.h"
#include "core/PortingManager.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "io/FileSystem.h"
#include "io/Json.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageFormat.h"
#include "io/XmlNode.h"
#include "io/XmlSax.h"
#include "objects/RenderWindow.h"
#include "reflection/Property.h"
#include "reflection/RttiClass.h"
#include "reflection/Schema.h"
#include "resources/BuildSystem.h"
#include "resources/KelmImageParser.h"
#include "resources/ResourceInformationManager.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "io/IHierarchy.h"
#include "GameFolderFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
using Test::Entry;
using Test::WriteFile;

// Movie description with overrides for several devices (two for windows, the
// first written in capitals) and for quality levels.
const char* const kIntroMovie = R"(<?xml version="1.0"?>
<Movie source="intro_default.webm">
  <override device="android_smartphone" source="intro_phone.webm"/>
  <note device="windows" source="intro_note.webm"/>
  <OVERRIDE device="WINDOWS" source="intro_first.webm"/>
  <override device="windows" source="intro_second.webm"/>
  <override quality="high" source="intro_high.webm"/>
  <override quality="Unknown" source="intro_unknown.webm"/>
</Movie>
)";

// Overrides for other devices only.
const char* const kOtherMovie = R"(<movie source="other_default.ogv">
  <override device="iphone" source="other_iphone.ogv"/>
  <override device="ipad" source="other_ipad.ogv"/>
</movie>
)";

// Output callback for stb_image_write. The context is the string that receives the data, and
// appending keeps the result right even if the image arrives in several pieces.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), size_t(size));
}

// A PNG of the given size, encoded with stb_image_write.
std::string Png(int width, int height)
{
    // Three bytes per pixel with no padding between rows, so a row takes width * 3 bytes, which is
    // the stride passed below.
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3, 0x80);
    std::string bytes;
    EXPECT_NE(stbi_write_png_to_func(AppendBytes, &bytes, width, height, 3, pixels.data(), width * 3), 0);
    return bytes;
}

// The game folder with the main packages (holding a project and the given
// entries) and loose files.
class KelmOperationsTest : public Tarvo::Test::GameFolderFixture
{
protected:
    // The project entry is put in front of a test's own entries. The packages are files that the
    // engine opens at start-up, so the tests call this before Start. The form must suit the device
    // set in the record.
    void MakePackages(const Entries& extra = {}, bool mobile = false)
    {
        Entries entries{{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}};
        entries.insert(entries.end(), extra.begin(), extra.end());
        MakeMainPackages(entries, mobile);
    }

    // Writes "fire.tarvoeffect" in the data folder, a compiled effect with one
    // emitter per texture, and refreshes the file map.
    void SaveFireEffect(CKelm* core, const std::vector<std::string>& textures)
    {
        CEffectInstance2D effect("fire");
        for (const std::string& texture : textures)
            effect.GetEmitter(effect.AddEmitter()).texture = texture;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(effect.SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        WriteLoose("fire.tarvoeffect", std::string(bytes.begin(), bytes.end()));
        // The effect file is written while the engine is already running, so its file map does not
        // know the file yet. Without the refresh a lookup by name would miss it.
        core->GetFileSystem()->RefreshFileMap(nullptr);
    }
};

// ---- Shutdown

std::vector<std::string>& Calls()
{
    // Finalize callbacks are plain functions without an argument, so they share their record
    // through this static list. It outlives each test, and the test has to clear it.
    static std::vector<std::string> calls;
    return calls;
}

// The test does not register this one. Second adds it while the callbacks are already running.
void Third()
{
    Calls().push_back("third");
}
void First()
{
    // Callbacks run before any service goes.
    CKelm* core = CKelm::GetCurrent();
    // Checks at the moment of the call that the core, its file system and its sound manager still
    // exist. If one of them is gone, another text is recorded and the comparison in the test
    // fails.
    Calls().push_back(core && core->GetFileSystem() && core->GetSoundManager() ? "first" : "first too late");
}
void Second()
{
    Calls().push_back("second");
    // The list of callbacks grows while it is being worked through. The new entry must still run
    // in the same shutdown, after those already registered.
    CKelm::AddFinalizeCallback(Third);
}

TEST_F(KelmOperationsTest, FinalizeCallbacksRunInOrderIncludingOnesAddedMeanwhile)
{
    MakePackages();
    ASSERT_NE(Start(), nullptr);
    Calls().clear();
    CKelm::AddFinalizeCallback(First);
    CKelm::AddFinalizeCallback(Second);
    CKelm::Finalize();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "second", "third"}));

    // The list was emptied: the next shutdown calls none of them.
    Calls().clear();
    ASSERT_NE(Start(), nullptr);
    CKelm::Finalize();
    EXPECT_TRUE(Calls().empty());
}

// A library object that records its release and whether the core still existed.
class RecordingLibrary : public IObjectLibrary
{
public:
    // Keeps a reference to the caller's list, because the entry is written in the destructor. The
    // list must therefore outlive the library.
    RecordingLibrary(std::string name, std::vector<std::string>& released)
        : m_name(std::move(name)), m_released(released)
    {
    }
    ~RecordingLibrary() override
    {
        // The destructor runs when the last owner lets go, so the order of the entries is the
        // order of release, and the suffix shows whether the core could still be reached.
        m_released.push_back(m_name + (CKelm::GetCurrent() ? " (core alive)" : " (core gone)"));
    }
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>& m_released;
};

TEST_F(KelmOperationsTest, ExternalLibrariesAreReleasedInReverseBeforeTheCoreGoes)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    std::vector<std::string> released;
    Tarvo::Test::LogCapture log;
    core->LoadExternalObjectsStaticLibrary(nullptr); // ignored
    EXPECT_TRUE(log.Lines().empty());
    // The test keeps no pointer of its own to the library, so its lifetime is in the hands of the
    // core.
    core->LoadExternalObjectsStaticLibrary(std::make_shared<RecordingLibrary>("Alpha", released));
    core->LoadExternalObjectsStaticLibrary(std::make_shared<RecordingLibrary>("Beta", released));
    EXPECT_TRUE(InOrder(log, {"Objects static library loaded Alpha!", "Refresh BuildClasses",
                              "Refresh BuildClasses Done", "Objects static library loaded Beta!",
                              "Refresh BuildClasses", "Refresh BuildClasses Done"}));
    // Two libraries with three lines each. The count shows that nothing else was logged, and that
    // the null library left no trace.
    EXPECT_EQ(log.Lines().size(), 6u);
    EXPECT_TRUE(released.empty()); // the core keeps them

    CKelm::Finalize();
    EXPECT_EQ(released, (std::vector<std::string>{"Beta (core alive)", "Alpha (core alive)"}));
}

TEST_F(KelmOperationsTest, AfterShutdownThereIsNoCoreButTheJsonManagerLives)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(CKelm::Kelm(), core);
    // Weak pointers, so that the test does not itself keep the services alive and can see
    // afterwards which of them went.
    const std::weak_ptr<IJSONManager> json = core->GetJSONManager();
    const std::weak_ptr<IFileSystem> fileSystem = core->GetFileSystem();
    ASSERT_FALSE(json.expired());
    CKelm::Finalize();

    Tarvo::Test::LogCapture log;
    // Asking for the core after shutdown is allowed: it gives null and logs one message.
    EXPECT_EQ(CKelm::Kelm(), nullptr);
    EXPECT_EQ(log.Count("Try to get IKelm before initialization"), 1u);
    EXPECT_FALSE(json.expired());
    EXPECT_TRUE(fileSystem.expired());
    // The static instance pointers must be cleared as well, or code that uses them would reach
    // managers that are gone.
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    EXPECT_EQ(CMusicManager::GetInstance(), nullptr);
}

// ---- Focus

TEST_F(KelmOperationsTest, LosingTheFocusShowsTheSystemCursorAndPausesAudio)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    const std::shared_ptr<ICursor> cursor = core->GetCursor();
    const std::shared_ptr<ISoundManager> sounds = core->GetSoundManager();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(sounds, nullptr);
    // The starting state is checked first. Otherwise a sound manager that was never active would
    // pass the check after the focus is lost.
    ASSERT_TRUE(sounds->IsActive());
    // (The music manager pauses only a playing song, and none plays here.)

    core->SetActive(false);
    EXPECT_EQ(cursor->GetLayerCursor(650000).name, "system");
    EXPECT_FALSE(sounds->IsActive());

    core->SetActive(true);
    // Getting the focus back clears the cursor on this layer instead of leaving "system" there.
    EXPECT_EQ(cursor->GetLayerCursor(650000).name, "");
    EXPECT_TRUE(sounds->IsActive());
}

// ---- DPI

class FixedDpiSource : public ILowLevelInputSource
{
public:
    explicit FixedDpiSource(float dpi) : m_dpi(dpi) {}
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return CapabilityPointer; }
    void UpdateMouseInside() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return {}; }
    bool ShowVirtualKeyboard() override { return false; }
    void HideVirtualKeyboard() override {}
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2&) override { return false; }
    bool IsCursorOverWindow() override { return false; }
    vec2 GetClientSize() override { return {}; }
    float GetDPI() override { return m_dpi; }

private:
    float m_dpi;
};

TEST_F(KelmOperationsTest, DpiComesFromTheForcedDeviceOrFromTheInputSource)
{
    struct Case
    {
        const char* label;
        const char* device;
        // The form of the packages must match the device: iphone4 reads the mobile form, while the
        // unknown device is given the desktop form.
        bool mobile;
        int32_t forced;
        bool withSource;
        float dpi;
    };
    const Case cases[] = {
        {"forced device: its DPI property", "iphone4", true, 1, true, 326.0f},
        {"forced unknown device: 96", "toaster", false, 1, true, 96.0f},
        {"not forced: the input source", "iphone4", true, 0, true, 120.0f},
        {"not forced, no source: 96", "iphone4", true, 0, false, 96.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Packages are built anew in each round, because the form changes with the device and the
        // engine reads them at start-up.
        MakePackages({}, c.mobile);
        m_record.deviceName = c.device;
        m_record.deviceForced = c.forced;
        CKelm* core = Start();
        ASSERT_NE(core, nullptr);
        auto source = std::make_shared<FixedDpiSource>(120.0f);
        if (c.withSource)
            core->GetInput()->SetLowLevelInputSource(source);
        // In the forced rows a source reporting 120 is attached too, so 326 and 96 show that it is
        // not consulted. Without forcing, the source answers, and with no source the value falls
        // back to 96.
        EXPECT_FLOAT_EQ(core->GetDPI(), c.dpi);
        core->GetInput()->SetLowLevelInputSource(nullptr);
        // The engine is shut down inside the loop so that the next round can start one with
        // another device. TearDown would come only after the last round.
        CKelm::Finalize();
    }
}

// ---- Objects made on demand, XML

TEST_F(KelmOperationsTest, PerDeviceValuesInObjectFilesFollowTheCoresDevice)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    const std::shared_ptr<IDeviceTypeInfo> device = core->GetDeviceTypeInfo();
    ASSERT_NE(device, nullptr);
    // The groups are listed by priority. With "desktop, pc" a value for desktop is preferred to
    // one for pc.
    core->GetPortingManager()->SetDevicePlatformGroups(device, "desktop, pc");

    const std::shared_ptr<IHierarchy> hierarchy = core->CreateHierarchy(false);
    ASSERT_NE(hierarchy, nullptr);
    const auto project =
        std::dynamic_pointer_cast<CRttiClass>(hierarchy->CreateObject("project", "CProject", nullptr));
    ASSERT_NE(project, nullptr);
    // A "Game name" with a value for two platform groups and one without a group.
    auto load = [&](const std::vector<std::pair<const char*, const char*>>& values)
    {
        const std::shared_ptr<IXMLNode> node = CreateXMLNode();
        const std::shared_ptr<IXMLNode> property = node->AddChild();
        property->SetName("PROPERTY");
        property->SetAttribute("NAME", "Game name");
        property->SetAttribute("MULTIVALUED", "1");
        for (const auto& [group, text] : values)
        {
            const std::shared_ptr<IXMLNode> value = property->AddChild();
            value->SetName("VALUE");
            // A null group leaves the attribute out, which makes the value the general one, used
            // when none of the device's groups matches.
            if (group != nullptr)
                value->SetAttribute("GROUP", group);
            value->SetValue(text);
        }
        EXPECT_TRUE(project->Load(node, nullptr));
        return project->FindProperty("Game name", "")->GetValueAsString();
    };
    // "phone" is not among the device's groups, and the pc value wins over the general one
    // although that stands before it in the node.
    EXPECT_EQ(load({{"phone", "Small"}, {nullptr, "Plain"}, {"pc", "Wide"}}), "Wide");
    EXPECT_EQ(load({{"pc", "Wide"}, {"desktop", "Desk"}}), "Desk"); // the device's order decides
    // No group of the device has a value here, so the one without a group is used.
    EXPECT_EQ(load({{"phone", "Small"}, {nullptr, "Plain"}}), "Plain");
    hierarchy->Finalize();
}

TEST_F(KelmOperationsTest, FactoriesMakeNewObjectsWhileThePortingManagerIsKept)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    const auto information = core->CreateNewResourceInformationManager();
    const auto parser = core->CreateImageParser();
    const auto builds = core->CreateBuildSystem();
    ASSERT_NE(information, nullptr);
    ASSERT_NE(parser, nullptr);
    ASSERT_NE(builds, nullptr);
    // The first objects are still held at this point, so a new one cannot have got the address of
    // a freed one, and different pointers really mean different objects.
    EXPECT_NE(core->CreateNewResourceInformationManager(), information);
    EXPECT_NE(core->CreateImageParser(), parser);
    EXPECT_NE(core->CreateBuildSystem(), builds);
    const auto porting = core->GetPortingManager();
    ASSERT_NE(porting, nullptr);
    EXPECT_EQ(core->GetPortingManager(), porting);
}

TEST_F(KelmOperationsTest, RenderWindowsAreKeptOnlyWhenTheyInitialise)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    // Only the address of this variable is used. It serves as a window handle that can be
    // recognised.
    int argument = 0;
    // Without a renderer no window can be bound.
    const std::shared_ptr<IGfxRenderer> renderer = CKelm::GetServiceSlots().renderer;
    // The local pointer keeps the renderer alive while its slot is empty, so the same renderer can
    // be put back afterwards.
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer.reset();
    EXPECT_EQ(core->CreateRenderWindow(&argument), nullptr);
    CKelm::GetServiceSlots().renderer = renderer;

    // The null device's windows: null is the device's own window.
    std::weak_ptr<CRenderWindow> own = core->CreateRenderWindow(nullptr);
    // Held weakly on purpose: if the core did not keep the window, the pointer would have expired
    // by the next line.
    std::weak_ptr<CRenderWindow> kept = core->CreateRenderWindow(&argument);
    ASSERT_FALSE(kept.expired()); // the core holds it
    ASSERT_FALSE(own.expired());
    ASSERT_NE(kept.lock()->GetGfxRenderWindow(), nullptr);
    EXPECT_EQ(kept.lock()->GetGfxRenderWindow()->GetWindowHandle(), &argument);
    EXPECT_EQ(own.lock()->GetGfxRenderWindow()->GetWindowHandle(), nullptr);
    CKelm::Finalize();
    // Shutdown must release both windows, the one for the given handle and the device's own.
    EXPECT_TRUE(kept.expired());
    EXPECT_TRUE(own.expired());
}

TEST_F(KelmOperationsTest, XmlWithAnErrorKeepsWhatWasReadAndUnreadableXmlGivesAnEmptyNodeOrNoParser)
{
    MakePackages();
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);

    const std::shared_ptr<IXMLNode> good = core->LoadXML(Entry("good.xml", "<root><child a=\"1\"/></root>"));
    ASSERT_NE(good, nullptr);
    EXPECT_STREQ(good->GetName(), "root");
    EXPECT_EQ(good->GetChildCount(), 1u);
    const struct
    {
        const char* text;
        const char* name;
        // Only children that were read completely count. An error inside the child's tag leaves
        // the root with 0 children, while an error after a finished child leaves 1. If no element
        // starts at all, the name is empty.
        uint32_t children;
    } bad[] = {
        {"<root><child a=1/></root>", "root", 0},
        {"<root><child a=\"1\"/><", "root", 1},
        {"<!-- <root/>", "", 0},
        {"", "", 0},
    };
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.text);
        const std::shared_ptr<IXMLNode> node = core->LoadXML(Entry("bad.xml", c.text));
        // LoadXML gives a node even for text it cannot read, so callers have to look at the name
        // and not test for null.
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->GetName(), c.name);
        EXPECT_EQ(node->GetChildCount(), c.children);
    }
    const std::shared_ptr<IXMLNode> none = core->LoadXML(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->GetName(), "");

    // The scanner: a stream it can open gives a parser positioned at the start.
    const std::shared_ptr<CXMLSaxParser> parser =
        core->CreateXMLSaxParser(Entry("good.xml", "<root a=\"1\"/>"));
    ASSERT_NE(parser, nullptr);
    SXMLSaxElement element;
    ASSERT_TRUE(parser->NextElement(element));
    EXPECT_EQ(element.kind, SXMLSaxElement::KindStart);
    EXPECT_STREQ(element.name, "root");
    // A stream it cannot open gives none.
    EXPECT_EQ(core->CreateXMLSaxParser(Entry("empty.xml", "")), nullptr);
    // The length 14 is given because the text has a NUL in the middle (6 + 1 + 7 characters).
    // Without it the string would end after "<root>" and the NUL would not be tested.
    EXPECT_EQ(core->CreateXMLSaxParser(Entry("nul.xml", std::string("<root>\0</root>", 14))), nullptr);
    EXPECT_EQ(core->CreateXMLSaxParser(nullptr), nullptr);
}

// ---- Movies

TEST_F(KelmOperationsTest, AMovieOverrideIsChosenPerDeviceAsDescribed)
{
    MakePackages();
    // The descriptions are written before Start, so the file map already holds them and needs no
    // refresh.
    WriteLoose("intro.tarvomovie", kIntroMovie);
    WriteLoose("other.tarvomovie", kOtherMovie);
    WriteLoose("wrong.tarvomovie", "<film source=\"wrong.webm\"/>");
    // The device value has no quotes. The root and its source could still be read, yet the table
    // below expects the whole description to be refused.
    WriteLoose("broken.tarvomovie", "<movie source=\"broken.webm\"><override device=windows/></movie>");
    WriteLoose("plain.tarvomovie", "<movie><override device=\"iphone\" source=\"x.webm\"/></movie>");
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    // With load information a movie's name would be built from the video extension. This test is
    // about the descriptions, so it makes sure that none is loaded.
    ASSERT_FALSE(core->GetLoadInfo()->IsLoaded());

    struct Case
    {
        const char* name;
        // In these rows 6 chooses by device and the other values by quality level: 3 matches
        // "high" and 9 falls to "Unknown". Element and device names are compared without case, so
        // the OVERRIDE for "WINDOWS" is found, while the "note" before it is skipped for its
        // element name.
        int selector;
        // True means that a description was read, not that a file was found: plain.tarvomovie has
        // neither a source nor a matching override and still gives true, with empty text.
        bool chosen;
        const char* out; // "unchanged" keeps the caller's text
    };
    const Case cases[] = {
        {"intro.tarvomovie", 6, true, "intro_first.webm"}, // the first windows override wins
        {"intro.webm", 6, true, "intro_first.webm"},       // a movie file finds its description
        {"intro.ogv", 6, true, "intro_first.webm"},
        {"other.tarvomovie", 6, true, "other_default.ogv"},  // overrides for other devices only
        {"plain.tarvomovie", 6, true, ""},                   // no "source": empty text
        {"intro.tarvomovie", 3, true, "intro_high.webm"},    // "High", ignoring case
        {"intro.tarvomovie", 9, true, "intro_unknown.webm"}, // outside the levels: "Unknown"
        {"intro.tarvomovie", 0, true, "intro_default.webm"}, // no "VeryLow" override
        {"missing.ogv", 6, false, "unchanged"},              // no description beside it
        {"missing.tarvomovie", 6, false, "unchanged"},
        {"menu.png", 6, false, "unchanged"},
        {"intro.TARVOMOVIE", 6, false, "unchanged"},  // extensions compare exactly
        {"wrong.tarvomovie", 6, false, "unchanged"},  // root of another name
        {"broken.tarvomovie", 6, false, "unchanged"}, // not XML
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " selector " + std::to_string(c.selector));
        // Set again for each row, so that a row expecting false can show that the caller's text
        // was left alone.
        std::string out = "unchanged";
        EXPECT_EQ(core->ResolveMovieFile(c.name, out, c.selector), c.chosen);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(KelmOperationsTest, WithoutADeviceTheMoviesOwnSourceIsChosen)
{
    MakePackages();
    WriteLoose("intro.tarvomovie", kIntroMovie);
    m_record.deviceName = "toaster";
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    // A name that matches no known device gives no device description, and the engine still
    // starts.
    ASSERT_EQ(core->GetDeviceTypeInfo(), nullptr);
    std::string out;
    EXPECT_TRUE(core->ResolveMovieFile("intro.tarvomovie", out, 6));
    EXPECT_EQ(out, "intro_default.webm");
    // Both questions have the same answer, so the text is emptied in between. Otherwise the second
    // check could pass on what the first call wrote.
    out.clear();
    EXPECT_TRUE(core->ResolveMovieFile("intro.tarvomovie", out, 3)); // no device: no override at all
    EXPECT_EQ(out, "intro_default.webm");
}

// A device description is what lets overrides apply, whatever its name: a
// device of an empty name takes an override that names the empty device, and
// a quality override applies as well.
TEST_F(KelmOperationsTest, ADeviceOfAnEmptyNameStillTakesOverrides)
{
    MakePackages();
    WriteLoose("clip.tarvomovie", R"(<movie source="clip_default.webm">
  <override device="windows" source="clip_windows.webm"/>
  <override device="" source="clip_unnamed.webm"/>
  <override quality="Low" source="clip_low.webm"/>
</movie>)");
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    // The device is replaced on the running engine. The record's "windows" would have picked the
    // first override instead.
    core->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, "", "Unnamed", {}, 0));
    ASSERT_NE(core->GetDeviceTypeInfo(), nullptr);
    std::string out;
    EXPECT_TRUE(core->ResolveMovieFile("clip.tarvomovie", out, 6));
    EXPECT_EQ(out, "clip_unnamed.webm");
    out.clear();
    // Selector 1 stands for the level "Low". The quality override is used here and not the one for
    // the empty device name.
    EXPECT_TRUE(core->ResolveMovieFile("clip.tarvomovie", out, 1));
    EXPECT_EQ(out, "clip_low.webm");
}

TEST_F(KelmOperationsTest, LoadedLoadInformationGivesTheDevicesVideoExtension)
{
    // The main package's load information names the windows device's packages
    // and its video extension.
    MakePackages({{"loadinfo.xml", R"(<loadinfo>
  <languages><lang name="de" packs="Game_de"/></languages>
  <device name="windows" packages="Game" loc_packages="Game" video_ext="webm"/>
</loadinfo>)"},
                  {"intro.webm", "not really a movie"},
                  {"film.tarvomovie", "<movie source=\"film_main.ogv\"/>"}});
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->GetLoadInfo()->IsLoaded());
    // The extension comes from the device element that matches the record's device, and the checks
    // below depend on it.
    ASSERT_EQ(core->GetLoadInfo()->GetVideoExtension(), "webm");

    std::string out = "unchanged";
    EXPECT_TRUE(core->ResolveMovieFile("intro.tarvomovie", out, 6));
    // The package holds no intro.tarvomovie. The answer is the asked name with its extension
    // exchanged for the device's, accepted because intro.webm exists.
    EXPECT_EQ(out, "intro.webm");
    // A missing movie file: false, with the name built from the extension.
    out = "unchanged";
    EXPECT_FALSE(core->ResolveMovieFile("outro.tarvomovie", out, 6));
    // False does not leave the text alone here, unlike in the case without load information, so
    // callers must go by the result and not by the text.
    EXPECT_EQ(out, "outro.webm");
    // A description that exists is read instead.
    out = "unchanged";
    EXPECT_TRUE(core->ResolveMovieFile("film.tarvomovie", out, 6));
    EXPECT_EQ(out, "film_main.ogv");

    std::vector<std::string> files;
    // The name is accepted in mixed letters and the file comes back in lower case.
    // ResolveMovieFile, in contrast, compares extensions exactly.
    EXPECT_TRUE(core->GetResourceFiles("Intro.TarvoMovie", files));
    EXPECT_EQ(files, (std::vector<std::string>{"intro.webm"}));
}

TEST_F(KelmOperationsTest, LoadInformationWithAnXmlErrorIsNotUsed)
{
    // The languages read before the error would make it look loaded, with no
    // device at all: the whole file is set aside instead.
    MakePackages({{"loadinfo.xml", R"(<loadinfo>
  <languages><lang name="de" packs="Game_de"/></languages>
  <device name="windows" packages="Game" loc_packages="Game" video_ext=webm/>
</loadinfo>)"}});
    // The capture has to exist before Start, because the message is logged while the engine
    // starts.
    Tarvo::Test::LogCapture log;
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->GetLoadInfo()->IsLoaded());
    EXPECT_TRUE(log.Contains("The load information loadinfo.xml is not well-formed and is not used."));
}

// ---- Resource file lists

TEST_F(KelmOperationsTest, ResourceFilesAreListedByKind)
{
    MakePackages();
    // The file is named by the source text up to the first space, so "walk_b.png extra words"
    // gives walk_b.png. A frame that is used twice is listed twice.
    WriteLoose("walk.kelmimage", R"(<AnimatedImage fps="10" width="64" height="64">
  <frame source="walk_a.png"/>
  <frame source="walk_b.png extra words"/>
  <frame source="walk_a.png"/>
</AnimatedImage>)");
    WriteLoose("intro.tarvomovie", kIntroMovie);
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);

    // An effect of three emitters, one without a texture.
    ASSERT_NO_FATAL_FAILURE(SaveFireEffect(core, {"Smoke", "", "Sparks"}));

    struct Case
    {
        const char* name;
        // Tells whether files could be determined for the name. A movie file stands for itself
        // without having to exist, while a missing image, effect or movie description gives false.
        bool known;
        std::vector<std::string> appended;
    };
    const Case cases[] = {
        {"Movies/Intro.OGV", true, {"movies/intro.ogv"}},
        {"clip.WEBM", true, {"clip.webm"}},
        {"menu.png", false, {}},
        {"Walk.KelmImage", true, {"walk_a.png", "walk_b.png", "walk_a.png"}},
        {"missing.kelmimage", false, {}},
        {"FIRE.tarvoeffect", true, {"Smoke", "Sparks"}},
        {"missing.kelm_effect", false, {}},
        {"intro.tarvomovie", true, {"intro_first.webm"}},
        {"missing.tarvomovie", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The list starts with an entry of its own to show that results are appended, and that an
        // unknown name leaves the list as it was.
        std::vector<std::string> files = {"earlier"};
        EXPECT_EQ(core->GetResourceFiles(c.name, files), c.known);
        std::vector<std::string> expected = {"earlier"};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(files, expected);
    }
}

// The texture scan lists an effect's textures through the core, each owned by
// a group of its own name, and refuses a DDS one.
TEST_F(KelmOperationsTest, TheTextureScanListsAnEffectsTexturesAndRefusesDdsOnes)
{
    MakePackages();
    // The content is not a real image. The checks here concern the names and the effect's
    // references.
    WriteLoose("smoke.png", "pixels");
    WriteLoose("sparks.dds", "pixels");
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveFireEffect(core, {"Smoke.png", "Sparks.DDS"}));
    SResourceScan scan;
    // Brings the names of the files in the data into the scan. The references, which say what is
    // used, are added separately below, and both must be in place before Scan.
    CollectFileSystemNames(core->GetFileSystem(), scan);
    SResourceUsage usage;
    usage.hasObject = true;
    usage.objectFullName = "Intro.Screen.Fire";
    usage.hasNode = true;
    usage.nodeClass = "CProject_Hierarchy";
    usage.nodeFullName = "Demo.Intro";
    // The reference is written in other letters than the file fire.tarvoeffect and must still lead
    // to it.
    scan.references.push_back({"FIRE.TarvoEffect", usage});
    Tarvo::Test::LogCapture log;
    CTextureInformationManager textures;
    textures.Scan(scan);
    EXPECT_EQ(textures.GetUsedTextures().size(), 1u);
    const auto smoke = textures.GetTextureDescriptor("smoke.png");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(textures.GetTextureState("smoke.png"), 0);
    // The group is the texture's name without its extension, in the letters the effect uses,
    // although the descriptor is found under the lower-case file name.
    EXPECT_EQ(smoke->groups, std::vector<std::string>{"Smoke"});
    EXPECT_EQ(smoke->users, std::vector<std::string>{"Intro.Screen.Fire"});
    // In the data, but not used.
    const auto sparks = textures.GetTextureDescriptor("sparks.dds");
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->users.empty());
    // State 1 belongs to a texture that is in the data without being used, against 0 for
    // smoke.png. The effect does name sparks.dds, but the refused reference gives it no user.
    EXPECT_EQ(textures.GetTextureState("sparks.dds"), 1);
    EXPECT_TRUE(log.Contains("Effect texture shoud not be in dds format Sparks.DDS"));
}

// ---- Sound scripts

TEST_F(KelmOperationsTest, SoundScriptsGoToTheSoundManagerByTheirExactExtension)
{
    MakePackages();
    WriteLoose("voices.snd", R"(<sounds>
  <CSoundContainer>
    <CSample><File FileName="hello.ogg"/><File FileName="bye.ogg"/></CSample>
  </CSoundContainer>
</sounds>)");
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);

    std::vector<std::string> files = {"earlier"};
    // The extension must be exactly "snd" in lower case and must be the last one, so both
    // "voices.SND" and "voices.snd.txt" are turned down without touching the list.
    EXPECT_FALSE(core->LoadSoundScript("voices.SND", files));
    EXPECT_EQ(files, (std::vector<std::string>{"earlier"}));
    EXPECT_FALSE(core->LoadSoundScript("voices.snd.txt", files));
    EXPECT_TRUE(core->LoadSoundScript("voices.snd", files));
    EXPECT_EQ(files, (std::vector<std::string>{"earlier", "hello.ogg", "bye.ogg"}));
    // A script that is not there still went to the manager.
    EXPECT_TRUE(core->LoadSoundScript("missing.snd", files));
    EXPECT_EQ(files.size(), 3u);

    // Without a sound manager nothing happens.
    const std::shared_ptr<ISoundManager> kept = CKelm::GetServiceSlots().soundManager;
    CKelm::GetServiceSlots().soundManager.reset();
    files = {"earlier"};
    EXPECT_FALSE(core->LoadSoundScript("voices.snd", files));
    EXPECT_EQ(files, (std::vector<std::string>{"earlier"}));
    // The manager goes back into its slot, so the engine is shut down in TearDown with the
    // services it was started with.
    CKelm::GetServiceSlots().soundManager = kept;
}

// ---- Image sizes

TEST_F(KelmOperationsTest, ImageSizesComeFromLoadedImagesOrTheFile)
{
    MakePackages();
    // Width and height differ, so a mix-up of the two would be noticed.
    WriteLoose("button.png", Png(37, 21));
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    const std::shared_ptr<IGfxRenderer> renderer = core->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    // The lookup makes the image, reading its size from the header.

    int width = -5;
    int height = -5;
    EXPECT_TRUE(core->GetImageSize("button.png", width, height));
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 21);
    ASSERT_NE(renderer->FindImage("button.png"), nullptr); // loaded by the question

    // With the file gone the loaded image still answers.
    fs::remove(fs::path(m_root) / "button.png");
    // Removing the file is not enough, as the file map would still list it. The refresh and the
    // check after it make sure that the next answer cannot come from the disk.
    core->GetFileSystem()->RefreshFileMap(nullptr);
    ASSERT_FALSE(core->GetFileSystem()->FileExists("button.png"));
    width = height = -5;
    EXPECT_TRUE(core->GetImageSize("button.png", width, height));
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 21);

    // An image that cannot be found is 0 by 0, and still an answer.
    width = height = -5;
    // True does not mean that the image exists. A caller that divides by the size has to check for
    // 0 first.
    EXPECT_TRUE(core->GetImageSize("missing.png", width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    // Without a renderer there is no answer.
    const std::shared_ptr<IGfxRenderer> kept = CKelm::GetServiceSlots().renderer;
    CKelm::GetServiceSlots().renderer.reset();
    width = height = -5;
    // This is the one case in the test that gives false, and it leaves the caller's values as they
    // were.
    EXPECT_FALSE(core->GetImageSize("button.png", width, height));
    EXPECT_EQ(width, -5);
    CKelm::GetServiceSlots().renderer = kept;
}
} // namespace
