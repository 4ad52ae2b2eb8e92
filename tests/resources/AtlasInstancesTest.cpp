// Atlas instances of a build: which textures share atlases, how instances of
// several resources sets merge, the groups and the package description.
#include "ResourcesCoreFixture.h"
#include "core/Kelm.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "io/XmlNode.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "resources/buildsettings/AtlasInstances.h"
#include "resources/buildsettings/BuildSettings.h"
#include "scene/SceneClasses.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using Names = std::set<std::string>;

namespace
{
// Builds a small settings hierarchy in which a build object points at a group, so sets added as
// children of the group are what BuildAtlasInstances works from. Tests that only need instance or
// texture records make them by hand and leave the group alone.
class AtlasInstancesTest : public Tarvo::Test::ResourcesCoreFixture
{
protected:
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp();
        m_hierarchy = CKelm::GetCurrent()->CreateHierarchy(false);
        m_group = std::dynamic_pointer_cast<CBuildSettings_ResSetGroup>(
            m_hierarchy->CreateObject("group", "CBuildSettings_ResSetGroup", nullptr));
        m_build = std::dynamic_pointer_cast<CBuildSettings_Build>(
            m_hierarchy->CreateObject("build", "CBuildSettings_Build", nullptr));
        // Each dynamic cast gives null if creation fails or yields another type. A fatal failure
        // in SetUp makes gtest skip the test body, so the tests can use both pointers without
        // checking.
        ASSERT_TRUE(m_group && m_build);
        m_build->SetResourcesSetsGroup(m_group);
    }
    void TearDown() override
    {
        // The hierarchy is finalized before the base fixture tears down, in the reverse order of
        // SetUp.
        m_hierarchy->Finalize();
        ResourcesCoreFixture::TearDown();
    }
    // The set becomes a child of m_group, which the build already refers to, so it counts from the
    // next BuildAtlasInstances or GetFontAtlasInstanceInfos call. The result is null if the child
    // has another type.
    std::shared_ptr<CBuildSettings_ResourcesSet> AddSet(const std::string& name)
    {
        return std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(
            m_group->CreateChild(name, "CBuildSettings_ResourcesSet"));
    }
    // The scene argument is a scene type number: 1 is HO and 6 is Mainmenu. Every texture starts
    // in atlas group "main"; a test that needs another group overwrites the field afterwards.
    static std::shared_ptr<SAtlasTextureInfo> Texture(const std::string& name, int32_t scene, float dpi,
                                                      bool localized = false)
    {
        auto texture = std::make_shared<SAtlasTextureInfo>();
        texture->name = name;
        texture->sceneType = scene;
        texture->dpi = dpi;
        texture->localized = localized;
        texture->atlasGroupName = "main";
        return texture;
    }

    std::shared_ptr<IHierarchy> m_hierarchy;
    std::shared_ptr<CBuildSettings_ResSetGroup> m_group;
    std::shared_ptr<CBuildSettings_Build> m_build;
};
} // namespace

TEST_F(AtlasInstancesTest, AGroupWithoutSetsGivesTheDefaultInstanceAndItsTwin)
{
    const SAtlasLayoutInfo layout = m_build->BuildAtlasInstances();
    // With no sets in the group, a single set name "default" stands in, and its one instance is
    // doubled into a plain and a localized one.
    ASSERT_EQ(layout.instances.size(), 2u);
    EXPECT_EQ(layout.resourcesSets, std::vector<std::string>{"default"});
    EXPECT_EQ(layout.instances[0]->resourcesSets, Names{"default"});
    EXPECT_FALSE(layout.instances[0]->localized);
    EXPECT_TRUE(layout.instances[1]->localized);
    EXPECT_EQ(layout.instances[1]->dpi, layout.instances[0]->dpi);
    // The scene types run from 0 to 8, so 9 has no DPI, and a missing DPI reads as -1.
    EXPECT_EQ(layout.instances[0]->GetDPI(9), -1.0f);
    EXPECT_EQ(layout.sceneTypeOrder.size(), 9u);
}

TEST_F(AtlasInstancesTest, SetsShareInstancesPerSceneTypeOfEqualDpi)
{
    AddSet("a");
    AddSet("b");
    {
        // Both sets still have their default factors, so they agree on all nine scene types and
        // share one instance; the second is its localized twin.
        const SAtlasLayoutInfo same = m_build->BuildAtlasInstances();
        ASSERT_EQ(same.instances.size(), 2u);
        EXPECT_EQ(same.instances[0]->resourcesSets, (Names{"a", "b"}));
        EXPECT_EQ(same.instances[0]->dpi.size(), 9u);
    }
    // Only the HO scenes (1) agree; every other scene type differs.
    for (const char* scene : {"Location", "Cutscene", "Minigame", "Diary", "Zoom", "Mainmenu", "Dialog", "Unspecified"})
        m_group->FindChildByName("b")->FindProperty("Textures DPI factor", scene)->SetValue(2.0f);
    // Set "a" now has 300 for Location and keeps 100 for the rest, while "b" has 200 for
    // everything but HO. One instance can thus hold scene types of different DPI: what joins them
    // is that the same sets use them.
    m_group->FindChildByName("a")->FindProperty("Textures DPI factor", "Location")->SetValue(3.0f);
    const SAtlasLayoutInfo layout = m_build->BuildAtlasInstances();
    // Three combinations of sets, {a}, {b} and {a, b}, each with a localized twin, make six. The
    // checks below find the three at indices 0 to 2, so the twins come after the plain instances
    // and do not alternate with them.
    ASSERT_EQ(layout.instances.size(), 6u);
    EXPECT_EQ(layout.instances[0]->resourcesSets, Names{"a"});
    EXPECT_EQ(layout.instances[0]->dpi.size(), 8u);
    EXPECT_EQ(layout.instances[1]->resourcesSets, Names{"b"});
    EXPECT_EQ(layout.instances[2]->resourcesSets, (Names{"a", "b"}));
    EXPECT_EQ(layout.instances[2]->dpi, (std::map<int32_t, float>{{1, 100.0f}}));
    // Location has 300, then the eight at 200 in number order, HO last with 100.
    EXPECT_EQ(layout.sceneTypeOrder, (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 1}));
}

TEST_F(AtlasInstancesTest, TexturesJoinInstancesAndMergeAtNearlyEqualDpi)
{
    // Each instance covers just scene type 1 for one set, so the DPI of that type is the only
    // thing besides the set name in which two of them differ.
    auto make = [](const std::string& set, float dpi)
    {
        auto instance = std::make_shared<SAtlasInstanceInfo>();
        instance->resourcesSets = {set};
        instance->dpi[1] = dpi;
        return instance;
    };
    struct Case
    {
        float secondDpi;
        size_t instancesLeft;
        Names setsOfTheFirst;
    };
    // The two cases enclose the tolerance: 100 and 100.5 count as equal and merge, while 100 and
    // 101 stay apart.
    for (const Case& c : {Case{100.5f, 1, Names{"a", "b"}}, Case{101.0f, 2, Names{"a"}}})
    {
        SCOPED_TRACE(c.secondDpi);
        // The third instance gets no texture and has to disappear in both cases, so one or two of
        // the three remain.
        AtlasInstances instances = {make("a", 100.0f), make("b", c.secondDpi), make("empty", 50.0f)};
        instances[2]->dpi = {{3, 50.0f}}; // covers no texture's scene type
        auto shared = Texture("hall.png", 1, 200.0f);
        auto excluded = Texture("skip.png", 1, 200.0f);
        excluded->excludedFromAtlas = true;
        auto localized = Texture("sign.png", 1, 200.0f, true);
        // The list is edited in place: instances without textures are dropped and nearly equal
        // ones joined, so indices taken before the call may not hold after it.
        AssignTexturesToAtlasInstances(instances, {shared, excluded, localized});
        ASSERT_EQ(instances.size(), c.instancesLeft);
        // The surviving instance keeps the first position and takes over the set names of the one
        // merged into it.
        EXPECT_EQ(instances[0]->resourcesSets, c.setsOfTheFirst);
        EXPECT_TRUE(excluded->memberships.empty());
        // The instances made here are all plain, so a localized texture finds no place although
        // its scene type matches.
        EXPECT_TRUE(localized->memberships.empty());
        for (const auto& instance : instances)
        {
            // Merging must not list the shared texture twice, although both instances would have
            // held it.
            EXPECT_EQ(instance->textures, std::vector<std::shared_ptr<SAtlasTextureInfo>>{shared});
            EXPECT_FALSE(instance->merged);
        }
        // The memberships have to agree with the instances that are left: after a merge the
        // texture has one, not one for each original instance.
        EXPECT_EQ(shared->memberships.size(), c.instancesLeft);
    }
}

TEST_F(AtlasInstancesTest, GroupsAndThePackageDescription)
{
    SAtlasInstanceInfo instance;
    instance.dpi[1] = 96.0f;
    instance.dpi[8] = 50.0f;
    instance.packageName = "pkg_";
    instance.localized = true;
    instance.prefix = "de";
    // The record is copied into a shared pointer, and textures are added to the copy only.
    auto owner = std::make_shared<SAtlasInstanceInfo>(instance);
    auto ho = Texture("ho.png", 1, 96.0f, true);
    ho->atlasCategory = 3;
    auto menu = Texture("menu.png", 6, 96.0f, true); // no DPI for Mainmenu: written as -1
    auto other = Texture("z.png", 8, 96.0f, true);
    other->atlasGroupName = "a";
    owner->textures = {ho, menu, other};
    // Groups are keyed by name and category and sorted in that order. "ho" and "menu" share the
    // name "main" but have categories 3 and 0, so they form two groups, with 0 first although "ho"
    // was added first.
    const auto groups = owner->GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    // The name is the prefix, an underscore, the package name and the group name: "de" + "_" +
    // "pkg_" + "a". The second underscore belongs to the package name itself.
    EXPECT_EQ(groups[0]->name, "de_pkg_a");
    EXPECT_EQ(groups[1]->name, "de_pkg_main");
    EXPECT_EQ(groups[1]->category, 0);
    EXPECT_EQ(groups[2]->category, 3);

    auto root = CreateXMLNode();
    root->SetName("packages");
    owner->WriteXml(root);
    owner->WriteXml(root); // every call appends
    ASSERT_EQ(root->GetChildCount(), 2u);
    auto package = root->GetChild(0);
    // The package element carries the bare package name; the "de" prefix appears in the group
    // names, not here.
    EXPECT_STREQ(package->GetAttribute("name"), "pkg_");
    EXPECT_STREQ(package->GetAttribute("localized"), "true");
    ASSERT_EQ(package->GetChildCount(), 3u);
    // Children follow the order of GetGroups, so index 2 is the group of category 3, which is
    // written as text instead of a number.
    EXPECT_STREQ(package->GetChild(2)->GetAttribute("category"), "Best Quality");
    ASSERT_EQ(package->GetChild(2)->GetChildCount(), 1u);
    // The DPI in the text is the instance's value for the texture's scene type, 96 for type 1,
    // which is why a type the instance lacks shows -1 below.
    EXPECT_STREQ(package->GetChild(2)->GetChild(0)->GetAttribute("info"), "[HO, 96 DPI ] ho.png");
    ASSERT_EQ(package->GetChild(1)->GetChildCount(), 1u);
    EXPECT_STREQ(package->GetChild(1)->GetChild(0)->GetAttribute("info"), "[Mainmenu, -1 DPI ] menu.png");
    owner->localized = false;
    auto plain = CreateXMLNode();
    owner->WriteXml(plain);
    // A plain instance leaves the attribute out altogether; it does not write "false".
    EXPECT_FALSE(plain->GetChild(0)->HasAttribute("localized"));
}

// Folding a merged instance into its unmerged equal: the equal takes the
// merged DPIs (over its own) and textures, the merged one leaves the list and
// its textures keep their membership of it; a merged instance without an
// equal only loses its merged flag.
TEST_F(AtlasInstancesTest, MergedInstancesFoldIntoTheirEquals)
{
    auto merged = std::make_shared<SAtlasInstanceInfo>();
    merged->merged = true;
    merged->resourcesSets = {"a", "b"};
    merged->dpi = {{1, 100.0f}, {2, 50.0f}};
    auto equal = std::make_shared<SAtlasInstanceInfo>();
    equal->resourcesSets = {"a", "b"};
    equal->dpi = {{1, 90.0f}, {3, 70.0f}};
    // The copy is taken before "own.png" goes into equal, so otherPrefix starts without textures.
    // The later check for zero textures depends on this order.
    auto otherPrefix = std::make_shared<SAtlasInstanceInfo>(*equal);
    otherPrefix->prefix = "de";
    auto lone = std::make_shared<SAtlasInstanceInfo>();
    lone->merged = true;
    lone->resourcesSets = {"c"};
    lone->dpi = {{1, 100.0f}};
    const auto held = Texture("held.png", 2, 40.0f);
    // This texture is put straight into the list and so gets no membership; "held" goes through
    // AddTexture, which records one.
    equal->textures = {Texture("own.png", 3, 70.0f)};
    ASSERT_TRUE(merged->AddTexture(held));

    // otherPrefix stands before equal and has the same sets, so a search that ignored the prefix
    // would pick it first and fail the checks below.
    AtlasInstances instances = {lone, otherPrefix, merged, equal};
    ASSERT_TRUE(FoldMergedAtlasInstances(instances));
    EXPECT_EQ(instances, (AtlasInstances{lone, otherPrefix, equal}));
    EXPECT_FALSE(lone->merged) << "looked at first, it has no equal";
    // Type 1 is in both, and the merged 100 replaces 90; type 2 comes from the merged instance and
    // type 3 stays from the equal.
    EXPECT_EQ(equal->dpi, (std::map<int32_t, float>{{1, 100.0f}, {2, 50.0f}, {3, 70.0f}}));
    ASSERT_EQ(equal->textures.size(), 2u);
    EXPECT_EQ(equal->textures[1], held);
    EXPECT_EQ(otherPrefix->textures.size(), 0u) << "another prefix is no equal";
    ASSERT_EQ(held->memberships.size(), 1u);
    // The membership holds a weak reference, which can still be locked because the local variable
    // keeps the merged instance alive after it has left the list.
    EXPECT_EQ(held->memberships[0].instance.lock(), merged);
    // No merged flag is left, so a second call has nothing to fold and returns false.
    EXPECT_FALSE(FoldMergedAtlasInstances(instances));
}

// A texture's membership of an instance goes with its first occurrence in
// the instance; an expired membership never matches and the others keep
// their order.
TEST_F(AtlasInstancesTest, RemovingATextureDropsItsFirstMembershipThere)
{
    auto first = std::make_shared<SAtlasInstanceInfo>();
    first->dpi[1] = 100.0f;
    auto second = std::make_shared<SAtlasInstanceInfo>(*first);
    const auto texture = Texture("hall.png", 1, 80.0f);
    {
        // This instance dies at the end of the block and leaves an expired membership at the front
        // of the texture's list.
        auto gone = std::make_shared<SAtlasInstanceInfo>(*first);
        ASSERT_TRUE(gone->AddTexture(texture));
    }
    ASSERT_TRUE(first->AddTexture(texture));
    ASSERT_TRUE(second->AddTexture(texture));
    // Adding the same texture again is accepted. The memberships are now expired, first, second,
    // first.
    ASSERT_TRUE(first->AddTexture(texture));
    ASSERT_EQ(texture->memberships.size(), 4u);
    // One occurrence goes from the instance, and with it the earliest membership that names it,
    // index 1. What remains is expired, second, first.
    first->RemoveTexture(texture);
    ASSERT_EQ(first->textures.size(), 1u);
    ASSERT_EQ(texture->memberships.size(), 3u);
    EXPECT_TRUE(texture->memberships[0].instance.expired());
    EXPECT_EQ(texture->memberships[1].instance.lock(), second);
    EXPECT_EQ(texture->memberships[2].instance.lock(), first);
    // The membership records the texture's own 80 DPI, not the 100 of the instance.
    EXPECT_FLOAT_EQ(texture->memberships[2].dpi, 80.0f);
    second->RemoveTexture(Texture("other.png", 1, 80.0f));
    EXPECT_EQ(texture->memberships.size(), 3u) << "a texture the instance does not hold changes nothing";
    second->RemoveTexture(texture);
    ASSERT_EQ(texture->memberships.size(), 2u);
    EXPECT_EQ(texture->memberships[1].instance.lock(), first);
    EXPECT_TRUE(second->textures.empty());
}

// ---- Font atlas instances

#include "resources/buildsettings/FontAtlasInstances.h"

TEST_F(AtlasInstancesTest, FontInstancesGroupSetsOfEqualFontSettings)
{
    for (const char* name : {"a", "b", "c", "d"})
        AddSet(name)->ApplyPlatformDefaults();
    // Sets "a" and "b" stay at the platform defaults. "c" differs by its generation size factor
    // and "d" by its text files; either difference is enough for an instance of its own.
    m_group->FindChildByName("c")->FindProperty("Dafault GenSize Factor", "")->SetValue(1.5f);
    auto d = std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(m_group->FindChildByName("d"));
    d->GetTextFiles() = {"text_ios.xml", "text.xml"};
    std::vector<std::shared_ptr<SFontAtlasInstanceInfo>> infos;
    m_build->GetFontAtlasInstanceInfos(infos);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0]->resourcesSets, (Names{"a", "b"}));
    // The package name joins "Game" and the names of the sets with underscores, so it changes when
    // a set joins or leaves the group.
    EXPECT_EQ(infos[0]->package, "Game_a_b");
    EXPECT_EQ(infos[0]->fontDefinitionsFile, "fonts.kelmfont");
    EXPECT_EQ(infos[1]->package, "Game_c");
    EXPECT_EQ(infos[2]->resourcesSets, Names{"d"});
}

TEST(FontAtlasRecords, DescriptorNamesCharsetsAndPackages)
{
    SFontDescriptorInfo font;
    EXPECT_EQ(font.genSize, 10);
    EXPECT_FALSE(font.dynamic);
    font.fontDefinitionsFile = "arial.ttf";
    font.genSize = 24;
    // The file name is upper-cased, its dot becomes an underscore and the size is appended:
    // "arial.ttf" at 24 gives ARIAL_TTF_24. The call only returns the name, so the test stores it
    // itself.
    EXPECT_EQ(font.MakeDescriptorName(), "ARIAL_TTF_24");
    font.descriptorName = font.MakeDescriptorName();
    // The values are out of order and include a space, an ampersand, one past the last Unicode
    // code point (0x10FFFF) and a negative number. Just 'A' and U+20AC reach z_charset, in
    // ascending order and as UTF-8.
    font.charset = {0x20AC, 'A', ' ', '&', 0xE9, 0x110000, -5};
    font.virtualFonts = {"Title"};

    SFontAtlasInstanceInfo instance;
    instance.package = "Game_hd";
    instance.language = "de";
    EXPECT_EQ(instance.GetPackageKey(), "Game_hd_de");
    instance.fonts = {std::make_shared<SFontDescriptorInfo>(font)};
    auto root = CreateXMLNode();
    instance.WriteXml(root);
    // A second write with the same key goes into the existing package element, giving it two
    // children. The new language changes the key and so opens a second package. SAtlasInstanceInfo
    // differs: it adds a package on each write.
    instance.WriteXml(root);
    instance.language = "en";
    instance.WriteXml(root);
    ASSERT_EQ(root->GetChildCount(), 2u);
    auto package = root->GetChild(0);
    EXPECT_STREQ(package->GetAttribute("name"), "Game_hd_de");
    ASSERT_EQ(package->GetChildCount(), 2u);
    auto written = package->GetChild(0)->GetChild(0);
    EXPECT_STREQ(written->GetName(), "font");
    EXPECT_STREQ(written->GetAttribute("z_charset"), "A\xE2\x82\xAC");
    EXPECT_STREQ(written->GetAttribute("genSize"), "24");
    EXPECT_STREQ(written->GetAttribute("dynamic"), "0");
    EXPECT_STREQ(written->GetAttribute("descriptor"), "ARIAL_TTF_24");
    ASSERT_EQ(written->GetChildCount(), 1u);
    EXPECT_STREQ(written->GetChild(0)->GetValue(), "Title");
    EXPECT_STREQ(root->GetChild(1)->GetAttribute("name"), "Game_hd_en");
}
