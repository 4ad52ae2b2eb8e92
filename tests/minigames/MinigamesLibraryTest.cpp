// The minigames library's entry object: one instance at a time, the core it
// hands to the minigame classes, and the registration driver with its class
// table.
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace Tarvo::Test
{
namespace
{
using Library = TarvoMinigamesObjectsLibrary;

// Each test gets a fresh core with the engine classes registered, and the process-wide state is
// cleared again afterwards. The library keeps its single instance and its core in static state, so
// the tests watch that state through GetInstance and GetKelm while they move ownership between
// their own pointers and the core's list.
class MinigamesLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CKelm::CreateCore();
        ASSERT_NE(m_core, nullptr);
        CKelm::RegisterEngineClasses();
    }
    void TearDown() override
    {
        // A test may have destroyed its core already, which leaves m_core dangling, so the current
        // core is asked for instead.
        if (CKelm::GetCurrent())
        {
            CKelm::UnloadExternalLibraries();
            CKelm::DestroyCore();
        }
        // Runs even when the core is gone, so that no service slot set by one test reaches the
        // next.
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    CKelm* m_core = nullptr;
};

TEST_F(MinigamesLibraryTest, OneInstanceAtATimeKeepsItsCoreUntilTheCoreReleasesIt)
{
    // A second instance is refused while one lives, so a leftover would make every check below
    // misleading.
    ASSERT_EQ(Library::GetInstance(), nullptr) << "an earlier test left a library alive";
    EXPECT_EQ(Library::GetKelm(), nullptr);

    // Declared outside the block, so the library outlives the log capture that watches its
    // creation.
    std::shared_ptr<IObjectLibrary> first;
    {
        const LogCapture log;
        first = Library::CreateInstance(m_core);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(log.Count("Objects library created: Minigames"), 1u);
    }
    EXPECT_EQ(first->GetName(), "Minigames");
    EXPECT_EQ(Library::GetInstance(), first);
    EXPECT_EQ(Library::GetKelm(), m_core);
    {
        const LogCapture log;
        // A refusal is a null result without any log line, not an error.
        EXPECT_EQ(Library::CreateInstance(m_core), nullptr);
        EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
    }
    EXPECT_EQ(Library::GetInstance(), first) << "the refused second call left the first in place";

    // The core's list holds the only strong reference from here on.
    m_core->LoadExternalObjectsStaticLibrary(first);
    // The core is still handed out after this reset, which shows that the list alone keeps the
    // library alive.
    first.reset();
    EXPECT_EQ(Library::GetKelm(), m_core);
    CKelm::UnloadExternalLibraries();
    EXPECT_EQ(Library::GetInstance(), nullptr);
    EXPECT_EQ(Library::GetKelm(), nullptr);

    // A new instance is made again, logs again and keeps the core it is given.
    const LogCapture log;
    // Destroyed at the end of the test body, before TearDown takes the core down.
    const std::shared_ptr<IObjectLibrary> second = CreateMinigamesObjectsLibrary(m_core);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(log.Count("Objects library created: Minigames"), 1u);
    EXPECT_EQ(Library::GetKelm(), m_core);
}

TEST_F(MinigamesLibraryTest, ACoreTornDownUnderAHeldLibraryIsNotHandedOut)
{
    const std::shared_ptr<IObjectLibrary> held = Library::CreateInstance(m_core);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(Library::GetKelm(), m_core);
    // From here m_core dangles; only the library object is still alive, through held.
    CKelm::DestroyCore();
    EXPECT_NE(Library::GetInstance(), nullptr) << "the test still holds the library";
    EXPECT_EQ(Library::GetKelm(), nullptr) << "the library must not hand out the deleted core";
}

TEST_F(MinigamesLibraryTest, ACoreDeletedWithoutFinalisationReleasesItsLibrarySoTheNextCoreGetsItsOwn)
{
    // The library is passed as a temporary, so the test keeps no reference that would hide a
    // missing release.
    m_core->LoadExternalObjectsStaticLibrary(CreateMinigamesObjectsLibrary(m_core));
    ASSERT_EQ(Library::GetKelm(), m_core);
    CKelm::DestroyCore();
    EXPECT_EQ(Library::GetInstance(), nullptr) << "the deleted core's library lives on";

    // The new core may be allocated at the old one's address, so the pointer comparison at the end
    // could not reveal a stale library by itself; the null check above does that.
    m_core = CKelm::CreateCore();
    ASSERT_NE(m_core, nullptr);
    const std::shared_ptr<IObjectLibrary> next = CreateMinigamesObjectsLibrary(m_core);
    ASSERT_NE(next, nullptr);
    m_core->LoadExternalObjectsStaticLibrary(next);
    EXPECT_EQ(Library::GetKelm(), m_core);
}

TEST(MinigamesLibraryTable, HoldsEachClassNameOnce)
{
    const std::span<const char* const> names = Library::GetClassNames();
    // The count is exact: a class added to or removed from the table needs this number changed
    // too.
    ASSERT_EQ(names.size(), 235u);
    std::set<std::string> seen;
    for (const char* name : names)
    {
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        EXPECT_EQ(name[0], 'C') << name;
    }
    // The ends of the list, as the driver calls them.
    EXPECT_STREQ(names.front(), "CBookCaseMinigame");
    // Pins a place inside the list: an entry inserted anywhere before index 59 shifts it and fails
    // here.
    EXPECT_STREQ(names[59], "CPathpoint");
    EXPECT_STREQ(names.back(), "CRotatingFieldsMinigame");
}

// Run in a process of its own (the registry is process-wide): the classes the
// driver adds beyond the engine and the minigame framework are all in the
// table, each made in the table's order. Prints the first fault and exits 1.
void CheckDriverAgainstTable()
{
    CKelm* const core = CKelm::CreateCore();
    CKelm::RegisterEngineClasses();
    RegisterMinigameFrameworkTypes();
    CRTTISystem& rtti = CRTTISystem::Get();
    // Static types must be in before the snapshot is taken, or they would be counted as the
    // driver's own.
    rtti._RegisterStaticTypes();
    std::vector<std::string> before;
    rtti.GetClassNames(before);
    const std::set<std::string> known(before.begin(), before.end());

    // Creating the library runs the registration, so the names that appear between the two
    // snapshots are its work.
    const std::shared_ptr<IObjectLibrary> library = Library::CreateInstance(core);
    std::vector<std::string> after;
    rtti.GetClassNames(after);
    const std::span<const char* const> table = Library::GetClassNames();
    std::vector<std::pair<int, size_t>> made; // (creation order, table index)
    for (const std::string& name : after)
    {
        if (known.count(name))
            continue;
        const auto at = std::find_if(table.begin(), table.end(), [&](const char* n) { return name == n; });
        if (at == table.end())
        {
            std::fprintf(stderr, "class %s is not in the library's table\n", name.c_str());
            std::exit(1);
        }
        made.emplace_back(FindType(name)->GetRunningId(), size_t(at - table.begin()));
    }
    // With nothing made, the order check below would pass without having compared anything.
    if (made.empty())
    {
        std::fprintf(stderr, "the driver registered no class of a minigame folder\n");
        std::exit(1);
    }
    // Pairs sort by creation order first, so the table indices must then rise. Indices 3, 7, 9
    // pass, since gaps are allowed; 3, 7, 5 fail at the last pair because 5 < 7.
    std::sort(made.begin(), made.end());
    for (size_t i = 1; i < made.size(); ++i)
        if (made[i].second < made[i - 1].second)
        {
            std::fprintf(stderr, "%s was made before %s, against the table's order\n", table[made[i - 1].second],
                         table[made[i].second]);
            std::exit(1);
        }
    std::fprintf(stderr, "driver checked: %zu classes\n", made.size());
    std::exit(0);
}

TEST(MinigamesLibraryTable, TheDriverRegistersOnlyTableClassesInTableOrder)
{
    // This style runs the test binary anew for the child, so its registry holds nothing that
    // earlier tests registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against stderr, and its leading [1-9] refuses a count of zero.
    EXPECT_EXIT(CheckDriverAgainstTable(), ::testing::ExitedWithCode(0), "driver checked: [1-9][0-9]* classes");
}

TEST_F(MinigamesLibraryTest, ASceneWithOneObjectOfEachBuiltClassLoadsEachAsItsOwnClass)
{
    const std::shared_ptr<IObjectLibrary> library = Library::CreateInstance(m_core);
    ASSERT_NE(library, nullptr);
    std::vector<std::string> built;
    // Table names without a registered type, or whose type cannot be created, are skipped.
    for (const char* name : Library::GetClassNames())
        if (const std::shared_ptr<CClassTypeInfo> type = FindType(name); type && type->CanCreate())
            built.push_back(name);
    ASSERT_FALSE(built.empty());

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        << "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4801:5:0:0:0:0:0:0:0:1:0\">\n";
    for (size_t i = 0; i < built.size(); ++i)
    {
        // The root's GUID holds 1, objects count from 2 (O0 has 2, O1 has 3) and cipher fields
        // from 2000. With 235 names at most, objects end at 236 and never meet the fields.
        xml << "    <OBJECT NAME=\"O" << i << "\" CLASSNAME=\"" << built[i] << "\" GUID=\"4801:5:0:0:0:0:0:0:0:"
            << (i + 2) << ":0\"";
        // A cipher root without fields is malformed content (an error): it gets one.
        if (built[i] == "CCipherSlideRoot")
            xml << "><OBJECT NAME=\"Field\" CLASSNAME=\"CCipherSlideField\" GUID=\"4801:5:0:0:0:0:0:0:0:"
                << (i + 2000) << ":0\"/></OBJECT>\n";
        else
            xml << "/>\n";
    }
    xml << "  </OBJECT>\n</HIERARCHY>\n";
    const std::string text = xml.str();
    // The reader is given this buffer's address, so the buffer has to outlive the load.
    std::vector<uint8_t> bytes(text.begin(), text.end());

    const LogCapture log;
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "every-class.kelmmap"), true));
    for (size_t i = 0; i < built.size(); ++i)
    {
        // Paths start below the root, so the root's name is not part of them.
        const std::shared_ptr<IHierarchyObject> object = scene->FindObjectByPath("O" + std::to_string(i));
        ASSERT_NE(object, nullptr) << built[i];
        EXPECT_EQ(object->GetClassName(), built[i]);
    }
    EXPECT_EQ(log.Count("E:"), 0u) << testing::PrintToString(log.Lines());
    scene->Finalize();
}
} // namespace
} // namespace Tarvo::Test
