/*
 * Pushes one wave value per frame into the properties of 2D objects. Both wavers get the value
 * from SWaveMotion in Update and both end in CWaver2::ApplyToObject, which writes rest plus value,
 * so nothing accumulates from frame to frame. CWaver reaches its objects through weak references
 * to elements that hold the rests; CWaver2 keeps the rests itself, in lists parallel to its
 * objects. OnLoad has to come before Update, because it gathers the elements or rests and starts
 * the wave. Which properties move is decided by the affect word, rebuilt from the object-flag
 * switches whenever a property changes.
 */
#include "game/highlights/Waver.h"

#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CWaverElement, 8)
TARVO_IMPLEMENT_CLASS(CWaver, 0)
TARVO_IMPLEMENT_CLASS(CWaver2, 0)

namespace
{
const char* const kWaverObjectsGroup = "Objects";

bool WaverInEditor(const CHierarchyObject& object)
{
    // An object without a hierarchy counts as outside the editor, so its waver code runs as it
    // does in the game.
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::shared_ptr<CDropDownList> ListWaverElementClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CWaverElement");
    return list;
}

void SetWaverFlag(uint32_t& flags, uint32_t bit, bool on)
{
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}
} // namespace

// The fields both wavers share, from "Amplitude" to "Affect".
template <class C> void RegisterWaveFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Amplitude", &C::m_waveRecord, &SWaveMotion::amplitude));
    type->AddField(CreateClassField("", "Randomize", &C::m_waveRecord, &SWaveMotion::randomize));
    type->AddField(CreateClassField("", "Frequency", &C::m_waveRecord, &SWaveMotion::frequency));
    type->AddField(CreateClassField("", "Phase shift", &C::m_waveRecord, &SWaveMotion::phaseShift));
    type->AddField(CreateClassFlagField("", "Active", &C::m_objectFlags, C::kActiveFlag));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ampl Multipler", &C::m_waveRecord, &SWaveMotion::multiplier)),
                    kFieldReadOnly);
    type->AddField(CreateClassField("", "Auto Change Time", &C::m_waveRecord, &SWaveMotion::autoChangeTime));
    type->AddField(CreateClassField("", "New Frequency", &C::m_waveRecord, &SWaveMotion::newFrequency));
    type->AddField(CreateClassField("", "New Amplitude", &C::m_waveRecord, &SWaveMotion::newAmplitude));
    type->AddField(CreateClassField("", "Amplitude Offset", &C::m_waveRecord, &SWaveMotion::offset));
    // The names must stay in the order of the kAffect constants, since each takes the next flag
    // bit: "X" gets bit 14, "Rotation" bit 16, "Alpha" bit 21. TakeAffectFrom shifts them down by
    // 14, so a name out of place would drive another property.
    int bit = SWaveMotion::kAffectFlagShift;
    for (const char* name : {"X", "Y", "Rotation", "Width", "Height", "Scale X", "Scale Y", "Alpha"})
        type->AddField(CreateClassFlagField("Affect", name, &C::m_objectFlags, 1u << bit++));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Affect", &C::m_waveRecord, &SWaveMotion::affect)),
                    kFieldReadOnly);
}

// ---- Applying a value

SWaverRest CaptureRest(const CHierarchyObject2D& object)
{
    SWaverRest rest;
    rest.position = object.GetPosition();
    rest.size = vec2(object.GetWidth(), object.GetHeight());
    rest.rotation = object.GetRotation();
    rest.scale = object.GetScale();
    rest.colour = object.GetColor();
    return rest;
}

void CWaver2::ApplyToObject(CHierarchyObject2D& object, const SWaverRest& rest, float value, uint32_t affect)
{
    // An axis that is switched off is written back with its current value, not its rest, so
    // whatever else moves the object along that axis keeps its effect. The scale below works the
    // same way.
    const bool x = (affect & SWaveMotion::kAffectX) != 0;
    const bool y = (affect & SWaveMotion::kAffectY) != 0;
    if (x || y)
    {
        const vec2& now = object.GetPosition();
        object.SetPosition(vec2(x ? rest.position.x + value : now.x, y ? rest.position.y + value : now.y));
    }
    // The factor is 3.14 / 180, the inverse of the conversion in CWaver::OnLoad: an old amplitude
    // of 0.5 radians becomes about 28.66 degrees there and turns the object by 0.5 again here.
    if (affect & SWaveMotion::kAffectRotation)
        object.SetRotation(rest.rotation + value * SWaveMotion::kDegreesToRadians);
    if (affect & SWaveMotion::kAffectWidth)
        object.SetWidth(rest.size.x + value);
    if (affect & SWaveMotion::kAffectHeight)
        object.SetHeight(rest.size.y + value);
    if (affect & SWaveMotion::kAffectAlpha)
    {
        // The current colour is read so that only alpha follows the wave; red, green and blue keep
        // what others have set.
        color colour = object.GetColor();
        colour.a = rest.colour.a + value;
        object.SetColor(colour);
    }
    const bool sx = (affect & SWaveMotion::kAffectScaleX) != 0;
    const bool sy = (affect & SWaveMotion::kAffectScaleY) != 0;
    if (sx || sy)
    {
        const vec2& now = object.GetScale();
        object.SetScale(vec2(sx ? rest.scale.x + value : now.x, sy ? rest.scale.y + value : now.y));
    }
}

// ---- CWaverElement

bool CWaverElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CWaverElement;
    type->AddField(CreateClassField("", "Object", &C::m_object));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Pos", &C::m_savedPosition)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Size", &C::m_savedSize)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Rot", &C::m_savedRotation)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Scale", &C::m_savedScale)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Color", &C::m_savedColour)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Target Saved", &C::m_targetSaved)), kFieldReadOnly);
    return true;
}

CWaverElement::CWaverElement() = default;
CWaverElement::~CWaverElement() = default;

SWaverRest CWaverElement::GetRest() const
{
    SWaverRest rest;
    rest.position = m_savedPosition;
    rest.size = m_savedSize;
    rest.rotation = m_savedRotation;
    rest.scale = m_savedScale;
    rest.colour = m_savedColour;
    return rest;
}

void CWaverElement::OnLoad()
{
    CHierarchyObject::OnLoad();
    // A rest that was saved earlier is kept, because at a later load the object may stand
    // displaced by the wave, and capturing it then would shift the centre of the sway. When the
    // reference does not resolve, m_targetSaved stays false and the next load tries again.
    if (WaverInEditor(*this) || m_targetSaved)
        return;
    const std::shared_ptr<CHierarchyObject2D> object = m_object.lock();
    if (!object)
        return;
    const SWaverRest rest = CaptureRest(*object);
    m_savedPosition = rest.position;
    m_savedSize = rest.size;
    m_savedRotation = rest.rotation;
    m_savedScale = rest.scale;
    m_savedColour = rest.colour;
    m_targetSaved = true;
}

namespace
{
// The reference's object for a write that cannot destroy it: the cached
// object without taking a count when it is attached, else a lookup held in keep.
CHierarchyObject2D* WaverTarget(reference_ptr<CHierarchyObject2D>& reference,
                                std::shared_ptr<CHierarchyObject2D>& keep)
{
    if (CHierarchyObject2D* const attached = reference.PeekAttached())
        return attached;
    keep = reference.lock();
    return keep.get();
}
} // namespace

void CWaverElement::ApplyWave(float value, uint32_t affect)
{
    // Declared outside the if so that a looked-up object stays alive until the write is done.
    std::shared_ptr<CHierarchyObject2D> keep;
    if (CHierarchyObject2D* const object = WaverTarget(m_object, keep))
        CWaver2::ApplyToObject(*object, GetRest(), value, affect);
}

// ---- CWaver

bool CWaver::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CWaver;
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kWaverObjectsGroup)), kFieldDropDown),
                         &ListWaverElementClasses);
    RegisterWaveFields<C>(type);
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Rotation Fixed", &C::m_objectFlags, kRotationFixedFlag)),
                    kFieldReadOnly);
    return true;
}

CWaver::CWaver()
{
    m_objectFlags |= kActiveFlag;
}

CWaver::~CWaver() = default;

void CWaver::SetActive(bool active)
{
    SetWaverFlag(m_objectFlags, kActiveFlag, active);
}

void CWaver::AddWaverChange(float duration, float frequency, float amplitude, uint32_t mask, float delay)
{
    // Frequency comes before amplitude here and in AddChange; both are floats, so the compiler
    // would not notice a swap.
    m_wave.AddChange(duration, frequency, amplitude, mask, delay);
}

void CWaver::CollectElements(std::vector<std::weak_ptr<CWaverElement>>& out)
{
    const std::shared_ptr<CClassField> field = GetStaticTypeInfo()->FindField(kWaverObjectsGroup, "");
    const std::shared_ptr<IHierarchyObjectCollection> members = CollectGroupChildren(GetSharedSelf(), field);
    for (int i = 0; i < members->GetCount(); ++i)
        out.push_back(std::dynamic_pointer_cast<CWaverElement>(members->GetObject(i)));
}

void CWaver::OnLoad()
{
    CHierarchyObject::OnLoad();
    // Alpha is left out of the blocking switches, so "Rotation" together with "Alpha" is still
    // converted, while for example "Rotation" with "X" is not.
    constexpr uint32_t kOtherAffects = (SWaveMotion::kAffectBits & ~SWaveMotion::kAffectRotation
                                        & ~SWaveMotion::kAffectAlpha)
                                       << SWaveMotion::kAffectFlagShift;
    constexpr uint32_t kRotation = SWaveMotion::kAffectRotation << SWaveMotion::kAffectFlagShift;
    // This must precede AfterLoad, which copies the amplitude as the current one; converted later,
    // it would look like a change to Step and start a blend.
    if (!(m_objectFlags & kRotationFixedFlag) && (m_objectFlags & kRotation) && !(m_objectFlags & kOtherAffects))
        m_wave.amplitude = m_wave.amplitude / 3.14f * 180.0f;
    // Set even when nothing was converted, so content that is switched to rotation alone later on
    // keeps its amplitude.
    m_objectFlags |= kRotationFixedFlag;
    m_wave.AfterLoad();
    // CollectElements only appends, so without the clear a second load would list each element
    // twice and apply the wave to it twice a frame.
    m_elements.clear();
    CollectElements(m_elements);
}

void CWaver::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    m_wave.EnterLocation();
}

void CWaver::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    if (field)
        m_wave.OnFieldChanged(field->GetName());
    // TakeAffectFrom keeps the bits above the low eight, so the word is zeroed first to leave
    // nothing but the switches.
    m_wave.affect = 0;
    m_wave.TakeAffectFrom(m_objectFlags);
    // An amplitude edited here is in degrees already: the next load must not
    // take it for an old radian value.
    m_objectFlags |= kRotationFixedFlag;
}

void CWaver::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    // Returning before Step freezes the wave time and the queued changes too, so a waver that is
    // switched on again resumes where it stopped.
    if (WaverInEditor(*this) || !IsActive())
        return;
    float value = 0.0f;
    if (!m_wave.Step(timeStep, !m_elements.empty(), value))
        return;
    // By index, the size read anew: only a new load changes the list.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (const std::shared_ptr<CWaverElement> element = m_elements[i].lock())
            element->ApplyWave(value, m_wave.affect);
}

// ---- CWaver2

bool CWaver2::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CWaver2;
    type->AddField(CreateClassVectorField("", "Objects List", &C::m_objects));
    RegisterWaveFields<C>(type);
    return true;
}

CWaver2::CWaver2()
{
    m_objectFlags |= kActiveFlag;
}

CWaver2::~CWaver2() = default;

void CWaver2::SetActive(bool active)
{
    SetWaverFlag(m_objectFlags, kActiveFlag, active);
}

void CWaver2::AddWaverChange(float duration, float frequency, float amplitude, uint32_t mask, float delay)
{
    m_wave.AddChange(duration, frequency, amplitude, mask, delay);
}

bool CWaver2::IsBusy() const
{
    // Once the objects were moved this stays true, even while the waver is inactive, until
    // FastForward or a property change clears the displaced bit.
    return IsDisplaced() || CHierarchyObject::IsBusy();
}

bool CWaver2::IsBusy(float* /*time*/) const
{
    // The time argument is not written, so a caller gets no duration from it.
    return IsBusy();
}

void CWaver2::OnLoad()
{
    CHierarchyObject::OnLoad();
    m_rests.clear();
    m_restTaken.clear();
    for (reference_ptr<CHierarchyObject2D>& entry : m_objects)
    {
        const std::shared_ptr<CHierarchyObject2D> object = entry.lock();
        // An unresolved entry still gets a placeholder, because m_rests and m_restTaken are read
        // with the index of m_objects. Its false mark tells Update to capture the real rest later.
        m_rests.push_back(object ? CaptureRest(*object) : SWaverRest{});
        m_restTaken.push_back(object != nullptr);
    }
    m_wave.TakeAffectFrom(m_objectFlags);
    m_wave.AfterLoad();
}

void CWaver2::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    m_wave.EnterLocation();
}

void CWaver2::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    if (field)
        m_wave.OnFieldChanged(field->GetName());
    // Zeroing also drops the displaced bit, so the waver stops answering busy through it until the
    // next Update that moves objects.
    m_wave.affect = 0;
    m_wave.TakeAffectFrom(m_objectFlags);
}

void CWaver2::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (WaverInEditor(*this) || !IsActive())
        return;
    float value = 0.0f;
    if (!m_wave.Step(timeStep, !m_objects.empty(), value))
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Tested after Step, so the clock and the queue have already advanced, but before the
    // displaced bit is set, so a fast-forwarding waver does not turn itself busy again.
    if (hierarchy && hierarchy->IsFastForwarding())
        return;
    m_wave.affect |= kDisplacedBit;
    // Entries added after load get a rest of their own when they resolve.
    m_rests.resize(m_objects.size());
    m_restTaken.resize(m_objects.size(), false);
    for (size_t i = 0; i < m_objects.size(); ++i)
    {
        std::shared_ptr<CHierarchyObject2D> keep;
        CHierarchyObject2D* const object = WaverTarget(m_objects[i], keep);
        if (!object)
            continue;
        // The capture has to come before the first ApplyToObject on this entry; taken afterwards,
        // the rest would already contain a wave value.
        if (!m_restTaken[i])
        {
            m_rests[i] = CaptureRest(*object);
            m_restTaken[i] = true;
        }
        ApplyToObject(*object, m_rests[i], value, m_wave.affect);
    }
}

void CWaver2::FastForward()
{
    CHierarchyObject::FastForward();
    // Without displacement there is nothing to undo, and objects the waver never moved are not
    // written to.
    if (!IsDisplaced())
        return;
    m_wave.affect &= ~kDisplacedBit;
    // A value of 0 writes the plain rest into the affected properties and leaves the others alone.
    // Both sizes bound the loop because entries may have joined m_objects since Update last
    // resized m_rests.
    for (size_t i = 0; i < m_objects.size() && i < m_rests.size(); ++i)
        if (const std::shared_ptr<CHierarchyObject2D> object = m_objects[i].lock())
            ApplyToObject(*object, m_rests[i], 0.0f, m_wave.affect);
}
} // namespace Tarvo
