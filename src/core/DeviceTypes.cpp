/*
 * Holds a table of known devices and answers questions about the device the program runs on. On
 * first use the table's texts are turned into description objects: the mode text goes through
 * ParseDisplayModes, and the property text is cut into keys and values that stay strings until
 * someone reads them. The platform queries go another way, through the current core to its device
 * description, and yield -1 when either is absent. DecideLowResources joins the two sides by
 * comparing a screen size with a limit stored as a device property. Platform numbers are shared by
 * the table, the name list and the range checks, so they must change together.
 */
#include "core/DeviceTypes.h"

#include "core/Kelm.h"
#include "values/MathTypes.h"
#include "values/ValueText.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <cstring>
#include <iterator>

namespace Tarvo
{
namespace
{
// One catalogue entry: the device's modes as a mode text and its properties
// as one text of "key = value" items separated by ";" (padded so that the "="
// signs line up; the builder trims them).
struct SCatalogueEntry
{
    // Runs from 1 to 38 in table order, so it is one more than the entry's array index: "windows"
    // sits at index 0 with id 1.
    int id;
    // Differs from entry to entry, while displayName does not: "phone8_480p" and "phone8_720p" are
    // both shown as "Windows Phone 8". Tell devices apart by this name or by the id.
    const char* name;
    const char* displayName;
    // An index into kPlatformNames below: "ipad" has 2, which reads "iOS", and "nook_hd" has 3,
    // which reads "Android". IsDesktopPlatform and IsMobileDeviceType test the same numbers.
    int deviceType;
    // Pieces of the form width x height : density, parted by commas, such as "480x320:2". Order
    // matters: DecideLowResources takes the first mode when it is given no screen size.
    const char* modes;
    // A key that is left out reads as null later, which is different from a key with an empty
    // value. Entries from id 15 on carry only DragOffset, DPI and Dictionaries, so a reader of the
    // other keys must cope with null there. A value may contain commas and colons, but not ";" or
    // "=", because those two characters cut the text.
    const char* properties;
};

// clang-format off
const SCatalogueEntry kCatalogue[] = {
    {1, "windows", "Windows", 0, "1024x768:1, 1280x768:1, 1366x768:1",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " DragOffset                               = 0:0; "
     " DPI                                      = 96.0; "
     " Dictionaries                             = text.xml; "},
    {2, "macosx", "Mac OS X", 1, "1024x768:1, 1280x768:1",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " DragOffset                               = 0:0; "
     " DPI                                      = 96.0; "
     " Dictionaries                             = text.xml; "},
    {3, "iphone", "iPhone", 2, "480x320:1",
     " AtlasDownscaleFactor.SceneType(Location) = 0.63; "
     " AtlasDownscaleFactor.SceneType(HO)       = 0.63; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.42; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 0.63; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.5; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 0.5; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.42; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 0.63; "
     " MaxZoomFactor.SceneType(Location)        = 2.0; "
     " MaxZoomFactor.SceneType(HO)              = 2.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 480:320; "
     " DragOffset                               = -35:-35; "
     " DPI                                      = 163.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {4, "iphone4", "iPhone4", 2, "480x320:2",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.84; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.84; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.84; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 2.0; "
     " MaxZoomFactor.SceneType(HO)              = 2.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " DragOffset                               = -70:-70; "
     " DPI                                      = 326.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {5, "iphone4s", "iPhone4s", 2, "480x320:2",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.84; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.84; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.84; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 2.0; "
     " MaxZoomFactor.SceneType(HO)              = 2.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " DragOffset                               = -70:-70; "
     " DPI                                      = 326.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {6, "iphone5", "iPhone5", 2, "568x320:2",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.84; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.84; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.84; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 2.0; "
     " MaxZoomFactor.SceneType(HO)              = 2.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " DragOffset                               = -70:-70; "
     " DPI                                      = 326.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {7, "ipad", "iPad", 2, "1024x768:1",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.8; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 0:0; "
     " DragOffset                               = -35:-35; "
     " DPI                                      = 132.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {8, "ipad2", "iPad2", 2, "1024x768:1",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.8; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 0:0; "
     " DragOffset                               = -35:-35; "
     " DPI                                      = 132.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {9, "ipad3", "iPad3", 2, "1024x768:2",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.8; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 0:0; "
     " DragOffset                               = -70:-70; "
     " DPI                                      = 264.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {10, "android_smartphone", "Android Smartphone", 3, "800x480:1",
     " AtlasDownscaleFactor.SceneType(Location) = 0.625; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.625; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 0.625; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.625; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 0.625; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.625; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 0.625; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 2.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 480:320; "
     " DragOffset                               = -25:-25; "
     " DPI                                      = 233.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {11, "android_smartphone_low", "Android Smartphone Low", 3, "480x320:1",
     " AtlasDownscaleFactor.SceneType(Location) = 0.375; "
     " AtlasDownscaleFactor.SceneType(HO)       = 0.750; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.375; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 0.750; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.375; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 0.375; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.375; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 0.375; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 2.0; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 480:320; "
     " DragOffset                               = -25:-25; "
     " DPI                                      = 181.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {12, "android_tablet", "Android Tablet", 3, "1280x800:1",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.8; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 0:0; "
     " DragOffset                               = -25:-25; "
     " DPI                                      = 149.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {13, "kindle_fire", "Kindle Fire", 3, "1024x580:1",
     " AtlasDownscaleFactor.SceneType(Location) = 0.8; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 0.8; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 0.8; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 0.8; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 0.8; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 0.8; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.8; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 0:0; "
     " DragOffset                               = -70:-70; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml,text_ios.xml,text_kindle_fire.xml; "},
    {14, "metro", "Metro", 4, "1024x768:1, 1280x768:1",
     " AtlasDownscaleFactor.SceneType(Location) = 1.0; "
     " AtlasDownscaleFactor.SceneType(HO)       = 1.0; "
     " AtlasDownscaleFactor.SceneType(Cutscene) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Minigame) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Diary)    = 1.0; "
     " AtlasDownscaleFactor.SceneType(Zoom)     = 1.0; "
     " AtlasDownscaleFactor.SceneType(Mainmenu) = 1.0; "
     " AtlasDownscaleFactor.SceneType(Dialog)   = 1.0; "
     " MaxZoomFactor.SceneType(Location)        = 1.0; "
     " MaxZoomFactor.SceneType(HO)              = 1.8; "
     " MaxZoomFactor.SceneType(Cutscene)        = 1.0; "
     " MaxZoomFactor.SceneType(Minigame)        = 1.0; "
     " MaxZoomFactor.SceneType(Diary)           = 1.0; "
     " MaxZoomFactor.SceneType(Zoom)            = 1.0; "
     " MaxZoomFactor.SceneType(Mainmenu)        = 1.0; "
     " MaxZoomFactor.SceneType(Dialog)          = 1.0; "
     " LowResourcesResolution                   = 0:0; "
     " DragOffset                               = -25:-25; "
     " DPI                                      = 149.0; "
     " Dictionaries                             = text.xml,text_ios.xml,text_metro.xml; "},
    {15, "Android_ETC_320p_Smartphone", "Android_ETC_320p_Smartphone", 3, "480x320:1",
     " DragOffset                               = -25:-25; "
     " DPI                                      = 181.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {16, "Android_ETC_480p_Smartphone", "Android_ETC_480p_Smartphone", 3, "800x480:1",
     " DragOffset                               = -40:-40; "
     " DPI                                      = 233.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {17, "Android_ETC_720p_Smartphone", "Android_ETC_720p_Smartphone", 3, "1280x720:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 285.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {18, "Android_PVR_320p_Smartphone", "Android_PVR_320p_Smartphone", 3, "480x320:1",
     " DragOffset                               = -25:-25; "
     " DPI                                      = 181.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {19, "Android_PVR_480p_Smartphone", "Android_PVR_480p_Smartphone", 3, "800x480:1",
     " DragOffset                               = -40:-40; "
     " DPI                                      = 233.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {20, "Android_PVR_720p_Smartphone", "Android_PVR_720p_Smartphone", 3, "1280x720:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 285.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {21, "Android_DDS_320p_Smartphone", "Android_DDS_320p_Smartphone", 3, "480x320:1",
     " DragOffset                               = -25:-25; "
     " DPI                                      = 181.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {22, "Android_DDS_480p_Smartphone", "Android_DDS_480p_Smartphone", 3, "800x480:1",
     " DragOffset                               = -40:-40; "
     " DPI                                      = 233.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {23, "Android_DDS_720p_Smartphone", "Android_DDS_720p_Smartphone", 3, "1280x720:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 285.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {24, "Android_ETC_480p_Tablet", "Android_ETC_480p_Tablet", 3, "800x480:1",
     " DragOffset                               = -35:-35; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {25, "Android_ETC_720p_Tablet", "Android_ETC_720p_Tablet", 3, "1200x800:1",
     " DragOffset                               = -35:-35; "
     " DPI                                      = 149.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {26, "Android_PVR_480p_Tablet", "Android_PVR_480p_Tablet", 3, "800x480:1",
     " DragOffset                               = -35:-35; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {27, "Android_PVR_720p_Tablet", "Android_PVR_720p_Tablet", 3, "1200x800:1",
     " DragOffset                               = -35:-35; "
     " DPI                                      = 149.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {28, "Android_DDS_480p_Tablet", "Android_DDS_480p_Tablet", 3, "800x480:1",
     " DragOffset                               = -35:-35; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {29, "Android_DDS_720p_Tablet", "Android_DDS_720p_Tablet", 3, "1200x800:1",
     " DragOffset                               = -35:-35; "
     " DPI                                      = 149.0; "
     " Dictionaries                             = text.xml,text_ios.xml; "},
    {30, "kindle_fire_2", "Kindle Fire 2", 3, "1024x580:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml,text_ios.xml,text_kindle_fire.xml; "},
    {31, "kindle_fire_hd89", "Kindle Fire HD 8,9\"", 3, "1920x1200:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 254.0; "
     " Dictionaries                             = text.xml,text_ios.xml,text_kindle_fire.xml; "},
    {32, "kindle_fire_hd7", "Kindle Fire HD 7\"", 3, "1280x800:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 216.0; "
     " Dictionaries                             = text.xml,text_ios.xml,text_kindle_fire.xml; "},
    {33, "Deprecated_Android_Tablet_43", "Deprecated_Android_Tablet_43", 3, "1024x720:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml,text_ios.xml,text_kindle_fire.xml; "},
    {34, "nook_hd_plus", "NOOK HD+", 3, "1920x1280:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 256.0; "
     " Dictionaries                             = text.xml; "},
    {35, "nook_hd", "NOOK HD", 3, "1440x900:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 243.0; "
     " Dictionaries                             = text.xml; "},
    {36, "nook_tablet", "NOOK Tablet", 3, "1024x600:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 169.0; "
     " Dictionaries                             = text.xml; "},
    {37, "phone8_480p", "Windows Phone 8", 5, "800x480:1",
     " DragOffset                               = -40:-40; "
     " DPI                                      = 233.0; "
     " Dictionaries                             = text.xml; "},
    {38, "phone8_720p", "Windows Phone 8", 5, "1280x720:1",
     " DragOffset                               = -70:-70; "
     " DPI                                      = 332.0; "
     " Dictionaries                             = text.xml; "},
};
// clang-format on
static_assert(std::size(kCatalogue) == 38, "the catalogue describes 38 devices");

// The position in this list is the device type number: 0 is Windows, 2 is iOS, 5 is Phone8. A new
// platform belongs at the end, since inserting one in the middle would renumber the types used in
// the catalogue and in the range checks. StringToDeviceType reads the same list backwards, so a
// changed spelling also changes which texts it accepts.
const char* const kPlatformNames[] = {"Windows", "Mac OS X", "iOS", "Android", "Metro", "Phone8"};
// Stands for every number outside the list when writing, and for -1 when reading back.
const char* const kUnknownPlatform = "UNKNOWN";
const char* const kParseDisplayModes = "ParseDisplayModes";

// Turns the table into description objects in table order. For each entry the modes are parsed
// first, because they are handed over at creation; the properties follow one by one through
// SetProperty, since creation takes none.
std::vector<std::shared_ptr<IDeviceTypeInfo>> BuildCatalogue()
{
    std::vector<std::shared_ptr<IDeviceTypeInfo>> catalogue;
    catalogue.reserve(std::size(kCatalogue));
    // Both lists live outside the loops so that their storage is reused. This relies on Split
    // emptying its output first; otherwise the pieces of one device would run into the next.
    std::vector<std::string> items;
    std::vector<std::string> pair;
    for (const SCatalogueEntry& entry : kCatalogue)
    {
        std::vector<DisplayMode> modes;
        // A malformed mode is logged and left out here, and the device still enters the catalogue
        // with the modes that remain, possibly none. DecideLowResources checks for an empty mode
        // list for that reason.
        ParseDisplayModes(entry.modes, modes);
        std::shared_ptr<IDeviceTypeInfo> info =
            CreateDeviceTypeInfo(entry.id, entry.name, entry.displayName, modes, entry.deviceType);
        // An entry that could not be created is skipped, so callers may count on the catalogue
        // holding no null pointers. Its length would then be below 38 and positions would no
        // longer equal id minus 1.
        if (!info)
            continue;
        // Trimming matters here: each item is written with blanks around it, and an untrimmed key
        // would never match a lookup.
        Util::Split(entry.properties, items, ";", true);
        for (const std::string& item : items)
        {
            // The property texts end in "; ", so the piece after the last separator is blank once
            // trimmed and holds no property.
            if (item.empty())
                continue;
            // The padding before "=" is trimmed off with this cut: "DPI      = 96.0" becomes the
            // key "DPI" and the value "96.0". "Dictionaries = text.xml,text_ios.xml" keeps its
            // comma, as only "=" separates here.
            Util::Split(item, pair, "=", true);
            // An item without "=", or with more than one, gives another count and is dropped
            // without a log line. Keep this in mind when adding a property: a value containing "="
            // would silently vanish.
            if (pair.size() == 2)
                info->SetProperty(pair[0].c_str(), pair[1].c_str());
        }
        catalogue.push_back(std::move(info));
    }
    return catalogue;
}

// A positive integer of the kernel's integer rule (decimal, or hexadecimal
// after "0x"; out of range fails).
bool ReadPositiveInt(const std::string& text, int32_t& out)
{
    // An empty text is what ParseDisplayModes passes for a missing number, as in "x768:1", so it
    // is refused before any conversion.
    if (text.empty())
        return false;
    int32_t value = 0;
    // Zero and negative numbers are refused along with texts that are no number. The conversion
    // goes into a local variable, so out keeps its old value on every failure.
    if (!Util::StringToInt(text.c_str(), text.size(), value) || value <= 0)
        return false;
    out = value;
    return true;
}
} // namespace

// ---------------------------------------------------------------- descriptions

IDeviceTypeInfo::~IDeviceTypeInfo() = default;

// Stores copies of the arguments and has no failing case of its own. Properties are not touched,
// so a second call on the same object would replace the identity and the modes but keep the
// properties set before.
bool CDeviceTypeInfo::Init(int id, const std::string& name, const std::string& displayName,
                           const std::vector<DisplayMode>& displayModes, int deviceType)
{
    m_id = id;
    m_name = name;
    m_displayName = displayName;
    m_displayModes = displayModes;
    m_deviceType = deviceType;
    return true;
}

void CDeviceTypeInfo::SetProperty(const char* key, const char* value)
{
    // The map's key is built from this pointer, and a string cannot be made from null. A null key
    // is therefore ignored, without a log line.
    if (key == nullptr)
        return;
    // The last value set for a key wins. A null value is stored as empty text, so GetProperty
    // afterwards returns "" for the key and not the null that means "never set".
    m_properties.insert_or_assign(key, value != nullptr ? value : "");
}

// Null means that the key was never set, or that the key itself was null; callers must test for it
// before parsing. The returned text belongs to this description: it must not be freed, and it
// should be copied if it has to outlast the object or a later SetProperty on the same key.
const char* CDeviceTypeInfo::GetProperty(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    // The key must match in full, including the part in parentheses: "DPI" finds a value, while
    // "MaxZoomFactor" alone does not find "MaxZoomFactor.SceneType(HO)".
    const auto found = m_properties.find(key);
    return found == m_properties.end() ? nullptr : found->second.c_str();
}

// Makes a description that has its modes but no properties yet; the caller adds those with
// SetProperty. A null result stands for an Init that returned false, and BuildCatalogue leaves
// such an entry out.
std::shared_ptr<IDeviceTypeInfo> CreateDeviceTypeInfo(int id, const std::string& name,
                                                      const std::string& displayName,
                                                      const std::vector<DisplayMode>& displayModes,
                                                      int deviceType)
{
    auto info = std::make_shared<CDeviceTypeInfo>();
    if (!info->Init(id, name, displayName, displayModes, deviceType))
        return nullptr;
    return info;
}

// Reads a list such as "1024x768:1, 1280x768:1" into modes, in the order written. Each piece
// stands alone: a bad one is logged and skipped while the others are kept, so the result may be
// shorter than the list. There is no return value to report this; an empty result is the only sign
// a caller sees.
void ParseDisplayModes(const char* text, std::vector<DisplayMode>& out)
{
    // Cleared before the null test, so a null text gives an empty list and not the caller's
    // previous modes.
    out.clear();
    if (text == nullptr)
        return;
    std::vector<std::string> pieces;
    // The blank after a comma is trimmed; with it, the second width in the example above would
    // reach the number conversion as " 1280".
    Util::Split(text, pieces, ",", true);
    for (const std::string& piece : pieces)
    {
        // Positions for "480x320:2" are x = 3 and colon = 7. The first 'x' is taken, so a width
        // cannot be hexadecimal: "0x400x300:1" is cut after the "0", which is then refused as a
        // width. A height can be: "1024x0x300:1" gives the height text "0x300", which is 768.
        const size_t x = piece.find('x');
        const size_t colon = piece.find(':');
        if (x == std::string::npos || colon == std::string::npos)
        {
            // Only one separator is named. When both are absent the message speaks of 'x', so a
            // piece mended by that message alone can fail again on ':'.
            LogError(__FILE__, __LINE__, kParseDisplayModes, 0,
                     "Failed to parse display modeStr \"%s\". '%c' separator is missing.", piece.c_str(),
                     x == std::string::npos ? 'x' : ':');
            continue;
        }
        DisplayMode mode;
        const std::string widthText = piece.substr(0, x);
        // For "480x320:2" this takes 7 - 3 - 1 = 3 characters from position 4, "320". If the colon
        // stands before the 'x', the unsigned subtraction would wrap round to a huge count, so the
        // height is left empty and will not pass as a number.
        const std::string heightText = colon > x ? piece.substr(x + 1, colon - x - 1) : std::string();
        // A colon at the very end is no problem: substr may start at the end of the string and
        // then gives an empty text, which is refused below.
        const std::string densityText = piece.substr(colon + 1);
        // The checks run in the order width, height, density, and the first failure ends the
        // piece, so one piece produces at most one log line.
        if (!ReadPositiveInt(widthText, mode.Width))
        {
            LogError(__FILE__, __LINE__, kParseDisplayModes, 0,
                     "Failed to parse display modeStr \"%s\". Width is not proper positive value.",
                     piece.c_str());
            continue;
        }
        if (!ReadPositiveInt(heightText, mode.Height))
        {
            LogError(__FILE__, __LINE__, kParseDisplayModes, 0,
                     "Failed to parse display modeStr \"%s\". Height is not proper positive value.",
                     piece.c_str());
            continue;
        }
        // This is the number after the colon, 1 or 2 in the catalogue, and not the "DPI" property:
        // "iphone4" has 2 here and 326.0 there. An empty text is mapped to 0 so that the test
        // below refuses it.
        mode.Dpi = densityText.empty() ? 0.0f : StringToFloat(densityText);
        // Written as a negated comparison so that a NaN is refused as well; "Dpi <= 0" would let
        // it through, since comparisons with NaN are false.
        if (!(mode.Dpi > 0.0f))
        {
            LogError(__FILE__, __LINE__, kParseDisplayModes, 0,
                     "Failed to parse display modeStr \"%s\". DPI is not proper positive value.",
                     piece.c_str());
            continue;
        }
        // Reached only with a width, a height and a density above 0, so readers of the list need
        // not check for zero sizes. Duplicates are not filtered.
        out.push_back(mode);
    }
}

// The list itself is const, but its elements are shared pointers to changeable descriptions.
// Calling SetProperty through one of them alters the built-in entry for everyone who uses it, for
// the rest of the run.
const std::vector<std::shared_ptr<IDeviceTypeInfo>>& GetBuiltInDeviceTypeInfos()
{
    // Built on the first call and kept until the program ends; the language guarantees that
    // threads arriving together wait for a single build. The log lines for malformed modes
    // therefore appear at most once, at that first call.
    static const std::vector<std::shared_ptr<IDeviceTypeInfo>> catalogue = BuildCatalogue();
    return catalogue;
}

// ---------------------------------------------------------------- device types

int GetCurrentDeviceType()
{
    // Asked anew on each call and not cached, so the answer follows the core that is current at
    // the moment. Before a core exists the type is -1, which is no index into the platform names.
    CKelm* core = CKelm::GetCurrent();
    if (core == nullptr)
        return -1;
    // Holding the shared pointer in a local keeps the description alive while its type is read. A
    // core that has no device yet gives the same -1 as no core at all.
    const std::shared_ptr<IDeviceTypeInfo> device = core->GetDeviceTypeInfo();
    return device ? device->GetDeviceType() : -1;
}

// Without a core or a device this is false for the numbers 0 to 5, and true for -1.
bool IsPlatform(int deviceType)
{
    return GetCurrentDeviceType() == deviceType;
}

// True for Windows (0) and Mac OS X (1). It is not the opposite of IsMobilePlatform: with the type
// unknown (-1) both are false, so code must not conclude "mobile" from "not desktop".
bool IsDesktopPlatform()
{
    const int type = GetCurrentDeviceType();
    return type == 0 || type == 1;
}

bool IsMobilePlatform()
{
    return IsMobileDeviceType(GetCurrentDeviceType());
}

// The range covers iOS (2), Android (3), Metro (4) and Phone8 (5), so Metro counts as mobile. A
// platform added with number 6 would be neither desktop nor mobile until this bound is raised. The
// function needs no core, so it can also judge a type taken from a catalogue entry.
bool IsMobileDeviceType(int deviceType)
{
    return deviceType >= 2 && deviceType <= 5;
}

// Never returns null, so the result can go straight into a message. The text is a constant that
// the caller must not free.
const char* DeviceTypeToString(int deviceType)
{
    // The test for negative numbers must come first: cast to size_t, -1 would turn into a huge
    // value, and the cast is only meaningful from 0 up.
    if (deviceType >= 0 && size_t(deviceType) < std::size(kPlatformNames))
        return kPlatformNames[deviceType];
    return kUnknownPlatform;
}

// Reverses DeviceTypeToString. Letter case and blanks count: "Mac OS X" gives 1, while "ios" and
// "MacOSX" are refused. On false, out keeps its value. Device names such as "iphone" are not
// platform names and are refused too.
bool StringToDeviceType(const char* text, int& out)
{
    if (text == nullptr)
        return false;
    for (size_t i = 0; i < std::size(kPlatformNames); ++i)
    {
        if (std::strcmp(text, kPlatformNames[i]) == 0)
        {
            out = int(i);
            return true;
        }
    }
    // "UNKNOWN" is a valid input that means -1, so true does not promise a usable index. Other
    // numbers outside the list do not survive the round trip: 7 is written as "UNKNOWN" and read
    // back as -1.
    if (std::strcmp(text, kUnknownPlatform) == 0)
    {
        out = -1;
        return true;
    }
    return false;
}

// Decides in three steps: a mode that settles the question alone, then the device's own limit,
// then a comparison of the screen with that limit. The device is passed in and not taken from the
// current core, so the decision can be made before a core is set up.
bool DecideLowResources(int mode, const IDeviceTypeInfo* device, float screenWidth, float screenHeight)
{
    // Mode 1 answers before the device is looked at, so it gives true even with a null device.
    if (mode == 1)
        return true;
    // Only mode 0 goes on to compare sizes. Any other number, 2 or -1 for example, means false,
    // and so does mode 0 without a device.
    if (mode != 0 || device == nullptr)
        return false;
    // A device without this property never counts as low on resources in mode 0, however small its
    // screen: "iphone4" lists no limit, while "iphone" has 480:320.
    const char* limitText = device->GetProperty("LowResourcesResolution");
    if (limitText == nullptr)
        return false;
    const vec2 limit = ParseVec2(limitText);
    // The half pixel makes the limit inclusive despite rounding in the parsed number: with 480:320
    // the bounds are 480.5 and 320.5, so 480x320 passes and 481x320 does not. A limit of 0:0
    // becomes 0.5 by 0.5, which no screen of one pixel or more can meet, so it works as "never".
    const float limitWidth = limit.x + 0.5f;
    const float limitHeight = limit.y + 0.5f;
    // Stands in when neither a screen size nor a display mode is known. It lies far above the
    // limits in the catalogue, so an unknown size comes out as false.
    float width = 9999.0f;
    float height = 9999.0f;
    // Both sides must be given. A width without a height counts as unknown, and the device's mode
    // is used in place of the mixed pair.
    if (screenWidth > 0.0f && screenHeight > 0.0f)
    {
        width = screenWidth;
        height = screenHeight;
    }
    else if (!device->GetDisplayModes().empty())
    {
        // The first mode is taken as written, without multiplying by its density: "ipad3" with
        // "1024x768:2" counts as 1024 by 768. For "iphone" the mode 480x320 meets its limit and
        // gives true; "android_smartphone" has the same limit but 800x480, and gives false.
        width = float(device->GetDisplayModes().front().Width);
        height = float(device->GetDisplayModes().front().Height);
    }
    // Both sides must fit, and they are not swapped for a turned screen: with the limit 480:320, a
    // screen passed as 320x480 fails because 480 is above 320.5. Pass the size in the same
    // orientation as the limit.
    return width <= limitWidth && height <= limitHeight;
}
} // namespace Tarvo
