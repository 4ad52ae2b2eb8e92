/*
 * Stores values on the keys of a track and plays them into properties, blended towards the keys
 * that follow. The typed classes are thin: their apply and blend methods go to shared templates,
 * where ApplyKey deals with the spline and leaves the rest to BlendKey, and ValueOf reads a
 * neighbouring key through the getter of the wanted type. Code that changes a key either calls
 * KeyChanged itself, so that the parent track forgets its flat keys, or announces the field with
 * PropertyChanged. OnPropertyChange calls KeyChanged for whatever field it is given and re-sorts
 * the track when that is the time offset. The static field handles tie these parts together and
 * are filled by RegisterFields.
 */
#include "objects/Key.h"

#include "core/KelmEnums.h"
#include "io/IHierarchy.h"
#include "objects/KeyBlend.h"
#include "objects/Track.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CKey, 0)
TARVO_IMPLEMENT_CLASS(CKeyFireAction, 0)
TARVO_IMPLEMENT_CLASS(CKeyColor, 0)
TARVO_IMPLEMENT_CLASS(CKeyVec2, 0)
TARVO_IMPLEMENT_CLASS(CKeyVec3, 0)
TARVO_IMPLEMENT_CLASS(CKeyQuaternion, 0)
TARVO_IMPLEMENT_CLASS(CKeyBool, 0)
TARVO_IMPLEMENT_CLASS(CKeyString, 0)
TARVO_IMPLEMENT_CLASS(CKeyBaseFloat, 0)
TARVO_IMPLEMENT_CLASS(CKeyFloat, 0)
TARVO_IMPLEMENT_CLASS(CKeyAngle, 0)

namespace
{
// Each handle is filled while its class registers its fields, and later tells PropertyChanged
// which field was altered. CKeyFloat and CKeyAngle need one each, although both edit the float
// that CKeyBaseFloat works on.
CStaticFieldRef s_timeOffsetField;
CStaticFieldRef s_colorField;
CStaticFieldRef s_vec2Field;
CStaticFieldRef s_vec3Field;
CStaticFieldRef s_quaternionField;
CStaticFieldRef s_boolField;
CStaticFieldRef s_stringField;
CStaticFieldRef s_floatField;
CStaticFieldRef s_angleField;

using WidgetFields::kBlendModeEditorOption;
const char* const kTargetValueText = "Target value to be set at this keyframe.";

// The CKey getters hand these out by reference, so they must live as long as the program rather
// than inside the getters' callers. The quaternion is the identity rotation, not four zeros.
const color kDefaultColor(0.0f, 0.0f, 0.0f, 0.0f);
const quaternion kDefaultQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
const std::string kDefaultString;
const vec2 kDefaultVec2;
const vec3 kDefaultVec3;

// The value of a key as read through the getter of the type T.
template <class T> T ValueOf(const CKey& key);
// The primary template has no body, so a new value type needs its own specialisation here; without
// one, ApplyKey and BlendKey for that type would not link.
template <> float ValueOf<float>(const CKey& key)
{
    return key.GetFloatValue();
}
template <> bool ValueOf<bool>(const CKey& key)
{
    return key.GetBoolValue();
}
template <> color ValueOf<color>(const CKey& key)
{
    return key.GetColorValue();
}
template <> quaternion ValueOf<quaternion>(const CKey& key)
{
    return key.GetQuaternionValue();
}
template <> std::string ValueOf<std::string>(const CKey& key)
{
    return key.GetStringValue();
}
template <> vec2 ValueOf<vec2>(const CKey& key)
{
    return key.GetVec2Value();
}
template <> vec3 ValueOf<vec3>(const CKey& key)
{
    return key.GetVec3Value();
}

// Overload resolution prefers this plain function to the template below when T is quaternion, so
// rotations are interpolated as rotations while BlendKey calls one name for all kinds.
quaternion LerpOrSlerp(const quaternion& a, const quaternion& b, float f)
{
    return QuaternionSlerp(a, b, f);
}
template <class T> T LerpOrSlerp(const T& a, const T& b, float f)
{
    return KeyBlend::Lerp(a, b, f);
}

// The key's own blend rules with only the next key known: "Linear" blends
// the kinds that blend, "Jump" takes the next value from 0.5 on (not for
// bool), every other mode holds v.
template <class T>
void BlendKey(const CKey& key, const T& v, const std::shared_ptr<IProperty>& property,
              const std::shared_ptr<CKey>& next, double fraction)
{
    // Starting from v makes holding the default: a null next key, or a mode that matches no branch
    // below, writes the key's own value.
    T result = v;
    if (next)
    {
        const float f = static_cast<float>(fraction);
        const int mode = key.GetBlendMode();
        // For a kind that does not blend, Linear fails this test and the Jump test too, and so
        // ends as a hold.
        if (mode == kBlendLinear && KeyBlend::kBlends<T>)
        {
            // The compile-time test is needed besides the one above: it keeps LerpOrSlerp from
            // being instantiated for types that have no interpolation.
            if constexpr (KeyBlend::kBlends<T>)
                result = LerpOrSlerp(v, ValueOf<T>(*next), f);
        }
        else if (mode == kBlendJump && !std::is_same_v<T, bool>)
            result = f >= 0.5f ? ValueOf<T>(*next) : v;
    }
    // The write happens even when the result equals v, so the property is set on each call,
    // whatever the mode.
    if (property)
        property->SetValue(result);
}

// "Smooth" with a next key runs the spline through the neighbours; every
// other case is the blend with the next key.
template <class T>
void ApplyKey(const CKey& key, const T& v, const std::shared_ptr<IProperty>& property,
              const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    // The key count bounds every look at a neighbour below; index is the position of this key in
    // the list.
    const size_t n = keys.size();
    if constexpr (KeyBlend::kBlends<T>)
    {
        // Smooth needs a following slot. On the last key the test fails and the call ends in
        // BlendKey with no next key, which holds v.
        if (key.GetBlendMode() == kBlendSmooth && index + 1 < n)
        {
            if (!property)
                return;
            // The key's own value arrives as v, so keys[index] itself is never read.
            const T& p1 = v;
            // The first key has no predecessor, and an empty slot before this one counts the same:
            // the key's own value is then used twice.
            const T p0 = index > 0 && keys[index - 1] ? ValueOf<T>(*keys[index - 1]) : p1;
            // An empty slot after this key reads as a default-constructed value, whereas BlendKey
            // holds v when its next key is null.
            const T p2 = keys[index + 1] ? ValueOf<T>(*keys[index + 1]) : T();
            // Past the end of the list the next value is repeated. With three keys and index 1, p0
            // comes from key 0 and p2 from key 2; 1 + 2 < 3 is false, so p3 equals p2.
            const T p3 = index + 2 < n ? (keys[index + 2] ? ValueOf<T>(*keys[index + 2]) : T()) : p2;
            const float t = static_cast<float>(fraction);
            if constexpr (std::is_same_v<T, quaternion>)
                property->SetValue(QuaternionSlerp(QuaternionSlerp(p0, p3, t), QuaternionSlerp(p1, p2, t),
                                                   2.0f * t * (1.0f - t)));
            else
                property->SetValue(KeyBlend::Smooth(p0, p1, p2, p3, t));
            // Without this return BlendKey would write v over the spline's result, because Smooth
            // is one of the modes it treats as a hold.
            return;
        }
    }
    // Only saves work: BlendKey also checks for a null property, but for strings and other kinds
    // that do not blend it would first copy the value.
    if (!KeyBlend::kBlends<T> && !property)
        return;
    // The last key passes a null next key and therefore holds its value in every mode, whatever
    // the fraction.
    BlendKey(key, v, property, index + 1 < n ? keys[index + 1] : nullptr, fraction);
}

// Reads a value of the type; true when it differs from the stored one (which
// then takes it).
template <class T> bool ReadChanged(const std::shared_ptr<IProperty>& property, T& stored)
{
    // Having no property counts as no change, so the callers send no notification and keep their
    // value.
    if (!property)
        return false;
    // The read goes into a copy, so a failed GetValue cannot leave the stored value half changed.
    // The comparison is exact, without tolerance; a float NaN differs even from itself and is
    // reported as a change every time.
    T value = stored;
    if (!property->GetValue(value) || value == stored)
        return false;
    stored = value;
    return true;
}

// Adds the field to the type, describes it and keeps it in the handle that ReadFromProperty later
// announces. The field is returned so that a caller can chain further settings, as CKeyAngle does.
std::shared_ptr<CClassField> ValueField(const std::shared_ptr<CClassTypeInfo>& type,
                                        const std::shared_ptr<CClassField>& made, CStaticFieldRef& handle,
                                        const char* description)
{
    const std::shared_ptr<CClassField> field = SetFieldDescription(type->AddField(made), description);
    SetStaticFieldRef(handle, field);
    return field;
}
} // namespace

// ---- CKey

bool CKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The handle kept here serves twice: SetTimeOffset announces the field with it, and
    // OnPropertyChange compares against it to decide whether the track must be sorted.
    SetStaticFieldRef(
        s_timeOffsetField,
        SetFieldDescription(
            SetFieldStep(
                SetFieldPrecision(type->AddField(CreateClassField("", "Time Offset", &CKey::m_timeOffset)), 2),
                0.5f),
            "Delay of the key in relation to the start of the scenario."));
    // A key's blend mode is how the track interpolates towards the next key: None, Linear, Jump, Smooth, Step.
    SetFieldListProvider(
        SetFieldIntOption(SetFieldDescription(type->AddField(CreateClassField("", "Blend Mode", &CKey::m_blendMode)),
                                              "The texture will blend with the background using the selected method."),
                          kBlendModeEditorOption),
        &EnumListProvider<EEnumList::InterpolationType>);
    return true;
}

CKey::CKey() = default;
CKey::~CKey() = default;

void CKey::SetTimeOffset(float time)
{
    // An exact repeat of the stored time stops here, so it causes neither a notification nor a new
    // sort.
    if (time == m_timeOffset)
        return;
    m_timeOffset = time;
    PropertyChanged(s_timeOffsetField.Get());
}

// Unlike SetTimeOffset, this neither compares with the old mode nor announces a field; it goes
// straight to KeyChanged, even for the same mode.
void CKey::SetBlendMode(int mode)
{
    m_blendMode = mode;
    KeyChanged();
}

// To be called after any change that bypasses PropertyChanged, as the direct writes to m_blendMode
// and the float value do. A key with no parent, or with a parent that is not a track, has nothing
// to inform.
void CKey::KeyChanged()
{
    if (CTrack* track = dynamic_cast<CTrack*>(GetParentObject().get()))
        track->ForgetFlatKeys();
}

void CKey::OnLoad()
{
    CActionKey::OnLoad();
    // Comes after the base class's load step, so the track forgets its flat keys once that step is
    // finished.
    KeyChanged();
}

void CKey::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CActionKey::OnPropertyChange(field);
    // Runs for every field, before the time offset test, because a new value or blend mode matters
    // to the track's flat keys just as a new time does.
    KeyChanged();
    if (!IsStaticFieldRef(s_timeOffsetField, field))
        return;
    // Only the time offset affects the order of the keys, so other edits leave the track's items
    // where they are.
    if (CTrack* track = dynamic_cast<CTrack*>(GetParentObject().get()))
        track->SortItems();
}

// This and the getters below answer for key kinds that hold no value of the asked type. ValueOf
// thus gets a defined result from a neighbour of another kind: a colour key next to one without a
// colour blends towards (0, 0, 0, 0).
const color& CKey::GetColorValue() const
{
    return kDefaultColor;
}
const quaternion& CKey::GetQuaternionValue() const
{
    return kDefaultQuaternion;
}
const std::string& CKey::GetStringValue() const
{
    return kDefaultString;
}
const vec2& CKey::GetVec2Value() const
{
    return kDefaultVec2;
}
const vec3& CKey::GetVec3Value() const
{
    return kDefaultVec3;
}

// A kind that does not override this is never taken as equal to another key, not even to itself.
bool CKey::HasSameValue(const std::shared_ptr<CKey>& /*other*/) const
{
    return false;
}

// ---- CKeyFireAction

bool CKeyFireAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // This kind registers no value field, only the OnFire trigger, whose choices in the drop-down
    // come from ListActionClasses.
    SetFieldListProvider(SetFieldGroup(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, "OnFire")),
                                                       kFieldDropDown),
                                       "Events"),
                         &ListActionClasses);
    return true;
}

CKeyFireAction::CKeyFireAction() = default;
CKeyFireAction::~CKeyFireAction() = default;

// ---- CKeyColor

bool CKeyColor::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ValueField(type, CreateClassField("", "Color", &CKeyColor::m_value), s_colorField,
               "Target color value to be set at this keyframe. Select the color value from the pallete or edit the "
               "primaries directly.");
    return true;
}

CKeyColor::CKeyColor() = default;
CKeyColor::~CKeyColor() = default;

void CKeyColor::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    // The value is already stored when PropertyChanged runs, so whoever reacts to it reads the new
    // colour. An equal or unreadable value sends nothing.
    if (ReadChanged(property, m_value))
        PropertyChanged(s_colorField.Get());
}
void CKeyColor::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyColor::TryGetValue(color& out) const
{
    out = m_value;
    return true;
}
bool CKeyColor::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    // A null key is never the same. The other key is read through its colour getter without a
    // cast, so a kind that has no colour is compared by CKey's default colour.
    return other && other->GetColorValue() == m_value;
}
void CKeyColor::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    // The whole key list goes along because Smooth looks at one key before this one and two after
    // it.
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
// Knows only the next key, so a Smooth key holds its value here, while ApplyToProperty with the
// full list runs the spline.
void CKeyColor::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}

// ---- CKeyVec2

bool CKeyVec2::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ValueField(type, CreateClassField("", "Position", &CKeyVec2::m_value), s_vec2Field, kTargetValueText);
    return true;
}

CKeyVec2::CKeyVec2() = default;
CKeyVec2::~CKeyVec2() = default;

void CKeyVec2::SetPosition(const vec2& value)
{
    // Setting the position it already has is silent; otherwise the value is stored before the
    // notification, in the same order as in ReadFromProperty.
    if (value.x == m_value.x && value.y == m_value.y)
        return;
    m_value = value;
    PropertyChanged(s_vec2Field.Get());
}
void CKeyVec2::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    if (ReadChanged(property, m_value))
        PropertyChanged(s_vec2Field.Get());
}
void CKeyVec2::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyVec2::TryGetValue(vec2& out) const
{
    out = m_value;
    return true;
}
bool CKeyVec2::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    return other && other->GetVec2Value() == m_value;
}
void CKeyVec2::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                               const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
void CKeyVec2::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                               double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}

// ---- CKeyVec3

bool CKeyVec3::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The field carries the same name as the one of CKeyVec2, but has its own handle, so the two
    // are told apart by handle and not by name.
    ValueField(type, CreateClassField("", "Position", &CKeyVec3::m_value), s_vec3Field, kTargetValueText);
    return true;
}

CKeyVec3::CKeyVec3() = default;
CKeyVec3::~CKeyVec3() = default;

void CKeyVec3::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    if (ReadChanged(property, m_value))
        PropertyChanged(s_vec3Field.Get());
}
void CKeyVec3::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyVec3::TryGetValue(vec3& out) const
{
    out = m_value;
    return true;
}
bool CKeyVec3::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    return other && other->GetVec3Value() == m_value;
}
void CKeyVec3::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                               const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
void CKeyVec3::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                               double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}

// ---- CKeyQuaternion

bool CKeyQuaternion::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The stored value is a quaternion although the editor text speaks of degrees; code that reads
    // m_value must not treat its components as angles.
    ValueField(type, CreateClassField("", "Rotation", &CKeyQuaternion::m_value), s_quaternionField,
               "Target rotation in degrees to be set at this keyframe.");
    return true;
}

CKeyQuaternion::CKeyQuaternion() = default;
CKeyQuaternion::~CKeyQuaternion() = default;

void CKeyQuaternion::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    if (ReadChanged(property, m_value))
        PropertyChanged(s_quaternionField.Get());
}
void CKeyQuaternion::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyQuaternion::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    return other && other->GetQuaternionValue() == m_value;
}
void CKeyQuaternion::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                     const std::vector<std::shared_ptr<CKey>>& keys, unsigned index,
                                     double fraction)
{
    // With T as quaternion, the templates take their slerp branches instead of the component-wise
    // ones.
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
void CKeyQuaternion::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                     double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}

// ---- CKeyBool

bool CKeyBool::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ValueField(type, CreateClassField("", "State", &CKeyBool::m_value), s_boolField,
               "Target state to be set at this keyframe.");
    return true;
}

CKeyBool::CKeyBool() = default;
CKeyBool::~CKeyBool() = default;

void CKeyBool::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    if (ReadChanged(property, m_value))
        PropertyChanged(s_boolField.Get());
}
void CKeyBool::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyBool::TryGetValue(bool& out) const
{
    out = m_value;
    return true;
}
bool CKeyBool::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    return other && other->GetBoolValue() == m_value;
}
void CKeyBool::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                               const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    // BlendKey excludes bool from Jump, so a state never switches to the next key's value halfway:
    // it holds until the next key itself is applied.
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
void CKeyBool::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                               double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}
// Makes the blend mode read-only for the user in the editor. Outside an editor hierarchy, or with
// no hierarchy at all, it does nothing.
void CKeyBool::LockBlendMode()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    // The lookup goes by text, so the name must stay equal to the one under which
    // CKey::RegisterFields adds the field; after a rename there the lock would silently stop
    // working.
    if (const std::shared_ptr<IProperty> property = FindProperty("Blend Mode", ""))
        property->SetReadOnly(1);
}
void CKeyBool::OnCreate(bool loading)
{
    CKey::OnCreate(loading);
    // Written after the base class's OnCreate, so that None is what remains. The direct write
    // sends no notification, hence the KeyChanged call that follows.
    m_blendMode = kBlendNone;
    KeyChanged();
    // While loading, the lock is left to OnLoad, which applies it after the base class has
    // finished its own load step.
    if (!loading)
        LockBlendMode();
}
void CKeyBool::OnLoad()
{
    CKey::OnLoad();
    LockBlendMode();
}

// ---- CKeyString

bool CKeyString::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ValueField(type, CreateClassField("", "State", &CKeyString::m_value), s_stringField,
               "State to be set at this keyframe.");
    return true;
}

CKeyString::CKeyString() = default;
CKeyString::~CKeyString() = default;

void CKeyString::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    if (ReadChanged(property, m_value))
        PropertyChanged(s_stringField.Get());
}
void CKeyString::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyString::TryGetValue(std::string& out) const
{
    out = m_value;
    return true;
}
bool CKeyString::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    return other && other->GetStringValue() == m_value;
}
void CKeyString::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
void CKeyString::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}
void CKeyString::OnCreate(bool loading)
{
    CKey::OnCreate(loading);
    // Starts as None like a bool key, but the field is not locked here. A string key set to Jump
    // does take the next key's text from fraction 0.5 on.
    m_blendMode = kBlendNone;
    KeyChanged();
}

// ---- The float family

bool CKeyBaseFloat::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    // Registers nothing on purpose of sharing: CKeyFloat and CKeyAngle each add the float as a
    // field of their own, with different handles and editor settings.
    return true;
}

CKeyBaseFloat::CKeyBaseFloat() = default;
CKeyBaseFloat::~CKeyBaseFloat() = default;

// Sends no PropertyChanged, as this class has no field handle to announce; KeyChanged alone tells
// the track, even when the value is the same.
void CKeyBaseFloat::SetValue(float value)
{
    m_value = value;
    KeyChanged();
}
void CKeyBaseFloat::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    // Reads straight into the stored value without comparing. KeyChanged then runs in every case,
    // even with a null property; CKeyFloat and CKeyAngle replace this with a version that reports
    // only real changes.
    if (property)
        property->GetValue(m_value);
    KeyChanged();
}
void CKeyBaseFloat::WriteToProperty(const std::shared_ptr<IProperty>& property)
{
    if (property)
        property->SetValue(m_value);
}
bool CKeyBaseFloat::TryGetValue(float& out) const
{
    out = m_value;
    return true;
}
bool CKeyBaseFloat::HasSameValue(const std::shared_ptr<CKey>& other) const
{
    return other && other->GetFloatValue() == m_value;
}
void CKeyBaseFloat::ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                    const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction)
{
    // Serves float and angle keys alike. In Jump mode, a key of 2 followed by one of 6 writes 2 at
    // fraction 0.49 and 6 at 0.5.
    ApplyKey(*this, m_value, property, keys, index, fraction);
}
void CKeyBaseFloat::BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                    double fraction)
{
    BlendKey(*this, m_value, property, next, fraction);
}

bool CKeyFloat::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ValueField(type, CreateClassField("", "Position", &CKeyFloat::m_value), s_floatField, kTargetValueText);
    return true;
}

CKeyFloat::CKeyFloat() = default;
CKeyFloat::~CKeyFloat() = default;

void CKeyFloat::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    // Uses the handle of this class, which the base class lacks, so the change can be announced as
    // an edit of a particular field.
    if (ReadChanged(property, m_value))
        PropertyChanged(s_floatField.Get());
}

bool CKeyAngle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // ValueField has stored the handle by the time the outer calls add precision, step and the
    // angle flag to the same field. The flag concerns the field only: CKeyBaseFloat still compares
    // the angle as a plain number, so 0 and 360 are different values.
    ApplyFieldFlags(
        SetFieldStep(SetFieldPrecision(ValueField(type, CreateClassField("", "Position", &CKeyAngle::m_value),
                                                  s_angleField,
                                                  "Target rotation in degrees to be set at this keyframe."),
                                       2),
                     1.0f),
        kFieldAngle);
    return true;
}

CKeyAngle::CKeyAngle() = default;
CKeyAngle::~CKeyAngle() = default;

void CKeyAngle::ReadFromProperty(const std::shared_ptr<IProperty>& property)
{
    if (ReadChanged(property, m_value))
        PropertyChanged(s_angleField.Get());
}
} // namespace Tarvo
