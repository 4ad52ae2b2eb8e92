// The demo's workshop (demo/Game/workshop.kelmmap) in the rig: the totem of
// picture strips and the lock of linked sliders played by mouse as a new
// player plays them (each drag aimed at the strip's or knob's place from
// where it stands now, once more when it fell short), and skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/linked_sliders/LinkedSliders.h"
#include "minigames/match_scrollable/MatchScrollableParts.h"

#include <cmath>

#ifdef TARVO_DEMO_DIR
namespace WorkshopDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTotem = "Screen.Totem";
const std::string kLock = "Screen.Lock";

class WorkshopDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/workshop.kelmmap", 1); }
    std::shared_ptr<CScrollablePart> Strip(int n) const
    {
        return Find<CScrollablePart>(kTotem + ".Strip " + std::to_string(n));
    }
    // The strip dragged the short way toward its place: up to scroll the
    // picture forward.
    void DragStripHome(int n)
    {
        const std::shared_ptr<CScrollablePart> strip = Strip(n);
        const int total = strip->GetTotalHeight();
        int forward = (strip->GetEndOffset() - strip->GetStartOffset() + total) % total;
        if (forward > total / 2)
            forward -= total;
        Drag(kTotem + ".Strip " + std::to_string(n), vec2(0.0f, -float(forward)), 30);
    }
    std::shared_ptr<CLinkedSlider> Knob(const std::string& name) const
    {
        return Find<CLinkedSlider>(kLock + "." + name);
    }
    void DragKnobHome(const std::string& name)
    {
        const std::shared_ptr<CLinkedSlider> knob = Knob(name);
        const vec2 to = knob->PointAt(name == "Left Knob" ? 0.75f : name == "Middle Knob" ? 0.25f : 0.5f);
        Drag(kLock + "." + name, to - knob->GetPosition(), 30);
    }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
};

// Each strip set in turn (the links move only later strips), each again
// until it stands within the tolerance; the last release glides all home.
TEST_F(WorkshopDemoTest, TheTotemIsSolvedStripByStrip)
{
    Click("Screen.Totem Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Totem"), 1) << testing::PrintToString(Journal());
    for (int n = 1; n <= 4; ++n)
        for (int attempt = 0; attempt < 3 && Strip(n)->GetDistanceToEndOffset() > 12; ++attempt)
            DragStripHome(n);
    Seconds(0.5f);
    EXPECT_EQ(Finishes("Totem"), 1) << testing::PrintToString(Journal());
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(Strip(n)->IsAtEndOffset()) << n;
}

// Left first (it pushes the middle knob to its bottom), then the middle one
// (it pushes the right knob, already at its bottom), then the right one.
TEST_F(WorkshopDemoTest, TheLockIsSolvedLeftToRight)
{
    Click("Screen.Lock Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Lock"), 1) << testing::PrintToString(Journal());
    for (const char* name : {"Left Knob", "Middle Knob"})
    {
        DragKnobHome(name);
        if (!Knob(name)->IsInCorrectPosition())
            DragKnobHome(name);
        EXPECT_TRUE(Knob(name)->IsInCorrectPosition()) << name;
        EXPECT_EQ(Finishes("Lock"), 0);
    }
    DragKnobHome("Right Knob");
    EXPECT_EQ(Finishes("Lock"), 1) << testing::PrintToString(Journal());
}

TEST_F(WorkshopDemoTest, BothPuzzlesAreSkippable)
{
    Click("Screen.Totem Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Finishes("Totem"), 1);
    Click("Screen.Lock Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Finishes("Lock"), 1);
    EXPECT_TRUE(Knob("Right Knob")->IsInCorrectPosition());
}
} // namespace WorkshopDemoTests
#endif
