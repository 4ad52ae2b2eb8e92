#pragma once
// The cursor vocabulary: 24 cursor type names ("Default", "Pointer", "Hand",
// ..., "Gears"), the hot-spot types (where in the image the hot spot lies,
// relative to the image centre) and the content object that gives every type
// an image file, a hot spot, a hot-spot type and the offset of the HUD's
// cursor-context label. A preset registers itself with the cursor manager when
// created or loaded ("Custom Preset" set: as the custom preset).
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;
struct SCursorDescriptor;

constexpr int32_t kCursorTypeCount = 24;
// GetCursorTypeIndex of a text that is no type name.
constexpr int32_t kNoCursorType = 25;

// Hot-spot types.
enum ECursorHotSpot : int32_t
{
    HotSpotCustom = 0,
    HotSpotCenter = 1,
    HotSpotTop = 2,
    HotSpotBottom = 3,
    HotSpotRight = 4,
    HotSpotLeft = 5,
    HotSpotTopRight = 6,
    HotSpotTopLeft = 7,
    HotSpotBottomRight = 8,
    HotSpotBottomLeft = 9,
    HotSpotTopCenter = 10,
    HotSpotBottomCenter = 11,
    HotSpotRightCenter = 12,
    HotSpotLeftCenter = 13,
    HotSpotTopRightCenter = 14,
    HotSpotTopLeftCenter = 15,
    HotSpotBottomRightCenter = 16,
    HotSpotBottomLeftCenter = 17,
};

// The name of the type; "Unknown" above 23.
const std::string& CursorTypeToString(uint32_t type);
// 0..23 for an exact (case-sensitive) type name; 25 otherwise.
int32_t GetCursorTypeIndex(const std::string& name);
// The hot spot a type gives an image of width x height; false for CUSTOM and
// numbers above 17 (the hot spot is then left as it is).
bool HotSpotOffset(int32_t type, float width, float height, vec2& out);
// Editor lists: the types by number, the types by name, the hot-spot types.
void FillCursorTypeList(std::shared_ptr<CDropDownList>& out);
void FillCursorTypeNameList(std::shared_ptr<CDropDownList>& out);
void FillHotSpotTypeList(std::shared_ptr<CDropDownList>& out);

class CCursorPreset : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCursorPreset, CHierarchyObject)

public:
    struct SEntry
    {
        std::string file;
        vec2 hotSpot;
        int32_t hotSpotType = HotSpotCustom;
        vec2 hintContextOffset;
    };

    CCursorPreset();
    ~CCursorPreset() override;

    // For a cursor type name: the descriptor takes this preset's file, hot
    // spot, hot-spot type and hint offset of that type (an empty file too);
    // true. Any other name: unchanged, false.
    bool ApplyToDescriptor(SCursorDescriptor& descriptor) const;
    bool IsCustom() const { return m_custom; }
    SEntry& GetEntry(int32_t type) { return m_entries[size_t(type)]; }
    void SetCustom(bool custom) { m_custom = custom; }

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Destroy() override;

    // The member behind each field (for the reflection's field accessors).
    std::array<SEntry, kCursorTypeCount>& Entries() { return m_entries; }

private:
    void Register(bool withdraw);

    bool m_custom = false;
    std::array<SEntry, kCursorTypeCount> m_entries;
};

// Registers the input's reflected classes.
void RegisterInputClasses();
} // namespace Tarvo
