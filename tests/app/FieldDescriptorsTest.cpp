// What the editor and stored content read of a field beyond its name and
// type: its descriptor flags, its editor option, precision and step, its file
// filter and the class's default. One row per field whose registration these
// settle; each row names the class as content does.
#include "EngineClassesTest.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "values/Guid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace
{
using namespace Tarvo;

// Three choices parted by ";;", the first taking both sound extensions at once. The test compares
// the field's filter with this whole text, so a changed space, extension or order of choices fails
// each row that uses it.
constexpr const char* kSounds = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr const char* kEffects = "Effect (*.tarvoeffect)";
// The picture filter ends with a choice for all formats, and that last ";;" has no space after it
// while the others have one. The uneven spacing is part of the expected text.
constexpr const char* kImages =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";
// Narrower than the picture filter: only the KELM image format is offered. The two CMMGem idle
// animations and the CMMObject destruction texture expect it, while that object's ghost texture
// takes kImages.
constexpr const char* kAnimations = "KELM image (*.kelmimage)";

// The rows fill this by position, so the order of the members is part of the table: a row that
// checks only a filter has to write std::nullopt four times to reach it. A member added anywhere
// but at the end shifts the values of the rows below.
struct SFieldRow
{
    // Handed to FindType as it stands. An unknown name ends the whole test, not just its row.
    const char* className;
    // Empty for a field without a prefix, never null: the test reads its first character to build
    // the failure label.
    const char* prefix;
    // The bare name, without the prefix. "Value" alone would not tell the direction's field from
    // the speed's; the prefix does.
    const char* name;
    // The descriptor flags below 0x100, where the row settles them.
    std::optional<uint32_t> kinds = std::nullopt;
    // Zero is a real expectation here and differs from unset: a row with 0u demands option 0, a
    // row with std::nullopt leaves the option alone.
    std::optional<uint32_t> option = std::nullopt;
    // Zero is checked too: the emitter's "Position" expects precision 0 with a step of 1.
    std::optional<int> precision = std::nullopt;
    // Compared with the tolerance of EXPECT_FLOAT_EQ, so 0.01f need not match bit for bit.
    std::optional<float> step = std::nullopt;
    // Null skips the check; an empty string would demand a field without a filter.
    const char* filter = nullptr;
    const char* value = nullptr; // the default of a fresh object, as text
};

const SFieldRow kRows[] = {
    // Enumerations: flag 0x40 with editor option 0.
    {"CDockObject2D", "", "Horizontal Align", 0x40u, 0u},
    {"CDockObject2D", "", "Vertical Align", 0x40u, 0u},
    {"CTextureOverlay", "", "Alpha Blend Mode", 0x40u, 0u},
    {"CObjectiveStateCondition", "", "Objective state", 0x40u, 0u},
    // The emitter's pixel position, its rotation and the initial direction's angles.
    {"CEmitter2D", "", "Position", 0u, std::nullopt, 0, 1.0f},
    {"CEmitter2D", "", "Rotation", 0x2u, std::nullopt, 2, 0.01f},
    {"CEmitter2D", "Initial Direction", "Value", 0x2u, std::nullopt, 2, 1.0f},
    {"CEmitter2D", "Initial Direction", "Min", 0x2u, std::nullopt, 2, 1.0f},
    {"CEmitter2D", "Initial Direction", "Max", 0x2u, std::nullopt, 2, 1.0f},
    {"CEmitter2D", "Initial Speed", "Value", 0u, std::nullopt, 2, 0.1f},
    // File filters of sound, effect and picture fields.
    {"CPositionsMinigame", "", "Start Move Sound", 0x4u, std::nullopt, std::nullopt, std::nullopt, kSounds},
    {"CPositionsMinigame", "", "End Move Sound", 0x4u, std::nullopt, std::nullopt, std::nullopt, kSounds},
    {"CPositionsMinigame", "", "OnCheck FX", std::nullopt, std::nullopt, std::nullopt, std::nullopt, kEffects},
    {"CMeter", "", "Proper Step Sound", 0x4u, std::nullopt, std::nullopt, std::nullopt, kSounds},
    {"CSwapNeighboursMinigame", "", "Selected Element Particle Effect", std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, kEffects},
    {"CSwapNeighboursMinigame", "", "Neighbour Particle Effect", std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, kEffects},
    {"CSwapSimilarMinigame", "", "Is Similar FX", std::nullopt, std::nullopt, std::nullopt, std::nullopt, kEffects},
    {"CMMObject", "", "Destruction texture", 0x4u, std::nullopt, std::nullopt, std::nullopt, kAnimations},
    {"CMMObject", "", "Ghost texture", 0x4u, std::nullopt, std::nullopt, std::nullopt, kImages},
    {"CMMObject", "", "Destroy sound", 0x4u, std::nullopt, std::nullopt, std::nullopt, kSounds},
    {"CMMObject", "", "Texture stage 0", 0x4u, std::nullopt, std::nullopt, std::nullopt, kImages},
    {"CMMObject", "", "Texture stage 3", 0x4u, std::nullopt, std::nullopt, std::nullopt, kImages},
    {"CMMGem", "", "Idle animation", 0x4u, std::nullopt, std::nullopt, std::nullopt, kAnimations},
    {"CMMGem", "", "Idle special animation", 0x4u, std::nullopt, std::nullopt, std::nullopt, kAnimations},
    // The hidden-object inventory's defaults: found names in red, no miss window in either mode.
    {"CHOInventory", "", "Found items color", std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr,
     "1:0:0:1"},
    {"CHOInventory", "Advanced mode", "Click count to punish", std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, nullptr, "20"},
    {"CHOInventory", "Advanced mode", "Click time to punish", std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, nullptr, "0"},
    {"CHOInventory", "Expert mode", "Click count to punish", std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, nullptr, "10"},
    {"CHOInventory", "Expert mode", "Click time to punish", std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, nullptr, "0"},
};

// Adds nothing of its own. The test body registers no classes, so it relies on them being known to
// the RTTI system by the time it runs.
class FieldDescriptors : public Tarvo::Test::EngineClassesTest
{
};

// One test walks the whole table. A wrong setting is an EXPECT and lets the remaining rows run; a
// missing class or field is an ASSERT and returns from the test, so the rows after it are not
// looked at.
TEST_F(FieldDescriptors, EachFieldIsRegisteredWithItsEditorSettingsAndDefault)
{
    for (const SFieldRow& row : kRows)
    {
        // Names the row in each failure below, since the checks themselves print only values. It
        // gives CEmitter2D "Initial Direction.Value" with a prefix and CMeter "Proper Step Sound"
        // without one.
        SCOPED_TRACE(std::string(row.className) + " \"" + (row.prefix[0] ? std::string(row.prefix) + "." : "") +
                     row.name + "\"");
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.className);
        ASSERT_NE(type, nullptr);
        // FindField takes the name first and the prefix second, the reverse of their order in the
        // row. Both are strings, so swapped arguments would still compile and merely find nothing.
        const std::shared_ptr<CClassField> field = type->FindField(row.name, row.prefix);
        ASSERT_NE(field, nullptr);
        if (row.kinds)
        {
            // The mask keeps the low byte without bit 0x20, that is 0xDF: flags of 0x24 are
            // compared as 0x04, and 0x60 as 0x40. A row therefore cannot settle bit 0x20 or
            // anything from 0x100 up.
            EXPECT_EQ(field->GetFlags() & 0xFFu & ~0x20u, *row.kinds);
        }
        if (row.option)
        {
            EXPECT_EQ(field->GetIntOption(), *row.option);
        }
        if (row.precision)
        {
            EXPECT_EQ(int(field->GetPrecision()), *row.precision);
        }
        if (row.step)
        {
            EXPECT_FLOAT_EQ(field->GetStep(), *row.step);
        }
        if (row.filter)
        {
            EXPECT_EQ(field->GetFileFilter(), row.filter);
        }
        if (row.value)
        {
            // The default is read from a newly made object and not from the field's description,
            // so the check covers the value a fresh instance really carries. Nothing is set on it
            // between its creation and the reading.
            const std::shared_ptr<CRttiClass> fresh = type->CreateInstance(KELM_GUID::GetNull(), "fresh");
            ASSERT_NE(fresh, nullptr);
            std::string text;
            // The conversion has to succeed before the text is compared; otherwise a failed one
            // would show up only as a puzzling mismatch with an empty text.
            ASSERT_TRUE(field->ToString(fresh.get(), text));
            // Defaults are compared in their text form: a colour as "1:0:0:1", a count as "20".
            EXPECT_EQ(text, row.value);
        }
    }
}
} // namespace
