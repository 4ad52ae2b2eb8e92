/*
 * Maps cursor type names to numbers and lets a content object supply the image and hot spot of
 * each type. A name's position in TypeNames is its type number, which ties the parts together:
 * GetCursorTypeIndex searches that list, RegisterFields builds field names from it, and m_entries
 * is indexed by the same number. Reflection reaches the entries through CEntryAccess, while
 * ApplyToDescriptor copies one of them into a request. The lifecycle methods go through Register,
 * which hands the cursor manager either the preset or null.
 */
#include "input/CursorPreset.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "input/Cursor.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"

#include <array>

namespace Tarvo
{
namespace
{
// Renaming an entry also renames its four fields in RegisterFields and changes which request names
// match. A list shorter than kCursorTypeCount would still compile, leaving empty names at the end.
const std::array<std::string, kCursorTypeCount>& TypeNames()
{
    static const std::array<std::string, kCursorTypeCount> names = {
        "Default",     "Pointer",          "Hand",          "Dragging",      "Text",          "Wait",
        "Help",        "Close Up",         "Pick Up",       "Use",           "Question Mark", "Nav Back",
        "Nav Forward", "Nav Forward Left", "Nav Forward Right", "Nav Up",     "Nav Down",      "Nav Left",
        "Nav Right",   "Speech",           "Nav Down Left", "Nav Down Right", "HO Punish",    "Gears",
    };
    return names;
}

// Hot-spot types in the editor's order, with their names.
const struct
{
    // The number is kept beside each name because the rows do not follow the enum: TOP_LEFT is at
    // index 6 but has the number 7.
    int32_t type;
    const char* name;
} kHotSpotNames[] = {
    {HotSpotCustom, "CUSTOM"},
    {HotSpotCenter, "CENTER"},
    {HotSpotTop, "TOP"},
    {HotSpotBottom, "BOTTOM"},
    {HotSpotRight, "RIGHT"},
    {HotSpotLeft, "LEFT"},
    {HotSpotTopLeft, "TOP_LEFT"},
    {HotSpotTopRight, "TOP_RIGHT"},
    {HotSpotBottomLeft, "BOTTOM_LEFT"},
    {HotSpotBottomRight, "BOTTOM_RIGHT"},
    {HotSpotTopCenter, "TOP_CENTER"},
    {HotSpotBottomCenter, "BOTTOM_CENTER"},
    {HotSpotRightCenter, "RIGHT_CENTER"},
    {HotSpotLeftCenter, "LEFT_CENTER"},
    {HotSpotTopLeftCenter, "TOP_LEFT_CENTER"},
    {HotSpotTopRightCenter, "TOP_RIGHT_CENTER"},
    {HotSpotBottomLeftCenter, "BOTTOM_LEFT_CENTER"},
    {HotSpotBottomRightCenter, "BOTTOM_RIGHT_CENTER"},
};

// Reaches one member of one entry of a preset.
template <class T> class CEntryAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    CEntryAccess(size_t index, T CCursorPreset::SEntry::*member) : m_index(index), m_member(member) {}
    T* Value(CRttiClass* object) const override
    {
        // The cast is unchecked, so the object must really be a CCursorPreset, and m_index must be
        // below kCursorTypeCount. The address is worked out on each call, so one accessor can
        // serve many presets.
        return &(static_cast<CCursorPreset*>(object)->Entries()[m_index].*m_member);
    }
    void* Data(CRttiClass* object) const override { return Value(object); }

private:
    size_t m_index;
    T CCursorPreset::SEntry::*m_member;
};

template <class T>
std::shared_ptr<CClassField> EntryField(const std::string& name, size_t index, T CCursorPreset::SEntry::*member)
{
    return std::make_shared<cClassSimpleFieldImpl<T>>("", name, std::make_unique<CEntryAccess<T>>(index, member));
}
} // namespace

const std::string& CursorTypeToString(uint32_t type)
{
    static const std::string unknown = "Unknown";
    // A negative number converted to uint32_t becomes very large and so also gives "Unknown".
    return type < uint32_t(kCursorTypeCount) ? TypeNames()[type] : unknown;
}

int32_t GetCursorTypeIndex(const std::string& name)
{
    for (int32_t type = 0; type < kCursorTypeCount; ++type)
        if (TypeNames()[size_t(type)] == name)
            return type;
    return kNoCursorType;
}

bool HotSpotOffset(int32_t type, float width, float height, vec2& out)
{
    // y grows downwards, so the top is negative. Plain edges and corners use half the size; the
    // variants ending in Center use a quarter, halfway from the centre to the edge. In a 64 x 32
    // image HotSpotBottomRight is (32, 16) and HotSpotBottomRightCenter is (16, 8).
    const float w2 = width / 2.0f, h2 = height / 2.0f, w4 = width / 4.0f, h4 = height / 4.0f;
    switch (type)
    {
    case HotSpotCenter: out = vec2(0.0f, 0.0f); return true;
    case HotSpotTop: out = vec2(0.0f, -h2); return true;
    case HotSpotBottom: out = vec2(0.0f, h2); return true;
    case HotSpotRight: out = vec2(w2, 0.0f); return true;
    case HotSpotLeft: out = vec2(-w2, 0.0f); return true;
    case HotSpotTopRight: out = vec2(w2, -h2); return true;
    case HotSpotTopLeft: out = vec2(-w2, -h2); return true;
    case HotSpotBottomRight: out = vec2(w2, h2); return true;
    case HotSpotBottomLeft: out = vec2(-w2, h2); return true;
    case HotSpotTopCenter: out = vec2(0.0f, -h4); return true;
    case HotSpotBottomCenter: out = vec2(0.0f, h4); return true;
    case HotSpotRightCenter: out = vec2(w4, 0.0f); return true;
    case HotSpotLeftCenter: out = vec2(-w4, 0.0f); return true;
    case HotSpotTopRightCenter: out = vec2(w4, -h4); return true;
    case HotSpotTopLeftCenter: out = vec2(-w4, -h4); return true;
    case HotSpotBottomRightCenter: out = vec2(w4, h4); return true;
    case HotSpotBottomLeftCenter: out = vec2(-w4, h4); return true;
    default: return false;
    }
}

void FillCursorTypeList(std::shared_ptr<CDropDownList>& out)
{
    out = CDropDownList::CreateShared(kIntegerListType);
    if (out)
        for (int type = 0; type < kCursorTypeCount; ++type)
            out->AddItem(type, TypeNames()[size_t(type)]);
}

void FillCursorTypeNameList(std::shared_ptr<CDropDownList>& out)
{
    out = CDropDownList::CreateShared(11);
    if (out)
        for (const std::string& name : TypeNames())
            out->AddItem(name, name);
}

void FillHotSpotTypeList(std::shared_ptr<CDropDownList>& out)
{
    out = CDropDownList::CreateShared(kIntegerListType);
    if (out)
        for (const auto& item : kHotSpotNames)
            out->AddItem(int(item.type), item.name);
}

// ---- CCursorPreset

TARVO_IMPLEMENT_CLASS(CCursorPreset, 0)

CCursorPreset::CCursorPreset() = default;
CCursorPreset::~CCursorPreset() = default;

bool CCursorPreset::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Custom Preset", &CCursorPreset::m_custom)),
                        "When this value is set, the preset will be marked as custom.");
    for (size_t index = 0; index < size_t(kCursorTypeCount); ++index)
    {
        // For index 2 this adds the fields "Hand", "Hand HotSpot", "Hand Hint Context Offset" and
        // "Hand HotSpot Type", all bound to m_entries[2].
        const std::string& name = TypeNames()[index];
        const std::shared_ptr<CClassField> file = type->AddField(EntryField(name, index, &SEntry::file));
        ApplyFieldFlags(file, kFieldFileName);
        SetFieldFileFilter(file, "Cur (*.cur)");
        type->AddField(EntryField(name + " HotSpot", index, &SEntry::hotSpot));
        type->AddField(EntryField(name + " Hint Context Offset", index, &SEntry::hintContextOffset));
        SetFieldListProvider(
            SetFieldIntOption(type->AddField(EntryField(name + " HotSpot Type", index, &SEntry::hotSpotType)), 64),
            +[]
            {
                std::shared_ptr<CDropDownList> list;
                FillHotSpotTypeList(list);
                return list;
            });
    }
    return true;
}

bool CCursorPreset::ApplyToDescriptor(SCursorDescriptor& descriptor) const
{
    const int32_t type = GetCursorTypeIndex(descriptor.name);
    // An unknown name gives 25, past the 24 entries, so this test has to come before m_entries is
    // indexed.
    if (type >= kCursorTypeCount)
        return false;
    const SEntry& entry = m_entries[size_t(type)];
    // The descriptor's name is left alone; ICursorImpl::SetCursor falls back to it when the file
    // is empty.
    descriptor.file = entry.file;
    descriptor.hotSpot = entry.hotSpot;
    descriptor.hotSpotType = entry.hotSpotType;
    descriptor.hintContextOffset = entry.hintContextOffset;
    return true;
}

void CCursorPreset::Register(bool withdraw)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<ICursor> cursor = kelm != nullptr ? kelm->GetCursor() : nullptr;
    if (!cursor)
        return;
    // When withdrawing, self stays null and the manager is handed that null in place of the
    // preset. m_custom picks the setter on each call, so it must hold the same value at
    // registration and withdrawal for both to reach the same one.
    std::shared_ptr<CCursorPreset> self;
    if (!withdraw)
        self = std::dynamic_pointer_cast<CCursorPreset>(GetSharedSelf());
    if (m_custom)
        cursor->SetCustomCursorPreset(self);
    else
        cursor->SetCursorPreset(self);
}

void CCursorPreset::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // During a load this step is left to OnLoad, so that the preset is not registered from both.
    if (!loading)
        Register(false);
}

void CCursorPreset::OnLoad()
{
    CHierarchyObject::OnLoad();
    Register(false);
}

void CCursorPreset::Destroy()
{
    // The base class goes first. The withdrawal after it does not ask for the shared self, so it
    // does not depend on that still being available.
    CHierarchyObject::Destroy();
    Register(true);
}

void RegisterInputClasses()
{
    // The returned type info is not needed here; the call is made for its effect.
    CCursorPreset::GetStaticTypeInfo();
}
} // namespace Tarvo
