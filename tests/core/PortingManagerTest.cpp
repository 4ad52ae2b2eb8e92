/*
 * Checks the built-in device catalogue, the parsing of display modes, the platform type helpers,
 * the low-resource decision and the manager that picks platform group variants, dictionaries and
 * drag offsets. Expected values sit in tables that a loop walks, with a trace naming the failing
 * row. Two sources of the device must be kept apart: many queries read the device of the one
 * engine core, while the manager also holds a current device of its own. The core is process-wide
 * state, so a test that needs one creates it in a scope and lets it go before the next is made.
 */
#include "core/PortingManager.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Tarvo;
using Tarvo::Test::LogCapture;

namespace
{
// Makes an engine core for the test and gives it a device description.
class CoreWithDevice
{
public:
    // A null device is accepted and gives a core without a device. If no core can be created the
    // constructor still finishes, so a test must check IsValid() before relying on it.
    explicit CoreWithDevice(const std::shared_ptr<IDeviceTypeInfo>& device)
    {
        m_core = CKelm::CreateCore();
        if (m_core != nullptr)
            m_core->SetDeviceTypeInfo(device);
    }
    // Destroys whatever core is current, not the one in m_core, so two of these objects must not
    // overlap in time.
    ~CoreWithDevice() { CKelm::DestroyCore(); }
    // A copy would call DestroyCore() a second time, perhaps while the first object's core is
    // still in use.
    CoreWithDevice(const CoreWithDevice&) = delete;
    CoreWithDevice& operator=(const CoreWithDevice&) = delete;
    bool IsValid() const { return m_core != nullptr; }

private:
    CKelm* m_core = nullptr;
};

// The shared pointer outlives the local manager. An unknown name gives null, which callers that
// dereference the result at once do not check.
std::shared_ptr<IDeviceTypeInfo> Device(const char* name)
{
    CPortingManager manager;
    return manager.FindDeviceTypeInfo(name);
}

// ---------------------------------------------------------------- catalogue

struct DeviceRow
{
    const char* name;
    int id;
    const char* displayName;
    // The platform number that DeviceTypeToString() takes: 0 is Windows, 3 is Android, 5 is
    // Phone8.
    int type;
    DisplayMode firstMode;
    size_t modeCount;
    const char* dpi;
    // Horizontal and vertical offset as one text split by a colon; GetDragOffset() turns "-70:-70"
    // into a vector.
    const char* dragOffset;
    // Separated by commas here, while GetDictionaries() gives the same list with semicolons.
    const char* dictionaries;
    const char* lowResources; // null: no such property
};

TEST(DeviceCatalogueTest, FindsDevicesWithTheirModesAndProperties)
{
    const DeviceRow rows[] = {
        {"windows", 1, "Windows", 0, {1024, 768, 1.0f}, 3, "96.0", "0:0", "text.xml", nullptr},
        {"macosx", 2, "Mac OS X", 1, {1024, 768, 1.0f}, 2, "96.0", "0:0", "text.xml", nullptr},
        {"iphone",
         3,
         "iPhone",
         2,
         {480, 320, 1.0f},
         1,
         "163.0",
         "-35:-35",
         "text.xml,text_ios.xml",
         "480:320"},
        {"iphone4",
         4,
         "iPhone4",
         2,
         {480, 320, 2.0f},
         1,
         "326.0",
         "-70:-70",
         "text.xml,text_ios.xml",
         nullptr},
        {"ipad3", 9, "iPad3", 2, {1024, 768, 2.0f}, 1, "264.0", "-70:-70", "text.xml,text_ios.xml", "0:0"},
        {"kindle_fire",
         13,
         "Kindle Fire",
         3,
         {1024, 580, 1.0f},
         1,
         "169.0",
         "-70:-70",
         "text.xml,text_ios.xml,text_kindle_fire.xml",
         "0:0"},
        {"metro",
         14,
         "Metro",
         4,
         {1024, 768, 1.0f},
         2,
         "149.0",
         "-25:-25",
         "text.xml,text_ios.xml,text_metro.xml",
         "0:0"},
        {"Android_PVR_720p_Tablet",
         27,
         "Android_PVR_720p_Tablet",
         3,
         {1200, 800, 1.0f},
         1,
         "149.0",
         "-35:-35",
         "text.xml,text_ios.xml",
         nullptr},
        {"kindle_fire_hd89",
         31,
         "Kindle Fire HD 8,9\"",
         3,
         {1920, 1200, 1.0f},
         1,
         "254.0",
         "-70:-70",
         "text.xml,text_ios.xml,text_kindle_fire.xml",
         nullptr},
        {"nook_hd_plus", 34, "NOOK HD+", 3, {1920, 1280, 1.0f}, 1, "256.0", "-70:-70", "text.xml", nullptr},
        {"phone8_720p",
         38,
         "Windows Phone 8",
         5,
         {1280, 720, 1.0f},
         1,
         "332.0",
         "-70:-70",
         "text.xml",
         nullptr},
    };
    CPortingManager manager;
    for (const DeviceRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto device = manager.FindDeviceTypeInfo(row.name);
        // Fatal, because the following lines dereference the pointer. It ends the whole test, so
        // later rows are not tried.
        ASSERT_TRUE(device);
        // Compares pointers: the look-ups by id and by name must give the same object, not two
        // equal descriptions.
        EXPECT_EQ(manager.GetDeviceTypeInfoById(row.id), device);
        EXPECT_EQ(device->GetId(), row.id);
        EXPECT_STREQ(device->GetName(), row.name);
        EXPECT_STREQ(device->GetDisplayName(), row.displayName);
        EXPECT_EQ(device->GetDeviceType(), row.type);
        // Fatal on a wrong count, so front() below is not reached with an empty list; every row
        // expects at least one mode.
        ASSERT_EQ(device->GetDisplayModes().size(), row.modeCount);
        EXPECT_EQ(device->GetDisplayModes().front(), row.firstMode);
        EXPECT_STREQ(device->GetProperty("DPI"), row.dpi);
        EXPECT_STREQ(device->GetProperty("DragOffset"), row.dragOffset);
        EXPECT_STREQ(device->GetProperty("Dictionaries"), row.dictionaries);
        // EXPECT_STREQ takes two null pointers as equal and a null and a text as different. A null
        // in the row therefore passes only when the property is missing, not when it is empty.
        EXPECT_STREQ(device->GetProperty("LowResourcesResolution"), row.lowResources);
    }
    const auto windows = manager.FindDeviceTypeInfo("windows");
    // The rows check only the first mode and the count, so one full list is compared to pin the
    // order as well.
    const std::vector<DisplayMode> windowsModes = {{1024, 768, 1.0f}, {1280, 768, 1.0f}, {1366, 768, 1.0f}};
    EXPECT_EQ(windows->GetDisplayModes(), windowsModes);
}

TEST(DeviceCatalogueTest, LookUpsAreExact)
{
    CPortingManager manager;
    EXPECT_FALSE(manager.FindDeviceTypeInfo("Windows")); // the display name is no key
    EXPECT_FALSE(manager.FindDeviceTypeInfo("WINDOWS"));
    EXPECT_FALSE(manager.FindDeviceTypeInfo(nullptr));
    EXPECT_FALSE(manager.FindDeviceTypeInfo(""));
    // Ids run from 1 to 38, so 0 and 39 are the nearest values on either side of the range.
    EXPECT_FALSE(manager.GetDeviceTypeInfoById(0));
    EXPECT_FALSE(manager.GetDeviceTypeInfoById(39));
    EXPECT_TRUE(manager.IsSupported());
}

TEST(DeviceCatalogueTest, CatalogueHoldsThirtyEightDistinctDescriptionsInOrder)
{
    CPortingManager manager;
    const auto devices = manager.GetDeviceTypeInfos();
    ASSERT_EQ(devices.size(), 38u);
    // Shared pointers compare by address, so this shows that the manager hands out the catalogue's
    // own objects. Setting a property on one of them is seen by everyone who uses the catalogue.
    EXPECT_EQ(devices, GetBuiltInDeviceTypeInfos());
    std::set<std::string> names;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        SCOPED_TRACE(devices[i]->GetName());
        // The id is the position plus one: index 0 holds id 1 and index 37 holds id 38.
        EXPECT_EQ(devices[i]->GetId(), int(i + 1));
        names.insert(devices[i]->GetName());
        EXPECT_FALSE(devices[i]->GetDisplayModes().empty());
        // An unchecked downcast to reach the whole property map. It holds only while every
        // catalogue entry is a CDeviceTypeInfo.
        const auto& properties = static_cast<const CDeviceTypeInfo&>(*devices[i]).GetProperties();
        // 1 to 14: eight atlas factors, eight zoom factors, drag offset, DPI, dictionaries and
        // (all but the desktops and the double-density phones) the low-resource resolution.
        const size_t expected = i < 14 ? (devices[i]->GetProperty("LowResourcesResolution") ? 20u : 19u) : 3u;
        // 8 + 8 + 3 makes 19, and the resolution limit makes 20. From index 14 on only drag
        // offset, DPI and dictionaries are left, so id 27 has 3. A property added to the catalogue
        // must be counted here too.
        EXPECT_EQ(properties.size(), expected);
        for (const auto& property : properties)
        {
            // Keys may hold no space anywhere, since a look-up with a padded key finds nothing.
            // Values are checked only at both ends, so a space inside one is allowed.
            EXPECT_EQ(property.first.find(' '), std::string::npos) << property.first;
            EXPECT_FALSE(property.second.empty()) << property.first;
            EXPECT_NE(property.second.front(), ' ') << property.first;
            EXPECT_NE(property.second.back(), ' ') << property.first;
        }
    }
    // The set drops duplicates, so 38 entries are left only if no name occurs twice.
    EXPECT_EQ(names.size(), 38u);
}

TEST(DeviceCatalogueTest, ScaleFactorsPerSceneType)
{
    struct Case
    {
        const char* device;
        const char* key;
        const char* value;
    };
    // Factors are compared as text, so the number of decimals counts: "0.750" would not match
    // "0.75". A null value means that the device has no such key.
    const Case cases[] = {
        {"android_smartphone_low", "AtlasDownscaleFactor.SceneType(HO)", "0.750"},
        {"android_smartphone_low", "AtlasDownscaleFactor.SceneType(Location)", "0.375"},
        {"android_smartphone", "AtlasDownscaleFactor.SceneType(HO)", "1.0"},
        {"android_smartphone", "AtlasDownscaleFactor.SceneType(Dialog)", "0.625"},
        {"iphone", "AtlasDownscaleFactor.SceneType(Cutscene)", "0.42"},
        {"iphone", "MaxZoomFactor.SceneType(Location)", "2.0"},
        {"iphone5", "AtlasDownscaleFactor.SceneType(Diary)", "0.84"},
        {"ipad2", "MaxZoomFactor.SceneType(HO)", "1.8"},
        {"kindle_fire", "AtlasDownscaleFactor.SceneType(Minigame)", "1.0"},
        {"kindle_fire", "AtlasDownscaleFactor.SceneType(Zoom)", "0.8"},
        {"windows", "MaxZoomFactor.SceneType(Location)", "1.0"},
        {"windows", "MaxZoomFactor.SceneType(Location) ", nullptr}, // stored without the padding
        {"nook_hd", "AtlasDownscaleFactor.SceneType(HO)", nullptr},
        {"windows", "AtlasDownscaleFactor.SceneType(Unspecified)", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Device(c.device)->GetProperty(c.key), c.value) << c.device << " " << c.key;
}

TEST(DeviceTypeInfoTest, PropertiesAreReplacedAndNullsAreHandled)
{
    // A device of the test's own, so the changes below do not reach the shared catalogue.
    const auto device = CreateDeviceTypeInfo(99, "test", "Test", {{800, 600, 1.0f}}, 3);
    ASSERT_TRUE(device);
    device->SetProperty("Key", "one");
    device->SetProperty("Key", "two");
    // A null value is stored as an empty text. The key then exists, which keeps it apart from a
    // missing key, for which GetProperty() gives null.
    device->SetProperty("Null", nullptr);
    device->SetProperty(nullptr, "ignored");
    EXPECT_STREQ(device->GetProperty("Key"), "two");
    EXPECT_STREQ(device->GetProperty("Null"), "");
    EXPECT_EQ(device->GetProperty("key"), nullptr); // exact keys
    EXPECT_EQ(device->GetProperty(nullptr), nullptr);
}

// ---------------------------------------------------------------- display modes

TEST(DisplayModesTest, ParsesModesAndSkipsMalformedOnesWithAnError)
{
    struct Case
    {
        const char* text;
        std::vector<DisplayMode> modes;
        // Part of the message is enough, as the check looks for this text inside the log.
        const char* error; // null: nothing logged
    };
    // The checks run in a fixed order. "1024x768" has its 'x' and fails on the ':', while "bad"
    // has neither and is reported for the 'x'. "0x10:1" is width 0 and height 10, not a
    // hexadecimal number. A malformed entry drops only itself: the modes on both sides of "bad"
    // are kept.
    const Case cases[] = {
        {"1024x768:1, 1280x768:2", {{1024, 768, 1.0f}, {1280, 768, 2.0f}}, nullptr},
        {"  1366x768:1.5 ,800x480:2", {{1366, 768, 1.5f}, {800, 480, 2.0f}}, nullptr},
        {"1024x768", {}, "Failed to parse display modeStr \"1024x768\". ':' separator is missing."},
        {"1024:768", {}, "Failed to parse display modeStr \"1024:768\". 'x' separator is missing."},
        {"x768:1", {}, "Failed to parse display modeStr \"x768:1\". Width is not proper positive value."},
        {"0x10:1", {}, "Failed to parse display modeStr \"0x10:1\". Width is not proper positive value."},
        {"-5x10:1", {}, "Width is not proper positive value."},
        {"99999999999x10:1", {}, "Width is not proper positive value."},
        {"1024x:1", {}, "Failed to parse display modeStr \"1024x:1\". Height is not proper positive value."},
        {"800x480:0", {}, "Failed to parse display modeStr \"800x480:0\". DPI is not proper positive value."},
        {"800x480:", {}, "DPI is not proper positive value."},
        {"1024x768:1,bad,800x600:1", {{1024, 768, 1.0f}, {800, 600, 1.0f}}, "'x' separator is missing."},
        {"", {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        // The 1x1 mode must be gone afterwards, even for an empty text: the parser replaces the
        // list and does not append to it.
        std::vector<DisplayMode> modes = {{1, 1, 1.0f}};
        ParseDisplayModes(c.text, modes);
        EXPECT_EQ(modes, c.modes);
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error));
        else
            EXPECT_EQ(log.Count("Failed to parse display modeStr"), 0u);
    }
}

// ---------------------------------------------------------------- device types

TEST(DeviceTypesTest, PlatformNamesConvertBothWays)
{
    const char* const names[] = {"Windows", "Mac OS X", "iOS", "Android", "Metro", "Phone8"};
    for (int type = 0; type < 6; ++type)
    {
        EXPECT_STREQ(DeviceTypeToString(type), names[type]);
        // No type has the value -7, so the check below fails if the function returns true without
        // writing its result.
        int out = -7;
        EXPECT_TRUE(StringToDeviceType(names[type], out));
        EXPECT_EQ(out, type);
        EXPECT_EQ(IsMobileDeviceType(type), type >= 2);
    }
    EXPECT_STREQ(DeviceTypeToString(6), "UNKNOWN");
    EXPECT_STREQ(DeviceTypeToString(-1), "UNKNOWN");
    EXPECT_FALSE(IsMobileDeviceType(-1));
    EXPECT_FALSE(IsMobileDeviceType(6));
    int out = 3;
    // "UNKNOWN" counts as a proper name and gives -1, so the return value alone does not tell that
    // a platform is known.
    EXPECT_TRUE(StringToDeviceType("UNKNOWN", out));
    EXPECT_EQ(out, -1);
    out = 3;
    // Names are case-sensitive, and a failed conversion leaves the output alone: it still holds 3
    // after both calls.
    EXPECT_FALSE(StringToDeviceType("ios", out));
    EXPECT_FALSE(StringToDeviceType(nullptr, out));
    EXPECT_EQ(out, 3);
}

TEST(DeviceTypesTest, PlatformChecksFollowTheCoreDevice)
{
    // A core left over from an earlier test would supply a device and spoil the checks for -1 that
    // follow.
    ASSERT_EQ(CKelm::GetCurrent(), nullptr);
    EXPECT_EQ(GetCurrentDeviceType(), -1);
    EXPECT_FALSE(IsDesktopPlatform());
    EXPECT_FALSE(IsMobilePlatform());
    // Without a core the current type is -1, so asking for -1 is true while both the desktop and
    // the mobile check are false.
    EXPECT_TRUE(IsPlatform(-1));
    {
        CoreWithDevice core(nullptr);
        ASSERT_TRUE(core.IsValid());
        EXPECT_TRUE(IsPlatform(-1));
        EXPECT_FALSE(IsDesktopPlatform());
    }
    // One device for each of the six types. The core is made anew in each round, so no device
    // carries over.
    const std::pair<const char*, int> devices[] = {{"windows", 0}, {"macosx", 1}, {"ipad", 2},
                                                   {"nook_hd", 3}, {"metro", 4},  {"phone8_480p", 5}};
    for (const auto& [name, type] : devices)
    {
        SCOPED_TRACE(name);
        CoreWithDevice core(Device(name));
        ASSERT_TRUE(core.IsValid());
        EXPECT_EQ(GetCurrentDeviceType(), type);
        EXPECT_TRUE(IsPlatform(type));
        EXPECT_FALSE(IsPlatform(-1));
        EXPECT_EQ(IsDesktopPlatform(), type <= 1);
        EXPECT_EQ(IsMobilePlatform(), type >= 2);
    }
}

// ---------------------------------------------------------------- low-resource decision

TEST(LowResourcesTest, DecisionFollowsTheModeTheLimitAndTheScreen)
{
    // No display modes here, so without a screen size the decision has nothing to measure but the
    // fallback of 9999 by 9999.
    auto limited = CreateDeviceTypeInfo(90, "limited", "Limited", {}, 3);
    limited->SetProperty("LowResourcesResolution", "1024:768");
    auto limitedWithModes = CreateDeviceTypeInfo(91, "limited2", "Limited2", {{800, 600, 1.0f}}, 3);
    limitedWithModes->SetProperty("LowResourcesResolution", "1024:768");
    // The mode's height of 600 fits the limit but its width of 2000 does not, and one side over
    // the limit is enough to refuse.
    auto limitedLargeMode = CreateDeviceTypeInfo(92, "limited3", "Limited3", {{2000, 600, 1.0f}}, 3);
    limitedLargeMode->SetProperty("LowResourcesResolution", "1024:768");

    struct Case
    {
        const char* label;
        // 0 lets the device decide, 1 forces low resources on, and the other values tried here
        // turn them off.
        int mode;
        const IDeviceTypeInfo* device;
        // -1 stands for a size that is not given. Both sides are needed, or the pair is ignored:
        // 5000 by -1 falls back to the first mode, 800x600, which fits 1024:768.
        float width;
        float height;
        bool low;
    };
    // The raw pointers from Device(...).get() outlive their temporary shared pointers. They stay
    // valid because the catalogue keeps its entries for the whole process; a device made by
    // CreateDeviceTypeInfo() needs a local owner, as above.
    const Case cases[] = {
        {"screen at the limit", 0, limited.get(), 1024, 768, true},
        {"screen wider than the limit", 0, limited.get(), 1025, 768, false},
        {"screen taller than the limit", 0, limited.get(), 1024, 769, false},
        {"screen within the half-pixel margin", 0, limited.get(), 1024.4f, 768.4f, true},
        {"no screen size and no modes: 9999 by 9999", 0, limited.get(), -1, -1, false},
        {"only the width given: the first mode counts", 0, limitedWithModes.get(), 5000, -1, true},
        {"no screen size: a large first mode", 0, limitedLargeMode.get(), -1, -1, false},
        {"iphone's own mode is its limit", 0, Device("iphone").get(), -1, -1, true},
        {"android_smartphone's mode is larger", 0, Device("android_smartphone").get(), -1, -1, false},
        {"android_smartphone on a small screen", 0, Device("android_smartphone").get(), 480, 320, true},
        {"ipad's limit is 0:0", 0, Device("ipad").get(), -1, -1, false},
        {"windows has no limit", 0, Device("windows").get(), 100, 100, false},
        {"no device", 0, nullptr, 100, 100, false},
        {"mode 1 is always on", 1, Device("windows").get(), 5000, 5000, true},
        {"mode 1 without a device", 1, nullptr, -1, -1, true},
        {"mode 2 is off", 2, limited.get(), 100, 100, false},
        {"any other mode is off", 7, limited.get(), 100, 100, false},
        {"a negative mode is off", -1, limited.get(), 100, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideLowResources(c.mode, c.device, c.width, c.height), c.low) << c.label;
}

// ---------------------------------------------------------------- platform groups

TEST(PortingManagerTest, AllPlatformGroupsAreDistinctAndSorted)
{
    CPortingManager manager;
    // The text is split at commas, spaces around a name are dropped and so are empty names. "b, a"
    // and "a,c,," together give a, b and c, with the shared "a" listed once.
    manager.SetDevicePlatformGroups(Device("iphone"), "b, a");
    manager.SetDevicePlatformGroups(Device("ipad"), "a,c,,");
    // The old entry must vanish, as the call replaces the caller's list.
    std::vector<std::string> groups = {"stale"};
    manager.GetAllPlatformGroups(groups);
    const std::vector<std::string> expected = {"a", "b", "c"};
    EXPECT_EQ(groups, expected);
}

TEST(PortingManagerTest, VariantChoiceFollowsThePriorityOfTheCoreDevicesGroups)
{
    // The same object goes to the core and to the manager, so the groups set for it below are
    // those of the core's device.
    const auto ipad = Device("ipad");
    CoreWithDevice core(ipad);
    ASSERT_TRUE(core.IsValid());
    CPortingManager manager;
    manager.SetDevicePlatformGroups(ipad, "ios, tablet");
    manager.SetDevicePlatformGroups(Device("windows"), "desktop");

    // The result is an index into the variants. "ios" is the device's first group and stands at
    // position 1, so it wins although "tablet" comes first in the list.
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"tablet", "ios"}), 1); // the group order decides
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"tablet", "desktop"}), 0);
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"phone"}), -1);
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"IOS"}), -1); // exact comparison
    // A null variant is passed over but keeps its place, so "ios" is still number 1.
    EXPECT_EQ(manager.SelectPlatformGroupVariant({nullptr, "ios"}), 1);
    EXPECT_EQ(manager.SelectPlatformGroupVariant({}), -1);

    // Changing the loaded device's groups takes effect at once.
    manager.SetDevicePlatformGroups(ipad, "tablet");
    // "ios" is no longer a group of the device, so only "tablet" at position 1 can match.
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"ios", "tablet"}), 1);

    // Build items replace the device's groups.
    manager.SetBuildItems({"desktop", "tablet"});
    // "desktop" is now the first group and is found at position 1, although the iPad itself has no
    // such group.
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"tablet", "desktop"}), 1);
    manager.SetBuildItems({});
    // An empty list of build items brings the device's own groups back, and "tablet" at position 0
    // matches again.
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"tablet", "desktop"}), 0);
}

TEST(PortingManagerTest, CurrentDeviceHasItsOwnGroups)
{
    CPortingManager manager;
    // A new manager has no current device. SetCurrentDevice() sets one for this manager only and
    // leaves the core untouched.
    EXPECT_FALSE(manager.GetCurrentDevice());
    EXPECT_TRUE(manager.GetCurrentPlatformGroups().empty());
    const auto metro = Device("metro");
    manager.SetDevicePlatformGroups(metro, " touch , windows8 ");
    manager.SetCurrentDevice(metro);
    EXPECT_EQ(manager.GetCurrentDevice(), metro);
    const std::vector<std::string> expected = {"touch", "windows8"};
    EXPECT_EQ(manager.GetCurrentPlatformGroups(), expected);

    // Without a core device the variant choice uses no groups at all.
    EXPECT_EQ(manager.SelectPlatformGroupVariant({"touch"}), -1);
    // ... after which the current device's groups are loaded again on request.
    EXPECT_EQ(manager.GetCurrentPlatformGroups(), expected);

    manager.SetEditedPlatformGroup("touch");
    EXPECT_EQ(manager.GetEditedPlatformGroup(), "touch");
    EXPECT_FALSE(manager.GetFlag());
    manager.ClearFlag();
    EXPECT_FALSE(manager.GetFlag());
}

TEST(PortingManagerTest, DictionariesOfTheCoreDevice)
{
    CPortingManager manager;
    // The same manager is asked before and during each core's life, so the answer must follow the
    // core at the time of the call.
    EXPECT_EQ(manager.GetDictionaries(), "");
    {
        CoreWithDevice core(Device("kindle_fire"));
        EXPECT_EQ(manager.GetDictionaries(), "text.xml;text_ios.xml;text_kindle_fire.xml");
    }
    {
        // A device without the property gives an empty text, just as a missing core does.
        CoreWithDevice core(CreateDeviceTypeInfo(90, "bare", "Bare", {}, 0));
        EXPECT_EQ(manager.GetDictionaries(), "");
    }
}

TEST(PortingManagerTest, DragOffsetFollowsTheDeviceAndTheHand)
{
    CPortingManager manager;
    bool leftHanded = false;
    // The query is static and so shared by all managers. It captures the flag by reference, which
    // lets the test change hands without setting it again.
    CPortingManager::SetLeftHandedQuery([&leftHanded] { return leftHanded; });
    EXPECT_EQ(manager.GetDragOffset(), vec2(0.0f, 0.0f));
    {
        CoreWithDevice core(Device("iphone4"));
        EXPECT_EQ(manager.GetDragOffset(), vec2(-70.0f, -70.0f));
        leftHanded = true;
        // Only the horizontal part changes sign for the left hand; the vertical part stays at -70.
        EXPECT_EQ(manager.GetDragOffset(), vec2(70.0f, -70.0f));
    }
    {
        CoreWithDevice core(Device("windows"));
        // The left hand is still on, but mirroring zero changes nothing, since -0.0f and 0.0f
        // compare equal.
        EXPECT_EQ(manager.GetDragOffset(), vec2(0.0f, 0.0f));
    }
    // Must happen before the test ends, as the static query would otherwise keep a reference to a
    // dead local variable.
    CPortingManager::SetLeftHandedQuery(nullptr);
    {
        CoreWithDevice core(Device("android_tablet"));
        // leftHanded is still true, yet the offset is not mirrored: with no query set the right
        // hand is assumed.
        EXPECT_EQ(manager.GetDragOffset(), vec2(-25.0f, -25.0f));
    }
}
} // namespace
