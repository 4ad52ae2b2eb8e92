// The statue puzzle through the rig (tests/fixtures/minigames/statue.kelmmap):
// slots S1 (starts with A, wants B), S2 (starts with B, wants A), S3 (allowed
// 3, starts with C, wants C) and S4 (allowed 1, empty, wants nothing); parts
// A and B of mask 1, C of mask 2. Every slot event is noted as a tag.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "minigames/statue/Statue.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/ClassField.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <fstream>
#include <iterator>

namespace StatueTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kStatueGame = "Screen.Statue";

std::string StatuePath(const std::string& name)
{
    return kStatueGame + "." + name;
}

// The part dragged from where it lies onto the slot's (or part's) centre.
void Carry(MinigameRig& rig, const std::string& part, const std::string& onto)
{
    rig.Drag(StatuePath(part), rig.ScreenCentre(StatuePath(onto)) - rig.ScreenCentre(StatuePath(part)), 8);
}

class StatueTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("statue.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Statue"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CStatueObjectSlot> Slot(const std::string& name) const
    {
        return Find<CStatueObjectSlot>(StatuePath(name));
    }
    std::shared_ptr<CStatueObject> Part(const std::string& name) const
    {
        return Find<CStatueObject>(StatuePath(name));
    }
    // The part in each slot S1..S4 ("-" for none).
    std::string Holdings() const
    {
        std::string out;
        for (const char* name : {"S1", "S2", "S3", "S4"})
        {
            const std::shared_ptr<CStatueObject> part = Slot(name)->GetCurObject();
            out += part ? part->GetName() : std::string("-");
        }
        return out;
    }
    // The journal's tags and finish triggers from entry `from` on.
    std::vector<std::string> EventsSince(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < Journal().size(); ++i)
            if (Journal()[i].kind == "tag" || Journal()[i].text.starts_with("Minigame finished"))
                out.push_back(Journal()[i].text);
        return out;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Statue"); }
};

TEST_F(StatueTest, StartPartsLieInTheirSlotsAfterTheFirstUpdate)
{
    EXPECT_EQ(Holdings(), "ABC-");
    for (const char* name : {"S1", "S2", "S3", "S4"})
        EXPECT_FALSE(Slot(name)->IsFirstLoad()) << name;
    EXPECT_EQ(Part("A")->GetStartSlot(), Slot("S1"));
    EXPECT_EQ(Part("C")->GetStartSlot(), Slot("S3"));
    EXPECT_EQ(Part("A")->GetGlobalPosition(), Slot("S1")->GetGlobalPosition());
    EXPECT_FLOAT_EQ(Part("A")->GetWidth(), 100.0f) << "an inserted part takes its slot's size";
    EXPECT_TRUE(Part("C")->IsCorrectPos());
    EXPECT_FALSE(Part("A")->IsCorrectPos());
}

TEST_F(StatueTest, EachMoveFiresItsSlotsEventsAndTheLastFinishesBeforeItsOwnInsertEvents)
{
    size_t mark = Journal().size();
    Carry(*this, "A", "S4");
    EXPECT_EQ(EventsSince(mark), (std::vector<std::string>{"S1 OnPulledOut", "S1 OnBadPulledOut", "S4 OnInserted",
                                                          "S4 OnBadInserted"}));
    EXPECT_EQ(Holdings(), "-BCA");
    mark = Journal().size();
    Carry(*this, "B", "S1");
    EXPECT_EQ(EventsSince(mark), (std::vector<std::string>{"S2 OnPulledOut", "S2 OnBadPulledOut", "S1 OnInserted",
                                                          "S1 OnGoodInserted"}));
    EXPECT_EQ(Finishes(), 0);
    mark = Journal().size();
    Carry(*this, "A", "S2");
    EXPECT_EQ(EventsSince(mark),
              (std::vector<std::string>{"S4 OnPulledOut", "S4 OnBadPulledOut", "Minigame finished Statue",
                                        "statue finished", "S2 OnInserted", "S2 OnGoodInserted"}));
    EXPECT_EQ(Holdings(), "BAC-");
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(Part("A")->IsCorrectPos());
}

TEST_F(StatueTest, APartTheSlotDoesNotTakeGoesBackToItsOwnSlot)
{
    const size_t mark = Journal().size();
    Carry(*this, "C", "S4");
    EXPECT_EQ(Holdings(), "ABC-");
    EXPECT_EQ(Part("C")->GetGlobalPosition(), Slot("S3")->GetGlobalPosition());
    EXPECT_EQ(EventsSince(mark),
              (std::vector<std::string>{"S3 OnPulledOut", "S3 OnGoodPulledOut", "S3 OnInserted", "S3 OnGoodInserted"}))
        << "S4 stays out of it";
}

// An occupied slot refuses a part whose mask it takes, and fires nothing.
TEST_F(StatueTest, AnOccupiedSlotRefusesAPartWithoutEvents)
{
    ASSERT_TRUE(Slot("S4")->InsertObject(Part("B")));
    const size_t mark = Journal().size();
    EXPECT_FALSE(Slot("S4")->InsertObject(Part("A")));
    EXPECT_EQ(Slot("S4")->GetCurObject(), Part("B"));
    EXPECT_EQ(Part("A")->GetCurrentSlot(), Slot("S1"));
    EXPECT_TRUE(EventsSince(mark).empty()) << testing::PrintToString(EventsSince(mark));
}

TEST_F(StatueTest, ADropOutsideEverySlotReturnsThePart)
{
    Drag(StatuePath("B"), vec2(0.0f, 250.0f), 8);
    EXPECT_EQ(Holdings(), "ABC-");
    EXPECT_EQ(Part("B")->GetGlobalPosition(), Slot("S2")->GetGlobalPosition());
}

TEST_F(StatueTest, TexturesFollowWhereThePartLies)
{
    Carry(*this, "A", "S4");
    EXPECT_EQ(Part("A")->GetTextureName(), "a_in.png") << "in another slot: the inserted texture";
    Carry(*this, "A", "S1");
    EXPECT_EQ(Part("A")->GetTextureName(), "a.png") << "picked up: the default; its own slot keeps it";
    EXPECT_EQ(Part("A")->GetDefaultTexture(), "a.png");
    EXPECT_FLOAT_EQ(Part("A")->GetWidth(), 100.0f);
}

TEST_F(StatueTest, APartDroppedOnAnotherTakesItsSlotWhenTheOtherCanGoHome)
{
    Carry(*this, "A", "S4");
    Carry(*this, "B", "A");
    EXPECT_EQ(Holdings(), "A-CB") << "A went home to S1, B took S4";
    // A dropped on C: C's home is its own slot, so it cannot make way.
    Carry(*this, "A", "C");
    EXPECT_EQ(Holdings(), "A-CB");
}

// A drop whose gesture names an occupied slot that takes the part: the
// occupant goes home first and the part takes its place; an occupant already
// at home cannot make way, and the part goes back where it came from.
TEST_F(StatueTest, ADropOnAnOccupiedSlotSendsItsPartHomeOrReturnsTheDroppedOne)
{
    const auto dropOnSlot = [this](const char* part, const char* slot)
    {
        SDragGestureEventInfo gesture;
        Part(part)->DragStart(&gesture);
        gesture.dropTarget = Slot(slot);
        Part(part)->DragEnd(&gesture);
    };
    Carry(*this, "A", "S4");
    ASSERT_EQ(Holdings(), "-BCA");
    dropOnSlot("B", "S4");
    EXPECT_EQ(Holdings(), "A-CB") << "A went home to S1, B took S4";
    dropOnSlot("B", "S1");
    EXPECT_EQ(Holdings(), "A-CB") << "A is at home: B went back to S4";
    EXPECT_EQ(Part("B")->GetCurrentSlot(), Slot("S4"));
    // C (mask 2) is not taken by S4 (allowed 1): S4's part B, whose home S2
    // is free, is not sent away for it.
    dropOnSlot("C", "S4");
    EXPECT_EQ(Holdings(), "A-CB") << "the slot that does not take C keeps its part";
    EXPECT_EQ(Part("C")->GetCurrentSlot(), Slot("S3"));
}

// C is lifted out by hand, A and B lie in each other's start slots: the
// reset sends only C home, and that insertion finishes the game in the
// middle of the reset's walk.
TEST_F(StatueTest, AResetMovesOnlyPartsWhoseHomeIsFreeAndMayFinishOnTheWay)
{
    Carry(*this, "A", "S4");
    Carry(*this, "B", "S1");
    ASSERT_EQ(Slot("S3")->PullOutObject(), Part("C"));
    ASSERT_EQ(Slot("S4")->PullOutObject(), Part("A"));
    ASSERT_TRUE(Slot("S2")->InsertObject(Part("A")));
    ASSERT_EQ(Finishes(), 0);
    Find<CStatueMinigame>(kStatueGame)->ResetGame();
    Frames(1);
    EXPECT_EQ(Holdings(), "BAC-");
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Find<CStatueMinigame>(kStatueGame)->GetObjectCount(), 0u);
}

TEST_F(StatueTest, ASkipFillsEmptySlotsWithTheirRequiredParts)
{
    Carry(*this, "A", "S4");
    Carry(*this, "B", "S1");
    Skip();
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame skipped Statue"), 1);
    EXPECT_EQ(Finishes(), 1);
    // The reset sent B home (S2 was free), then S1 took B back; A stays in S4.
    EXPECT_EQ(Slot("S1")->GetCurObject(), Part("B"));
    EXPECT_EQ(Part("B")->GetGlobalPosition(), Slot("S1")->GetGlobalPosition());
    EXPECT_EQ(Slot("S4")->GetCurObject(), Part("A"));
}

TEST_F(StatueTest, AReloadedGamePlacesNoStartPartAgain)
{
    Carry(*this, "A", "S4");
    SaveAndReload();
    Frames(2);
    EXPECT_EQ(Holdings(), "-BCA");
    EXPECT_FALSE(Slot("S1")->IsFirstLoad());
    EXPECT_EQ(Part("A")->GetGlobalPosition(), Slot("S4")->GetGlobalPosition());
    EXPECT_EQ(Part("A")->GetTextureName(), "a_in.png");
    Carry(*this, "B", "S1");
    Carry(*this, "A", "S2");
    EXPECT_EQ(Finishes(), 1);
}

// Loaded for editing, a slot keeps its start part waiting however often it
// updates: the document must keep what its author stored.
TEST_F(StatueTest, AnEditingDocumentPlacesNoStartPart)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/statue.kelmmap", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto slot = std::dynamic_pointer_cast<CStatueObjectSlot>(editor->FindObjectByPath(StatuePath("S1")));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetStartObject(), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        slot->Update(0.1f);
    EXPECT_TRUE(slot->IsFirstLoad());
    EXPECT_FALSE(slot->GetCurObject());
}

TEST_F(StatueTest, FinishedPartsTakeNoMoreDrags)
{
    Carry(*this, "A", "S4");
    Carry(*this, "B", "S1");
    Carry(*this, "A", "S2");
    ASSERT_EQ(Finishes(), 1);
    const vec2 before = Part("C")->GetGlobalPosition();
    Drag(StatuePath("C"), vec2(0.0f, 200.0f), 8);
    EXPECT_EQ(Part("C")->GetGlobalPosition(), before);
    EXPECT_EQ(Holdings(), "BAC-");
}

// A grab on a touch device runs a copy of the part's "Particle Effect" beside
// the template, following the part, until the drop stops and removes it; a
// desktop grab shows none.
TEST_F(StatueTest, AGrabOnATouchDeviceRunsTheEffectUntilTheDrop)
{
    struct SDeviceCase
    {
        const char* device;
        bool effect;
    };
    const std::shared_ptr<CStatueObject> part = Part("A");
    const std::shared_ptr<CParticleEffect2D> sparkle = Find<CParticleEffect2D>(StatuePath("Sparkle"));
    ASSERT_TRUE(sparkle);
    const size_t children = sparkle->GetParentObject()->GetChildren().size();
    const std::shared_ptr<IDeviceTypeInfo> desktop = CKelm::GetCurrent()->GetDeviceTypeInfo();
    int drops = 0;
    for (const SDeviceCase& row : {SDeviceCase{"", false}, SDeviceCase{"iphone4", true}})
    {
        if (*row.device)
            CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo(row.device));
        const std::string to = drops++ % 2 == 0 ? "S4" : "S1";
        SGrabGestureEventInfo grab;
        grab.position = part->GetGlobalPosition();
        part->GrabStart(&grab);
        const std::shared_ptr<CParticleEffect2D> copy = part->GetCarryEffect();
        ASSERT_EQ(copy != nullptr, row.effect) << row.device;
        if (copy)
        {
            EXPECT_NE(copy, sparkle);
            EXPECT_EQ(copy->GetParentObject(), sparkle->GetParentObject());
            EXPECT_TRUE(copy->IsPlaying());
            EXPECT_FALSE(sparkle->IsPlaying()) << "the template itself stays idle";
            EXPECT_EQ(copy->GetGlobalPosition(), part->GetGlobalPosition());
        }
        // The slot's centre (the fixture's positions are corners).
        grab.position = ScreenCentre(StatuePath(to));
        part->GrabUpdate(&grab);
        if (copy)
        {
            EXPECT_EQ(copy->GetGlobalPosition(), grab.position) << "it follows the part";
        }
        part->GrabEnd(&grab);
        Frames(1);
        EXPECT_EQ(Slot(to)->GetCurObject(), part) << row.device;
        EXPECT_EQ(part->GetCarryEffect(), nullptr);
        if (copy)
        {
            EXPECT_FALSE(copy->IsPlaying());
        }
        EXPECT_EQ(sparkle->GetParentObject()->GetChildren().size(), children) << "no copy is left behind";
    }
    CKelm::GetCurrent()->SetDeviceTypeInfo(desktop);
}

// An empty slot refuses a part when the masks share no bit (an occupied slot
// refuses every part: the drop on C above).
struct SMaskCase
{
    int allowed;
    int mask;
    bool accepts;
};

TEST(StatueSlotTest, AcceptsAPartWhenEmptyAndTheMasksShareABit)
{
    StartMinigameClasses();
    for (const SMaskCase& row : {SMaskCase{2, 1, false}, SMaskCase{2, 3, true}, SMaskCase{1, 1, true},
                                 SMaskCase{5, 2, false}, SMaskCase{5, 4, true}})
    {
        auto slot = std::make_shared<CStatueObjectSlot>();
        auto part = std::make_shared<CStatueObject>();
        ASSERT_TRUE(SetPropertyValue(*slot, "Allowed Mask", row.allowed));
        ASSERT_TRUE(SetPropertyValue(*part, "Object Mask", row.mask));
        EXPECT_EQ(slot->CanInsertObject(part), row.accepts) << row.allowed << " " << row.mask;
        EXPECT_FALSE(slot->CanInsertObject(nullptr));
    }
}

// A part's fields in their editor order, with their flags (1: read only,
// 4: an image file); the two it saves for a carry come after.
TEST(StatueFieldsTest, APartsFieldsStandInTheirOrderWithTheirFlags)
{
    StartMinigameClasses();
    const std::shared_ptr<CClassTypeInfo> type = CStatueObject::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"Object Mask", 0u},   {"Inserted Texture", 4u}, {"Start Slot", 1u},      {"Default Texture", 1u},
        {"Current Slot", 1u},  {"Correct Pos", 1u},      {"Default Size", 1u},    {"Post Load Init", 1u},
        {"Particle Effect", 0u}, {"Carried", 1u},        {"Taken From", 1u}};
    std::vector<std::pair<std::string, uint32_t>> fields;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
        fields.emplace_back(field->GetName(), field->GetFlags());
    EXPECT_EQ(fields, expected);
}
} // namespace StatueTests

Tarvo::Test::SMinigameRow StatueRow()
{
    using namespace StatueTests;
    SMinigameRow row;
    row.name = "Statue";
    row.scene = "statue.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { Carry(rig, "A", "S4"); },
                 [](MinigameRig& rig) { Carry(rig, "B", "S1"); },
                 [](MinigameRig& rig) { Carry(rig, "A", "S2"); }};
    // A on S3: C cannot go home from its own slot, so A goes back to S4.
    row.wrongMove = [](MinigameRig& rig) { Carry(rig, "A", "S3"); };
    row.saveIndex = 2;
    row.minigame = kStatueGame;
    row.afterSkip = [](MinigameRig& rig)
    {
        // Straight after the launch nothing is empty: every part stays home.
        EXPECT_EQ(rig.Find<CStatueObjectSlot>(StatuePath("S1"))->GetCurObject(),
                  rig.Find<CStatueObject>(StatuePath("A")));
        EXPECT_EQ(rig.Find<CStatueObjectSlot>(StatuePath("S4"))->GetCurObject(), nullptr);
    };
    return row;
}
