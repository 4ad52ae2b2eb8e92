// The editor settings of fields, read back through the reflection: a field's
// descriptor flags, editor option, precision, step, file filter, group and
// the drop-down list its provider offers. These are what an editing host
// shows a content author; the class tables of the game's families hold what
// content and saves rely on.
#include "EngineClassesTest.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiSystem.h"
#include "reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// One field's settings. An unset member is not checked.
struct FieldSettingsRow
{
    // Looked up in the RTTI system, and the first part of both the printed row and the test's
    // name, so it may not be null. Some rows below name the members and others go by position, and
    // both depend on the declaration order here: designated initializers have to follow it, and a
    // member inserted in the middle would shift the positional rows. One field may also have
    // several rows, as "Horizontal Count" of CCablesMinigame has, each checked by itself, so a
    // changed setting may have to be followed through more than one of them.
    const char* className;
    // FindFieldOf takes this text in either form, "Events.OnPlay" with a prefix or "Texture Name"
    // without one. It may not be null, as it is turned into a std::string for the lookup and for
    // the test's name.
    const char* field;                      // the field's name (with its prefix: "<prefix>.<name>")
    // The whole value is compared, with no mask as in FieldDescriptorsTest.cpp. A row with 0
    // demands that no flag is set, which is not the same as leaving the member out.
    std::optional<uint32_t> flags = {};     // every descriptor flag
    // Zero counts as an expectation: "Shape" of CEmitter2D must have option 0, "Blend Mode" of
    // CKey option 64. A row that leaves it out says nothing about the option.
    std::optional<uint32_t> intOption = {}; // the editor option
    // Zero is checked like any other value: "Rotation angle" of CBeamsMGElement expects precision
    // 0, "Custom Offset" of CHierarchySwitcher expects 1.
    std::optional<int> precision = {};
    // Usually given together with the precision, yet each of the two is checked on its own, so a
    // row may set just one of them.
    std::optional<float> step = {};
    // Null and empty differ. Null, the default, skips the check; "" demands a field without a
    // filter, as for "Error sound" of CPicrossMinigame. The expected text need not look like a
    // list of patterns: the textures of CCablesMinigame expect the plain words "Texture Name".
    const char* fileFilter = nullptr;
    // Null skips the check, while "" demands a field that sits in no group. The scroll image's
    // rows use "" for this, so giving one of those fields a group makes its row fail.
    const char* group = nullptr;
    // Null skips the check and "" demands that there is no description. The text is compared
    // letter for letter, so typing slips, the blank at the end of some sentences and the line
    // break inside another are part of what is expected; tidying them here alone breaks the row.
    const char* description = nullptr;
    // The names the field's drop-down list offers, in order; empty: not checked.
    std::vector<std::string> listNames = {};
    // Names the list must offer somewhere (for lists of classes that grow).
    std::vector<std::string> listContains = {};
    // The class a reference field points to; unset: not checked.
    const char* referenceTo = nullptr;
};

// Google Test finds this operator through the row's own namespace and uses it to print a test's
// parameter. Without it the row would be shown as raw bytes. The failure messages of the test
// stream the row through it as well, so it has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const FieldSettingsRow& row)
{
    // Gives "CPanel.Texture Name" for a plain field and "CPanel.Events.OnPlay" for one with a
    // prefix. Blanks are kept, since this text is meant for reading; the name that has to fit the
    // rules of Google Test is made by RowName.
    return out << row.className << "." << row.field;
}

// Turns a field's drop-down list into plain strings that a row can be compared with. A field
// without a provider, a provider that returns no list and a list without items all give an empty
// vector, so the caller cannot tell these three apart; a row that expects names fails in each of
// them at the comparison, without a crash.
std::vector<std::string> ListNames(const CClassField& field)
{
    // Returned as it is, still empty, by the two early exits below.
    std::vector<std::string> names;
    // The field does not hold the names themselves but something to call for them. Most kinds of
    // field have no list, so the provider is tested before it is called.
    const DropDownListProvider provider = field.GetListProvider();
    if (!provider)
        return names;
    // The pointer is kept in a local variable for the whole loop, so the list stays alive while
    // its items are read even if nobody else holds it.
    const std::shared_ptr<CDropDownList> list = provider();
    if (!list)
        return names;
    // The items are taken by rising index, so the vector has the order in which the list offers
    // them. The comparison with listNames depends on this: for "Horizontal Align" the names
    // "Left", "Center", "Right" would not pass where "Center", "Left", "Right" is expected.
    for (int i = 0; i < list->GetItemCount(); ++i)
        names.push_back(list->GetItemName(i));
    // The strings are copies owned by the vector, so they remain valid after the list is released
    // at the end of this function.
    return names;
}

// Lets a row write a field as one string, where FieldDescriptorsTest.cpp passes name and prefix
// apart. Two lookups are tried in turn, and the result is null when neither finds the field; the
// test asserts on that before it uses the pointer.
std::shared_ptr<CClassField> FindFieldOf(const CClassTypeInfo& type, const std::string& name)
{
    // The first attempt takes the text as a full key, which is how rows with a prefix are written:
    // "Events.OnPlay" or "Advanced mode.Click count to punish". A hit ends the search, so a key
    // wins over a plain name with the same text.
    if (auto field = type.FindFieldByKey(name))
        return field;
    // The second attempt takes the whole text as the name of a field with an empty prefix. Nothing
    // is split at a dot, so a misspelt "Event.OnPlay" is searched for as one name, and the null
    // that comes back makes the row fail with its class and field in the message.
    return type.FindField(name, "");
}

// Rows are added by subsystem, lowest layer first; each block is one area's.
const std::vector<FieldSettingsRow>& Rows()
{
    // Built at the first call and kept until the program ends, so the table does not depend on the
    // order in which globals are set up. Two styles of row are mixed. In a positional one the
    // place decides the meaning: "Music.Preset" of CBuildSettings_Sounds writes {} and then a list
    // of two names, which leaves listNames empty and fills listContains, so its drop-down may
    // offer more than those two. Without the {} the same names would have to be the complete list.
    static const std::vector<FieldSettingsRow> rows = {
        // --- engine: reflection, scene, widgets, resources, objects, effects ---
        {.className = "CWidget", .field = "WidgetComponents", .flags = 0x3a0, .listNames = {"...", "CWidgetHitmapComponent"}},
        {.className = "CFrame", .field = "Frame Decorators", .flags = 0x3a0, .listNames = {"...", "CFrameDecorator"}},
        // The eight pieces' sizes are edited like any other field.
        {.className = "CFrame", .field = "Top Edge Size", .flags = 0},
        {.className = "CFrame", .field = "Bottom Edge Size", .flags = 0},
        {.className = "CFrame", .field = "Left Edge Size", .flags = 0},
        {.className = "CFrame", .field = "Right Edge Size", .flags = 0},
        {.className = "CFrame", .field = "Top Left Corner Size", .flags = 0},
        {.className = "CFrame", .field = "Top Right Corner Size", .flags = 0},
        {.className = "CFrame", .field = "Bottom Left Corner Size", .flags = 0},
        {.className = "CFrame", .field = "Bottom Right Corner Size", .flags = 0},
        {.className = "CButton",
         .field = "Font Name",
         .flags = 0x10,
         .description = "Specifies font name to use for rendering, as defined in the font script."},
        {.className = "CButton",
         .field = "Caption",
         .flags = 0x8,
         .description = "Select a key from the dictionary to allow this object to display localized text."},
        {.className = "CButton", .field = "Horizontal Align", .flags = 0, .intOption = 64, .description = "Select desired horizontal alignment from the drop-down list.", .listNames = {"Center", "Left", "Right"}},
        {.className = "CButton", .field = "Vertical Align", .flags = 0, .intOption = 64, .description = "Select desired vertical alignment from the drop-down list.", .listNames = {"None", "Top", "Center", "Bottom", "Fill"}},
        {.className = "CButton", .field = "Alpha Blend Mode", .flags = 0, .intOption = 64, .description = "The texture will blend with the background using the selected method.", .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CButton", .field = "Cursor", .flags = 0, .intOption = 64, .listContains = {"Default", "Hand", "Pick Up", "Gears"}},
        {.className = "CCheckbox", .field = "Alpha Blend Mode", .intOption = 64, .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CPanel", .field = "Alpha Blend Mode", .intOption = 64, .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CWidePanel", .field = "Alpha Blend Mode", .intOption = 64, .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        // The panels' fields sit in "Graphics", their action lists in "Events".
        {.className = "CPanel",
         .field = "Texture Name",
         .flags = 0x4,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "Graphics",
         .description = "Name of the image file to be used as a texture for this object."},
        {.className = "CPanel", .field = "Alpha Blend Mode", .group = "Graphics", .description = "The texture will blend with the background using the selected method."},
        {.className = "CPanel",
         .field = "Preview Frame",
         .flags = 0,
         .group = "Graphics",
         .description = "If the texture used in this object is animated (e.g. stop motion <i>.kelmimage</i> file), the "
                        "frame specified by this number is used for previews."},
        {.className = "CPanel",
         .field = "Looped",
         .group = "Graphics",
         .description = "If the texture used in this object is animated (e.g. stop motion <i>.kelmimage</i> file), "
                        "selecting this flag will make it play in an endless loop."},
        {.className = "CPanel",
         .field = "Autostart",
         .group = "Graphics",
         .description = "If the texture used in this object is animated (e.g. stop motion <i>.kelmimage</i> file), "
                        "selecting this flag will make it play automatically."},
        {.className = "CPanel", .field = "Autostart Once", .group = "Graphics", .description = "Select to clear autostart flag after first invoke."},
        {.className = "CPanel", .field = "Events.OnPlay", .group = "Events", .listContains = {"..."}},
        {.className = "CPanel", .field = "Events.OnEnd", .group = "Events", .listContains = {"..."}},
        {.className = "CPanel", .field = "Events.OnLoop", .group = "Events", .listContains = {"..."}},
        {.className = "CMoviePanel", .field = "AV Sync", .flags = 0, .group = "Graphics", .description = ""},
        {.className = "CMoviePanel", .field = "Time Offset", .flags = 0, .group = "Graphics", .description = ""},
        {.className = "CMoviePanel", .field = "Fire Track Scenario", .group = "Graphics", .description = ""},
        {.className = "CWidePanel",
         .field = "Texture Name",
         .flags = 0x20004,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "Graphics",
         .description = "Name of the image file to be used as a texture for this object."},
        {.className = "CWidePanel", .field = "Alpha Blend Mode", .group = "Graphics", .description = "The texture will blend with the background using the selected method."},
        // The scroll image's fields have no group and no description.
        {.className = "CScrollImage", .field = "Auto Scroll", .group = "", .description = ""},
        {.className = "CScrollImage", .field = "Auto Scroll Time", .flags = 0, .group = "", .description = ""},
        {.className = "CScrollImage", .field = "Dots Position In Percent", .flags = 0, .group = "", .description = ""},
        {.className = "CScrollImage",
         .field = "Used Dot Filename",
         .flags = 0x4,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "",
         .description = ""},
        {.className = "CScrollImage",
         .field = "Unused Dot Filename",
         .flags = 0x4,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "",
         .description = ""},
        {.className = "CScrollImage",
         .field = "Images",
         .flags = 0x24, // a list of file names
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "",
         .description = ""},
        {.className = "CLipsync", .field = "Alpha Blend Mode", .intOption = 64, .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CScrollBar", .field = "Arrow Over Alpha Blend Mode", .intOption = 64, .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CBaseLabel", .field = "Horizontal Align", .flags = 0, .description = "Select desired horizontal alignment from the drop-down list.", .listNames = {"Center", "Left", "Right"}},
        {.className = "CBaseLabel", .field = "Vertical Align", .flags = 0, .description = "Select desired vertical alignment from the drop-down list.", .listNames = {"None", "Top", "Center", "Bottom", "Fill"}},
        {.className = "CEditBox", .field = "Horizontal Align", .flags = 0, .description = "Select desired horizontal alignment from the drop-down list.", .listNames = {"Center", "Left", "Right"}},

        // --- engine: audio, project, scene objects, 2D scene, effects ---
        {"CBuildSettings_Textures",
         "Compressed.Container Format",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Atlas Format",
         "Atlas texture container",
         {"DDS", "PVR", "PKM"}},
        {"CBuildSettings_Textures",
         "Best Quality.Texture Format",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Atlas Format",
         "Atlas texture format",
         {"DXT5", "A8R8G8B8", "OGLPVRTC4", "OGL4444", "OGL8888", "ETC1"}},
        {"CBuildSettings_Sounds",
         "Music.Preset",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Audio",
         "Predefined audio settings",
         {},
         {"Custom", "PC Music - High Quality"}},
        {"CBuildSettings_Sounds",
         "Sound.Container Type",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Audio",
         nullptr,
         {"WAV", "OGG", "CAF", "M4A"}},
        {"CBuildSettings_Sounds",
         "VoiceOver.Codec",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Audio",
         nullptr,
         {"PCM", "Vorbis", "AAC", "IMA4", "ALAC"}},
        {"CBuildSettings_Sounds",
         "Music.Sample rate",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Audio",
         nullptr,
         {"8000", "11025", "16000", "22050", "32000", "44100", "48000"}},
        {"CBuildSettings_Sounds",
         "Sound.Bit rate",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Audio",
         nullptr,
         {"Irrelevant", "64k", "80k", "96k", "128k", "160k", "192k", "224k", "256k", "320k"}},
        {"CBuildSettings_Videos",
         "Target format.Container",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Videos",
         nullptr,
         {"OGG", "WEBM"}},
        {"CBuildSettings_Videos",
         "Target format.Codec",
         0x60,
         0,
         {},
         {},
         nullptr,
         "Videos",
         nullptr,
         {"Theora", "VP8"}},
        {"CBuildSettings_ResourcesSetBase",
         "Supported devices",
         0x60,
         0,
         {},
         {},
         nullptr,
         nullptr,
         nullptr,
         {},
         {"windows", "android_tablet", "phone8_720p"}},
        {"CProject",
         "In Game Menu Class Name",
         0x40,
         {},
         {},
         {},
         nullptr,
         nullptr,
         nullptr,
         {"InGameMenuDialog", "OptionsDialog"}},
        {"CProject_Achievements", "Primary Type", 0x40, {}, {}, {}, nullptr, nullptr, nullptr, {"None", "GameCenter", "Facebook"}},
        {"CWideScene2D", "Background Texture", 0x20004},
        {"CWideScene2D", "Alternative Background", 0x20004},
        {"CFaderScenario", "Direction", 0, 64, {}, {}, nullptr, nullptr, nullptr, {"FadeIn", "FadeOut"}},
        {"CFaderScenario", "Type", 0, 64, {}, {}, nullptr, nullptr, nullptr, {"Location", "Cutscene", "Mainmenu"}},
        {"CTextureOverlay",
         "Alpha Blend Mode",
         0x40,
         64,
         {},
         {},
         nullptr,
         nullptr,
         nullptr,
         {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {"CDockObject2D", "Horizontal Align", 0x40, 64, {}, {}, nullptr, nullptr, nullptr, {"Center", "Left", "Right"}},
        {"CDockObject2D",
         "Vertical Align",
         0x40,
         64,
         {},
         {},
         nullptr,
         nullptr,
         nullptr,
         {"None", "Top", "Center", "Bottom", "Fill"}},
        {.className = "CEmitter2D",
         .field = "Shape",
         .flags = 0x40,
         .intOption = 0,
         .description = "Emitter shape",
         .listNames = {"Point", "Line", "Circle", "Rectangle", "Elipse", "FromHitmap"}},
        {.className = "CEmitter2D",
         .field = "Initial Direction Type",
         .flags = 0x40,
         .intOption = 0,
         .description = "Direction of the initial speed",
         .listNames = {"Outside", "Inside", "Custom"}},
        {.className = "CEmitter2D",
         .field = "Alpha Blend Mode",
         .flags = 0x40,
         .intOption = 0,
         .description = "Blending mode",
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CSimpleCloth",
         .field = "Alpha Blend Mode",
         .intOption = 64,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CCloth2D",
         .field = "Alpha Blend Mode",
         .intOption = 64,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},

        {.className = "CBuildSettings_ResSetGroup", .field = "Target platform", .flags = 0x60u, .intOption = 0u, .listNames = {"Windows", "Mac OS X", "iOS", "Android", "Metro", "Phone8"}},
        {.className = "CBuildSettings_Build", .field = "Platform", .flags = 0x60u, .intOption = 0u, .listNames = {"Windows", "Mac OS X", "iOS", "Android", "Metro", "Phone8"}},
        {.className = "CProject_SoundResource", .field = "Sound category", .flags = 0x40u, .listNames = {"Sound", "VoiceOver", "Music"}},
        {.className = "CProject_VideoResource", .field = "Size scale", .flags = 0x40u, .listNames = {"1", "1/2", "1/4", "1/8", "1.5", "2", "2.5"}},
        {.className = "CProject_VideoResource", .field = "Bitrate scale", .flags = 0x40u, .listNames = {"1", "1/2", "1/4", "1/8", "1.5", "2", "2.5"}},
        {.className = "CProject_TextureResource", .field = "Atlas downscale factor", .flags = 0x40u, .listNames = {"1", "2", "4", "8", "1/2", "1/4", "1/8"}},
        {.className = "CProject_TextureResource", .field = "Atlas category", .flags = 0x40u, .listNames = {"Compressed", "Optimize For Size", "Optimize For Size (gradients)", "Best Quality"}},
        {.className = "CCursorPreset", .field = "Default HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Pointer HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Hand HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Dragging HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Text HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Wait HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Help HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Close Up HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Pick Up HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Use HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Question Mark HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Back HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Forward HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Forward Left HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Forward Right HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Up HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Down HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Left HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Right HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Speech HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Down Left HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Nav Down Right HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "HO Punish HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CCursorPreset", .field = "Gears HotSpot Type", .flags = 0u, .intOption = 64u, .listNames = {"CUSTOM", "CENTER", "TOP", "BOTTOM", "RIGHT", "LEFT", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "TOP_CENTER", "BOTTOM_CENTER", "RIGHT_CENTER", "LEFT_CENTER", "TOP_LEFT_CENTER", "TOP_RIGHT_CENTER", "BOTTOM_LEFT_CENTER", "BOTTOM_RIGHT_CENTER"}},
        {.className = "CKey", .field = "Blend Mode", .flags = 0u, .intOption = 64u, .listNames = {"None", "Linear", "Jump", "Smooth", "Step"}},
        {.className = "CHierarchySwitcher", .field = "Cursor", .flags = 0u, .listContains = {"Default", "Hand", "Pick Up", "Gears"}},
        {.className = "CPlatformGroupBinding", .field = "Platform", .flags = 0x40u, .listContains = {"windows", "android_tablet", "phone8_720p"}},
        {.className = "CProject_GameContent", .field = "Content Type", .flags = 0x40u, .listNames = {"Standard", "CE", "Extras"}},
        {.className = "CProject_Dialogs", .field = "Content Type", .flags = 0x40u, .listNames = {"Standard", "CE", "Extras"}},
        {.className = "CProject", .field = "Native Resolution", .flags = 0x40u, .listNames = {"1024x768", "1280x768", "1366x768"}},

        // --- the game's areas ---
        {.className = "CRenderToTextureAction",
         .field = "Render Texture Downscale",
         .listNames = {"1", "2", "3", "4", "8", "16"}},
        {.className = "CGameContentFilter", .field = "Content Type", .listNames = {"Standard", "CE", "Extras"}},
        // The hit-map maker under a widget: a read-only request, a button, a choice and a file.
        {.className = "CWidgetHitmapComponent", .field = "Generate hitmap", .flags = 0x1u, .group = "", .description = ""},
        {.className = "CWidgetHitmapComponent", .field = "Generate hitmap now", .flags = 0x80000u,
         .description = "When this button is clicked hitmap will be generated."},
        {.className = "CWidgetHitmapComponent", .field = "Generation quality", .flags = 0x40u,
         .description = "Select the desired hitmap generation quality from the drop-down list.",
         .listNames = {"Normal", "High"}},
        {.className = "CWidgetHitmapComponent", .field = "Hitmap generation base", .flags = 0x4u, .fileFilter = "",
         .description = "An image file name to use as a base for hitmap generation."},
        {.className = "CObjectiveStateCondition",
         .field = "Target",
         .flags = 0u,
         .description = "A DiaryObjective object to be checked by this condition.",
         .referenceTo = "CDiaryObjective"},
        {.className = "CItem", .field = "Type", .listNames = {"Normal", "Partial", "Stack"}},
        // The item conditions: the four on one item describe it alike.
        {.className = "CItemInInvCondition",
         .field = "Item",
         .flags = 0u,
         .group = "",
         .description = "An Item object to be checked by this condition.",
         .referenceTo = "CItem"},
        {.className = "CItemPickedCondition",
         .field = "Item",
         .flags = 0u,
         .description = "An Item object to be checked by this condition.",
         .referenceTo = "CItem"},
        {.className = "CItemPickedCondition",
         .field = "Is bad Item condition",
         .flags = 0u,
         .group = "",
         .description = "When selected, the action to which this condition is attached will not be treated as a GPA."},
        {.className = "CItemUsedUpCondition",
         .field = "Item",
         .flags = 0u,
         .description = "An Item object to be checked by this condition.",
         .referenceTo = "CItem"},
        {.className = "CItemOnMapCondition",
         .field = "Item",
         .flags = 0u,
         .description = "An Item object to be checked by this condition.",
         .referenceTo = "CItem"},
        {.className = "CItemIsCompletedCondition",
         .field = "Target",
         .flags = 0u,
         .description = "",
         .referenceTo = "CItem"},
        {.className = "CItemInBoxCondition",
         .field = "ItemBox",
         .flags = 0u,
         .description = "",
         .referenceTo = "CItemBox"},
        {.className = "CItemInBoxCondition", .field = "Item", .flags = 0u, .description = "", .referenceTo = "CItem"},
        {.className = "CIsItemPickedV2Condition",
         .field = "Item Definition",
         .flags = 0u,
         .description = "",
         .referenceTo = "CItemV2Def"},
        {.className = "CIsItemPickedV2Condition", .field = "Not GPA", .flags = 0u, .description = ""},
        {.className = "CItemAppearancePreset",
         .field = "AppearanceState",
         .flags = 0x40u,
         .intOption = 0u,
         .description = ""},
        {.className = "CItemAppearancePreset",
         .field = "TextureName",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .description = ""},
        {.className = "CItemAppearancePreset",
         .field = "Appearance",
         .flags = 0u,
         .description = "",
         .referenceTo = "CItemV2Appearance"},
        {.className = "CFrogElement",
         .field = "Completed image",
         .flags = 0u,
         .group = "",
         .description = "",
         .referenceTo = "CPanel"},
        {.className = "CFrogItem",
         .field = "Frog element image",
         .flags = 0u,
         .group = "",
         .description = "",
         .referenceTo = "CPanel"},
        {.className = "CInventorySlot", .field = "m_ContentFlight", .flags = 1u},
        {.className = "CInventorySlot", .field = "Item", .flags = 1u},
        {.className = "CGestureTutorialObject",
         .field = "Gesture Names",
         .listNames = {"Tap", "Drag", "Grab", "Pinch", "Rotation", "FirstTouch", "Flick", "LongPress", "Press",
                       "SimpleTouch", "FourTap"}},
        {.className = "CGestureTutorialObject", .field = "Pinch Type", .listNames = {"Any", "ZoomIn", "ZoomOut"}},
        {.className = "CTutorialObject",
         .field = "Activate Conditions",
         .group = "Events",
         .listContains = {"CCondition"}},
        {.className = "CTutorialObject", .field = "Tutorial finished", .flags = 1u, .group = ""},
        {.className = "CTutorialObject", .field = "Events.OnClickTarget8", .group = "Events"},
        {.className = "CHierarchySwitcher",
         .field = "Target",
         .group = "Logic",
         .description = "Select the target Project_Hierarchy object to switch to.",
         .referenceTo = "CHierarchyObject"},
        {.className = "CHierarchySwitcher", .field = "Custom Cursor", .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats (*.dds *.jpg *.jpeg *.png)", .group = "Logic"},
        {.className = "CHierarchySwitcher", .field = "Hint Image", .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats (*.dds *.jpg *.jpeg *.png)", .group = "Logic"},
        {.className = "CHierarchySwitcher",
         .field = "Custom Offset",
         .precision = 1,
         .step = 0.5f,
         .group = "Zooming On Switch"},
        {.className = "CHierarchySwitcher", .field = "Target Scale", .group = "Zooming On Switch"},
        {.className = "CHierarchySwitcher", .field = "Conditions", .group = "Logic"},
        {.className = "CHierarchySwitcher", .field = "Events.OnMove", .group = "Events"},
        {.className = "CStageMinigame",
         .field = "No Skip in Active Stage",
         .flags = 0u,
         .group = "",
         .description = "If set to true SkipGame method will not be called for active stage when Stage Minigame is "
                        "skipped."},
        {.className = "CStageMinigame", .field = "Events.OnStageFinished_5", .group = "Events"},
        {.className = "CMultiMinigame", .field = "Minigame 5", .flags = 0u, .group = "", .referenceTo = "CBaseMinigame"},
        {.className = "CWaver", .field = "Objects", .listContains = {"CWaverElement"}},
        {.className = "CWaver", .field = "Ampl Multipler", .flags = 1u},
        {.className = "CWaverElement", .field = "Saved Color", .flags = 1u},
        {.className = "CItemAppearancePreset",
         .field = "AppearanceState",
         .listNames = {"Default", "Owner", "Inventory Slot", "IHOS Darken"}},
        {.className = "CHOInventory",
         .field = "Labels area",
         .description = "Select a container for the HO item name labels.",
         .referenceTo = "CHierarchyObject2D"},
        {.className = "CHOInventory",
         .field = "Change found item label color",
         .description = "Select this flag to change font color after an item is found."},
        {.className = "CHOInventory",
         .field = "Font",
         .flags = 0u,
         .description = "Font used to display labels in HO inventory."},
        {.className = "CHOInventory",
         .field = "Not found items color",
         .description = "The color used to display names of items which have not been found yet."},
        {.className = "CHOInventory",
         .field = "Found items color",
         .description = "The color used to display names of items which have already been found."},
        {.className = "CHOInventory",
         .field = "Advanced mode.Click count to punish",
         .group = "Advanced mode",
         .description = "Exceeding the number of successive clicks or taps will temporarily disable input (i.e. "
                        "punish the player) and show a visual."},
        {.className = "CHOInventory",
         .field = "Advanced mode.Click time to punish",
         .description = "The interval between punishable clicks or taps."},
        {.className = "CHOInventory",
         .field = "Expert mode.Click count to punish",
         .group = "Expert mode",
         .description = "Exceeding the number of successive clicks or taps will temporarily disable input (i.e. "
                        "punish the player) and show a visual."},
        {.className = "CHOInventory",
         .field = "Expert mode.Click time to punish",
         .description = "The interval between punishable clicks or taps."},
        {.className = "CHOInventory", .field = "Punishment Time", .description = "The duration of the punishment FX."},
        {.className = "CHOInventory", .field = "ShowVisualsOnHoItemFound", .flags = 1u},
        {.className = "CHOSurvey", .field = "HO Image Panel", .description = "Select Panel container for HO images"},
        {.className = "CHOSurvey", .field = "HO Label", .description = "Select Label for HO name"},
        {.className = "CHOSurvey", .field = "HO Dialog", .description = "Select Survey Dialog Panel"},
        {.className = "CDiaryPageGenerator", .field = "Events.OnObjectiveAdded", .group = "Events"},
        {.className = "CDiaryPageGenerator", .field = "Events.OnObjectiveCompleted", .group = "Events"},
        {.className = "CDiaryPageGenerator",
         .field = "Objective accomplished image",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)"},
        {.className = "CDiaryPageGenerator",
         .field = "Objective not accomplished image",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)"},
        {.className = "CDiaryPageGenerator",
         .field = "Objective title hint background texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)"},
        {.className = "CBasicAchievement", .field = "Last State", .flags = 1u, .group = "State"},
        {.className = "CGameMapLocation", .field = "Events.OnLocationClicked", .group = "Events"},
        {.className = "CGameMapLocation", .field = "Events.OnLocationUnzoomed", .group = "Events"},
        {.className = "CDiaryTab", .field = "Events.OnFirstPageReached", .group = "Events"},
        {.className = "CDiaryTab", .field = "Events.OnContentChanged", .group = "Events"},
        {.className = "CDiaryButton", .field = "Events.OnDiaryShow", .group = "Events"},
        {.className = "CDiaryButton", .field = "Events.OnDiaryHide", .group = "Events"},
        {.className = "CDiary", .field = "Events.OnContentRead", .group = "Events"},
        {.className = "CHintSystem", .field = "Events.Hint invoked", .group = "Events"},
        {.className = "CGameMap", .field = "Events.Map Hint Action", .group = "Events"},
        {.className = "CGameMap", .field = "Events.Hide End Action", .group = "Events"},
        {.className = "CToggleButtonAction",
         .field = "Operation type",
         .flags = 0x40u,
         .listNames = {"Switch", "Turn on", "Turn off"}},
        {.className = "CGraphConnection",
         .field = "Animation",
         .flags = 0x40u,
         .intOption = 0,
         .listNames = {"Forward", "Backward", "Left", "Right", "ForwardLeft", "ForwardRight", "BackwardLeft",
                       "BackwardRight", "None", "Idle", "Auto", "Custom"}},
        {.className = "CGameMap",
         .field = "Map Cursor Type",
         .flags = 0x40u,
         .listNames = {"Default", "Pointer", "Hand", "Dragging", "Text", "Wait", "Help", "Close Up", "Pick Up",
                       "Use", "Question Mark", "Nav Back", "Nav Forward", "Nav Forward Left", "Nav Forward Right",
                       "Nav Up", "Nav Down", "Nav Left", "Nav Right", "Speech", "Nav Down Left", "Nav Down Right",
                       "HO Punish", "Gears"}},
        {.className = "CLocationGroupResolvedIndicator", .field = "Events.OnNoActionsFound", .group = "Events"},
        {.className = "CLocationGroupResolvedIndicator", .field = "Events.OnActionsFound", .group = "Events"},

        // --- the minigames ---
        {.className = "CDigitMask", .field = "Alpha Blend Mode", .flags = 0u, .intOption = 64, .group = "",
         .description = "The texture will blend with the background using the selected method.",
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CDigitMask", .field = "Anim time", .flags = 0u},
        {.className = "CDigitMask", .field = "Rows count", .flags = 0u},
        {.className = "CDigitMask", .field = "Columns count", .flags = 0u},
        {.className = "CDigitMask", .field = "Texture Name", .flags = 0u},
        {.className = "CDiceObject",
         .field = "Dice Textures",
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "",
         .description = "Name of the image files to be used as a textures for dice sides."},
        {.className = "CDiceLink",
         .field = "Good Texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .group = "",
         .description = "Name of the image file to be used as a texture when two dices give correct sum"},
        {.className = "CDiceLink",
         .field = "Bad Texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg *.jpeg *.png)",
         .description = "Name of the image file to be used as a texture when two dices do not give correct sum"},
        {.className = "CDiceLink", .field = "First dice", .flags = 0u, .description = "", .referenceTo = "CDiceObject"},
        {.className = "CDiceLink",
         .field = "Second dice",
         .flags = 0u,
         .description = "",
         .referenceTo = "CDiceObject"},
        {.className = "CMinigameObject",
         .field = "Over cursor",
         .flags = 0x40u,
         .intOption = 0u,
         .listNames = {"Default",
                       "Pointer",
                       "Hand",
                       "Dragging",
                       "Text",
                       "Wait",
                       "Help",
                       "Close Up",
                       "Pick Up",
                       "Use",
                       "Question Mark",
                       "Nav Back",
                       "Nav Forward",
                       "Nav Forward Left",
                       "Nav Forward Right",
                       "Nav Up",
                       "Nav Down",
                       "Nav Left",
                       "Nav Right",
                       "Speech",
                       "Nav Down Left",
                       "Nav Down Right",
                       "HO Punish",
                       "Gears"}},
        {.className = "CCableLink", .field = "Symbol 1", .flags = 0x40u},
        {.className = "CCableLink", .field = "Symbol 2", .flags = 0x40u},
        {.className = "CSequenceObject2", .field = "current_symbol", .flags = 0u},
        {.className = "CSequenceObject2", .field = "resolved", .flags = 0u},
        {.className = "CSequenceObject2", .field = "Hint text", .flags = 0u},
        {.className = "CSequenceObject", .field = "Hint text", .flags = 0x8u},
        {.className = "CBeamsMGElement", .field = "Rotation angle", .flags = 0x2u, .precision = 0, .step = 1.0f},
        {.className = "CMapMinigame", .field = "Start Position", .precision = 0, .step = 1.0f},
        {.className = "CAdderElement", .field = "Solution", .flags = 0x40u, .intOption = 0u},
        {.className = "CPipesElement",
         .field = "Flood animation (from up)",
         .flags = 0x4u,
         .fileFilter = "KELM image (*.kelmimage)"},
        {.className = "CMatchManyMinigame",
         .field = "Tiles generation.Generation texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg "
                       "*.jpeg *.png)"},
        {.className = "CMatchManyMinigame",
         .field = "Ghost texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg "
                       "*.jpeg *.png)"},
        {.className = "CMapMinigame", .field = "Destinations", .listNames = {"CMapMGDestination"}},
        {.className = "CVisitOnceMinigame",
         .field = "Events.OnTokenMovedToVisitedSlot",
         .description = "This event will be invoked when player tries to move token to already visited slot. "},
        {.className = "CVisitOnceMinigame",
         .field = "Events.OnTokenMovedToInactiveSlot",
         .description =
             "This event will be invoked when player tries to move token final slot begore it is activated. "},
        // The sentence names the event as typed once; the event fired is "OnFinalSlotActivated".
        {.className = "CVisitOnceMinigame",
         .field = "Final slot starts inactive",
         .description = "Final slot will be inactive at game start. It will be activated when all other slots are "
                        "visited. \n 'OnFinalFlotActivated' event will be invoked during activation"},
        {.className = "CCablesMinigame", .field = "Horizontal Count", .description = ""},
        {.className = "CCablesMinigame", .field = "Vertical Count", .description = ""},
        // The board's textures are chosen with the filter "Texture Name"; its
        // links are a group of child objects offering the link classes; the
        // board it builds is read-only; its events sit in "Events".
        {.className = "CCablesMinigame", .field = "Horizontal Count", .flags = 0x0u, .group = ""},
        {.className = "CCablesMinigame", .field = "Images Shift", .flags = 0x0u, .group = ""},
        {.className = "CCablesMinigame", .field = "Symbols Position Markers", .flags = 0x20u, .referenceTo = "CWidget"},
        {.className = "CCablesMinigame", .field = "Symbols Textures", .flags = 0x24u, .fileFilter = "Texture Name",
         .group = "", .description = ""},
        {.className = "CCablesMinigame", .field = "Displayed Symbols", .flags = 0x24u, .fileFilter = "Texture Name",
         .group = ""},
        {.className = "CCablesMinigame", .field = "Reference Connector", .flags = 0x0u,
         .referenceTo = "CCableConnector"},
        {.className = "CCablesMinigame", .field = "Cord texture", .flags = 0x4u, .fileFilter = "Texture Name",
         .group = ""},
        {.className = "CCablesMinigame", .field = "Cord Width", .flags = 0x0u, .group = ""},
        {.className = "CCablesMinigame", .field = "Hide First Cable", .flags = 0x0u, .group = ""},
        {.className = "CCablesMinigame", .field = "Links", .flags = 0x3A0u, .group = "",
         .listContains = {"CCableLink"}},
        {.className = "CCablesMinigame", .field = "Need Init", .flags = 0x1u, .group = ""},
        {.className = "CCablesMinigame", .field = "Connected Matrix", .flags = 0x21u, .group = "",
         .referenceTo = "CCableConnector"},
        {.className = "CCablesMinigame", .field = "Textures Order", .flags = 0x21u, .group = ""},
        {.className = "CCablesMinigame", .field = "Symbols", .flags = 0x21u, .referenceTo = "CPanel"},
        {.className = "CCablesMinigame", .field = "Upper Symbols", .flags = 0x21u, .referenceTo = "CPanel"},
        {.className = "CCablesMinigame", .field = "Events.OnWrongMove", .flags = 0x3A0u, .group = "Events"},
        {.className = "CCablesMinigame", .field = "Events.OnCableDrop", .flags = 0x3A0u, .group = "Events",
         .listContains = {"CActionLogic"}},
        {.className = "CPicrossMinigame", .field = "Cover button", .description = "Cover button"},
        // The cross's description keeps its typing slip.
        {.className = "CPicrossMinigame", .field = "Cross object",
         .description = "Select a template corss object to be shown in an unclickable field."},
        {.className = "CPicrossMinigame", .field = "Active Stage No", .flags = 0x1u, .group = ""},
        {.className = "CPicrossMinigame", .field = "Events.OnTilePressed", .flags = 0x3A0u, .group = "Events"},
        // Both panels share one description, typing slip and all.
        {.className = "CTelescopeMinigame", .field = "Telescope moving panel",
         .description = "Select a panel on which the telesope will start to move."},
        {.className = "CTelescopeMinigame", .field = "Telescope stop moving panel",
         .description = "Select a panel on which the telesope will start to move."},
        {.className = "CPicrossMinigame", .field = "Digit activate scenario", .description = "Digit activate scenario"},
        {.className = "CPicrossMinigame", .field = "Show tile scenario", .description = "Show tile scenario"},
        {.className = "CPicrossMinigame", .field = "Hide tile scenario", .description = "Hide tile scenario"},
        {.className = "CPicrossMinigame",
         .field = "Digit deactivate scenario",
         .description = "Digit deactivate scenario"},
        {.className = "CTelescopeMinigame", .field = "Close view group", .description = "Close view group"},
        {.className = "CTelescopeMinigame", .field = "Control Area", .description = "Control Area"},
        {.className = "CTelescopeMinigame", .field = "Middle view group", .description = "Middle view group"},
        {.className = "CTelescopeMinigame", .field = "Far view group", .description = "Far view group"},
        {.className = "CTelescopeMinigame", .field = "Panorama group", .description = "Panorama group"},
        {.className = "CTelescopeMinigame", .field = "Center of Telescope", .description = "Center of Telescope"},
        {.className = "CTelescopeMinigame", .field = "Panorama size", .description = "Panorama size"},
        {.className = "CTelescopeMinigame", .field = "Max speed telescope", .description = "Max speed telescope"},
        {.className = "CTelescopeMinigame", .field = "Inclination scale", .description = "Inclination scale"},
        {.className = "CTelescopeMinigame", .field = "Direction scale", .description = "Direction scale"},
        {.className = "CRBMoveButton", .field = "Button Type", .description = ""},
        {.className = "CVisitOnceMGToken",
         .field = "Over cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CGrogLadleObject",
         .field = "Cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CCipherRotateField",
         .field = "Cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CCipherSlideField",
         .field = "Cursor up",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CCipherSlideField",
         .field = "Cursor down",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CCipherSlideField2",
         .field = "Cursor up",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CCipherSlideField2",
         .field = "Cursor down",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CMoveTokensMGToken",
         .field = "Over cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CHarborMGShip",
         .field = "Over cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CGearGAS", .field = "Cursor", .intOption = 0u, .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CLanternPart",
         .field = "Over cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CLinkedSlider",
         .field = "Cursor",
         .intOption = 0u,
         .listContains = {"Default", "Hand", "Gears"}},
        {.className = "CSequenceMinigame", .field = "Sequence Step", .flags = 0x1u},
        {.className = "CMatchMinigame", .field = "Selected", .flags = 0x1u},
        {.className = "CCipherRotateField",
         .field = "Alpha Blend Mode",
         .flags = 0x40u,
         .intOption = 0u,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CMapMinigame",
         .field = "Trail Alpha Mode",
         .flags = 0x40u,
         .intOption = 0u,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CMapMinigame",
         .field = "Move Alpha Mode",
         .flags = 0x40u,
         .intOption = 0u,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CStoryPartGAS",
         .field = "Alpha Blend Mode",
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CVisitOnceMinigame",
         .field = "Visited Texture Mode",
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CAutomatJoystick",
         .field = "Stick Texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg "
                       "*.jpeg *.png)"},
        {.className = "CAutomatJoystick",
         .field = "Knob Texture",
         .flags = 0x4u,
         .fileFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats "
                       "(*.dds *.jpg "
                       "*.jpeg *.png)"},
        {.className = "CPicrossMinigame", .field = "Error sound", .flags = 0u, .fileFilter = ""},
        {.className = "CMemoMinigame", .field = "Events.OnPairCollected", .group = "Logic"},
        {.className = "CSliderBlock",
         .field = "Block Type",
         .flags = 0x40u,
         .listNames = {"Fixed", "Horizontal", "Vertical", "Cross"}},
        {.className = "CRotatingField",
         .field = "Alpha Blend Mode",
         .intOption = 64u,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CDigitMask", .field = "Texture Name", .flags = 0u, .fileFilter = ""},
        {.className = "CDigitMask",
         .field = "Alpha Blend Mode",
         .intOption = 64u,
         .listNames = {"None", "Additive", "Transparent", "Subtract", "ReplaceColor"}},
        {.className = "CSnowdomeElement", .field = "Part type", .listNames = {"TOP", "RIGHT", "LEFT"}},
        {.className = "CSnowdomeTextureSet", .field = "Solution for", .listNames = {"TOP", "RIGHT", "LEFT"}},
        // The gears' radius is read-only, the pin a gear sits on is not.
        {.className = "CGear2Object", .field = "Radius", .flags = 0x1u},
        {.className = "CGear2Object", .field = "attached Pin", .flags = 0u, .referenceTo = "CGear2Pin"},
        {.className = "CGears3Object", .field = "Radius", .flags = 0x1u},
        {.className = "CGears3Object", .field = "attached Pin", .flags = 0u},
        // The play state the boards build and save is read-only.
        {.className = "CPortalPiece", .field = "Grid X", .flags = 0x1u, .description = ""},
        {.className = "CPortalPiece", .field = "Gfx Changes", .flags = 0x1u},
        {.className = "CPortalMinigame", .field = "Save String", .flags = 0x1u},
        {.className = "CMosaicMGPiece", .field = "Grid X", .flags = 0x1u},
        {.className = "CSwitchableMosaicMinigame", .field = "Save String", .flags = 0x1u},
        {.className = "CSwapNeighboursMGElement", .field = "Correct location", .flags = 0x1u},
        {.className = "CCatchPreyBlock", .field = "BoardPositionX", .flags = 0x1u, .group = "", .description = ""},
        {.className = "CCatchPreyBlock", .field = "BlockType", .flags = 0x1u},
        {.className = "CMapMinigame", .field = "Steps Left", .flags = 0x1u},
        {.className = "CMapMinigame", .field = "Player Pos", .flags = 0x1u},
        {.className = "CGrogFocusObject",
         .field = "Type",
         .flags = 0x40u,
         .intOption = 0u,
         .listNames = {"MASK", "SYMBOL_PIECE"}},
    };
    // A reference to the static table, valid for the rest of the run, so handing it out copies no
    // rows.
    return rows;
}

// The row is mixed in through WithParamInterface and not through TestWithParam, because
// EngineClassesTest already is a Google Test fixture and TestWithParam would bring in a second
// Test base. It needs the same fixture as FieldDescriptors: the test looks classes up and
// registers none itself.
class FieldSettingsTest : public EngineClassesTest, public ::testing::WithParamInterface<FieldSettingsRow>
{
};

// Runs once for each row, so every row is a test of its own: a class that is not registered stops
// only that row, where the loop in FieldDescriptorsTest.cpp would stop altogether. After the class
// and the field are found the checks are EXPECTs, so one run reports all the settings of a field
// that differ. The row for "Shape" of CEmitter2D, for example, checks flags 0x40, option 0, the
// description and the six list names, and passes over precision, step, filter, group and
// reference.
TEST_P(FieldSettingsTest, ReadsBackAsTheEditorShowsIt)
{
    // Google Test owns the row for the length of the test, so a reference is enough.
    const FieldSettingsRow& row = GetParam();
    // The class is found by its name as text, just as the rows spell it; no C++ type is named
    // here. A row can therefore cover a class whose header this test does not include, and a
    // renamed class shows up as a failure at run time and not when compiling.
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.className);
    // Has to be an ASSERT: the pointer is dereferenced in the next statement.
    ASSERT_NE(type, nullptr) << row.className << " is not registered";
    // The key or plain name is resolved within this one class type. The row's C string becomes a
    // std::string for the call, which is why it may not be null.
    const std::shared_ptr<CClassField> field = FindFieldOf(*type, row.field);
    // The second and last check that ends the test early. Everything below goes through this
    // pointer, so nothing after it could give a useful result without a field.
    ASSERT_NE(field, nullptr) << row.className << " has no field " << row.field;
    // Asks whether the row gives flags at all, not whether they are non-zero. A row with .flags =
    // 0 enters the block and demands that the field has none; testing the value instead would
    // silently drop all those rows.
    if (row.flags)
    {
        // No bit is masked out. "Texture Name" of CWidePanel expects 0x20004 and that of CPanel
        // 0x4; compared by the low byte alone, as FieldDescriptorsTest.cpp does, the two would
        // look the same. A new flag on a field thus needs its row changed too.
        EXPECT_EQ(field->GetFlags(), *row.flags) << std::hex << "flags of " << row;
    }
    // Presence again and not value, so the rows with option 0 are checked as well.
    if (row.intOption)
    {
        // The option is looked at apart from the flags: "Alpha Blend Mode" of CScrollBar gives 64
        // and says nothing about the flags, while "Over cursor" of CMinigameObject gives both 0x40
        // and 0.
        EXPECT_EQ(field->GetIntOption(), *row.intOption) << "editor option of " << row;
    }
    // A precision of 0 passes this test, since the optional then holds a value.
    if (row.precision)
    {
        // Converted to int, the type of the row's member, so that the comparison and the numbers
        // printed on a failure do not depend on the type the getter returns.
        EXPECT_EQ(int(field->GetPrecision()), *row.precision) << "precision of " << row;
    }
    // Checked independently of the precision above: a wrong precision does not keep a wrong step
    // from being reported.
    if (row.step)
    {
        // Allows a few units in the last place, the usual way to compare floats in Google Test.
        // The steps in the table, 0.5 and 1, can be held exactly, but a step such as 0.01 could
        // not.
        EXPECT_FLOAT_EQ(field->GetStep(), *row.step) << "step of " << row;
    }
    // Only a null pointer skips the check. An empty string is a valid pointer, so rows with "" go
    // in and demand an empty filter.
    if (row.fileFilter)
    {
        // The whole filter text has to match, with its separators and blanks. The rows split the
        // long picture filter at different places, which changes nothing: adjacent literals are
        // joined by the compiler into one string.
        EXPECT_EQ(field->GetFileFilter(), row.fileFilter) << "file filter of " << row;
    }
    // As with the filter, "" goes in and only null stays out.
    if (row.group)
    {
        // For "Images" of CScrollImage the expected group is "", for "Texture Name" of CPanel it
        // is "Graphics". A field with a prefix does not have to be in a group of the same name:
        // "Events.OnPairCollected" of CMemoMinigame is expected in "Logic".
        EXPECT_EQ(field->GetGroup(), row.group) << "group of " << row;
    }
    // Rows that leave the description out accept whatever text the field has, while those with ""
    // accept none.
    if (row.description)
    {
        // An exact comparison. Where a class's wording is changed, the row has to follow, also for
        // slips such as "corss" and "telesope" that the table expects as they are.
        EXPECT_EQ(field->GetDescription(), row.description) << "description of " << row;
    }
    // Null means that the row makes no statement; it does not say that the field is no reference.
    // To expect that a field refers to nothing, this table has no way.
    if (row.referenceTo)
    {
        // An EXPECT, so the target is examined even when this fails, and the report then shows
        // both that the field is no reference and what its type gave.
        EXPECT_TRUE(field->IsReference()) << row << " is no reference";
        // Get may yield null, so the next line tests the pointer before it asks for the name.
        const std::shared_ptr<CTypeInfo> target = field->GetTypeRef().Get();
        // A missing target counts as an empty name and fails as an ordinary mismatch instead of a
        // crash. The name must be the declared class itself: for "Minigame 5" of CMultiMinigame
        // that is "CBaseMinigame", and a class derived from it would not do. Fields with several
        // references are checked in the same way, as with "Symbols" of CCablesMinigame, whose
        // expected class is "CPanel".
        EXPECT_EQ(target ? target->GetName() : std::string(), row.referenceTo) << "the class " << row << " refers to";
    }
    // Read once for both checks below, and for every row, also for one that gives no names. A
    // provider that fails when called is thus noticed by any row on its field.
    const std::vector<std::string> names = ListNames(*field);
    // An empty vector stands for "not checked", so a row cannot demand an empty list. This differs
    // from the strings above, where "" is an expectation and null is the sign for skipping.
    if (!row.listNames.empty())
    {
        // Compares the complete vectors: the same names, the same number of them and the same
        // order. "WidgetComponents" of CWidget has to offer exactly "..." and then
        // "CWidgetHitmapComponent", so registering another class for that list would fail the row.
        // Where such growth is expected, listContains is the member to use.
        EXPECT_EQ(names, row.listNames) << "drop-down list of " << row;
    }
    // Runs zero times for a row without such names. The two list checks do not exclude each other,
    // and a row could give both.
    for (const std::string& name : row.listContains)
    {
        // Order and further entries do not matter here: "Cursor" of CButton passes with any list
        // that has "Default", "Hand", "Pick Up" and "Gears" somewhere in it. As an EXPECT inside
        // the loop it reports each missing name, not only the first.
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << "the drop-down list of " << row << " does not offer " << name;
    }
}

// The name generator for INSTANTIATE_TEST_SUITE_P, which asks for this signature: the parameter
// with its index goes in, a string comes out. Google Test accepts only letters, digits and
// underscores in such a name and requires each name to be unique within the suite; the replacement
// below takes care of the first rule and the index of the second.
std::string RowName(const ::testing::TestParamInfo<FieldSettingsRow>& info)
{
    // Still the raw text at this point, for example "CPanel_Events.OnPlay", whose dot is not
    // allowed in a test name.
    std::string name = std::string(info.param.className) + "_" + info.param.field;
    // Taken by reference, so the string is changed in place. Blanks, dots, brackets and the like
    // become underscores one for one: "CPanel_Events.OnPlay" turns into "CPanel_Events_OnPlay".
    // The cast to unsigned char is needed because std::isalnum is undefined for negative values,
    // which a plain char can have.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    // The index, counted from 0, keeps the names apart when a field has several rows, such as
    // "Alpha Blend Mode" of CDigitMask, or when two texts become equal by the replacement. The
    // first row gives "CWidget_WidgetComponents_0". A row inserted further up raises the number of
    // all rows below it, so a test filter is better written with a wildcard in place of the
    // number.
    return name + "_" + std::to_string(info.index);
}

// Makes one test from each row of the table. Their full names read
// "Fields/FieldSettingsTest.ReadsBackAsTheEditorShowsIt/" followed by the result of RowName, so a
// filter on a class name picks out all the rows of that class. A new row needs no further
// registration.
INSTANTIATE_TEST_SUITE_P(Fields, FieldSettingsTest, ::testing::ValuesIn(Rows()), RowName);
// Google Test reports a failure for a parameterized suite that ends up without any cases; this
// line permits that for this suite. It has no effect as long as the table has rows, and it also
// means that an emptied table would pass unnoticed.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FieldSettingsTest);
} // namespace
} // namespace Tarvo::Test
