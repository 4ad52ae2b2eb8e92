/*
 * Implements the editable tree of a particle effect: a root, emitters under it and a particle
 * object under each emitter. The objects hold their own copy of the values for the property
 * system, while the descriptors in the shared instance are what gets simulated. Child index equals
 * descriptor index, so adding, removing or moving a child of the root does the same to the
 * instance's list. Loading copies from the objects into the records, binding and re-parenting copy
 * back, and a property change pushes one member and raises the instance version.
 */
#include "effects/ParticleClasses.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"

namespace Tarvo
{
namespace
{
constexpr const char* kNoDescriptor = "Failed to get emitter descritptor!";
constexpr const char* kNoInstance = "Failed to get effect instance!";

// Gives functions that return a string reference something lasting to refer to when there is no
// name, such as an index past the list or a null field.
const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

// The name is both the property prefix and the key by which callers ask for the curves of a
// parameter.
struct SCurveParameter
{
    const char* name;
    // Has to equal the size of the parameter's curves array in the descriptor, since GetCurves and
    // SetCurves walk this many slots from the first one: 4 for Color, 1 for Rotation Speed.
    uint32_t components;
};

// The order of the list is the order in which effect files store the parameters.
constexpr SCurveParameter kParticleCurveParameters[CParticle2D::kCurveParameterCount] = {
    {"Color", 4}, {"Size", 2}, {"Rotation Speed", 1}, {"Gravity", 2}, {"Dump Force", 2}};

// Built once, on the first call, and kept as strings because GetCurveParameterName returns a
// reference into this list.
const std::vector<std::string>& ParticleCurveParameterNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list;
        for (const SCurveParameter& parameter : kParticleCurveParameters)
            list.emplace_back(parameter.name);
        return list;
    }();
    return names;
}

constexpr const char* kValueDescription = "Fixed value of the effect parameter.";
constexpr const char* kValueDescriptionShort = "Fixed value of the effect parameter";
constexpr const char* kMinDescription = "Lower bound of the random value.";
constexpr const char* kMaxDescription = "Upper bound of the random value.";
constexpr const char* kUseCurveDescription = "Use curves to determine the value for each particle over time.";
constexpr const char* kUseRandomDescription = "Use randomized values for each particle.";
constexpr const char* kProportionalDescription = "Constrain proportions on randomization.";

// A field reached through a function of the object: a member of a record
// held by value (its offset from the object is fixed).
template <class C, class T> class CPathAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    using Getter = T* (*)(C&);
    explicit CPathAccess(Getter getter) : m_getter(getter) {}
    // The cast is unchecked, so a field made with this access may only be registered on the type
    // of C: the object has to be a C or derived from it.
    T* Value(CRttiClass* object) const override { return m_getter(*static_cast<C*>(object)); }
    void* Data(CRttiClass* object) const override { return Value(object); }
    std::ptrdiff_t DirectOffset(CRttiClass* object) const override
    {
        // Counted in bytes from the base pointer that was passed in: an object at 1000 with the
        // value at 1048 gives 48. A getter that followed a pointer out of the object would make
        // this differ between objects.
        return reinterpret_cast<char*>(Value(object)) - reinterpret_cast<char*>(object);
    }

private:
    Getter m_getter;
};

// Wraps the getter in a member access and adds it to the type as a simple field. T is deduced from
// the getter, which is why callers put a plus before their lambdas: it turns them into function
// pointers, and deduction does not work on a bare lambda. The field is returned so that flags,
// step or a list provider can be set on it.
template <class C, class T>
std::shared_ptr<CClassField> AddPath(const std::shared_ptr<CClassTypeInfo>& type, const char* prefix,
                                     const char* name, T* (*getter)(C&), const char* description = nullptr)
{
    auto field = type->AddField(
        std::make_shared<cClassSimpleFieldImpl<T>>(prefix, name, std::make_unique<CPathAccess<C, T>>(getter)));
    if (description != nullptr)
        SetFieldDescription(field, description);
    return field;
}

} // namespace

// The properties of one parameter under its prefix, in member order ("Use
// Curve" only for the curve parameters). Function pointers cannot carry the
// record, so each property gets its own captureless getter.
#define TARVO_PARAM_HEAD(C, PREFIX, RECORD, VALUE_DESCRIPTION)                                                    \
    AddPath<C>(type, PREFIX, "Value", +[](C& o) { return &o.RECORD.value; }, VALUE_DESCRIPTION);                 \
    AddPath<C>(type, PREFIX, "Min", +[](C& o) { return &o.RECORD.min; }, kMinDescription);                       \
    AddPath<C>(type, PREFIX, "Max", +[](C& o) { return &o.RECORD.max; }, kMaxDescription)
// Kept apart from the head so that a curve parameter can put Use Curve between the bounds and the
// random flags.
#define TARVO_PARAM_TAIL(C, PREFIX, RECORD)                                                                       \
    AddPath<C>(type, PREFIX, "Use Random", +[](C& o) { return &o.RECORD.useRandom; }, kUseRandomDescription);    \
    AddPath<C>(type, PREFIX, "Proportional Random", +[](C& o) { return &o.RECORD.proportionalRandom; },         \
               kProportionalDescription)
// Expands to several statements that need a local named type, and the last one lacks its
// semicolon: use it as a statement in a braced body, not as the lone body of an if.
#define TARVO_PARAM(C, PREFIX, RECORD, VALUE_DESCRIPTION)                                                         \
    TARVO_PARAM_HEAD(C, PREFIX, RECORD, VALUE_DESCRIPTION);                                                       \
    TARVO_PARAM_TAIL(C, PREFIX, RECORD)
// Registers Value, Min, Max, Use Curve, Use Random and Proportional Random, in that order.
#define TARVO_CURVE_PARAM(C, PREFIX, RECORD)                                                                      \
    TARVO_PARAM_HEAD(C, PREFIX, RECORD, kValueDescription);                                                       \
    AddPath<C>(type, PREFIX, "Use Curve", +[](C& o) { return &o.RECORD.useCurve; }, kUseCurveDescription);       \
    TARVO_PARAM_TAIL(C, PREFIX, RECORD)

namespace
{
// Copies the half of a descriptor that an emitter object edits, in either direction. Life time,
// per axis and the curve parameters are left out because the particle object writes them to the
// same record; copying the whole struct from an emitter would replace them with the emitter's
// unused defaults.
void CopyEmitterFields(SEmitterDescriptor& to, const SEmitterDescriptor& from)
{
    to.texture = from.texture;
    to.initialSpeed = from.initialSpeed;
    to.initialDirection = from.initialDirection;
    to.position = from.position;
    to.rotation = from.rotation;
    to.worldSpace = from.worldSpace;
    to.alphaBlendMode = from.alphaBlendMode;
    to.initialDirectionType = from.initialDirectionType;
    to.shape = from.shape;
    to.maxParticles = from.maxParticles;
    to.particleFrequency = from.particleFrequency;
    to.startOffset = from.startOffset;
    to.duration = from.duration;
    to.emitOnEdge = from.emitOnEdge;
    to.fieldSize = from.fieldSize;
}

// The one emitter member that the property of that name (no prefix) holds.
void CopyEmitterMember(SEmitterDescriptor& to, const SEmitterDescriptor& from, const std::string& name)
{
    // The strings have to match the names in CEmitter2D::RegisterFields exactly; a name without a
    // branch copies nothing and logs nothing. Initial Speed and Initial Direction are absent
    // because their properties carry a prefix, and CEmitter2D::OnPropertyChange copies those
    // itself.
    if (name == "Texture")
        to.texture = from.texture;
    else if (name == "Position")
        to.position = from.position;
    else if (name == "Rotation")
        to.rotation = from.rotation;
    else if (name == "World Space")
        to.worldSpace = from.worldSpace;
    else if (name == "Alpha Blend Mode")
        to.alphaBlendMode = from.alphaBlendMode;
    else if (name == "Initial Direction Type")
        to.initialDirectionType = from.initialDirectionType;
    else if (name == "Shape")
        to.shape = from.shape;
    else if (name == "Max Particles")
        to.maxParticles = from.maxParticles;
    else if (name == "Particle Frequency")
        to.particleFrequency = from.particleFrequency;
    else if (name == "Start Offset")
        to.startOffset = from.startOffset;
    else if (name == "Duration")
        to.duration = from.duration;
    else if (name == "Emit On Edge")
        to.emitOnEdge = from.emitOnEdge;
    else if (name == "Field Size")
        to.fieldSize = from.fieldSize;
}

// Values, flags and curve references (shared, not duplicated).
void CopyParticleFields(SEmitterDescriptor& to, const SEmitterDescriptor& from)
{
    // Together with CopyEmitterFields this covers the whole descriptor. A member added to the
    // struct has to go into one of the two, or a loaded tree will not pass it on to the instance.
    to.lifeTime = from.lifeTime;
    to.perAxis = from.perAxis;
    to.size = from.size;
    to.gravity = from.gravity;
    to.dumpForce = from.dumpForce;
    to.rotationSpeed = from.rotationSpeed;
    to.color = from.color;
}

// The particle member that a property holds: "Per Axis", and the whole
// parameter (values, flags and curves) of the property's prefix.
void CopyParticleMember(SEmitterDescriptor& to, const SEmitterDescriptor& from, const std::string& prefix,
                        const std::string& name)
{
    // Per Axis is registered under the Dump Force prefix, so a change of it takes this branch and
    // the last one below: the flag and the dump force parameter are both copied.
    if (name == "Per Axis")
        to.perAxis = from.perAxis;
    if (prefix == "Life Time")
        to.lifeTime = from.lifeTime;
    else if (prefix == "Size")
        to.size = from.size;
    else if (prefix == "Gravity")
        to.gravity = from.gravity;
    else if (prefix == "Rotation Speed")
        to.rotationSpeed = from.rotationSpeed;
    else if (prefix == "Color")
        to.color = from.color;
    else if (prefix == "Dump Force")
        to.dumpForce = from.dumpForce;
}

// The caller passes its own name, since the file and line logged here are those of the helper.
void LogNoDescriptor(const char* function)
{
    LogError(__FILE__, __LINE__, function, 1, "%s", kNoDescriptor);
}

void LogNoInstance(const char* function)
{
    LogError(__FILE__, __LINE__, function, 1, "%s", kNoInstance);
}

// The editor's hide request for one property of the object. Only an editing
// hierarchy asks: the running game shows no fields.
void HideFromEditor(CHierarchyObject& object, const char* prefix, const char* name, bool hidden)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    // FindProperty takes the name first and the prefix second, the reverse of this function's
    // parameters. A property that is not found is passed over.
    if (const std::shared_ptr<IProperty> property = object.FindProperty(name, prefix))
        property->SetHiddenInEditor(hidden);
}

// A parameter shows its fixed value or its random bounds; "Use Random" stays.
// One component has no proportions to keep: then "Proportional Random" is
// always hidden, otherwise it goes with the bounds.
void ApplyParameterRule(CHierarchyObject& object, const char* prefix, bool useRandom, bool oneComponent)
{
    // For Size with random on, Value is hidden while Min, Max and Proportional Random show. With
    // random off, only Value is left of these four.
    HideFromEditor(object, prefix, "Value", useRandom);
    HideFromEditor(object, prefix, "Min", !useRandom);
    HideFromEditor(object, prefix, "Max", !useRandom);
    HideFromEditor(object, prefix, "Proportional Random", oneComponent || !useRandom);
}
} // namespace

// ---- CParticleSystem

TARVO_IMPLEMENT_CLASS(CParticleSystem, 0)

bool CParticleSystem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnPropertyChange compares these names again, so one renamed only here would no longer reach
    // the descriptor. The effect mode has no branch there: it stays in the object, and editing it
    // just raises the version.
    SetFieldDescription(type->AddField(CreateClassField("", "Offset Start Time", &CParticleSystem::m_offsetStartTime)),
                        "Delay start of the particle system by a specific time offset.");
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Particles GenMap", &CParticleSystem::m_genMapName)),
                        kFieldFileName),
        "Hitmap(GenMap) that will be used to generate particle positions");
    SetFieldDescription(type->AddField(CreateClassField("", "Particles GenMap size", &CParticleSystem::m_genMapSize)),
                        "Size of GenMap");
    SetFieldDescription(type->AddField(CreateClassField("", "Particle effect mode", &CParticleSystem::m_effectMode)),
                        "1: the curves of the effect's parameters are stored with the effect.");
    return true;
}

// The pointer goes into the instance, and the local reference ends with this call. It is good only
// while another owner, normally the effect manager, holds the instance.
SEffectDescriptor* CParticleSystem::GetEffectDescriptor() const
{
    const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock();
    return instance ? &instance->GetEffectDescriptor() : nullptr;
}

SEmitterDescriptor* CParticleSystem::GetEmitterDescriptor(int index) const
{
    const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock();
    // The sign is tested before the cast, because -1 would turn into 4294967295. The count test
    // keeps GetEmitter from throwing on an index past the end.
    if (!instance || index < 0 || uint32_t(index) >= instance->GetEmitterCount())
        return nullptr;
    // Points into the instance's vector, so adding or removing an emitter can leave it dangling:
    // fetch it again after such a change instead of keeping it.
    return &instance->GetEmitter(uint32_t(index));
}

void CParticleSystem::BindInstance(const std::shared_ptr<CEffectInstance2D>& instance)
{
    // Held weakly, because the instance itself holds its editor hierarchy: a strong pointer from
    // the root back to the instance could keep both alive for good. The emitters are not refreshed
    // here; whoever binds the root does that once the records are in place.
    m_instance = instance;
    RefreshFromDescriptor();
}

void CParticleSystem::RefreshFromDescriptor()
{
    if (const SEffectDescriptor* effect = GetEffectDescriptor())
    {
        m_offsetStartTime = effect->offsetStartTime;
        m_genMapName = effect->genMapName;
        m_genMapSize = effect->genMapSize;
    }
}

// Const because the count lives in the shared instance and not in this object. Without a bound
// instance nothing happens.
void CParticleSystem::IncrementVersion() const
{
    if (const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock())
        instance->IncrementVersion();
}

// Appends a default record for the new child, which keeps both lists in step: with two emitters
// present, the third child has index 2 and so has its record. While a file is being read no
// instance is bound yet, so nothing is appended here and OnLoad adds the records instead.
void CParticleSystem::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    CHierarchyRoot::AddChild(child);
    if (const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock())
        instance->AddEmitter();
}

void CParticleSystem::RemChild(int index)
{
    // Tested before the base call, which shortens the list: of three children the last has index
    // 2, and after its removal a count of 2 would make that index look out of range.
    const bool existed = index >= 0 && index < GetChildCount();
    CHierarchyRoot::RemChild(index);
    // A tree being torn down is not an edit: the instance keeps its records
    // (else releasing a loaded tree would erase the emitters that play).
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || hierarchy->IsFinalizing())
        return;
    const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock();
    if (!instance)
        LogNoInstance("Tarvo::CParticleSystem::RemChild");
    else if (existed)
        instance->RemoveEmitter(uint32_t(index));
}

bool CParticleSystem::MoveChildUp(const std::shared_ptr<IHierarchyObject>& child)
{
    const bool moved = CHierarchyRoot::MoveChildUp(child);
    if (moved)
    {
        const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock();
        // This is the index after the move, while the record still sits one place further on. A
        // child that went from 2 to 1 gives MoveEmitter(2, 1).
        const int i = GetChildIndex(child);
        if (!instance)
            LogNoInstance("Tarvo::CParticleSystem::MoveChildUp");
        else if (i >= 0)
            instance->MoveEmitter(uint32_t(i + 1), uint32_t(i));
    }
    return moved;
}

bool CParticleSystem::MoveChildDown(const std::shared_ptr<IHierarchyObject>& child)
{
    const bool moved = CHierarchyRoot::MoveChildDown(child);
    if (moved)
    {
        const std::shared_ptr<CEffectInstance2D> instance = m_instance.lock();
        // Here the child came from the place before: a move from 0 to 1 gives MoveEmitter(0, 1).
        // The test for at least 1 keeps i - 1 from turning into a huge unsigned index.
        const int i = GetChildIndex(child);
        if (!instance)
            LogNoInstance("Tarvo::CParticleSystem::MoveChildDown");
        else if (i >= 1)
            instance->MoveEmitter(uint32_t(i - 1), uint32_t(i));
    }
    return moved;
}

void CParticleSystem::OnCreate(bool loading)
{
    CHierarchyRoot::OnCreate(loading);
    // Without a bound instance this changes nothing and the fields keep their values; OnLoad or
    // BindInstance does the binding later.
    RefreshFromDescriptor();
}

void CParticleSystem::OnLoad()
{
    CHierarchyRoot::OnLoad();
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    // The instance being filled first: a file in a folder names its tree
    // without the folder, so a look-up by name alone would bind the tree to a
    // new, empty instance and the effect would play nothing.
    std::shared_ptr<CEffectInstance2D> instance = manager ? manager->GetLoadingInstance() : nullptr;
    // Asked for without loading: the tree that is being loaded is itself the source of the values,
    // and a load would start reading the effect a second time.
    if (!instance && manager)
        instance = manager->GetEffectInstance(GetName(), false);
    if (!instance)
    {
        LogError(__FILE__, __LINE__, "Tarvo::CParticleSystem::OnLoad", 1, "Failed to get effect instance: %s",
                 GetName().c_str());
        return;
    }
    m_instance = instance;
    // An emitter's OnLoad writes into the record at its child index, so it has to run after this
    // loop. The indices match when the instance comes in without emitters, since records are
    // appended at the end.
    for (int i = 0; i < GetChildCount(); ++i)
        instance->AddEmitter();
    // Now the object is the source and the descriptor the target, the reverse of
    // RefreshFromDescriptor, because the values read from the file are in the object's fields.
    SEffectDescriptor& effect = instance->GetEffectDescriptor();
    effect.offsetStartTime = m_offsetStartTime;
    effect.genMapName = m_genMapName;
    effect.genMapSize = m_genMapSize;
}

void CParticleSystem::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyRoot::OnPropertyChange(field);
    SEffectDescriptor* effect = GetEffectDescriptor();
    if (effect == nullptr)
    {
        LogNoDescriptor("Tarvo::CParticleSystem::OnPropertyChange");
        return;
    }
    // A null field gives the empty name, which matches no branch: nothing is copied, but the
    // version still goes up.
    const std::string& name = field ? field->GetName() : EmptyName();
    if (name == "Offset Start Time")
        effect->offsetStartTime = m_offsetStartTime;
    else if (name == "Particles GenMap")
        effect->genMapName = m_genMapName;
    else if (name == "Particles GenMap size")
        effect->genMapSize = m_genMapSize;
    IncrementVersion();
}

// ---- CEmitter2D

TARVO_IMPLEMENT_CLASS(CEmitter2D, 0)

bool CEmitter2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CEmitter2D;
    // Pixel positions edit in whole steps; the rotation in hundredths of a radian.
    SetFieldStep(SetFieldPrecision(AddPath<C>(type, "", "Position", +[](C& o) { return &o.m_values.position; },
                                              "Position"),
                                   0),
                 1.0f);
    SetFieldStep(SetFieldPrecision(ApplyFieldFlags(AddPath<C>(type, "", "Rotation",
                                                              +[](C& o) { return &o.m_values.rotation; }, "Rotation"),
                                                   kFieldAngle),
                                   2),
                 0.01f);
    AddPath<C>(type, "", "Max Particles", +[](C& o) { return &o.m_values.maxParticles; },
               "Maximum number of particles");
    AddPath<C>(type, "", "Start Offset", +[](C& o) { return &o.m_values.startOffset; }, "Start offset");
    AddPath<C>(type, "", "Particle Frequency", +[](C& o) { return &o.m_values.particleFrequency; },
               "Particles per second");
    SetFieldFileFilter(
        ApplyFieldFlags(AddPath<C>(type, "", "Texture", +[](C& o) { return &o.m_values.texture; }, "Texture"),
                        kFieldFileName),
        "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats (*.dds *.jpg "
        "*.jpeg *.png)");
    AddPath<C>(type, "", "Duration", +[](C& o) { return &o.m_values.duration; }, "Duration");
    AddPath<C>(type, "", "World Space", +[](C& o) { return &o.m_values.worldSpace; },
               "Particles in world coordinates");
    // The descriptor stores a plain int32. The enumerated flag and the list provider are what
    // connect the number to a list of named choices; Shape and Alpha Blend Mode are set up the
    // same way.
    SetFieldListProvider(
        ApplyFieldFlags(AddPath<C>(
                            type, "", "Initial Direction Type", +[](C& o) { return &o.m_values.initialDirectionType; },
                            "Direction of the initial speed"),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::InsideOutside>);
    TARVO_PARAM(C, "Initial Speed", m_values.initialSpeed, kValueDescriptionShort);
    // The direction is an angle: its value and bounds show in degrees.
    for (const std::shared_ptr<CClassField>& field :
         {AddPath<C>(type, "Initial Direction", "Value", +[](C& o) { return &o.m_values.initialDirection.value; },
                     kValueDescription),
          AddPath<C>(type, "Initial Direction", "Min", +[](C& o) { return &o.m_values.initialDirection.min; },
                     kMinDescription),
          AddPath<C>(type, "Initial Direction", "Max", +[](C& o) { return &o.m_values.initialDirection.max; },
                     kMaxDescription)})
        SetFieldStep(SetFieldPrecision(ApplyFieldFlags(field, kFieldAngle), 2), 1.0f);
    // Only the tail is used: the head macro drops the fields it makes, so the angle flag,
    // precision and step could not be set on them. The braced list above is evaluated left to
    // right, which keeps the usual order of Value, Min and Max.
    TARVO_PARAM_TAIL(C, "Initial Direction", m_values.initialDirection);
    SetFieldListProvider(
        ApplyFieldFlags(AddPath<C>(
                            type, "", "Shape", +[](C& o) { return &o.m_values.shape; }, "Emitter shape"),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::ShapeType>);
    AddPath<C>(type, "", "Field Size", +[](C& o) { return &o.m_values.fieldSize; }, "Emitter field size");
    AddPath<C>(type, "", "Emit On Edge", +[](C& o) { return &o.m_values.emitOnEdge; },
               "Emit particles only on the edge of the area");
    SetFieldListProvider(ApplyFieldFlags(AddPath<C>(
                                             type, "", "Alpha Blend Mode",
                                             +[](C& o) { return &o.m_values.alphaBlendMode; }, "Blending mode"),
                                         kFieldEnumerated),
                         &EnumListProvider<EEnumList::BlendMode>);
    return true;
}

// An emitter object offers no curves: this function and the next three answer with nothing or do
// nothing. The curves in its record are reached through the particle object below it.
uint32_t CEmitter2D::GetCurveParameterCount() const
{
    return 0;
}

const std::string& CEmitter2D::GetCurveParameterName(uint32_t) const
{
    return EmptyName();
}

CurveList CEmitter2D::GetCurves(const std::string&) const
{
    return {};
}

void CEmitter2D::SetCurves(const std::string&, const CurveList&) {}

SEmitterDescriptor* CEmitter2D::GetEmitterDescriptor() const
{
    const std::shared_ptr<IHierarchyObject> parent = const_cast<CEmitter2D*>(this)->GetParent();
    const auto root = std::dynamic_pointer_cast<CParticleSystem>(parent);
    if (!root)
        return nullptr;
    // Looked up on each call and not stored, because the index shifts when siblings are moved or
    // removed. A negative index means the parent does not list this emitter. The const_casts only
    // serve to call GetParent and GetSharedSelf.
    const int index = root->GetChildIndex(const_cast<CEmitter2D*>(this)->GetSharedSelf());
    return index < 0 ? nullptr : root->GetEmitterDescriptor(index);
}

std::shared_ptr<CEffectInstance2D> CEmitter2D::GetBoundInstance() const
{
    const auto root = std::dynamic_pointer_cast<CParticleSystem>(const_cast<CEmitter2D*>(this)->GetParent());
    return root ? root->GetBoundInstance() : nullptr;
}

void CEmitter2D::RefreshFromDescriptor()
{
    const SEmitterDescriptor* record = GetEmitterDescriptor();
    // No message here, unlike in OnLoad: this also runs from SetParent, where an emitter may well
    // have no record yet, and it then keeps its values.
    if (record == nullptr)
        return;
    CopyEmitterFields(m_values, *record);
    UpdatePropertyStates();
}

void CEmitter2D::UpdatePropertyStates()
{
    ApplyParameterRule(*this, "Initial Speed", m_values.initialSpeed.useRandom, true);
    HideFromEditor(*this, "", "Initial Direction Type", m_values.shape == kShapePoint);
    // The Initial Direction properties show only for the custom type. ApplyParameterRule does not
    // touch Use Random, so the hiding done in the other branch has to be undone here; otherwise a
    // change from outside to custom would leave the group without its switch.
    if (m_values.initialDirectionType == kDirectionCustom)
    {
        ApplyParameterRule(*this, "Initial Direction", m_values.initialDirection.useRandom, true);
        HideFromEditor(*this, "Initial Direction", "Use Random", false);
    }
    else
        for (const char* name : {"Value", "Min", "Max", "Use Random", "Proportional Random"})
            HideFromEditor(*this, "Initial Direction", name, true);
}

void CEmitter2D::SetEmitterVisible(bool)
{
    if (GetEmitterDescriptor() == nullptr)
    {
        LogNoDescriptor("Tarvo::CEmitter2D::SetEmitterVisible");
        return;
    }
    if (const std::shared_ptr<CEffectInstance2D> instance = GetBoundInstance())
        instance->IncrementVersion();
}

bool CEmitter2D::GetEmitterVisible() const
{
    if (GetEmitterDescriptor() == nullptr)
        LogNoDescriptor("Tarvo::CEmitter2D::GetEmitterVisible");
    return true;
}

bool CEmitter2D::Rename(const std::string& name)
{
    const bool renamed = CHierarchyObject::Rename(name);
    // Keeps the particle object under the same name as its emitter. The name now held is passed
    // on, not the argument, so the two agree whatever the base class made of the request.
    if (renamed)
        for (int i = 0; i < GetChildCount(); ++i)
            if (const std::shared_ptr<IHierarchyObject> child = GetChild(i))
                child->Rename(GetName());
    return renamed;
}

void CEmitter2D::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    CHierarchyObject::SetParent(parent);
    // Under a bound root the emitter takes over the values of its record. In a tree being read the
    // root has no instance before its OnLoad, so values from the file are not overwritten here.
    RefreshFromDescriptor();
}

void CEmitter2D::OnLoad()
{
    CHierarchyObject::OnLoad();
    SEmitterDescriptor* record = GetEmitterDescriptor();
    if (record == nullptr)
    {
        LogNoDescriptor("Tarvo::CEmitter2D::OnLoad");
        return;
    }
    // Needs the record that the root's OnLoad appends, so the root has to come first. Only the
    // emitter's half is written; the particle object adds the other half in its own OnLoad.
    CopyEmitterFields(*record, m_values);
}

void CEmitter2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    SEmitterDescriptor* record = GetEmitterDescriptor();
    if (record == nullptr)
    {
        LogNoDescriptor("Tarvo::CEmitter2D::OnPropertyChange");
        return;
    }
    // Only the changed member (a whole parameter for a parameter's property):
    // what the record got from elsewhere meanwhile stays.
    if (field)
    {
        const std::string& name = field->GetName();
        const std::string& prefix = field->GetPrefix();
        // An empty prefix marks a plain member. Names such as Value or Min occur under both
        // prefixes and say nothing alone, so those properties are sorted out by prefix below.
        if (prefix.empty())
            CopyEmitterMember(*record, m_values, name);
        // Of the plain members, these two decide which direction properties show.
        if (prefix.empty() && (name == "Initial Direction Type" || name == "Shape"))
            UpdatePropertyStates();
        if (prefix == "Initial Speed")
        {
            record->initialSpeed = m_values.initialSpeed;
            if (name == "Use Random")
                ApplyParameterRule(*this, "Initial Speed", m_values.initialSpeed.useRandom, true);
        }
        else if (prefix == "Initial Direction")
        {
            // The whole parameter goes over, whichever of its properties changed: an edit of Min
            // also copies value, max and both flags.
            record->initialDirection = m_values.initialDirection;
            if (name == "Use Random")
                ApplyParameterRule(*this, "Initial Direction", m_values.initialDirection.useRandom, true);
        }
    }
    // Comes after the copy, so that the new version number stands for the new values. A null field
    // copies nothing but still raises the version.
    if (const std::shared_ptr<CEffectInstance2D> instance = GetBoundInstance())
        instance->IncrementVersion();
}

// ---- CParticle2D

TARVO_IMPLEMENT_CLASS(CParticle2D, 0)

bool CParticle2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CParticle2D;
    // The prefixes serve as keys elsewhere: kParticleCurveParameters, CopyParticleMember,
    // UsesRandom and UpdatePropertyStates use the same strings, so a renamed prefix has to change
    // in all of them.
    TARVO_CURVE_PARAM(C, "Color", m_values.color);
    TARVO_CURVE_PARAM(C, "Size", m_values.size);
    TARVO_CURVE_PARAM(C, "Rotation Speed", m_values.rotationSpeed);
    TARVO_CURVE_PARAM(C, "Gravity", m_values.gravity);
    TARVO_CURVE_PARAM(C, "Dump Force", m_values.dumpForce);
    // Grouped with Dump Force, although it is a separate member of the descriptor. The visibility
    // rule does not know it, so it stays shown whatever Use Random says.
    AddPath<C>(type, "Dump Force", "Per Axis", +[](C& o) { return &o.m_values.perAxis; },
               "Define damping force separately for every axis.");
    // Has no curves, hence the plain macro and no entry in the list of curve parameters.
    TARVO_PARAM(C, "Life Time", m_values.lifeTime, kValueDescriptionShort);
    return true;
}

// Gives the place in kParticleCurveParameters, which is also the case number in CurveSlots:
// Gravity gives 3. The comparison is exact, and other names, Life Time among them, give -1.
int CParticle2D::FindCurveParameter(const std::string& parameter)
{
    for (size_t i = 0; i < kCurveParameterCount; ++i)
        if (parameter == kParticleCurveParameters[i].name)
            return int(i);
    return -1;
}

CurvePtr* CParticle2D::CurveSlots(SEmitterDescriptor& values, int index)
{
    // The case numbers follow the order of kParticleCurveParameters, so the list and this switch
    // have to change together. The result points to the first slot only; how many follow is known
    // from the components entry, and case 2 has just one.
    switch (index)
    {
    case 0:
        return values.color.curves.data();
    case 1:
        return values.size.curves.data();
    case 2:
        return values.rotationSpeed.curves.data();
    case 3:
        return values.gravity.curves.data();
    case 4:
        return values.dumpForce.curves.data();
    default:
        return nullptr;
    }
}

uint32_t CParticle2D::GetComponentCount(const std::string& parameter)
{
    const int index = FindCurveParameter(parameter);
    // Zero means that no curve parameter has this name, since a known one has at least one
    // component.
    return index < 0 ? 0 : kParticleCurveParameters[index].components;
}

uint32_t CParticle2D::GetCurveParameterCount() const
{
    return uint32_t(ParticleCurveParameterNames().size());
}

const std::string& CParticle2D::GetCurveParameterName(uint32_t index) const
{
    const std::vector<std::string>& names = ParticleCurveParameterNames();
    return index < names.size() ? names[index] : EmptyName();
}

CurveList CParticle2D::GetCurves(const std::string& parameter) const
{
    const int index = FindCurveParameter(parameter);
    if (index < 0)
        return {};
    SEmitterDescriptor* record = GetEmitterDescriptor();
    // The record comes first because it is what the simulation reads; the object's own copy stands
    // in while there is no record. The const_cast is needed only because CurveSlots takes a
    // changeable descriptor, and the slots are just read here.
    SEmitterDescriptor& values = record != nullptr ? *record : const_cast<CParticle2D*>(this)->m_values;
    const CurvePtr* slots = CurveSlots(values, index);
    // Empty slots are copied along, so Color gives four entries even when no curve is set.
    // CreateMissingCurves relies on this to find the gaps.
    return CurveList(slots, slots + kParticleCurveParameters[index].components);
}

void CParticle2D::SetCurves(const std::string& parameter, const CurveList& curves)
{
    const int index = FindCurveParameter(parameter);
    if (index >= 0)
    {
        const size_t components = kParticleCurveParameters[index].components;
        SEmitterDescriptor* record = GetEmitterDescriptor();
        // The object's own copy is written too, because without a record GetCurves reads it and
        // OnLoad later hands it to the record. A missing record is the null entry skipped below.
        for (SEmitterDescriptor* values : {&m_values, record})
        {
            if (values == nullptr)
                continue;
            CurvePtr* slots = CurveSlots(*values, index);
            // A short list clears the slots it does not reach and surplus entries are ignored: two
            // curves for Color fill R and G and empty B and A.
            for (size_t i = 0; i < components; ++i)
                slots[i] = i < curves.size() ? curves[i] : nullptr;
        }
    }
    // With a record in place this makes the object's copy equal to it again and updates which
    // properties show.
    RefreshFromDescriptor();
}

// Gives each empty curve slot of the five parameters a new curve with a single knot at (0, 0) and
// leaves existing curves alone. Without a curve manager it does nothing.
void CParticle2D::CreateMissingCurves()
{
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<ICurveManager> manager = kelm != nullptr ? kelm->GetCurveManager() : nullptr;
    if (!manager)
        return;
    for (uint32_t p = 0; p < GetCurveParameterCount(); ++p)
    {
        const std::string& name = GetCurveParameterName(p);
        // This is a copy of the slots, so the curves made in the loop reach the parameter only
        // through SetCurves below.
        CurveList curves = GetCurves(name);
        for (CurvePtr& curve : curves)
            if (!curve)
            {
                // A creation that fails leaves the slot empty, and the remaining slots are still
                // tried.
                curve = manager->CreateCurve("", "", kCurveCatmullRom);
                if (curve)
                    curve->AddKnot(vec2(0.0f, 0.0f));
            }
        SetCurves(name, curves);
    }
}

// Goes from the particle to its emitter, then to the root and its instance; a break anywhere on
// the way gives null. Emitter and particle thus share one record, of which each edits its own
// half.
SEmitterDescriptor* CParticle2D::GetEmitterDescriptor() const
{
    const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(const_cast<CParticle2D*>(this)->GetParent());
    return emitter ? emitter->GetEmitterDescriptor() : nullptr;
}

std::shared_ptr<CEffectInstance2D> CParticle2D::GetBoundInstance() const
{
    const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(const_cast<CParticle2D*>(this)->GetParent());
    return emitter ? emitter->GetBoundInstance() : nullptr;
}

void CParticle2D::RefreshFromDescriptor()
{
    const SEmitterDescriptor* record = GetEmitterDescriptor();
    if (record == nullptr)
        return;
    CopyParticleFields(m_values, *record);
    UpdatePropertyStates();
}

bool CParticle2D::IsOneComponentParameter(const std::string& prefix)
{
    return prefix == "Life Time" || prefix == "Rotation Speed";
}

bool CParticle2D::UsesRandom(const std::string& prefix) const
{
    if (prefix == "Life Time")
        return m_values.lifeTime.useRandom;
    if (prefix == "Size")
        return m_values.size.useRandom;
    if (prefix == "Gravity")
        return m_values.gravity.useRandom;
    if (prefix == "Rotation Speed")
        return m_values.rotationSpeed.useRandom;
    if (prefix == "Color")
        return m_values.color.useRandom;
    // Reached for Dump Force, but also for a prefix that matches nothing, so callers have to pass
    // one of the six parameter names.
    return m_values.dumpForce.useRandom;
}

void CParticle2D::UpdatePropertyStates()
{
    // Use Curve is left out of the rule: a parameter keeps that property visible with or without
    // random values.
    for (const char* prefix : {"Life Time", "Size", "Gravity", "Rotation Speed", "Color", "Dump Force"})
        ApplyParameterRule(*this, prefix, UsesRandom(prefix), IsOneComponentParameter(prefix));
}

bool CParticle2D::IsMarked() const
{
    return true;
}

void CParticle2D::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // A new particle object takes the name of its emitter; later changes arrive through
    // CEmitter2D::Rename.
    if (const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(GetParent()))
        Rename(emitter->GetName());
}

void CParticle2D::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    CHierarchyObject::SetParent(parent);
    // Finds a record only when the emitter already has its place under a bound root. Otherwise the
    // values stay, and a later refresh or OnLoad brings the two together.
    RefreshFromDescriptor();
}

void CParticle2D::OnLoad()
{
    CHierarchyObject::OnLoad();
    SEmitterDescriptor* record = GetEmitterDescriptor();
    if (record == nullptr)
    {
        LogNoDescriptor("Tarvo::CParticle2D::OnLoad");
        return;
    }
    // Passes the curve pointers on as well, so from here the object and the record refer to the
    // same curves. Like the emitter's OnLoad, it needs the record appended by the root.
    CopyParticleFields(*record, m_values);
}

void CParticle2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    SEmitterDescriptor* record = GetEmitterDescriptor();
    if (record == nullptr)
    {
        LogNoDescriptor("Tarvo::CParticle2D::OnPropertyChange");
        return;
    }
    if (field)
        CopyParticleMember(*record, m_values, field->GetPrefix(), field->GetName());
    if (field && field->GetName() == "Use Random")
    {
        const std::string& prefix = field->GetPrefix();
        // Comparing with the list first keeps a Use Random property under some other prefix from
        // being answered with the dump force flag, the fallback of UsesRandom.
        for (const char* parameter : {"Life Time", "Size", "Gravity", "Rotation Speed", "Color", "Dump Force"})
            if (prefix == parameter)
                ApplyParameterRule(*this, parameter, UsesRandom(prefix), IsOneComponentParameter(prefix));
    }
    if (const std::shared_ptr<CEffectInstance2D> instance = GetBoundInstance())
        instance->IncrementVersion();
}

// ---- The editable tree of an instance

void CEffectInstance2D::BuildEditorHierarchy()
{
    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(true);
    if (!hierarchy)
        return;
    // Kept from here on, so the early return below still leaves an editor hierarchy, named and
    // perhaps with a root, but without emitters.
    m_editorHierarchy = hierarchy;
    hierarchy->SetName(m_name);
    // Read before any emitter object exists, because each one appends a default record through
    // CParticleSystem::AddChild. With three emitters the list grows to six in the loop, and the
    // cut to count brings it back to the original three.
    const uint32_t count = GetEmitterCount();
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    // The root needs a shared pointer to this instance, and the manager supplies it by name,
    // without loading. If the manager holds another instance under the name, or has to make a new
    // one, the comparison below fails and the tree stays unbound.
    std::shared_ptr<CEffectInstance2D> shared = manager ? manager->GetEffectInstance(m_name, false) : nullptr;
    const auto root =
        std::dynamic_pointer_cast<CParticleSystem>(hierarchy->CreateObject(m_name, "CParticleSystem", nullptr));
    if (!root || shared.get() != this)
    {
        if (root && shared.get() != this)
            LogError(__FILE__, __LINE__, "Tarvo::CEffectInstance2D::BuildEditorHierarchy", 1,
                     "Failed to get effect instance: %s", m_name.c_str());
        return;
    }
    // Has to come before the loop: the emitters find their records through the root's instance,
    // and AddChild appends only when one is bound.
    root->BindInstance(shared);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The first name carries no number, so three emitters are called Emitter, Emitter_1 and
        // Emitter_2. The particle object gets the name of its emitter.
        const std::string name = i == 0 ? std::string("Emitter") : "Emitter_" + std::to_string(i);
        const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(hierarchy->CreateObject(name, "CEmitter2D", root));
        // A failure ends the loop but not the method: the emitters made so far are still refreshed
        // below, and records without an object stay in the instance.
        if (!emitter)
            break;
        const auto particle =
            std::dynamic_pointer_cast<CParticle2D>(hierarchy->CreateObject(name, "CParticle2D", emitter));
        // The objects were made after the children appended their records:
        // refresh once every record is in place (below).
        (void)particle;
    }
    // Every emitter appended a default record; keep only the original ones.
    TruncateEmitters(count);
    // Child i now reads record i, one of the original ones. The emitter and its particle object
    // each take their own half of it, and children of other classes are passed over.
    for (int i = 0; i < root->GetChildCount(); ++i)
        if (const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(root->GetChild(i)))
        {
            emitter->RefreshFromDescriptor();
            for (int j = 0; j < emitter->GetChildCount(); ++j)
                if (const auto particle = std::dynamic_pointer_cast<CParticle2D>(emitter->GetChild(j)))
                    particle->RefreshFromDescriptor();
        }
}
} // namespace Tarvo
