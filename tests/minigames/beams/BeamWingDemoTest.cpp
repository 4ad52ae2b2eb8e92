// The demo's beam wing (demo/Game/beam_wing.kelmmap) in the rig: the mirror
// box and the beam board played by mouse as a new player plays them, and
// skipped.
#include "minigames/support/MinigameRig.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/beams/Beams.h"
#include "minigames/move_mirrors/MoveMirrors.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#ifdef TARVO_DEMO_DIR
namespace BeamWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBox = "Screen.Mirror Box";
const std::string kBoard = "Screen.Beam Board";

class BeamWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        // The glow of the beam board's rays and its generation map.
        for (const char* name : {"bw_beam_glow.tarvoeffect", "bw_beam_glow.bmp"})
        {
            std::ifstream in(std::string(TARVO_DEMO_DIR) + "/Game/" + name, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            ASSERT_FALSE(bytes.str().empty()) << name;
            Write(std::string("Game/") + name, bytes.str());
        }
        Boot("../../../demo/Game/beam_wing.kelmmap", 1);
    }
    // The pane dragged onto the centre of the cell.
    void DragOnto(const std::string& pane, int x, int y)
    {
        const vec2 to = Find<CHierarchyObject2D>(kBox + ".Boxes.Box_" + std::to_string(x) + "_" + std::to_string(y))
                            ->GetGlobalPosition();
        Drag(kBox + "." + pane, to - Find<CHierarchyObject2D>(kBox + "." + pane)->GetGlobalPosition(), 10);
        Frames(2);
    }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
};

// The down pane turns the red beam onto its socket, the up pane the blue one.
TEST_F(BeamWingDemoTest, TheMirrorBoxLightsBothSockets)
{
    Click("Screen.Mirror Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Mirror Box"), 1) << testing::PrintToString(Journal());
    DragOnto("Upright Pane", 2, 0);
    EXPECT_EQ(Finishes("Mirror Box"), 0) << "the upright pane stops the red beam";
    DragOnto("Down Pane", 2, 0);
    EXPECT_EQ(Find<CMoveMirrorsMGBox>(kBox + ".Boxes.Box_2_0")->GetMirror(),
              Find<CMoveMirrorsMGMirror>(kBox + ".Down Pane"))
        << "dropped on the upright pane: the two swap";
    EXPECT_EQ(Finishes("Mirror Box"), 0);
    DragOnto("Up Pane", 3, 2);
    EXPECT_EQ(Finishes("Mirror Box"), 1);
}

// Played by grabs: the upright pane let go on the down pane takes its cell
// and hands the down pane over, which the next click puts in (2, 0); the up
// pane grabbed into (3, 2) finishes.
TEST_F(BeamWingDemoTest, TheMirrorBoxIsSolvedByGrabsWithAHandOver)
{
    Click("Screen.Mirror Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Mirror Box"), 1) << testing::PrintToString(Journal());
    const auto box = [&](int x, int y)
    { return Find<CMoveMirrorsMGBox>(kBox + ".Boxes.Box_" + std::to_string(x) + "_" + std::to_string(y)); };
    const auto pane = [&](const char* name) { return Find<CMoveMirrorsMGMirror>(kBox + "." + name); };
    Grab(kBox + ".Upright Pane", ScreenCentre(kBox + ".Down Pane"));
    Frames(1);
    EXPECT_EQ(box(1, 3)->GetMirror(), pane("Upright Pane"));
    EXPECT_TRUE(pane("Down Pane")->IsPicked()) << "the down pane is in the hand";
    const vec2 cell = ScreenCentre(kBox + ".Boxes.Box_2_0");
    ClickAt(cell.x, cell.y);
    Frames(2);
    EXPECT_EQ(box(2, 0)->GetMirror(), pane("Down Pane"));
    EXPECT_EQ(box(3, 3)->GetMirror(), nullptr);
    EXPECT_EQ(Finishes("Mirror Box"), 0);
    Grab(kBox + ".Up Pane", ScreenCentre(kBox + ".Boxes.Box_3_2"));
    Frames(2);
    EXPECT_EQ(Finishes("Mirror Box"), 1);
}

// Plank 1 one step left, plank 2 one step right, plank 3 two steps left.
TEST_F(BeamWingDemoTest, TheBeamBoardSendsThePurpleRayOntoItsSocket)
{
    Click("Screen.Beam Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Beam Board"), 1) << testing::PrintToString(Journal());
    Click(kBoard + ".Board.Plank 1");
    RightClick(kBoard + ".Board.Plank 2");
    Click(kBoard + ".Board.Plank 3");
    Frames(1);
    EXPECT_EQ(Finishes("Beam Board"), 0);
    Click(kBoard + ".Board.Plank 3");
    Frames(1);
    EXPECT_EQ(Finishes("Beam Board"), 1);
    const auto& rays = Find<CBeamsMGBoundingBox>(kBoard + ".Board")->GetInUse();
    EXPECT_EQ(rays.size(), 4u);
    // Each ray is a copy of the template, its glow spread along it and settled.
    for (const std::shared_ptr<CBeamsMGBeam>& ray : rays)
    {
        const auto glow = std::dynamic_pointer_cast<CParticleEffect2D>(ray->FindChildByName("Glow"));
        ASSERT_NE(glow, nullptr);
        ASSERT_NE(glow->GetEffectInstance(), nullptr);
        EXPECT_TRUE(glow->IsPlaying());
        EXPECT_FLOAT_EQ(glow->GetRunState().genMapSizeOverride.x, ray->GetWidth());
        EXPECT_GE(glow->GetLiveParticleCount(), 12u) << "40 a second living 0.4 to 0.8 s";
    }
}

// The middle of an element's long face (the edge at y = height when bottom,
// else y = 0), in global coordinates.
vec2 FaceMiddle(const CHierarchyObject2D& element, bool bottom)
{
    vec2 corners[4];
    element.GetGlobalCorners(corners);
    const vec2& a = bottom ? corners[2] : corners[0];
    const vec2& b = bottom ? corners[3] : corners[1];
    return vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// At the start the first plank lies flat along the purple ray: the ray meets
// its end, which is no wall, and stops there.
TEST_F(BeamWingDemoTest, AtTheStartTheRayStopsAtTheFirstPlanksEnd)
{
    Click("Screen.Beam Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Beam Board"), 1) << testing::PrintToString(Journal());
    Frames(1);
    const auto& rays = Find<CBeamsMGBoundingBox>(kBoard + ".Board")->GetInUse();
    ASSERT_EQ(rays.size(), 1u);
    vec2 corners[4];
    const auto plank = Find<CHierarchyObject2D>(kBoard + ".Board.Plank 1");
    plank->GetGlobalCorners(corners);
    EXPECT_NEAR(rays[0]->GetEnd().x, corners[0].x, 0.01f) << "the plank's end at x = 0";
    EXPECT_GT(rays[0]->GetEnd().y, corners[0].y);
    EXPECT_LT(rays[0]->GetEnd().y, corners[2].y);
    EXPECT_EQ(rays[0]->GetHitElement(), plank);
}

// The purple ray turns off the long faces of the planks it meets, each met
// in its middle, and turns as each plank is drawn: right onto the third
// plank drawn as a back-slash it goes down, away from the socket; turned on
// to a slash, it goes up through the socket's middle.
TEST_F(BeamWingDemoTest, TheRayTurnsOffThePlanksFacesAsTheyAreDrawn)
{
    Click("Screen.Beam Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Beam Board"), 1) << testing::PrintToString(Journal());
    Click(kBoard + ".Board.Plank 1");
    RightClick(kBoard + ".Board.Plank 2");
    Frames(1);
    const auto plank = [&](const std::string& name) { return Find<CHierarchyObject2D>(kBoard + ".Board." + name); };
    const auto& rays = Find<CBeamsMGBoundingBox>(kBoard + ".Board")->GetInUse();
    ASSERT_EQ(rays.size(), 4u);
    // From the left onto the first plank's lower face, from above onto the
    // second one's upper face.
    const std::pair<const char*, bool> faces[] = {{"Plank 1", true}, {"Plank 2", false}};
    for (size_t i = 0; i < 2; ++i)
    {
        const vec2 middle = FaceMiddle(*plank(faces[i].first), faces[i].second);
        EXPECT_NEAR(rays[i]->GetEnd().x, middle.x, 0.01f) << faces[i].first;
        EXPECT_NEAR(rays[i]->GetEnd().y, middle.y, 0.01f) << faces[i].first;
    }
    vec2 corners[4];
    plank("Plank 3")->GetGlobalCorners(corners);
    EXPECT_GT((corners[1].x - corners[0].x) * (corners[1].y - corners[0].y), 0.0f)
        << "the third plank is drawn as a back-slash";
    EXPECT_EQ(rays[2]->GetHitElement(), plank("Plank 3"));
    EXPECT_GT(rays[3]->GetEnd().y, rays[3]->GetStart().y + 50.0f) << "right onto a back-slash: down";
    EXPECT_EQ(Finishes("Beam Board"), 0);
    Click(kBoard + ".Board.Plank 3");
    Click(kBoard + ".Board.Plank 3");
    Frames(1);
    ASSERT_EQ(rays.size(), 4u);
    const vec2 third = FaceMiddle(*plank("Plank 3"), true);
    EXPECT_NEAR(rays[2]->GetEnd().x, third.x, 0.01f) << "the slash's lower face, in its middle";
    EXPECT_NEAR(rays[2]->GetEnd().y, third.y, 0.01f);
    EXPECT_LT(rays[3]->GetEnd().y, rays[3]->GetStart().y - 50.0f) << "right onto a slash: up";
    plank("Socket")->GetGlobalCorners(corners);
    EXPECT_NEAR(rays[3]->GetEnd().x, (corners[0].x + corners[3].x) * 0.5f, 0.01f) << "through the socket's middle";
    EXPECT_EQ(rays[3]->GetHitElement(), plank("Socket"));
    EXPECT_EQ(Finishes("Beam Board"), 1);
}

// What the finished board draws of its rays: each shown ray's place, length
// and turn, and its glow's sparkles (playing, spread over the board's map
// along the ray, enough of them live), by place.
std::vector<std::string> RaysDrawn(const MinigameRig& rig)
{
    std::vector<std::string> drawn;
    const auto root = rig.Find<CHierarchyObject>(kBoard + ".Board.Beam Root");
    std::vector<std::shared_ptr<CBeamsMGBeam>> rays;
    if (root)
        for (const auto& child : root->GetChildren())
            if (const auto ray = std::dynamic_pointer_cast<CBeamsMGBeam>(child); ray && ray->GetVisibleFlag())
                rays.push_back(ray);
    std::sort(rays.begin(), rays.end(),
              [](const auto& a, const auto& b) {
                  return a->GetPosition().x + a->GetPosition().y * 4096.0f <
                         b->GetPosition().x + b->GetPosition().y * 4096.0f;
              });
    for (const std::shared_ptr<CBeamsMGBeam>& ray : rays)
    {
        std::ostringstream line;
        line << "ray at " << std::lround(ray->GetPosition().x) << "," << std::lround(ray->GetPosition().y) << " "
             << std::lround(ray->GetWidth()) << " long, turned " << std::lround(ray->GetRotation() * 100.0f);
        const auto glow = std::dynamic_pointer_cast<CParticleEffect2D>(ray->FindChildByName("Glow"));
        if (!glow || !glow->GetEffectInstance())
            line << ", no glow";
        else
            line << ", glow " << (glow->IsPlaying() ? "playing" : "still") << " over '"
                 << glow->GetRunState().genMapNameOverride << "' "
                 << std::lround(glow->GetRunState().genMapSizeOverride.x) << " long with "
                 << (glow->GetLiveParticleCount() >= 12u ? "its sparkles" : "no sparkles");
        drawn.push_back(line.str());
    }
    return drawn;
}

// The finished board over the window's close and a Continue: its rays come
// back as they were, each with its glow spread along it and sparkling.
TEST_F(BeamWingDemoTest, AFinishedBoardsRaysSparkleAfterAContinue)
{
    StartNewGame();
    Shutdown();
    Boot("../../../demo/Game/beam_wing.kelmmap", 1);
    Click("Screen.Beam Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Beam Board"), 1) << testing::PrintToString(Journal());
    Click(kBoard + ".Board.Plank 1");
    RightClick(kBoard + ".Board.Plank 2");
    Click(kBoard + ".Board.Plank 3");
    Click(kBoard + ".Board.Plank 3");
    Seconds(kSettleSeconds);
    ASSERT_EQ(Finishes("Beam Board"), 1);
    const std::vector<std::string> before = RaysDrawn(*this);
    ASSERT_EQ(before.size(), 4u) << testing::PrintToString(before);
    const std::vector<std::string> pictures = Drawn(kBoard);
    CloseAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(RaysDrawn(*this), before) << "as soon as the wing is shown again";
    EXPECT_EQ(Drawn(kBoard), pictures);
}

TEST_F(BeamWingDemoTest, BothPuzzlesCanBeSkipped)
{
    for (const auto& [plaque, name] : {std::pair<std::string, std::string>{"Screen.Mirror Plaque", "Mirror Box"},
                                       {"Screen.Beam Plaque", "Beam Board"}})
    {
        Click(plaque);
        ASSERT_EQ(Count("trigger", "Minigame started " + name), 1);
        Skip();
        Frames(4);
        EXPECT_EQ(Finishes(name), 1) << name;
    }
}
} // namespace BeamWingDemoTests
#endif
