// A hand-written location "Cellar" whose location events log what they do:
// entered, left, entered and left again it runs exactly its first-time events
// over the first stay and the plain ones on every entry and exit, and its
// scene reads as visited while "OnFirstEnter" runs. Saved after the first
// stay and loaded again, or written with "FirstEnterLeave" false, the scene
// is visited as soon as it is loaded and no first-time event fires again.
#include "core/Kelm.h"
#include "game/logic/Location.h"
#include "io/MemoryStream.h"
#include "kernel/Log.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// Logs "Cellar: visited" or "Cellar: not visited": whether its scene reads
// as visited when it fires.
class CCellarVisitProbe : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCellarVisitProbe, CActionLogic)

public:
    bool DoFireAction() override
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        TARVO_LOG_INFO(0, "Cellar: %s", hierarchy && hierarchy->IsVisited() ? "visited" : "not visited");
        return true;
    }
};
TARVO_IMPLEMENT_CLASS(CCellarVisitProbe, 0)
bool CCellarVisitProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace
{
using namespace Tarvo;
using Strings = std::vector<std::string>;

std::string LocationVisitGuid(int n)
{
    return "4711:9:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string LogAction(int guid, const std::string& name, const std::string& text)
{
    return "      <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + LocationVisitGuid(guid) +
           "\">\n        <SCHEMA>\n          <PROPERTY NAME=\"Log level\">0</PROPERTY>\n"
           "          <PROPERTY NAME=\"Log text\">Cellar: " +
           text + "</PROPERTY>\n        </SCHEMA>\n      </OBJECT>\n";
}

// The location with a log action under each of its four location events and
// a visit probe after the first entry's log.
std::string CellarScene(bool firstEnterLeave)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" +
           LocationVisitGuid(1) +
           "\">\n"
           "    <OBJECT NAME=\"Cellar\" CLASSNAME=\"CLocation\" GUID=\"" +
           LocationVisitGuid(2) + "\">\n" +
           (firstEnterLeave ? std::string()
                            : "      <SCHEMA>\n        <PROPERTY NAME=\"FirstEnterLeave\">false"
                              "</PROPERTY>\n      </SCHEMA>\n") +
           LogAction(3, "OnFirstEnter_log", "FirstEnter") +
           "      <OBJECT NAME=\"OnFirstEnter_probe\" CLASSNAME=\"CCellarVisitProbe\" GUID=\"" + LocationVisitGuid(4) +
           "\"/>\n" + LogAction(5, "OnEnter_log", "Enter") + LogAction(6, "OnFirstLeave_log", "FirstLeave") +
           LogAction(7, "OnLeave_log", "Leave") + "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
}

class LocationVisitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CCellarVisitProbe::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : scenes)
            if (scene->IsAlive())
                scene->Finalize();
        scenes.clear();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> LoadXml(const std::string& xml)
    {
        scenes.push_back(CreateHierarchy(false));
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        EXPECT_TRUE(
            scenes.back()->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "cellar"), true));
        return scenes.back();
    }
    std::shared_ptr<CHierarchy> LoadBinary(std::vector<uint8_t>& bytes)
    {
        scenes.push_back(CreateHierarchy(false));
        EXPECT_TRUE(scenes.back()->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
        return scenes.back();
    }
    static std::shared_ptr<CLocation> CellarOf(const std::shared_ptr<CHierarchy>& scene)
    {
        return std::dynamic_pointer_cast<CLocation>(scene->FindObjectByPath("Cellar"));
    }
    // The cellar's lines of the log, without the "Cellar: " before them.
    static Strings CellarLines(const Tarvo::Test::LogCapture& log)
    {
        Strings lines;
        for (const std::string& line : log.Lines())
            if (const size_t at = line.find("Cellar: "); at != std::string::npos)
                lines.push_back(line.substr(at + 8));
        return lines;
    }
    // Enters and leaves the scene twice.
    static void TwoStays(const std::shared_ptr<CHierarchy>& scene)
    {
        for (int stay = 0; stay < 2; ++stay)
        {
            scene->EnterLocation();
            scene->LeaveLocation();
        }
    }

    std::vector<std::shared_ptr<CHierarchy>> scenes;
};

TEST_F(LocationVisitTest, FirstTimeEventsSpanTheFirstStayOnly)
{
    const std::shared_ptr<CHierarchy> scene = LoadXml(CellarScene(true));
    const std::shared_ptr<CLocation> cellar = CellarOf(scene);
    ASSERT_NE(cellar, nullptr);
    EXPECT_TRUE(cellar->IsFirstEnterLeave());
    EXPECT_FALSE(scene->IsVisited()) << "loaded, never entered";

    Tarvo::Test::LogCapture log;
    TwoStays(scene);

    EXPECT_EQ(CellarLines(log),
              (Strings{"FirstEnter", "visited", "Enter", "FirstLeave", "Leave", "Enter", "Leave"}));
    EXPECT_FALSE(cellar->IsFirstEnterLeave());
    EXPECT_TRUE(scene->IsVisited());
}

// Saved after its first stay (binary, as a saved game) or written with
// "FirstEnterLeave" false: visited at once, only the plain events fire.
TEST_F(LocationVisitTest, ReloadedAfterTheFirstStayIsVisitedAtOnce)
{
    std::vector<uint8_t> saved;
    {
        const std::shared_ptr<CHierarchy> first = LoadXml(CellarScene(true));
        first->EnterLocation();
        first->LeaveLocation();
        ASSERT_TRUE(first->SaveBinary(std::make_shared<CMemoryStreamWriter>(saved)));
        first->Finalize();
    }
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "saved game" : "written with FirstEnterLeave false");
        const std::shared_ptr<CHierarchy> scene = binary ? LoadBinary(saved) : LoadXml(CellarScene(false));
        const std::shared_ptr<CLocation> cellar = CellarOf(scene);
        ASSERT_NE(cellar, nullptr);
        EXPECT_FALSE(cellar->IsFirstEnterLeave());
        EXPECT_TRUE(scene->IsVisited()) << "before any entry";

        Tarvo::Test::LogCapture log;
        TwoStays(scene);
        EXPECT_EQ(CellarLines(log), (Strings{"Enter", "Leave", "Enter", "Leave"}));
    }
}
} // namespace
