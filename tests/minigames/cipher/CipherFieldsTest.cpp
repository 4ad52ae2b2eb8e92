// The cipher through the rig (tests/fixtures/minigames/cipher.kelmmap): a root
// over a slide field "Slide" (ten glyphs, 100 x 400 at 100:100, at 6, wants
// 8, one-second runs; divider at y 250) and a rotate field "Rotate" (four
// runes, 100 x 100 at 300:100, at 3, wants 1); "Lonely" is a root without
// fields.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "minigames/cipher/CipherRotateField.h"
#include "minigames/cipher/CipherSlideField.h"
#include "game/services/CommentService.h"
#include "minigames/cipher/CipherSlideRoot.h"
#include "scene/Hierarchy.h"
#include "minigames/cipher/CipherSymbolWheel.h"
#include "minigames/cipher/CipherSymbols.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

namespace CipherTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kRoot = "Screen.Cipher";
const std::string kSlide = "Screen.Cipher.Slide";
const std::string kRotate = "Screen.Cipher.Rotate";
const std::string kWheel = "Screen.Cipher.Wheel";

// A left click at the scene point (x, y) of the cipher's scene.
void ClickScene(MinigameRig& rig, float x, float y, Uint8 button = SDL_BUTTON_LEFT)
{
    const vec2 at = rig.Find<CHierarchyObject2D>(kWheel)->GetParentScene()->SceneToScreen(vec2(x, y));
    rig.ClickAt(at.x, at.y, button);
}

// A click on the wheel's lower third (after the centre: one symbol on), and
// the turn.
void TurnWheelOn(MinigameRig& rig)
{
    ClickScene(rig, 550.0f, 350.0f);
    rig.Seconds(1.5f);
}

// One slide run of "Switch time" 1 and a little more.
void ClickAndWait(MinigameRig& rig, const std::string& path)
{
    rig.Click(path);
    rig.Seconds(1.1f);
}

class CipherTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("cipher.kelmmap", 1);
    }
    std::shared_ptr<CCipherSlideField> Slide() const { return Find<CCipherSlideField>(kSlide); }
    std::shared_ptr<CCipherRotateField> Rotate() const { return Find<CCipherRotateField>(kRotate); }
    std::shared_ptr<CCipherSlideRoot> Root() const { return Find<CCipherSlideRoot>(kRoot); }
    // Puts the slide field at rest on the symbol (current and target).
    void PlaceSlide(int symbol)
    {
        ASSERT_TRUE(SetPropertyValue(*Slide(), "target", symbol));
        Slide()->SetCurrentSymbol(symbol);
        ASSERT_EQ(Slide()->GetTarget(), symbol);
    }
    std::shared_ptr<CCipherSlideField2> Wheel() const { return Find<CCipherSlideField2>(kWheel); }
    // Frames until the wheel rests (at most 10 s).
    void WaitForWheel()
    {
        for (int frame = 0; frame < 640 && (Wheel()->GetVelocity() != 0.0f || Wheel()->IsAutomaticSpin()); ++frame)
            Frames(1);
        ASSERT_EQ(Wheel()->GetVelocity(), 0.0f);
    }
    std::vector<std::string> WheelTextures() const
    {
        std::vector<std::string> out;
        for (const std::shared_ptr<IGfxImage2D>& image : Wheel()->GetImages())
            out.push_back(image->GetTextureName());
        return out;
    }
    std::vector<std::string> SlotTextures() const
    {
        std::vector<std::string> out;
        for (int slot = 0; slot < 4; ++slot)
        {
            const std::shared_ptr<IGfxImage2D>& image = Slide()->GetSymbolImage(slot);
            out.push_back(image ? image->GetTextureName() : "");
        }
        return out;
    }
    // Frames until the slide field rests (at most 10 s).
    void WaitForSlide()
    {
        for (int frame = 0; frame < 640 && Slide()->IsSlideRunning(); ++frame)
            Frames(1);
        ASSERT_FALSE(Slide()->IsSlideRunning());
    }
};

// ---- Slide field

struct SWrapCase
{
    const char* name;
    int from;
    const char* function;
    int to;
    std::vector<std::string> slots;
};

TEST_F(CipherTest, ASlideWrapsRoundTheTenSymbols)
{
    const std::vector<SWrapCase> cases = {
        {"up from 9", 9, "SlideUp", 0, {"glyph_9.png", "glyph_0.png", "glyph_1.png", "glyph_2.png"}},
        {"down from 0", 0, "SlideDown", 9, {"glyph_8.png", "glyph_9.png", "glyph_0.png", "glyph_1.png"}},
    };
    for (const SWrapCase& c : cases)
    {
        PlaceSlide(c.from);
        ASSERT_TRUE(Call(kSlide, c.function)) << c.name;
        Seconds(1.1f);
        EXPECT_FALSE(Slide()->IsSlideRunning()) << c.name;
        EXPECT_EQ(Slide()->GetCurrent(), c.to) << c.name;
        EXPECT_EQ(Slide()->GetTarget(), c.to) << c.name;
        EXPECT_EQ(SlotTextures(), c.slots) << c.name;
        EXPECT_FLOAT_EQ(Slide()->GetPosition().y, 100.0f) << c.name << ": back at rest";
    }
}

struct SClickCase
{
    const char* name;
    float y;
    Uint8 button;
    int expected;
};

// From 4 (divider at y 250): on the line slides down, one pixel below up, a
// right click never slides.
TEST_F(CipherTest, TheDividerDecidesTheDirectionOfALeftClick)
{
    const std::vector<SClickCase> cases = {
        {"on the divider", 250.0f, SDL_BUTTON_LEFT, 3},
        {"one pixel below", 251.0f, SDL_BUTTON_LEFT, 5},
        {"right click below", 300.0f, SDL_BUTTON_RIGHT, 4},
        {"right click above", 150.0f, SDL_BUTTON_RIGHT, 4},
    };
    for (const SClickCase& c : cases)
    {
        PlaceSlide(4);
        EXPECT_FLOAT_EQ(Slide()->GetDividerY(), 250.0f);
        ClickScene(*this, 150.0f, c.y, c.button);
        Seconds(1.1f);
        EXPECT_EQ(Slide()->GetCurrent(), c.expected) << c.name;
    }
}

TEST_F(CipherTest, SlideToSolutionTakesTheDirectWayInSevenEqualSteps)
{
    PlaceSlide(1);
    Slide()->SlideToSolution();
    EXPECT_FLOAT_EQ(Slide()->GetStepDuration(), 1.0f / 7.0f);
    EXPECT_EQ(Count("tag", "slide up"), 1);
    EXPECT_EQ(Count("tag", "slide down"), 0);
    Seconds(0.5f); // three and a half steps
    EXPECT_EQ(Slide()->GetCurrent(), 4);
    EXPECT_EQ(Count("tag", "slide correct"), 0);
    WaitForSlide();
    EXPECT_EQ(Slide()->GetCurrent(), 8);
    EXPECT_EQ(Count("tag", "slide up"), 1) << "one run, one start";
    EXPECT_EQ(Count("tag", "slide correct"), 1);
    EXPECT_FLOAT_EQ(Slide()->GetPosition().y, 100.0f);
}

TEST_F(CipherTest, AClickOnTheSolutionFiresWrongBeforeTheSlideStarts)
{
    PlaceSlide(8);
    Click(kSlide); // the centre lies below the divider
    Seconds(1.1f);
    EXPECT_EQ(Slide()->GetCurrent(), 9);
    std::vector<std::string> tags;
    for (const SRigEntry& entry : Journal())
        if (entry.kind == "tag" && entry.text.rfind("slide", 0) == 0)
            tags.push_back(entry.text);
    EXPECT_EQ(tags, (std::vector<std::string>{"slide wrong", "slide up"}));
}

TEST_F(CipherTest, ASecondSlideDuringARunIsIgnored)
{
    ASSERT_TRUE(Call(kSlide, "SlideUp"));
    ASSERT_TRUE(Call(kSlide, "SlideUp"));
    Seconds(1.1f);
    EXPECT_EQ(Slide()->GetCurrent(), 7);
    EXPECT_EQ(Count("tag", "slide up"), 1);
}

struct SCountCase
{
    int count;
    int expected;
};

// Above 12 the count would read past the pictures: it is cut to 12, and a
// negative one, taken as the large unsigned number it is, becomes 12 too;
// 0 would make the wrap never end and counts as 1.
TEST_F(CipherTest, TheSymbolCountIsKeptWithinOneToTwelve)
{
    for (const SCountCase& c :
         std::vector<SCountCase>{{0, 1}, {-3, 12}, {-2147483647 - 1, 12}, {20, 12}, {12, 12}, {5, 5}})
    {
        ASSERT_TRUE(SetPropertyValue(*Slide(), "Symbol count", c.count));
        EXPECT_EQ(Slide()->GetSymbolCount(), c.expected) << c.count;
        EXPECT_GE(Slide()->GetCurrent(), 0);
        EXPECT_LT(Slide()->GetCurrent(), c.expected) << c.count;
        EXPECT_LT(Slide()->GetSolution(), c.expected) << c.count;
    }
    // A single symbol still slides and ends.
    ASSERT_TRUE(SetPropertyValue(*Slide(), "Symbol count", 1));
    ASSERT_TRUE(Call(kSlide, "SlideDown"));
    Seconds(1.1f);
    EXPECT_FALSE(Slide()->IsSlideRunning());
    EXPECT_EQ(Slide()->GetCurrent(), 0);
}

TEST_F(CipherTest, SolveDuringARunEndsItAtRestOnTheSolution)
{
    PlaceSlide(2);
    ASSERT_TRUE(Call(kSlide, "SlideDown"));
    Seconds(0.3f);
    ASSERT_TRUE(Slide()->IsSlideRunning());
    ASSERT_TRUE(Call(kSlide, "Solve"));
    EXPECT_FALSE(Slide()->IsSlideRunning());
    EXPECT_EQ(Slide()->GetCurrent(), 8);
    EXPECT_EQ(Slide()->GetTarget(), 8);
    EXPECT_FLOAT_EQ(Slide()->GetPosition().y, 100.0f);
    Seconds(1.1f);
    EXPECT_EQ(Slide()->GetCurrent(), 8) << "no run goes on past the solution";
    EXPECT_EQ(Count("tag", "slide correct"), 1);
    // Slides are accepted again.
    ASSERT_TRUE(Call(kSlide, "SlideUp"));
    Seconds(1.1f);
    EXPECT_EQ(Slide()->GetCurrent(), 9);
}

TEST_F(CipherTest, AGameSavedMidSlideLoadsAtRestOnItsTarget)
{
    ASSERT_TRUE(Call(kSlide, "SlideUp"));
    Seconds(0.5f);
    ASSERT_TRUE(Slide()->IsSlideRunning());
    ASSERT_NE(Slide()->GetPosition().y, 100.0f);
    SaveAndReload();
    EXPECT_FALSE(Slide()->IsSlideRunning());
    EXPECT_EQ(Slide()->GetCurrent(), 7);
    EXPECT_EQ(Slide()->GetTarget(), 7);
    EXPECT_FLOAT_EQ(Slide()->GetPosition().y, 100.0f);
    ASSERT_TRUE(Call(kSlide, "SlideUp"));
    Seconds(1.1f);
    EXPECT_EQ(Slide()->GetCurrent(), 8) << "slides are accepted after the load";
}

// ---- Rotate field

TEST_F(CipherTest, HalfWayThroughASwitchTheTwoRunesShareTheField)
{
    Rotate()->Click(0, vec2());
    EXPECT_EQ(Rotate()->GetTarget(), 0) << "from the last of four runes to the first";
    Frames(32); // 0.5 s of a one-second switch
    const std::shared_ptr<IGfxImage2D> first = Rotate()->GetSymbolImage(0);
    const std::shared_ptr<IGfxImage2D> second = Rotate()->GetSymbolImage(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTextureName(), "rune_3.png");
    EXPECT_EQ(second->GetTextureName(), "rune_0.png");
    EXPECT_FLOAT_EQ(first->GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(second->GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(second->GetTransform().m[3][1], 50.0f);
    Seconds(0.6f);
    EXPECT_EQ(Rotate()->GetCurrent(), 0);
    EXPECT_FLOAT_EQ(first->GetHeight(), 100.0f);
    EXPECT_FLOAT_EQ(second->GetHeight(), 0.0f);
    EXPECT_EQ(first->GetTextureName(), "rune_0.png");
}

TEST_F(CipherTest, QuickClicksAndOtherButtonsOnTheRotateField)
{
    for (int click = 0; click < 4; ++click)
        Click(kRotate);
    Seconds(1.1f);
    EXPECT_EQ(Rotate()->GetCurrent(), 0) << "four quick clicks advance one rune";
    RightClick(kRotate);
    Seconds(1.1f);
    EXPECT_EQ(Rotate()->GetCurrent(), 0) << "a right click never switches";
    Rotate()->Click(3, vec2());
    Seconds(1.1f);
    EXPECT_EQ(Rotate()->GetCurrent(), 1) << "a touch does";
    EXPECT_EQ(Count("tag", "rotate correct"), 1);
}

TEST_F(CipherTest, SolveDuringASwitchEndsItAndAnnouncesOnce)
{
    Click(kRotate);
    Seconds(0.3f);
    ASSERT_TRUE(Rotate()->IsSwitching());
    ASSERT_TRUE(Call(kRotate, "Solve"));
    EXPECT_FALSE(Rotate()->IsSwitching());
    EXPECT_EQ(Rotate()->GetCurrent(), 1);
    Seconds(1.1f);
    EXPECT_EQ(Rotate()->GetCurrent(), 1);
    EXPECT_EQ(Count("tag", "rotate correct"), 1);
    ASSERT_TRUE(Rotate()->GetSymbolImage(0));
    EXPECT_FLOAT_EQ(Rotate()->GetSymbolImage(0)->GetHeight(), 100.0f);
}

TEST_F(CipherTest, TheRotateSymbolCountIsKeptWithinOneToFive)
{
    for (const SCountCase& c : std::vector<SCountCase>{{0, 1}, {-1, 1}, {9, 5}, {3, 3}})
    {
        ASSERT_TRUE(SetPropertyValue(*Rotate(), "Symbol count", c.count));
        EXPECT_EQ(Rotate()->GetSymbolCount(), c.expected) << c.count;
        EXPECT_LT(Rotate()->GetTarget(), c.expected) << c.count;
    }
    ASSERT_TRUE(SetPropertyValue(*Rotate(), "Symbol count", 1));
    Click(kRotate);
    Seconds(1.1f);
    EXPECT_FALSE(Rotate()->IsSwitching());
    EXPECT_EQ(Rotate()->GetCurrent(), 0);
}

// ---- Symbol wheel (ten sigils, three stretched images of 100: extent 100)

struct SSpinCase
{
    const char* name;
    int from;
    const char* function;
    int to;
    int sounds;
};

TEST_F(CipherTest, OneSymbolSpinsRestOneSymbolFurtherRoundTheCycle)
{
    const std::vector<SSpinCase> cases = {
        {"SlideOneDown from 9", 9, "SlideOneDown", 0, 1},
        {"SlideOneUp from 0", 0, "SlideOneUp", 9, 2},
    };
    for (const SSpinCase& c : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", c.from));
        ASSERT_EQ(Wheel()->GetCurrentPosition(), c.from);
        const int before = Wheel()->GetChangeSoundCount();
        ASSERT_TRUE(Call(kWheel, c.function));
        WaitForWheel();
        EXPECT_EQ(Wheel()->GetCurrentPosition(), c.to) << c.name;
        EXPECT_FLOAT_EQ(Wheel()->GetStripOffset(), 100.0f * float(c.to)) << c.name;
        EXPECT_EQ(Wheel()->GetChangeSoundCount() - before, c.sounds) << c.name;
    }
}

// A left click on the wheel's centre symbol only says so; the wheel stays.
TEST_F(CipherTest, AClickOnTheWheelsCentreOnlySaysSo)
{
    const int before = Wheel()->GetCurrentPosition();
    const LogCapture log{LogCapture::WithPrefix{}};
    Click(kWheel);
    WaitForWheel();
    EXPECT_EQ(log.Count("]:W:1: Center"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Wheel()->GetCurrentPosition(), before);
}

// Buttons other than the left one fire the widget's click but never spin
// the wheel; the left one on the lower third turns it on.
TEST_F(CipherTest, OnlyALeftClickOffTheCentreSpinsTheWheel)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    const vec2 lower = wheel->GetGlobalPosition() + vec2(50.0f, 250.0f);
    for (const int button : {1, 2, 3})
    {
        wheel->Click(button, lower);
        EXPECT_EQ(wheel->GetVelocity(), 0.0f) << "button " << button;
        EXPECT_FALSE(wheel->IsAutomaticSpin()) << "button " << button;
    }
    wheel->Click(0, lower);
    EXPECT_NE(wheel->GetVelocity(), 0.0f);
    WaitForWheel();
    EXPECT_EQ(wheel->GetCurrentPosition(), 4);
}

// Cursor layer 8 shows "Cursor down" over the symbols before the centre,
// "Cursor up" over those after it, and nothing over the centre band or once
// the pointer has left.
TEST_F(CipherTest, TheZoneCursorFollowsThePointerOverTheWheel)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    ASSERT_TRUE(wheel->FindProperty("Cursor up", "")->SetFromString("wheel_up.png"));
    ASSERT_TRUE(wheel->FindProperty("Cursor down", "")->SetFromString("wheel_down.png"));
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const vec2 origin = wheel->GetGlobalPosition();
    const auto zoneCursor = [&cursor]() { return cursor->GetLayerCursor(kCipherCursorLayer).name; };
    wheel->MouseEnter(nullptr, origin + vec2(50.0f, 40.0f));
    EXPECT_EQ(zoneCursor(), "wheel_down.png");
    wheel->MouseMoveOver(origin + vec2(50.0f, 260.0f));
    EXPECT_EQ(zoneCursor(), "wheel_up.png");
    wheel->MouseMoveOver(origin + vec2(50.0f, 160.0f));
    EXPECT_EQ(cursor->GetLayerCursor(kCipherCursorLayer).layer, -1) << "the centre band shows no zone cursor";
    wheel->MouseMoveOver(origin + vec2(50.0f, 40.0f));
    EXPECT_EQ(zoneCursor(), "wheel_down.png");
    wheel->MouseLeave(nullptr, origin + vec2(-10.0f, 40.0f));
    EXPECT_EQ(cursor->GetLayerCursor(kCipherCursorLayer).layer, -1) << "leaving removes it";
}

// A press holds a turning wheel: without drag samples its speed is gone
// after 0.15 s and it stands; once the press ends it snaps onto a symbol.
TEST_F(CipherTest, APressStopsATurningWheelAndItsEndSnapsIt)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    wheel->Click(0, wheel->GetGlobalPosition() + vec2(50.0f, 250.0f));
    Frames(3);
    ASSERT_NE(wheel->GetVelocity(), 0.0f);
    SGestureEventInfo press(EGestureType::Press);
    wheel->GestureBegan(press);
    Seconds(0.2f);
    EXPECT_EQ(wheel->GetVelocity(), 0.0f);
    const float held = wheel->GetStripOffset();
    Seconds(0.2f);
    EXPECT_EQ(wheel->GetStripOffset(), held) << "a pressed wheel does not move";
    wheel->GestureEnded(press);
    Frames(2);
    WaitForWheel();
    EXPECT_FLOAT_EQ(wheel->GetStripOffset(), 100.0f * float(wheel->GetCurrentPosition()));
}

struct SSolveCase
{
    int from;
    int valid;
    bool backwards;
};

TEST_F(CipherTest, SolveSpinsTheShortWayToTheFirstValidPositionAndAnnouncesOnce)
{
    for (const SSolveCase& c : std::vector<SSolveCase>{{1, 8, true}, {3, 8, false}})
    {
        ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", c.from));
        ASSERT_TRUE(Wheel()->FindProperty("Valid Positions", "")->SetElementValue(0, std::to_string(c.valid)));
        Frames(2);
        ASSERT_TRUE(Call(kWheel, "Solve"));
        EXPECT_TRUE(Wheel()->IsAutomaticSpin());
        EXPECT_EQ(Wheel()->GetVelocity() < 0.0f, c.backwards) << c.from;
        // The way it goes: through the symbols between, never the long way.
        std::set<int> seen;
        for (int frame = 0; frame < 640 && (Wheel()->GetVelocity() != 0.0f || Wheel()->IsAutomaticSpin()); ++frame)
        {
            Frames(1);
            seen.insert(Wheel()->GetCurrentPosition());
        }
        EXPECT_EQ(Wheel()->GetCurrentPosition(), c.valid) << c.from;
        EXPECT_FLOAT_EQ(Wheel()->GetStripOffset(), 100.0f * float(c.valid));
        const std::set<int> way = c.backwards ? std::set<int>{1, 0, 9, 8} : std::set<int>{3, 4, 5, 6, 7, 8};
        for (int symbol : seen)
            EXPECT_EQ(way.count(symbol), 1u) << "from " << c.from << " the wheel passes " << symbol;
        EXPECT_EQ(seen.count(c.backwards ? 9 : 6), 1u) << c.from;
        EXPECT_TRUE(Wheel()->IsSolved());
    }
}

TEST_F(CipherTest, TheWheelAnnouncesOnceForEachRestOnAValidPosition)
{
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", 4));
    TurnWheelOn(*this); // rests on 5
    Frames(4);
    EXPECT_EQ(Count("tag", "cipher solved"), 0);
    EXPECT_TRUE(Wheel()->IsSolved());
    // Away and back: the root hears it twice only when the others are solved,
    // so solve them first and count the cipher's announcements.
    ASSERT_TRUE(Call(kSlide, "Solve"));
    ASSERT_TRUE(Call(kRotate, "Solve"));
    EXPECT_EQ(Count("tag", "cipher solved"), 1);
    TurnWheelOn(*this); // 6
    ClickScene(*this, 550.0f, 150.0f); // back to 5
    WaitForWheel();
    Frames(2);
    EXPECT_EQ(Wheel()->GetCurrentPosition(), 5);
    EXPECT_EQ(Count("tag", "cipher solved"), 2);
    Seconds(1.0f);
    EXPECT_EQ(Count("tag", "cipher solved"), 2) << "once per rest, not per frame";
}

TEST_F(CipherTest, ADragOfOneSymbolHeldStillRestsOnThePreviousSymbol)
{
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", 4));
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    const vec2 centre(550.0f, 250.0f);
    wheel->BeginDrag(wheel->GetAxisCoordinate(centre));
    Frames(2);
    wheel->DragTo(wheel->GetAxisCoordinate(vec2(centre.x, centre.y + 100.0f)));
    EXPECT_NE(wheel->GetVelocity(), 0.0f);
    Seconds(0.2f); // held still
    wheel->EndDrag(wheel->GetAxisCoordinate(vec2(centre.x, centre.y + 100.0f)));
    EXPECT_EQ(wheel->GetVelocity(), 0.0f);
    WaitForWheel();
    EXPECT_EQ(wheel->GetCurrentPosition(), 3);
    EXPECT_FLOAT_EQ(wheel->GetStripOffset(), 300.0f);
}

// A real fling through the rig: the strip keeps turning, each boundary takes
// 30% of the speed, and it snaps exactly onto a symbol.
TEST_F(CipherTest, AFlingTurnsOnLosingSpeedAtEachBoundaryAndSnapsOntoASymbol)
{
    const int soundsBefore = Wheel()->GetChangeSoundCount();
    Drag(kWheel, vec2(0.0f, -120.0f), 3);
    const float released = std::fabs(Wheel()->GetVelocity());
    ASSERT_GT(released, 200.0f) << "the release carries the pointer's speed";
    float last = released;
    int boundaries = 0;
    for (int frame = 0; frame < 640 && Wheel()->GetVelocity() != 0.0f; ++frame)
    {
        const int before = Wheel()->GetChangeSoundCount();
        Frames(1);
        const float now = std::fabs(Wheel()->GetVelocity());
        if (Wheel()->GetChangeSoundCount() > before && now != 0.0f)
        {
            EXPECT_NEAR(now, last * 0.7f, last * 1e-4f) << "boundary " << boundaries;
            ++boundaries;
        }
        if (now != 0.0f)
            last = now;
    }
    EXPECT_EQ(Wheel()->GetVelocity(), 0.0f);
    EXPECT_GE(boundaries, 1);
    EXPECT_GT(Wheel()->GetChangeSoundCount(), soundsBefore);
    const float offset = Wheel()->GetStripOffset();
    EXPECT_FLOAT_EQ(offset, 100.0f * float(Wheel()->GetCurrentPosition())) << "at rest exactly on a symbol";
}

TEST_F(CipherTest, TheVisibleSymbolsAroundTheCurrentOne)
{
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", 0));
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Visible Symbols Before", 2));
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Visible Symbols After", 1));
    EXPECT_EQ(WheelTextures(), (std::vector<std::string>{"sigil_8.png", "sigil_9.png", "sigil_0.png", "sigil_1.png"}));
    // Below 0 counts as none.
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Visible Symbols Before", -3));
    EXPECT_EQ(WheelTextures(), (std::vector<std::string>{"sigil_0.png", "sigil_1.png"}));
    Frames(2);
    EXPECT_EQ(WheelTextures(), (std::vector<std::string>{"sigil_0.png", "sigil_1.png"}));
}

// Each visible symbol is an image: a side of more than 2,048 (2147483647
// overflowed the count and asked for images without end) is logged naming
// the wheel and shows none, as one below 0 does.
TEST_F(CipherTest, AVisibleSymbolCountPastTheLimitShowsNoneOnItsSide)
{
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", 0));
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Visible Symbols After", 1));
    for (const int before : {2147483647, 2049})
    {
        LogCapture log;
        ASSERT_TRUE(SetPropertyValue(*Wheel(), "Visible Symbols Before", before));
        EXPECT_EQ(WheelTextures(), (std::vector<std::string>{"sigil_0.png", "sigil_1.png"}));
        EXPECT_EQ(log.Count(Wheel()->GetFullName() + ": its \"Visible Symbols Before\" is " + std::to_string(before) +
                            ", more than the 2048 it may make; it makes none"),
                  1u)
            << testing::PrintToString(log.Lines());
    }
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Visible Symbols Before", 2048));
    EXPECT_EQ(Wheel()->GetImages().size(), 2050u) << "the limit itself is shown";
}

// An edited "Initial Position" at or past the symbol count is taken modulo
// it and moves the wheel at once; one below 0 is kept as written, and the
// wheel settles on the symbol it stands for round the cycle.
TEST_F(CipherTest, AnEditedInitialPositionPastTheCountWrapsAndMovesTheWheel)
{
    struct SCase
    {
        int edited;
        const char* stored;
        int current;
        const char* centre;
        int settled;
    };
    for (const SCase& c : std::vector<SCase>{{12, "2", 2, "sigil_2.png", 2}, {-1, "-1", -1, "sigil_9.png", 9}})
    {
        SCOPED_TRACE(c.edited);
        ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", c.edited));
        EXPECT_EQ(Wheel()->FindProperty("Initial Position", "")->GetValueAsString(), c.stored);
        EXPECT_EQ(Wheel()->GetCurrentPosition(), c.current);
        ASSERT_EQ(WheelTextures().size(), 3u);
        EXPECT_EQ(WheelTextures()[1], c.centre);
        Frames(2);
        EXPECT_EQ(Wheel()->GetCurrentPosition(), c.settled);
        EXPECT_FLOAT_EQ(Wheel()->GetStripOffset(), 100.0f * float(c.settled));
    }
}

// An "Initial Position" near the bottom of the int range, kept as written,
// stands for its symbol round the cycle: the wheel shows it, and Solve spins
// the short way from it to the first valid position.
struct SFarInitialCase
{
    int initial;
    const char* centre;
    bool backwards;
};

class CipherFarInitialTest : public CipherTest, public testing::WithParamInterface<SFarInitialCase>
{
};

TEST_P(CipherFarInitialTest, AnInitialPositionAtTheBottomOfTheIntRangeStandsForItsSymbol)
{
    const SFarInitialCase& c = GetParam();
    ASSERT_TRUE(SetPropertyValue(*Wheel(), "Initial Position", c.initial));
    ASSERT_EQ(WheelTextures().size(), 3u);
    EXPECT_EQ(WheelTextures()[1], c.centre);
    ASSERT_TRUE(Wheel()->FindProperty("Valid Positions", "")->SetElementValue(0, "8"));
    ASSERT_TRUE(Call(kWheel, "Solve"));
    EXPECT_TRUE(Wheel()->IsAutomaticSpin());
    EXPECT_EQ(Wheel()->GetVelocity() < 0.0f, c.backwards);
    WaitForWheel();
    EXPECT_EQ(Wheel()->GetCurrentPosition(), 8);
    EXPECT_TRUE(Wheel()->IsSolved());
}

INSTANTIATE_TEST_SUITE_P(Ends, CipherFarInitialTest,
                         testing::Values(SFarInitialCase{std::numeric_limits<int>::min(), "sigil_2.png", true},
                                         SFarInitialCase{std::numeric_limits<int>::min() + 1, "sigil_3.png", false}));

// "Current Position" is play state kept under the key
// "Current position..Current Position".
TEST_F(CipherTest, TheWheelsCurrentPositionIsPlayStateUnderItsPrefixedKey)
{
    const std::shared_ptr<CClassField> field =
        Wheel()->GetClassTypeInfo()->FindField("Current Position", "Current position.");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetKey(), "Current position..Current Position");
    EXPECT_EQ(field->GetFlags() & kFieldReadOnly, kFieldReadOnly);
    EXPECT_EQ(Wheel()->GetClassTypeInfo()->FindField("Current Position", ""), nullptr);
}

// A wheel without "Valid Positions" can never be solved: "Solve" (the
// root's skip calls it) logs the error naming the wheel and changes nothing,
// and the play-through's rewind pass does not wait for it (no flood of
// errors, no pass cut off as still busy). One without "Symbol Textures" logs
// its own error naming itself when it is rebuilt.
TEST_F(CipherTest, AWheelWithoutValidPositionsOrTexturesLogsNamingItself)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    const std::string name = wheel->GetFullName();
    ASSERT_TRUE(wheel->FindProperty("Valid Positions", "")->SetFromString(""));
    const int before = wheel->GetCurrentPosition();
    const std::string noValid = "No Valid Positions in " + name + "!";
    struct SCase
    {
        const char* name;
        std::function<void()> act;
        std::string line;
        size_t lines;
    };
    const std::vector<SCase> cases = {
        {"Solve", [&] { ASSERT_TRUE(Call(kWheel, "Solve")); }, noValid, 1},
        {"rewind pass", [&] { Root()->GetHierarchy()->FastForward(8); }, noValid, 0},
        {"no textures", [&] { ASSERT_TRUE(wheel->FindProperty("Symbol Textures", "")->SetFromString("")); },
         "No textures set in Cipher! (" + name + ")", 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        c.act();
        EXPECT_EQ(log.Count(c.line), c.lines);
        EXPECT_EQ(log.Count("is still busy"), 0u);
        EXPECT_EQ(wheel->GetCurrentPosition(), before);
        EXPECT_FALSE(wheel->IsAutomaticSpin());
        EXPECT_EQ(wheel->GetVelocity(), 0.0f);
        EXPECT_FALSE(wheel->IsSolved());
        EXPECT_FALSE(wheel->IsBusy());
    }
}

// Entering the wheel's location puts the strip on its symbol; a spin under
// way goes on from there and still ends one symbol further.
TEST_F(CipherTest, EnteringTheLocationDuringASpinLetsItEndOneSymbolFurther)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    ASSERT_TRUE(SetPropertyValue(*wheel, "Initial Position", 3));
    ASSERT_TRUE(Call(kWheel, "SlideOneDown"));
    Frames(1);
    ASSERT_EQ(wheel->GetCurrentPosition(), 3);
    wheel->EnterLocation();
    EXPECT_FLOAT_EQ(wheel->GetStripOffset(), 300.0f);
    EXPECT_GT(wheel->GetVelocity(), 0.0f);
    WaitForWheel();
    EXPECT_EQ(wheel->GetCurrentPosition(), 4);
    EXPECT_FLOAT_EQ(wheel->GetStripOffset(), 400.0f);
}

// A wheel whose "Symbol Textures" are empty has no strip: a solve or a spin
// sets a speed that no symbol boundary ever takes away, but the wheel neither
// breaks on the way round nor holds a fast forward (a save's) that waits for
// it to come to rest.
TEST_F(CipherTest, AWheelWithoutSymbolsTakesASolveOrASpinAndHoldsNoFastForward)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    {
        const LogCapture log;
        ASSERT_TRUE(wheel->FindProperty("Symbol Textures", "")->SetFromString(""));
    }
    for (const char* function : {"Solve", "SlideOneDown"})
    {
        SCOPED_TRACE(function);
        const LogCapture log;
        ASSERT_TRUE(Call(kWheel, function));
        EXPECT_GT(wheel->GetVelocity(), 0.0f);
        ASSERT_FALSE(wheel->IsBusy());
        Root()->GetHierarchy()->FastForward(0);
        EXPECT_EQ(log.Count("is still busy"), 0u);
        Frames(2);
        EXPECT_EQ(wheel->GetCurrentPosition(), 0);
        EXPECT_FALSE(wheel->IsBusy());
    }
}

// A long way round (Solve on a wheel of a thousand symbols goes 400 back)
// asks for a speed past what a float holds: the wheel still turns, comes to
// rest on a symbol of its own and lets a fast forward pass.
TEST_F(CipherTest, ASolveTheLongWayRoundAThousandSymbolsComesToRestOnASymbol)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    std::string names;
    for (int i = 0; i < 1000; ++i)
        names += (i ? "|sigil_" : "sigil_") + std::to_string(i % 10) + ".png";
    ASSERT_TRUE(wheel->FindProperty("Symbol Textures", "")->SetFromString(names));
    ASSERT_TRUE(SetPropertyValue(*wheel, "Initial Position", 0));
    ASSERT_TRUE(wheel->FindProperty("Valid Positions", "")->SetElementValue(0, "600"));
    ASSERT_TRUE(Call(kWheel, "Solve"));
    EXPECT_TRUE(std::isfinite(wheel->GetVelocity()));
    WaitForWheel();
    EXPECT_FALSE(wheel->IsAutomaticSpin());
    EXPECT_GE(wheel->GetCurrentPosition(), 0);
    EXPECT_LT(wheel->GetCurrentPosition(), 1000);
    EXPECT_FLOAT_EQ(wheel->GetStripOffset(), 100.0f * float(wheel->GetCurrentPosition()));
    EXPECT_FALSE(wheel->IsBusy());
}

// An offset at no number or endless reads the first symbol, one of countless
// turns a symbol of the wheel; so does any offset on a stretched wheel of
// endless or no length.
TEST_F(CipherTest, AnOffsetOrAStripLengthOfNoNumberReadsASymbolOfTheWheel)
{
    const std::shared_ptr<CCipherSlideField2> wheel = Wheel();
    const int32_t count = wheel->GetSymbolCount();
    ASSERT_GT(count, 1);
    for (const float offset : {std::numeric_limits<float>::quiet_NaN(), HUGE_VALF, -HUGE_VALF})
        EXPECT_EQ(wheel->GetIndexAtOffset(offset), 0) << offset;
    for (const float offset : {1e30f, -1e30f})
    {
        const int32_t index = wheel->GetIndexAtOffset(offset);
        EXPECT_GE(index, 0) << offset;
        EXPECT_LT(index, count) << offset;
    }
    ASSERT_TRUE(SetPropertyValue(*wheel, "Stretch Images", true));
    ASSERT_FALSE(wheel->GetImages().empty());
    for (const float side : {HUGE_VALF, std::numeric_limits<float>::quiet_NaN()})
    {
        wheel->SetWidth(side);
        wheel->SetHeight(side);
        EXPECT_EQ(wheel->GetIndexAtOffset(10.0f), 0) << side;
    }
}

// Stretched images share the wheel's length: a wheel that has no images yet
// (its loaded fields set, its load hook still to come) has no length along
// its axis to give a symbol, and a spin gives it no speed.
TEST_F(CipherTest, AStretchedWheelWithoutImagesHasNoExtentAlongItsAxis)
{
    struct SCase
    {
        bool horizontal;
        vec2 cell;
    };
    for (const SCase& c : {SCase{false, vec2(100.0f, 0.0f)}, SCase{true, vec2(0.0f, 300.0f)}})
    {
        SCOPED_TRACE(c.horizontal);
        const auto wheel = std::dynamic_pointer_cast<CCipherSlideField2>(
            CCipherSlideField2::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "Wheel"));
        ASSERT_NE(wheel, nullptr);
        wheel->SetWidth(100.0f);
        wheel->SetHeight(300.0f);
        const std::shared_ptr<CClassTypeInfo> type = wheel->GetClassTypeInfo();
        ASSERT_TRUE(type->FindField("Stretch Images", "")->SetFromString(wheel.get(), "1", 0));
        ASSERT_TRUE(type->FindField("Is Horizontal", "")->SetFromString(wheel.get(), c.horizontal ? "1" : "0", 0));
        ASSERT_TRUE(wheel->GetImages().empty());
        EXPECT_EQ(wheel->GetCellSize().x, c.cell.x);
        EXPECT_EQ(wheel->GetCellSize().y, c.cell.y);
        EXPECT_EQ(wheel->GetSymbolExtent(), 0.0f);
        wheel->SlideOneDown();
        EXPECT_EQ(wheel->GetVelocity(), 0.0f);
    }
}

// ---- Root

TEST_F(CipherTest, OnSolveFiresOnceTheLastFieldIsSolvedAndAgainAfterLeavingAndComingBack)
{
    ClickAndWait(*this, kSlide);
    ClickAndWait(*this, kSlide);
    ASSERT_TRUE(Slide()->IsCorrect());
    EXPECT_EQ(Count("tag", "cipher solved"), 0) << "the rotate field is still wrong";
    ClickAndWait(*this, kRotate);
    EXPECT_EQ(Count("tag", "cipher solved"), 0);
    ClickAndWait(*this, kRotate);
    EXPECT_EQ(Count("tag", "cipher solved"), 0) << "the wheel is still wrong";
    TurnWheelOn(*this);
    EXPECT_EQ(Count("tag", "cipher solved"), 0);
    TurnWheelOn(*this);
    ASSERT_EQ(Wheel()->GetCurrentPosition(), 5);
    EXPECT_EQ(Count("tag", "cipher solved"), 1);
    EXPECT_TRUE(Root()->IsSolved());
    for (int click = 0; click < 4; ++click)
        ClickAndWait(*this, kRotate);
    EXPECT_EQ(Rotate()->GetCurrent(), 1);
    EXPECT_EQ(Count("tag", "cipher solved"), 2) << "away and back";
    // A solve on a solved cipher announces nothing more.
    ASSERT_TRUE(Call(kRoot, "Solve"));
    Frames(2);
    EXPECT_EQ(Count("tag", "cipher solved"), 2);
}

TEST_F(CipherTest, RootSolveSolvesEveryFieldAndFiresOnSolveOnce)
{
    ASSERT_TRUE(Call(kRoot, "Solve"));
    EXPECT_TRUE(Slide()->IsCorrect());
    EXPECT_TRUE(Rotate()->IsCorrect());
    EXPECT_EQ(Count("tag", "cipher solved"), 0) << "the wheel spins home first";
    WaitForWheel();
    Frames(2);
    EXPECT_EQ(Wheel()->GetCurrentPosition(), 5);
    EXPECT_TRUE(Root()->IsSolved());
    EXPECT_EQ(Count("tag", "cipher solved"), 1);
}

TEST_F(CipherTest, TheHintIsOfferedFromSetCanShowHintWhileAFieldIsWrong)
{
    EXPECT_FALSE(Root()->IsHintAvailable());
    EXPECT_FALSE(Root()->OffersUseHint());
    ASSERT_TRUE(Call(kRoot, "SetCanShowHint"));
    EXPECT_TRUE(Root()->IsHintAvailable());
    EXPECT_TRUE(Root()->OffersUseHint());
    EXPECT_EQ(Root()->GetGPActionHint(), "Line the glyphs up");
    EXPECT_FALSE(Root()->AllowsHintEffect());
    Root()->ExecuteFastForwardAction(nullptr);
    WaitForWheel();
    Frames(2);
    EXPECT_TRUE(Root()->IsSolved());
    EXPECT_FALSE(Root()->IsHintAvailable());
    EXPECT_EQ(Count("tag", "cipher solved"), 1);
}

// A font build finds the cipher's hint text: the hierarchy's gathering hands
// it with the hint comments' font, and "Hint text" is drawn with the black
// bar's font of the content variant. Without a hint font it says so.
TEST_F(CipherTest, TheFontGatheringFindsTheHintText)
{
    std::vector<std::string> fonts;
    std::string characters;
    ASSERT_TRUE(Root()->GetTextFontName("Hint text", 1, fonts, characters));
    ASSERT_TRUE(Root()->GetTextFontName("Hint text", 7, fonts, characters));
    EXPECT_EQ(fonts, (std::vector<std::string>{"BlackBar_CE", "BlackBar"}));

    class CHintFont : public ICommentService
    {
    public:
        bool GetHintFontName(std::string& font) override
        {
            font = "HintFont";
            return true;
        }
    };
    const auto has = [](const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& font)
    { return std::count(pairs.begin(), pairs.end(), std::make_pair(font, std::string("Line the glyphs up"))); };
    std::vector<std::pair<std::string, std::string>> pairs;
    {
        const LogCapture log;
        Root()->GatherFontTexts(pairs);
        EXPECT_EQ(log.Count("Unable to get font name for CipherSlideRootHint from CComment"), 1u);
    }
    EXPECT_EQ(has(pairs, "HintFont"), 0);
    SetCommentService(std::make_shared<CHintFont>());
    pairs.clear();
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(Root()->GetHierarchy());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->CollectObjects(pairs));
    SetCommentService(nullptr);
    EXPECT_EQ(has(pairs, "HintFont"), 1);
}

// The play-through's rewind pass (reason bit 3) does not go past an unsolved
// wheel: it is busy until it stands on a valid position. Another fast forward
// leaves the wheel where the player put it.
TEST_F(CipherTest, TheRewindPassDoesNotPassAnUnsolvedWheel)
{
    ASSERT_FALSE(Wheel()->IsSolved());
    const int before = Wheel()->GetCurrentPosition();
    EXPECT_FALSE(Wheel()->IsBusy());
    Root()->GetHierarchy()->FastForward(1);
    EXPECT_EQ(Wheel()->GetCurrentPosition(), before) << "no rewind pass: the wheel is not the fast forward's";
    EXPECT_FALSE(Wheel()->IsSolved());
    Root()->GetHierarchy()->FastForward(8);
    EXPECT_TRUE(Wheel()->IsSolved());
    EXPECT_EQ(Wheel()->GetCurrentPosition(), 5);
    EXPECT_FALSE(Wheel()->IsBusy());
}

class CipherLoadTest : public MinigameRig
{
};

TEST_F(CipherLoadTest, ARootWithoutFieldsLogsAnErrorAndIsNeverSolved)
{
    const LogCapture log;
    Boot("cipher.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(log.Count("Lonely' holds no cipher fields"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("Cipher' holds no cipher fields"), 0u);
    const auto lonely = Find<CCipherSlideRoot>("Screen.Lonely");
    ASSERT_NE(lonely, nullptr);
    EXPECT_FALSE(lonely->IsSolved());
    ASSERT_TRUE(Call("Screen.Lonely", "Solve"));
    EXPECT_FALSE(lonely->IsSolved());
}

// A root with nothing to solve offers no hint, whether it never had fields
// or its fields are gone.
TEST_F(CipherLoadTest, ARootWithoutLiveFieldsOffersNoHint)
{
    Boot("cipher.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto lonely = Find<CCipherSlideRoot>("Screen.Lonely");
    const auto root = Find<CCipherSlideRoot>(kRoot);
    ASSERT_NE(lonely, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(Call("Screen.Lonely", "SetCanShowHint"));
    ASSERT_TRUE(Call(kRoot, "SetCanShowHint"));
    EXPECT_FALSE(lonely->IsHintAvailable());
    EXPECT_FALSE(lonely->OffersUseHint());
    ASSERT_TRUE(root->IsHintAvailable());
    for (const std::string& path : {kSlide, kRotate, kWheel})
    {
        const auto field = Find<CHierarchyObject>(path);
        ASSERT_NE(field, nullptr) << path;
        root->GetHierarchy()->DestroyObject(field->GetGUID());
    }
    Frames(1);
    ASSERT_EQ(Find<CHierarchyObject>(kSlide), nullptr);
    EXPECT_FALSE(root->IsSolved());
    EXPECT_FALSE(root->IsHintAvailable());
}

// Loaded for inspection only, a root gathers no fields, so it logs nothing
// about missing ones.
TEST_F(CipherLoadTest, AnEditorHierarchysRootGathersAndConnectsNothing)
{
    Boot("cipher.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/cipher.kelmmap", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    const LogCapture log;
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto root = std::dynamic_pointer_cast<CCipherSlideRoot>(editor->FindObjectByPath(kRoot));
    const auto rotate = std::dynamic_pointer_cast<CCipherRotateField>(editor->FindObjectByPath(kRotate));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(root->GetFieldCount(), 0u);
    EXPECT_EQ(log.Count("holds no cipher fields"), 0u);
}
} // namespace CipherTests

Tarvo::Test::SMinigameRow CipherRow()
{
    using namespace CipherTests;
    SMinigameRow row;
    row.name = "Cipher";
    row.scene = "cipher.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Frames(1); },
                 [](MinigameRig& rig)
                 {
                     rig.Click(kSlide);
                     rig.Seconds(0.5f); // still sliding
                 },
                 [](MinigameRig& rig)
                 {
                     rig.Seconds(0.6f);
                     ClickAndWait(rig, kSlide);
                 },
                 [](MinigameRig& rig) { ClickAndWait(rig, kRotate); },
                 [](MinigameRig& rig) { ClickAndWait(rig, kRotate); },
                 [](MinigameRig& rig) { TurnWheelOn(rig); },
                 [](MinigameRig& rig) { TurnWheelOn(rig); }};
    // The slide field leaves its solution instead.
    row.wrongMove = [](MinigameRig& rig) { ClickAndWait(rig, kSlide); };
    row.failureTag = "slide wrong";
    row.saveIndex = 2; // mid-slide
    row.finish = ERigFinish::SolvedEvent;
    row.minigame = kRoot;
    row.solvedTag = "cipher solved";
    return row;
}
