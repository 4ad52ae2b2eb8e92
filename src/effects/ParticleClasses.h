#pragma once
// The objects of an editable particle effect: a CParticleSystem root, one
// CEmitter2D child per emitter and, under each emitter, a CParticle2D that
// holds the parameters of the particles it creates.
//
// The objects are the effect's descriptor objects: the effect that plays reads
// the records of a CEffectInstance2D (EffectInstance.h), and a root bound to
// an instance mirrors it both ways. Loading a tree and every property change
// copy the objects' values into the records; binding a tree, creating an
// object under a bound tree and RefreshFromDescriptor copy the records into
// the objects; adding, removing and moving emitters under the root adds,
// removes and moves the instance's emitter records, so that the record of
// the root's child i is always emitter record i. The binding is weak: the
// effect manager and the playing effects own the instance.
//
// A parameter ("Initial Speed", "Size", ...) is a group of properties under
// the parameter's name as key prefix: "Value", "Min", "Max", "Use Curve"
// (curve parameters only), "Use Random", "Proportional Random".
//
// Some parameters can follow curves over a particle's life. Each class lists
// them (GetCurveParameterCount / GetCurveParameterName, the same list for
// every object of the class); such a parameter has the reflected bool field
// "Use Curve" under the parameter's name as key prefix (key
// "<parameter>.Use Curve", found with FindProperty("Use Curve", parameter))
// and one curve slot per component. An emitter lists no curve parameters.
//
// Main thread only.
#include "effects/EffectInstance.h"
#include "scene/HierarchyRoot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class ICurve;
class CEffectInstance2D;

using CurveList = std::vector<std::shared_ptr<ICurve>>;

class CParticleSystem : public CHierarchyRoot
{
    TARVO_DECLARE_CLASS(CParticleSystem, CHierarchyRoot)

public:
    // "Particle effect mode": 1 stores the curves of the effect's parameters
    // with the effect; other values store none.
    int GetEffectMode() const { return m_effectMode; }

    // The bound instance; empty when unbound or when it no longer exists.
    std::shared_ptr<CEffectInstance2D> GetBoundInstance() const { return m_instance.lock(); }
    SEffectDescriptor* GetEffectDescriptor() const;
    // The bound instance's emitter record at index, or null (unbound, index out of range).
    SEmitterDescriptor* GetEmitterDescriptor(int index) const;
    // Binds to the instance and takes the effect record's values.
    void BindInstance(const std::shared_ptr<CEffectInstance2D>& instance);
    // When bound, the members take the effect record's values (no change handling).
    void RefreshFromDescriptor();
    // Increments the bound instance's version.
    void IncrementVersion() const;

    float GetOffsetStartTime() const { return m_offsetStartTime; }
    const std::string& GetGenMapName() const { return m_genMapName; }
    const vec2& GetGenMapSize() const { return m_genMapSize; }

    // Child changes are repeated on the bound instance's emitter records.
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    void RemChild(int index) override;
    bool MoveChildUp(const std::shared_ptr<IHierarchyObject>& child) override;
    bool MoveChildDown(const std::shared_ptr<IHierarchyObject>& child) override;

    void OnCreate(bool loading) override;
    // Binds to the instance of the root's name (or the one being loaded),
    // appends one emitter record per child and copies the members into the effect record.
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    float m_offsetStartTime = 0.0f;
    vec2 m_genMapSize;
    std::string m_genMapName;
    int m_effectMode = 1;
    std::weak_ptr<CEffectInstance2D> m_instance;
};

class CEmitter2D : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CEmitter2D, CHierarchyObject)

public:
    virtual uint32_t GetCurveParameterCount() const;
    // The index-th name of the list; the empty text for an index not below the count.
    virtual const std::string& GetCurveParameterName(uint32_t index) const;
    // An emitter's parameters have no curves: always empty.
    virtual CurveList GetCurves(const std::string& parameter) const;
    // Does nothing.
    virtual void SetCurves(const std::string& parameter, const CurveList& curves);
    // Does nothing (no curve parameters).
    virtual void CreateMissingCurves() {}

    // The record of this emitter: the parent root's emitter record at this
    // emitter's child index; null when there is none.
    SEmitterDescriptor* GetEmitterDescriptor() const;
    std::shared_ptr<CEffectInstance2D> GetBoundInstance() const;
    // The members take the record's values (nothing without a record), then
    // UpdatePropertyStates.
    void RefreshFromDescriptor();
    // In an editing hierarchy, hides from the editor the parameter fields that
    // mean nothing in the emitter's state: "Initial Speed" shows "Value" or
    // "Min" and "Max" as its "Use Random" says (never "Proportional Random");
    // "Initial Direction Type" is hidden for a point; "Initial Direction" shows
    // the same way, with its "Use Random", only for the custom direction type.
    // Each emitter keeps its own requests. No value changes.
    void UpdatePropertyStates();
    // Single emitters have no visibility of their own: SetEmitterVisible only
    // tells the bound instance that its records changed (its version), and
    // GetEmitterVisible always answers true. Both log an error without a record.
    void SetEmitterVisible(bool visible);
    bool GetEmitterVisible() const;
    // The values the emitter's properties hold (emitter fields only).
    const SEmitterDescriptor& GetValues() const { return m_values; }

    // Renames the particle objects below too.
    bool Rename(const std::string& name) override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    // Only the emitter's own fields of the record are used.
    SEmitterDescriptor m_values;
};

class CParticle2D : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CParticle2D, CHierarchyObject)

public:
    // "Color" (R, G, B, A), "Size" (x, y), "Rotation Speed" (one),
    // "Gravity" (x, y), "Dump Force" (x, y), in this order.
    virtual uint32_t GetCurveParameterCount() const;
    // The index-th name; the empty text for an index not below the count.
    virtual const std::string& GetCurveParameterName(uint32_t index) const;
    // One entry per component, in component order (an entry is empty where the
    // parameter has no curve); empty for a name that is not a curve parameter.
    // The object's curves are those of its record while it has one; without
    // one they are the object's own, so that the curves an effect file gives a
    // particle before it is bound are kept and saved back, not lost.
    virtual CurveList GetCurves(const std::string& parameter) const;
    // Gives the parameter the first N entries (N: its component count), in
    // the object and in its record; components without an entry (a short
    // vector) get none. Other names change no curve. Then RefreshFromDescriptor.
    virtual void SetCurves(const std::string& parameter, const CurveList& curves);
    // Every empty curve slot of every curve parameter gets a new curve of the
    // engine's curve manager (package "", kind 1) with the one knot (0, 0).
    virtual void CreateMissingCurves();

    // The number of curves of the named parameter (0 for other names).
    static uint32_t GetComponentCount(const std::string& parameter);

    static constexpr size_t kCurveParameterCount = 5;

    // The parent emitter's record, or null.
    SEmitterDescriptor* GetEmitterDescriptor() const;
    std::shared_ptr<CEffectInstance2D> GetBoundInstance() const;
    // The members take the record's values (nothing without a record), then
    // UpdatePropertyStates.
    void RefreshFromDescriptor();
    // In an editing hierarchy, hides from the editor, by each parameter's "Use
    // Random", its "Value" (random) or its "Min" and "Max" (fixed); "Life Time"
    // and "Rotation Speed" (one component) never show "Proportional Random",
    // the others show it with "Min" and "Max". As the emitter's rules: this
    // object's own requests, no value changes.
    void UpdatePropertyStates();
    const SEmitterDescriptor& GetValues() const { return m_values; }

    // A particle object is always marked: an editor files it under its emitter
    // and does not list it. Files keep the object's own mark (the instance
    // flag), so saving an effect writes what it wrote before.
    bool IsMarked() const override;
    void OnCreate(bool loading) override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    static int FindCurveParameter(const std::string& parameter);
    // "Life Time" and "Rotation Speed" have one component.
    static bool IsOneComponentParameter(const std::string& prefix);
    // The "Use Random" of the parameter of that prefix ("Dump Force" for an unknown one).
    bool UsesRandom(const std::string& prefix) const;
    // The curve slots of parameter index in a record.
    static CurvePtr* CurveSlots(SEmitterDescriptor& values, int index);

    // Only the particle fields of the record are used.
    SEmitterDescriptor m_values;
};
} // namespace Tarvo
