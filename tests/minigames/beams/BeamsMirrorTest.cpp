// The light-beams elements on boards of their own (no minigame): which wall
// flag governs each side of a mirror, and the order in which the hit events
// run along a chain of mirrors, each seen with the segment still (or
// already) recorded by the element.
#include "minigames/beams/Beams.h"
#include "minigames/support/MinigameRig.h"

#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// An action placed in an element's "OnStartHit" or "OnEndHit" group: notes
// "<group> <element> <beams ending on the element>" when fired.
class CBeamsHitProbe : public CActionLogic
{
    TARVO_DECLARE_CLASS(CBeamsHitProbe, CActionLogic)

public:
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    bool DoFireAction() override
    {
        const std::shared_ptr<CHierarchyObject> group = GetParentObject();
        const auto element =
            std::dynamic_pointer_cast<CBeamsMGElement>(group ? group->GetParentObject() : nullptr);
        Log().push_back(element ? group->GetName() + " " + element->GetName() + " " +
                                      std::to_string(element->GetIncoming().size())
                                : std::string("?"));
        return true;
    }
    bool DoFakeFireAction() override { return true; }
};

TARVO_IMPLEMENT_CLASS(CBeamsHitProbe, 0)

bool CBeamsHitProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo::Test

namespace BeamsMirrorTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

void StartClasses()
{
    StartMinigameClasses();
    CBeamsHitProbe::GetStaticTypeInfo();
    CRTTISystem::Get()._RegisterStaticTypes();
}

// The event groups of an element, each holding a probe (GUIDs from n on).
std::string Probes(int n)
{
    std::string out;
    for (const char* group : {"OnStartHit", "OnEndHit"})
    {
        out += std::string("<OBJECT NAME=\"") + group + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4930:309:0:0:0:0:0:0:5:" +
               std::to_string(n) + ":0\"><OBJECT NAME=\"Probe\" CLASSNAME=\"CBeamsHitProbe\" GUID=\"4930:309:0:0:0:0:0:0:5:" +
               std::to_string(n + 1) + ":0\"/></OBJECT>";
        n += 2;
    }
    return out;
}

std::shared_ptr<CHierarchy> Load(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    if (!scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "board"), true))
        return nullptr;
    return scene;
}

// A 400 x 400 board with an unturned 20 x 20 mirror M over (190, 190) -
// (210, 210) whose one wall is off (none when empty), and a source S in a
// corner, out of every ray's way.
std::string MirrorBoard(const std::string& wallOff)
{
    const std::string wall =
        wallOff.empty() ? "" : "<PROPERTY NAME=\"Active walls." + wallOff + "\">0</PROPERTY>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:309:0:0:0:0:0:0:5:1:0">
<OBJECT NAME="Box" CLASSNAME="CBeamsMGBoundingBox" GUID="4930:309:0:0:0:0:0:0:5:2:0"><SCHEMA>
<PROPERTY NAME="Width">400</PROPERTY><PROPERTY NAME="Height">400</PROPERTY></SCHEMA>
<OBJECT NAME="S" CLASSNAME="CBeamsMGSource" GUID="4930:309:0:0:0:0:0:0:5:3:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">395:395</PROPERTY><PROPERTY NAME="Width">4</PROPERTY><PROPERTY NAME="Height">4</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="M" CLASSNAME="CBeamsMGMirror" GUID="4930:309:0:0:0:0:0:0:5:4:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">200:200</PROPERTY><PROPERTY NAME="Transformation.Pivot">10:10</PROPERTY>
<PROPERTY NAME="Width">20</PROPERTY><PROPERTY NAME="Height">20</PROPERTY>)" +
           wall + "</SCHEMA>" + Probes(10) + R"(</OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";
}

// A segment of the source S that ends on the mirror at the point, travelling
// at the rotation: the side of M holding the point decides, by its own wall
// flag ("Left" governs the edge at x = width and "Right" the edge at x = 0),
// and a point on two sides (a corner) goes to the first of top, x = width,
// bottom, x = 0. With the governing wall off the mirror records the segment,
// sends nothing on and fires nothing; the wall facing it does not matter.
TEST(BeamsMirror, EachSideIsGovernedByItsOwnWallFlag)
{
    StartClasses();
    const struct
    {
        const char* side;
        vec2 hit;
        float rotation;
        const char* governs;
        const char* other;
        float out;
    } rows[] = {
        {"top edge", {200, 190}, 1.5707964f, "Top", "Bottom", 4.712389f},
        {"edge at x = width", {210, 200}, 3.1415927f, "Left", "Right", 0.0f},
        {"bottom edge", {200, 210}, 4.712389f, "Bottom", "Top", 1.5707964f},
        {"edge at x = 0", {190, 200}, 0.0f, "Right", "Left", 3.1415927f},
        // The top-right corner lies on the top edge and on the edge at x =
        // width: the top edge (angle 0) reflects it.
        {"top-right corner", {210, 190}, 2.3561945f, "Top", "Left", 3.926991f},
    };
    for (const auto& row : rows)
        for (const std::string& off : {std::string(), std::string(row.governs), std::string(row.other)})
        {
            const std::string label = std::string(row.side) + ", wall off: " + (off.empty() ? "none" : off);
            CBeamsHitProbe::Log().clear();
            const std::shared_ptr<CHierarchy> scene = Load(MirrorBoard(off));
            ASSERT_NE(scene, nullptr) << label;
            const auto box = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(scene->FindObjectByPath("Screen.Box"));
            const auto source = std::dynamic_pointer_cast<CBeamsMGElement>(scene->FindObjectByPath("Screen.Box.S"));
            const auto mirror = std::dynamic_pointer_cast<CBeamsMGMirror>(scene->FindObjectByPath("Screen.Box.M"));
            ASSERT_TRUE(box && source && mirror) << label;
            box->SetupBoard();
            const std::shared_ptr<CBeamsMGBeam> beam = box->ObtainBeam();
            ASSERT_NE(beam, nullptr) << label;
            beam->SetSource(source);
            beam->SetEmitter(source);
            beam->SetDepth(0);
            beam->SetStart(vec2(row.hit.x - 100.0f * std::cos(row.rotation), row.hit.y - 100.0f * std::sin(row.rotation)));
            beam->SetRotation(row.rotation);
            beam->SetEnd(row.hit);
            beam->SetHitElement(mirror);
            mirror->AddHit(beam);

            EXPECT_EQ(mirror->GetIncoming().size(), 1u) << label;
            if (off == row.governs)
            {
                EXPECT_TRUE(mirror->GetOutgoing().empty()) << label;
                EXPECT_EQ(CBeamsHitProbe::Log(), std::vector<std::string>{}) << label;
            }
            else
            {
                ASSERT_EQ(mirror->GetOutgoing().size(), 1u) << label;
                const std::shared_ptr<CBeamsMGBeam> reflected = mirror->GetOutgoing().front();
                EXPECT_NEAR(reflected->GetStart().x, row.hit.x, 1e-4f) << label;
                EXPECT_NEAR(reflected->GetStart().y, row.hit.y, 1e-4f) << label;
                EXPECT_EQ(reflected->GetDepth(), 1u) << label;
                const float turned = reflected->GetGlobalRotation();
                EXPECT_GE(turned, 0.0f) << label;
                EXPECT_LE(turned, Beams::kTwoPi) << label;
                EXPECT_NEAR(std::cos(turned), std::cos(row.out), 1e-4f) << label;
                EXPECT_NEAR(std::sin(turned), std::sin(row.out), 1e-4f) << label;
                EXPECT_EQ(CBeamsHitProbe::Log(), std::vector<std::string>{"OnStartHit M 1"}) << label;
            }
            mirror->RemoveHit(beam);
            box->ReleaseBeam(beam);
            EXPECT_TRUE(mirror->GetIncoming().empty()) << label;
            EXPECT_TRUE(mirror->GetOutgoing().empty()) << label;
            scene->Finalize();
        }
}

// A source S at (50, 100) facing +x; planks (56 x 12 about their middles)
// turn its beam down at A (300, 100), left at B (300, 300) and up at C
// (100, 300) onto the target T at (108, 150) (each turn off a face moves
// the beam 6 * sqrt(2) off the middles).
std::string ChainBoard()
{
    const auto plank = [](const char* name, int guid, const char* at, const char* turn)
    {
        return std::string("<OBJECT NAME=\"") + name + "\" CLASSNAME=\"CBeamsMGMirror\" GUID=\"4930:309:0:0:0:0:0:0:5:" +
               std::to_string(guid) + ":0\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">" + at +
               "</PROPERTY><PROPERTY NAME=\"Transformation.Pivot\">28:6</PROPERTY>"
               "<PROPERTY NAME=\"Transformation.Rotation\">" +
               turn + "</PROPERTY><PROPERTY NAME=\"Width\">56</PROPERTY><PROPERTY NAME=\"Height\">12</PROPERTY></SCHEMA>" +
               Probes(guid * 10) + "</OBJECT>";
    };
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:309:0:0:0:0:0:0:5:1:0">
<OBJECT NAME="Box" CLASSNAME="CBeamsMGBoundingBox" GUID="4930:309:0:0:0:0:0:0:5:2:0"><SCHEMA>
<PROPERTY NAME="Width">400</PROPERTY><PROPERTY NAME="Height">400</PROPERTY></SCHEMA>
<OBJECT NAME="S" CLASSNAME="CBeamsMGSource" GUID="4930:309:0:0:0:0:0:0:5:3:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">50:100</PROPERTY><PROPERTY NAME="Transformation.Pivot">5:5</PROPERTY>
<PROPERTY NAME="Width">10</PROPERTY><PROPERTY NAME="Height">10</PROPERTY></SCHEMA></OBJECT>)") +
           plank("A", 4, "300:100", "0.7853982") + plank("B", 5, "300:300", "2.3561945") +
           plank("C", 6, "100:300", "0.7853982") + R"(
<OBJECT NAME="T" CLASSNAME="CBeamsMGTarget" GUID="4930:309:0:0:0:0:0:0:5:7:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">108:150</PROPERTY><PROPERTY NAME="Transformation.Pivot">5:5</PROPERTY>
<PROPERTY NAME="Width">10</PROPERTY><PROPERTY NAME="Height">10</PROPERTY></SCHEMA>)" +
           Probes(80) + R"(</OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";
}

// Casting fires "OnStartHit" on the target first, then on the mirrors from
// the last to the first, each with the segment already recorded; the
// withdrawal fires "OnEndHit" in the same order, each with the segment still
// recorded, and leaves every list empty.
TEST(BeamsMirror, HitEventsRunFromTheFarEndOfTheChainBack)
{
    StartClasses();
    CBeamsHitProbe::Log().clear();
    const std::shared_ptr<CHierarchy> scene = Load(ChainBoard());
    ASSERT_NE(scene, nullptr);
    const auto box = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(scene->FindObjectByPath("Screen.Box"));
    const auto target = std::dynamic_pointer_cast<CBeamsMGTarget>(scene->FindObjectByPath("Screen.Box.T"));
    ASSERT_TRUE(box && target);
    box->SetupBoard();
    box->StartBeams();
    ASSERT_EQ(box->GetInUse().size(), 4u);
    ASSERT_EQ(target->GetIncoming().size(), 1u);
    EXPECT_EQ(target->GetIncoming().front()->GetDepth(), 3u);
    EXPECT_EQ(CBeamsHitProbe::Log(),
              (std::vector<std::string>{"OnStartHit T 1", "OnStartHit C 1", "OnStartHit B 1", "OnStartHit A 1"}));

    CBeamsHitProbe::Log().clear();
    box->StopBeams();
    EXPECT_EQ(CBeamsHitProbe::Log(),
              (std::vector<std::string>{"OnEndHit T 1", "OnEndHit C 1", "OnEndHit B 1", "OnEndHit A 1"}));
    EXPECT_TRUE(box->GetInUse().empty());
    for (const std::shared_ptr<CBeamsMGElement>& element : box->GetElements())
    {
        EXPECT_TRUE(element->GetIncoming().empty()) << element->GetName();
        EXPECT_TRUE(element->GetOutgoing().empty()) << element->GetName();
    }
    scene->Finalize();
}
} // namespace BeamsMirrorTests
