// The resources settings tree's children through detaching and moving:
// siblings keep their order, a detached object is gone from every way of
// reading the tree at once, and an object detached after the children were
// read (and their places renumbered) is the one that goes.
#include "resources/resourceinfo/ResourcesSettings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
using SettingsObjects = std::vector<std::shared_ptr<CResourceSettingsObject>>;

std::string ChildNamesOf(const CResourceSettingsObject& folder)
{
    std::string names;
    for (const auto& child : folder.GetChildren())
        names += (names.empty() ? "" : " ") + (child ? child->GetName() : std::string("<null>"));
    return names;
}

// Every name of the tree, top-down.
std::string TreeNamesOf(const CResourcesSettings& settings)
{
    std::string names;
    for (const auto& object : settings.GetAllObjects())
        names += (names.empty() ? "" : " ") + (object ? object->GetName() : std::string("<null>"));
    return names;
}

struct SDetachCase
{
    const char* name;
    std::vector<int> detached;  // in this order, of children c0..c5
    bool readBetween;           // the children are read after each detach
    const char* remaining;
};

class SettingsTreeDetach : public testing::TestWithParam<SDetachCase>
{
};
} // namespace

TEST_P(SettingsTreeDetach, SiblingsKeepTheirOrderAndTheDetachedAreGoneEverywhere)
{
    const SDetachCase& c = GetParam();
    CResourcesSettings settings;
    auto root = settings.CreateRoot("resources", "CProject_ResourcesRoot");
    auto folder = root->CreateChild("f", "CProject_Resources");
    SettingsObjects children;
    for (int i = 0; i < 6; ++i)
        children.push_back(folder->CreateChild("c" + std::to_string(i), "CProject_Resource"));
    for (int i : c.detached)
    {
        settings.DestroyObject(children[size_t(i)]);
        EXPECT_EQ(children[size_t(i)]->GetParent(), nullptr);
        EXPECT_EQ(folder->FindChildByName("c" + std::to_string(i)), nullptr);
        if (c.readBetween)
            ChildNamesOf(*folder);
    }
    // Read the whole tree before the children vector itself.
    EXPECT_EQ(TreeNamesOf(settings), std::string("resources f") + (*c.remaining ? " " : "") + c.remaining);
    EXPECT_EQ(folder->HasChildren(), *c.remaining != 0);
    EXPECT_EQ(ChildNamesOf(*folder), c.remaining);
    // A second detach of the same objects changes nothing.
    for (int i : c.detached)
        settings.DestroyObject(children[size_t(i)]);
    EXPECT_EQ(ChildNamesOf(*folder), c.remaining);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTreeDetach,
    testing::Values(SDetachCase{"one", {2}, false, "c0 c1 c3 c4 c5"},
                    SDetachCase{"first and last", {0, 5}, false, "c1 c2 c3 c4"},
                    SDetachCase{"more than half", {4, 1, 0, 3}, false, "c2 c5"},
                    SDetachCase{"read between", {1, 4, 2}, true, "c0 c3 c5"},
                    SDetachCase{"every one", {5, 4, 3, 2, 1, 0}, false, ""},
                    SDetachCase{"every one, read between", {0, 1, 2, 3, 4, 5}, true, ""}),
    [](const testing::TestParamInfo<SDetachCase>& info)
    {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SettingsTreeMove, AMovedObjectLeavesItsPlaceAndIsAppendedAndCanBeDetachedThere)
{
    CResourcesSettings settings;
    auto root = settings.CreateRoot("resources", "CProject_ResourcesRoot");
    auto from = root->CreateChild("from", "CProject_Resources");
    auto to = root->CreateChild("to", "CProject_Resources");
    SettingsObjects children;
    for (int i = 0; i < 5; ++i)
        children.push_back(from->CreateChild("c" + std::to_string(i), "CProject_Resource"));
    to->CreateChild("t0", "CProject_Resource");
    ASSERT_TRUE(settings.MoveObject(children[1], to));
    ASSERT_TRUE(settings.MoveObject(children[3], to));
    EXPECT_EQ(ChildNamesOf(*from), "c0 c2 c4");
    EXPECT_EQ(ChildNamesOf(*to), "t0 c1 c3");
    EXPECT_EQ(children[3]->GetParent(), to);
    // Back where it came from: appended there.
    ASSERT_TRUE(settings.MoveObject(children[1], from));
    EXPECT_EQ(ChildNamesOf(*from), "c0 c2 c4 c1");
    EXPECT_EQ(ChildNamesOf(*to), "t0 c3");
    settings.DestroyObject(children[3]);
    settings.DestroyObject(children[2]);
    EXPECT_EQ(ChildNamesOf(*to), "t0");
    EXPECT_EQ(ChildNamesOf(*from), "c0 c4 c1");
    EXPECT_EQ(TreeNamesOf(settings), "resources from c0 c4 c1 to t0");
}
