// Frames and frame decorators, the fader and the lip-sync mouth as scene
// objects: which drawables they hold and where, what the editor's clamps do,
// and which mouth image shows at a sound position.
#include "widgets/Fader.h"
#include "widgets/Frame.h"
#include "widgets/Lipsync.h"

#include "audio/AudioDevice.h"
#include "audio/SoundComponents.h"
#include "gfx/GfxImage2D.h"
#include "kernel/Matrix4.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "support/Files.h"
#include "widgets/WidgetSupport.h"

#include "WidgetsTestSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
using DecorTest = FontFixture;

// The translation is in the matrix's fourth row, so elements 0 and 1 of that row are the
// drawable's x and y.
vec2 Offset(const std::shared_ptr<IGfxImage2D>& image)
{
    return vec2(image->GetTransform().m[3][0], image->GetTransform().m[3][1]);
}

TEST_F(DecorTest, AFrameKeepsOneDrawablePerNamedPieceInPlace)
{
    auto frame = Make<CFrame>("CFrame", "frame");
    ASSERT_NE(frame, nullptr);
    frame->SetWidth(200.0f);
    frame->SetHeight(100.0f);
    for (int piece = 0; piece < kFramePieceCount; ++piece)
    {
        const std::string name = GetFramePieceName(piece);
        ASSERT_TRUE(SetPropertyValue(*frame, name + " Texture", name + ".png"));
        // The sizes are set through their properties, as loading does (no new layout).
        const std::shared_ptr<IProperty> size = frame->FindProperty(name + " Size", "");
        ASSERT_NE(size, nullptr);
        // Setting the property stores the size and leaves the drawables where they are, which is
        // why Layout() is called once after the loop.
        size->SetValue(vec2(16, 16));
    }
    frame->Layout();
    EXPECT_EQ(frame->GetGfxCount(), size_t(kFramePieceCount));
    // The edges reach 2 units into the 16 wide corners: the top edge starts at 16 - 2 = 14 and is
    // 200 - 2 * 14 = 172 wide. The right edge stands at 200 - 16 = 184 and is 100 - 2 * 14 = 72
    // high.
    EXPECT_EQ(Offset(frame->GetPieceImage(kTopEdge)), vec2(14, 0));
    EXPECT_EQ(frame->GetPieceImage(kTopEdge)->GetWidth(), 172.0f);
    EXPECT_EQ(Offset(frame->GetPieceImage(kRightEdge)), vec2(184, 14));
    EXPECT_EQ(frame->GetPieceImage(kRightEdge)->GetHeight(), 72.0f);

    // An empty texture name removes that piece's drawable and leaves the others, so the count
    // falls by exactly one.
    SetPropertyValue(*frame, "Top Edge Texture", std::string());
    EXPECT_EQ(frame->GetPieceImage(kTopEdge), nullptr);
    EXPECT_NE(frame->GetPieceImage(kBottomEdge), nullptr);
    EXPECT_EQ(frame->GetGfxCount(), size_t(kFramePieceCount - 1));

    SetPropertyValue(*frame, "Background Texture", std::string("back.png"));
    // A changed margin moves the background at once, without a call of Layout(). Twice 60 is more
    // than the height of 100, so the height is held at 0 instead of becoming -20.
    frame->FindProperty("Margin", "")->SetValue(vec2(10, 60));
    EXPECT_EQ(Offset(frame->GetBackgroundImage()), vec2(10, 60));
    EXPECT_EQ(frame->GetBackgroundImage()->GetHeight(), 0.0f);

    auto content = Make<CWidget>("CWidget", "content");
    content->SetWidth(200.0f);
    content->SetHeight(100.0f);
    // The frame grows around the content by the margin on both sides: 200 + 2 * 12 = 224 and 100 +
    // 2 * 8 = 116. Its position stays as it was set.
    frame->FindProperty("Margin", "")->SetValue(vec2(12, 8));
    frame->SetPosition(vec2(5, 6));
    frame->FitToObject(content);
    EXPECT_EQ(frame->GetWidth(), 224.0f);
    EXPECT_EQ(frame->GetHeight(), 116.0f);
    EXPECT_EQ(frame->GetPosition(), vec2(5, 6));
    EXPECT_TRUE(frame->ApplyCreationDefaults());
}

TEST_F(DecorTest, DecoratorsPinTheirTargetToTheFrame)
{
    auto frame = Make<CFrame>("CFrame", "frame");
    frame->SetWidth(300.0f);
    frame->SetHeight(80.0f);
    auto target = Make<CWidget>("CWidget", "badge", frame);
    // The frame finds its decorators through the child of this name, so the decorator is created
    // below the group and not directly below the frame.
    auto group = Make<CHierarchyObject>("CHierarchyObject", "Frame Decorators", frame);
    auto decorator = Make<CFrameDecorator>("CFrameDecorator", "pin", group);
    ASSERT_NE(decorator, nullptr);
    decorator->SetTarget(target);
    // 10 percent of the width of 300 is 30, so x is 300 + trunc(-30 + 0.5) = 300 - 29 = 271. The
    // fraction is cut towards zero, which gives 29 and not 30.
    decorator->SetPositioning(0x122, 10.0f);
    frame->Layout();
    EXPECT_EQ(target->GetPosition(), vec2(271, 0)) << "right edge, percent: trunc(-30 + 0.5)";
    // The pivot is subtracted from the place found before: 271 - 150 = 121 and 0 - 40 = -40.
    frame->SetPivot(vec2(150, 40));
    frame->Layout();
    EXPECT_EQ(target->GetPosition(), vec2(121, -40)) << "relative to the frame's pivot";

    auto lonely = Make<CFrameDecorator>("CFrameDecorator", "lonely");
    auto other = Make<CWidget>("CWidget", "other");
    other->SetPosition(vec2(7, 7));
    lonely->SetTarget(other);
    // The decorator has no parent here, so the call must return with the target untouched.
    lonely->Reposition();
    EXPECT_EQ(other->GetPosition(), vec2(7, 7)) << "no frame above: nothing moves";
}

// A decorator places its target itself when one of its fields changes, and
// the frame's helper update places it again after the target was moved.
TEST_F(DecorTest, ADecoratorPlacesItsTargetWhenItsFieldsChangeAndAtTheFramesHelperUpdate)
{
    auto frame = Make<CFrame>("CFrame", "frame");
    ASSERT_NE(frame, nullptr);
    frame->SetWidth(300.0f);
    frame->SetHeight(80.0f);
    auto target = Make<CWidget>("CWidget", "badge", frame);
    auto group = Make<CHierarchyObject>("CHierarchyObject", "Frame Decorators", frame);
    auto decorator = Make<CFrameDecorator>("CFrameDecorator", "pin", group);
    ASSERT_NE(decorator, nullptr);
    target->SetPosition(vec2(7, 7));
    decorator->SetTarget(target);
    // No Layout() follows in this test: setting the property is enough to move the target from (7,
    // 7).
    ASSERT_TRUE(SetPropertyValue(*decorator, "Positioning", 0x14));
    EXPECT_EQ(target->GetPosition(), vec2(300, 80)) << "bottom right, no offset yet";
    ASSERT_TRUE(SetPropertyValue(*decorator, "Offset", 5.0f));
    EXPECT_EQ(target->GetPosition(), vec2(300, 76)) << "up the right edge: trunc(-5 + 0.5) = -4";

    // Moving the target by hand does not call the decorator. The target stays displaced until
    // UpdateHelpers() applies the decorators again.
    target->SetPosition(vec2(7, 7));
    frame->UpdateHelpers();
    EXPECT_EQ(target->GetPosition(), vec2(300, 76));
}

// The background is drawn below the pieces, and the pieces in their order.
TEST_F(DecorTest, TheBackgroundTakesTheFirstDrawOrderAndThePiecesFollowInTheirOrder)
{
    auto frame = Make<CFrame>("CFrame", "frame");
    ASSERT_NE(frame, nullptr);
    // All pieces need a texture, as a piece without one has no drawable to ask for its draw order.
    for (int piece = 0; piece < kFramePieceCount; ++piece)
        ASSERT_TRUE(SetPropertyValue(*frame, std::string(GetFramePieceName(piece)) + " Texture",
                                     std::string(GetFramePieceName(piece)) + ".png"));
    ASSERT_TRUE(SetPropertyValue(*frame, "Background Texture", std::string("back.png")));
    frame->ApplyDrawOrder(true);
    // Holds the order of the drawable checked last. It starts with the background and moves up
    // piece by piece, so the orders have to rise strictly along the whole chain.
    uint32_t below = frame->GetBackgroundImage()->GetDrawOrder();
    for (int piece = 0; piece < kFramePieceCount; ++piece)
    {
        const uint32_t order = frame->GetPieceImage(piece)->GetDrawOrder();
        EXPECT_GT(order, below) << GetFramePieceName(piece);
        below = order;
    }
}

TEST_F(DecorTest, ANewPieceTextureFitsThePieceAndALoadKeepsTheStoredSize)
{
    // An opaque white image of 24 by 10 pixels with 4 bytes per pixel. Its sides differ, so
    // swapped dimensions would show. The writer returns 0 when it fails.
    std::vector<uint8_t> rgba(size_t(24) * 10 * 4, 255);
    ASSERT_NE(stbi_write_png((m_dir.Path() / "Game" / "edge.png").string().c_str(), 24, 10, 4, rgba.data(), 24 * 4),
              0);
    // The file was written after the file system had been set up, so the file map is refreshed
    // before the texture is looked up by name.
    m_fileSystem->RefreshFileMap(nullptr);

    auto frame = Make<CFrame>("CFrame", "frame");
    ASSERT_NE(frame, nullptr);
    frame->SetWidth(200.0f);
    frame->SetHeight(100.0f);
    ASSERT_TRUE(SetPropertyValue(*frame, "Top Edge Texture", std::string("edge.png")));
    EXPECT_EQ(frame->GetPieceSize(kTopEdge), vec2(24, 10)) << "a texture set in the editor brings its size";
    EXPECT_EQ(frame->GetPieceImage(kTopEdge)->GetHeight(), 10.0f);
    // The image's own width of 24 does not count along the edge. Without corners to meet, the edge
    // still reaches 2 units past both ends: 200 + 2 * 2 = 204.
    EXPECT_EQ(frame->GetPieceImage(kTopEdge)->GetWidth(), 204.0f) << "laid out between corners of width 0";

    // Puts a size in place that differs from the texture's 24 by 10, as a stored scene may have.
    // OnLoad() must lay the piece out with 6 as its height and not bring back 10.
    frame->FindProperty("Top Edge Size", "")->SetValue(vec2(30, 6));
    frame->OnLoad();
    EXPECT_EQ(frame->GetPieceSize(kTopEdge), vec2(30, 6)) << "a load keeps the stored size";
    EXPECT_EQ(frame->GetPieceImage(kTopEdge)->GetHeight(), 6.0f);
}

// The decorators of the frame's group: the children of its "Frame Decorators"
// child first, then its own children named "Frame Decorators_..." in child
// order; the one applied last places a target that two of them move.
TEST_F(DecorTest, TheGroupsListedDecoratorsComeBeforeItsNumberedOnes)
{
    auto frame = Make<CFrame>("CFrame", "frame");
    ASSERT_NE(frame, nullptr);
    frame->SetWidth(300.0f);
    frame->SetHeight(80.0f);
    auto target = Make<CWidget>("CWidget", "badge", frame);
    // Created before the group, so it comes first in the frame's child order. If child order alone
    // decided, the listed decorator would be applied last and the target would end at the top
    // right.
    auto numbered = Make<CFrameDecorator>("CFrameDecorator", "Frame Decorators_1", frame);
    auto group = Make<CHierarchyObject>("CHierarchyObject", "Frame Decorators", frame);
    auto listed = Make<CFrameDecorator>("CFrameDecorator", "pin", group);
    // Has the decorator class and the right parent, but a name that belongs to neither kind, so
    // its target must stay where it is.
    auto stray = Make<CFrameDecorator>("CFrameDecorator", "Other", frame);
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(stray, nullptr);
    numbered->SetTarget(target);
    numbered->SetPositioning(52, 0.0f); // bottom right
    listed->SetTarget(target);
    // The two places differ in y alone, 0 at the top and 80 at the bottom, so the final y tells
    // which decorator was applied last.
    listed->SetPositioning(50, 0.0f); // top right
    auto other = Make<CWidget>("CWidget", "other", frame);
    other->SetPosition(vec2(7, 7));
    stray->SetTarget(other);
    stray->SetPositioning(52, 0.0f);
    frame->Layout();
    EXPECT_EQ(target->GetPosition(), vec2(300, 80)) << "the numbered decorator is applied after the listed one";
    EXPECT_EQ(other->GetPosition(), vec2(7, 7)) << "a child outside the group is no decorator of the frame";
}

// "Positioning" offers its places by name; choosing one sets its number.
TEST_F(DecorTest, TheDecoratorsPositioningOffersItsPlacesByName)
{
    auto decorator = Make<CFrameDecorator>("CFrameDecorator", "pin");
    ASSERT_NE(decorator, nullptr);
    const std::shared_ptr<IProperty> positioning = decorator->FindProperty("Positioning", "");
    ASSERT_NE(positioning, nullptr);
    const std::shared_ptr<IDropDownList> list = positioning->GetDropDownList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 20);
    // The list maps the property's current number back to an item, so a fresh decorator also shows
    // its default by name.
    EXPECT_EQ(list->GetItemName(list->GetItemIndex(positioning)), "Top Left Corner") << "the default, 49";
    // The numbers are stored values, not positions in the list. The percent form of a place adds
    // 0x100 to the plain one: 20 is the right edge from the bottom, 276 the same in percent.
    const struct
    {
        int value;
        const char* name;
    } cases[] = {{52, "Bottom Right Corner"},     {289, "Top Edge From Left Percent"},
                 {36, "Bottom Edge From Right"},  {273, "Left Edge From Top Percent"},
                 {20, "Right Edge From Bottom"},  {276, "Right Edge From Bottom Percent"}};
    for (const auto& entry : cases)
    {
        // Stays -1 when no item has the name, which the assertion turns into a failure before the
        // index is used.
        int index = -1;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemName(i) == entry.name)
                index = i;
        ASSERT_GE(index, 0) << entry.name;
        positioning->SelectDropDownItem(index);
        EXPECT_EQ(positioning->GetValueAsInt(), entry.value) << entry.name;
    }
}

TEST_F(DecorTest, TheFaderPulsesWithinItsRangeAndTheEditorClampsIt)
{
    // A fixed seed makes the random numbers drawn under Randomize the same in every run.
    SeedRandom(7);
    auto fader = Make<CFader>("CFader", "glow");
    ASSERT_NE(fader, nullptr);
    fader->OnLoad();
    // The property holds the value to 1, and at that setting the amplitude is a third.
    ASSERT_TRUE(SetPropertyValue(*fader, "Randomize", 1.5f));
    EXPECT_EQ(fader->GetSettings().randomize, 1.0f);
    EXPECT_FLOAT_EQ(fader->GetSettings().amplitude, 1.0f / 3.0f);
    ASSERT_TRUE(SetPropertyValue(*fader, "Min Fade", -0.2f));
    EXPECT_EQ(fader->GetSettings().minFade, 0.0f);
    // Limits apply to edits through the property. The setter used by scripts takes 1.5 unchanged,
    // although the property would not store a value above its limit.
    fader->SetMinFade(1.5f);
    EXPECT_EQ(fader->GetSettings().minFade, 1.5f) << "the script setter stores as given";

    // Randomize goes back to 0 so that the wave follows the plain formula below, and Min Fade
    // replaces the 1.5 left by the setter.
    SetPropertyValue(*fader, "Randomize", 0.0f);
    SetPropertyValue(*fader, "Min Fade", 0.2f);
    SetPropertyValue(*fader, "Max Fade", 0.6f);
    for (int i = 1; i <= 4; ++i)
    {
        fader->Update(0.125f);
        const float t = 0.125f * float(i);
        // A sine of one cycle per second, moved from -1 .. 1 to 0 .. 1 and then stretched over 0.2
        // .. 0.6. At t = 0.25 the sine is 1 and the alpha 0.6; at t = 0.5 it is 0 and the alpha
        // 0.4.
        EXPECT_NEAR(fader->GetColor().a, (std::sin(2 * 3.1415927f * t) + 1) / 2 * 0.4f + 0.2f, 1e-5f);
    }
    fader->SetActive(false);
    const float frozen = fader->GetColor().a;
    // An inactive fader leaves its alpha alone, so the comparison with the stored value can be
    // exact.
    fader->Update(0.3f);
    EXPECT_EQ(fader->GetColor().a, frozen);
}

// What content and the editor meet of a fader: its own fields in order, with
// no group and no description, "Active" as bit 0x2000 of the object flags
// and "Ampl Multipler" read-only; a new fader is active and takes no input.
TEST_F(DecorTest, TheFaderVocabularyAndANewFadersDefaults)
{
    const std::shared_ptr<CClassTypeInfo> type = CFader::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetName(), "CFader");
    EXPECT_EQ(type->GetBaseClass()->GetName(), "CPanel");
    // The class adds no functions to those of its base.
    EXPECT_EQ(type->GetFunctionCount(), type->GetBaseClass()->GetFunctionCount());
    auto fader = Make<CFader>("CFader", "glow");
    ASSERT_NE(fader, nullptr);
    const struct
    {
        const char* name;
        const char* value;
        bool readOnly;
    } rows[] = {{"Min Fade", "0", false},     {"Max Fade", "1", false},     {"Randomize", "0", false},
                {"Frequency", "1", false},    {"Phase shift", "0", false},  {"Damping time", "0", false},
                {"Active", "1", false},       {"Ampl Multipler", "0", true}};
    const std::vector<std::shared_ptr<CClassField>>& own = type->GetOwnFields();
    // The sizes must agree before the loop, which uses one index for both lists. A field added to
    // the class therefore needs a row here, at its place in the order.
    ASSERT_EQ(own.size(), std::size(rows));
    for (size_t i = 0; i < own.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(own[i]->GetName(), rows[i].name);
        EXPECT_EQ(own[i]->GetGroup(), "");
        EXPECT_EQ(own[i]->GetDescription(), "");
        // Compared in both directions: an editable field that became read-only fails here as well.
        EXPECT_EQ((own[i]->GetFlags() & kFieldReadOnly) != 0, rows[i].readOnly);
        std::string text;
        // Reads the value from a fader that was just made, so the text is the default as the
        // editor and a file would show it.
        ASSERT_TRUE(own[i]->ToString(fader.get(), text));
        EXPECT_EQ(text, rows[i].value);
    }
    EXPECT_EQ(type->FindField("Active", "")->GetFlagMask(), CFader::kActiveFlag);
    EXPECT_TRUE(fader->IsActive());
    // Runs before the input flag is read, as the flag is checked for a fader that has its creation
    // defaults.
    EXPECT_TRUE(fader->ApplyCreationDefaults());
    EXPECT_TRUE(fader->GetNoInput());
}

// With damping the swing narrows with the time run so far: at 1 s of a 2 s
// damping the range 0.2 .. 1 swings over 0.4 only; from 2 s on the alpha stays.
TEST_F(DecorTest, ADampedFaderSwingsHalfAsWideHalfWayAndThenRests)
{
    auto fader = Make<CFader>("CFader", "dim");
    ASSERT_NE(fader, nullptr);
    fader->OnLoad();
    SetPropertyValue(*fader, "Min Fade", 0.2f);
    // The full span is 1 - 0.2 = 0.8, since Max Fade keeps its default of 1. The part left is 1 -
    // elapsed / 2, so at 1 s the span is 0.4 and at 2 s it is 0.
    fader->SetDampingTime(2.0f);
    // A quarter cycle per step: the wave stands at its top, middle, bottom, middle.
    const float steps[] = {0.25f, 0.25f, 0.25f, 0.25f};
    for (float dt : steps)
        fader->Update(dt);
    ASSERT_FLOAT_EQ(fader->GetElapsed(), 1.0f);
    // The span comes from the time before the step and the wave from the time after it: elapsed 1
    // s leaves 0.4, and the wave at 1.25 s is at its top, so the alpha is 0.2 + 0.4.
    fader->Update(0.25f); // the wave's top, with the span of elapsed 1 s
    EXPECT_NEAR(fader->GetColor().a, 0.2f + 0.4f, 1e-5f);
    // Three more steps reach 2 s, where nothing is left of the span.
    for (int i = 0; i < 3; ++i)
        fader->Update(0.25f);
    ASSERT_FLOAT_EQ(fader->GetElapsed(), 2.0f);
    const float rested = fader->GetColor().a;
    // Further updates must change neither the alpha nor the elapsed time, which would otherwise
    // read 2.75.
    for (int i = 0; i < 3; ++i)
        fader->Update(0.25f);
    EXPECT_EQ(fader->GetColor().a, rested);
    EXPECT_FLOAT_EQ(fader->GetElapsed(), 2.0f) << "a rested fader counts no time";
}

// A low-level sound that reports a position and nothing else.
class CPositionedSound final : public ISoundLow
{
public:
    // In seconds, written directly by the tests: 0.05 stands for 50 ms on the mouth's clock.
    float position = 0.0f;
    bool Load(const std::string&) override { return true; }
    void Unload() override {}
    bool PlayFrom(float) override { return true; }
    bool Play() override { return true; }
    void Stop() override {}
    void Pause() override {}
    void Reserved(uint32_t) override {}
    bool IsPlaying() override { return true; }
    bool IsPaused() override { return false; }
    bool IsLoaded() override { return true; }
    bool IsLooping() override { return false; }
    float GetDuration() override { return 10.0f; }
    float GetPosition() override { return position; }
    float GetPitch() override { return 1.0f; }
    float GetPan() override { return 0.0f; }
    float GetVolume() override { return 1.0f; }
    void SetVolume(float) override {}
    void SetPitch(float) override {}
    void SetPan(float) override {}
    void SetLooping(bool) override {}
};

// A voice of one playing sample.
class CVoice final : public ISoundInstance
{
public:
    // A voice makes its own sound, so a test can move one voice's position without touching
    // another's.
    std::shared_ptr<CPositionedSound> sound = std::make_shared<CPositionedSound>();
    int instances = 1; // how many times the sample plays at once
    int GetChildCount() const override { return 0; }
    std::shared_ptr<ISoundComponent> GetChild(int) const override { return nullptr; }
    const char* GetClassName() const override { return "CVoice"; }
    void Play() override {}
    void Stop() override {}
    void ForceEnd() override {}
    bool IsPlaying() override { return true; }
    void SetVolume(float) override {}
    void SetPitch(float) override {}
    void SetPan(float) override {}
    // Adds the same sound once per instance, so the caller sees as many entries as the sample has
    // players. Entries already in the vector are kept.
    void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) override
    {
        for (int i = 0; i < instances; ++i)
            sounds.push_back(sound);
    }
    void GetFileNames(std::vector<std::string>&) override {}
};

class LipsyncWidgetTest : public FontFixture
{
protected:
    // Copies a fixture into the game directory of the test and refreshes the file map so that it
    // can be found by name. The copy throws if the target exists, so a test puts a given name
    // once.
    void Put(const std::string& name)
    {
        fs::copy_file(fs::path(TARVO_TEST_FIXTURES) / "widgets" / "lipsync" / name, m_dir.Path() / "Game" / name);
        m_fileSystem->RefreshFileMap(nullptr);
    }
    // Follows the mouth's image without a null check, so the mouth needs a character, and with it
    // an image, before this is called.
    std::string Mouth(const CLipsync& mouth) { return mouth.GetMouthImage()->GetTextureName(); }
};

TEST_F(LipsyncWidgetTest, TheMouthShowsThePhonemeOfTheSoundPosition)
{
    Put("hero.lipchar");
    Put("line.liptext");
    auto mouth = Make<CLipsync>("CLipsync", "mouth");
    ASSERT_NE(mouth, nullptr);
    ASSERT_TRUE(SetPropertyValue(*mouth, "Character File", std::string("hero.lipchar")));
    ASSERT_TRUE(SetPropertyValue(*mouth, "Auto Hide If Inactive", true));
    mouth->OnLoad();
    // Visibility is applied in this step and not when the flag is set, so it is needed before the
    // hidden state can be read.
    mouth->UpdateVisibility();
    EXPECT_EQ(Mouth(*mouth), "rest.png");
    EXPECT_FALSE(mouth->GetMouthImage()->IsVisible()) << "hidden before the first line";

    // A track 0: A, 100: B, 200: x.
    WriteFile(m_dir.Path() / "Game" / "speech.liptext",
              "<lipsync><phn msStart=\"0\" msSEnd=\"100\">A</phn><phn msStart=\"100\" msSEnd=\"200\">B</phn>"
              "</lipsync>");
    m_fileSystem->RefreshFileMap(nullptr);
    // The line is named without its extension. The empty voice leaves the mouth on the frame
    // clock, which counts the seconds passed to Update().
    mouth->Play("speech", {});
    EXPECT_TRUE(mouth->GetMouthImage()->IsVisible());
    // 16.6 ms are cut to 16, not rounded to 17.
    mouth->Update(0.0166f);
    EXPECT_EQ(mouth->GetPositionMs(), 16);
    EXPECT_EQ(Mouth(*mouth), "mouth_a.png") << "16 ms: the phoneme that started at 0, A";
    mouth->Update(0.1f);
    EXPECT_EQ(Mouth(*mouth), "mouth_b.png") << "116 ms: B, started at 100";
    // A new line starts its clock at 0 again, so the next update stands at 50 ms and not at 166.
    mouth->Play("line", {});
    mouth->Update(0.05f);
    EXPECT_EQ(Mouth(*mouth), "mouth_a.png");
    mouth->Update(0.1f);
    EXPECT_EQ(Mouth(*mouth), "rest.png") << "150 ms: a phoneme the character lacks shows the rest mouth";
    // Brings the clock to 450 ms, past the end of the line. The line becomes inactive, the rest
    // image returns and the automatic hiding takes effect within the same update.
    mouth->Update(0.3f);
    EXPECT_FALSE(mouth->IsActive()) << "at the last time the line ends";
    EXPECT_EQ(Mouth(*mouth), "rest.png");
    EXPECT_FALSE(mouth->GetMouthImage()->IsVisible());
}
TEST_F(LipsyncWidgetTest, TheMouthFollowsTheVoiceAndStopsWhenItIsGone)
{
    Put("hero.lipchar");
    WriteFile(m_dir.Path() / "Game" / "speech.liptext",
              "<lipsync><phn msStart=\"0\" msSEnd=\"100\">A</phn><phn msStart=\"100\" msSEnd=\"900\">B</phn>"
              "</lipsync>");
    m_fileSystem->RefreshFileMap(nullptr);
    auto mouth = Make<CLipsync>("CLipsync", "mouth");
    SetPropertyValue(*mouth, "Character File", std::string("hero.lipchar"));
    auto voice = std::make_shared<CVoice>();
    mouth->Play("speech", voice);
    // The sound stands at 50 ms while the frame step alone would give 500, so the two clocks
    // cannot be confused in the result.
    voice->sound->position = 0.05f;
    mouth->Update(0.5f);
    EXPECT_EQ(mouth->GetPositionMs(), 50) << "the voice's clock replaces the frame clock";
    EXPECT_EQ(Mouth(*mouth), "mouth_a.png");
    // Exactly the start of B: a phoneme counts from its start time on, and the one before it ends
    // there.
    voice->sound->position = 0.1f;
    mouth->Update(0.0166f);
    EXPECT_EQ(Mouth(*mouth), "mouth_b.png") << "B starts at 100 ms";
    // Drops the test's reference to the voice. The mouth does not keep the voice alive, so the
    // next update finds it gone and ends the line, although B would run until 900 ms.
    voice.reset();
    mouth->Update(0.0166f);
    EXPECT_FALSE(mouth->IsActive()) << "a voice that is gone ends the line";
}

// A voice playing more than one instance tells no single position: the frame
// clock goes on.
TEST_F(LipsyncWidgetTest, AVoiceOfTwoInstancesLeavesTheFrameClock)
{
    Put("hero.lipchar");
    Put("line.liptext");
    auto mouth = Make<CLipsync>("CLipsync", "mouth");
    ASSERT_NE(mouth, nullptr);
    auto voice = std::make_shared<CVoice>();
    voice->instances = 2;
    // If this position were used the mouth would stand at 90 ms, well apart from the 16 of the
    // frame clock.
    voice->sound->position = 0.09f;
    mouth->Play("line", voice);
    // An empty timeline would have no line to run, and the checks below would say nothing about
    // the clock.
    ASSERT_FALSE(mouth->GetTimeline().empty());
    mouth->Update(0.0166f);
    EXPECT_EQ(mouth->GetPositionMs(), 16);
    mouth->Update(0.0166f);
    // The milliseconds are cut at every step, 16 + 16 = 32. Adding up the seconds first would give
    // 33.2 and so 33.
    EXPECT_EQ(mouth->GetPositionMs(), 32);
    EXPECT_TRUE(mouth->IsActive());
}

TEST_F(LipsyncWidgetTest, AutoHideTakesEffectAtTheNextVisibilityUpdate)
{
    Put("hero.lipchar");
    auto mouth = Make<CLipsync>("CLipsync", "mouth");
    ASSERT_NE(mouth, nullptr);
    SetPropertyValue(*mouth, "Character File", std::string("hero.lipchar"));
    mouth->OnLoad();
    // With the flag still off the idle mouth is shown, which gives the later hiding a visible
    // state to start from.
    mouth->UpdateVisibility();
    ASSERT_TRUE(mouth->GetMouthImage()->IsVisible());
    // The flag is stored by this edit, and the image stays visible until UpdateVisibility() runs
    // again.
    ASSERT_TRUE(SetPropertyValue(*mouth, "Auto Hide If Inactive", true));
    EXPECT_TRUE(mouth->GetMouthImage()->IsVisible()) << "editing the flag changes no visibility by itself";
    mouth->UpdateVisibility();
    EXPECT_FALSE(mouth->GetMouthImage()->IsVisible()) << "an idle mouth hides at the visibility update";
}

// A frame step or a voice position that no millisecond count holds.
struct SLipsyncClockCase
{
    // Also becomes the end of the test's name, so it is limited to letters, digits and underscores
    // and must be unique among the cases.
    const char* name;
    float step;
    // Chooses between the two clocks. Without a voice the voicePosition of the case has no effect.
    bool withVoice;
    float voicePosition;
    // The position expected after a single update of the given step, with the line started at 0.
    int positionMs;
    bool stillActive;
};

// Adds the parameter to the lipsync fixture, so the cases share its file helpers.
class LipsyncClockTest : public LipsyncWidgetTest, public ::testing::WithParamInterface<SLipsyncClockCase>
{
};

TEST_P(LipsyncClockTest, ThePositionStaysWithinTheIntRange)
{
    const SLipsyncClockCase& c = GetParam();
    Put("hero.lipchar");
    WriteFile(m_dir.Path() / "Game" / "speech.liptext",
              "<lipsync><phn msStart=\"0\" msSEnd=\"100\">A</phn><phn msStart=\"100\" msSEnd=\"200\">B</phn>"
              "</lipsync>");
    m_fileSystem->RefreshFileMap(nullptr);
    auto mouth = Make<CLipsync>("CLipsync", "mouth");
    ASSERT_NE(mouth, nullptr);
    SetPropertyValue(*mouth, "Character File", std::string("hero.lipchar"));
    mouth->OnLoad();
    // Made in every case and held here until the test ends, so a voice handed over weakly is still
    // alive during the update.
    auto voice = std::make_shared<CVoice>();
    voice->sound->position = c.voicePosition;
    // Both branches name the weak pointer type, as the conditional needs one common type. The
    // empty one stands for a line without a voice.
    mouth->Play("speech", c.withVoice ? std::weak_ptr<ISoundInstance>(voice) : std::weak_ptr<ISoundInstance>());
    mouth->Update(c.step);
    EXPECT_EQ(mouth->GetPositionMs(), c.positionMs);
    EXPECT_EQ(mouth->IsActive(), c.stillActive);
    if (!c.stillActive)
    {
        // A line that has ended shows the rest mouth, even when the position jumped past all
        // phonemes in one step.
        EXPECT_EQ(Mouth(*mouth), "rest.png");
    }
}

// 3.0e6 s are 3.0e9 ms, more than an int holds, so the position stops at the largest int; that
// lies past the last time and ends the line. Far before the start it stops at the smallest int,
// and the line goes on. A step that is not a number adds nothing, and such a voice position is
// passed over for the frame clock, which gives 16.
INSTANTIATE_TEST_SUITE_P(
    Lipsync, LipsyncClockTest,
    ::testing::Values(
        SLipsyncClockCase{"FrameStepPastTheRange", 3.0e6f, false, 0.0f, std::numeric_limits<int>::max(), false},
        SLipsyncClockCase{"FrameStepNotANumber", std::nanf(""), false, 0.0f, 0, true},
        SLipsyncClockCase{"VoicePastTheRange", 0.0166f, true, 1.0e30f, std::numeric_limits<int>::max(), false},
        SLipsyncClockCase{"VoiceFarBeforeTheStart", 0.0166f, true, -1.0e30f, std::numeric_limits<int>::min(), true},
        SLipsyncClockCase{"VoiceNotANumberKeepsTheFrameClock", 0.0166f, true, std::nanf(""), 16, true}),
    [](const ::testing::TestParamInfo<SLipsyncClockCase>& info) { return std::string(info.param.name); });
} // namespace
