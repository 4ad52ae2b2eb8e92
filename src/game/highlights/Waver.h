#pragma once
// The wavers: invisible scene objects that make 2D objects sway, bob, pulse
// or flicker by adding one wave value a frame (game/highlights/WaveMotion.h)
// to the properties their "Affect" switches choose.
//
//  - CWaver drives the CWaverElement objects of its "Objects" group; each
//    element points at one 2D object and keeps that object's resting state
//    (captured once, saved with the scene). Old content whose only switch is
//    "Rotation" held its amplitude in radians: it is turned into degrees
//    once at load ("Rotation Fixed" marks it done).
//  - CWaver2 drives the objects of its "Objects List" directly; it takes
//    their resting states at every load. While its hierarchy fast-forwards
//    it moves nothing (time and changes run on); it answers busy once it has
//    moved them, and its fast-forward puts them back at rest. An entry that
//    did not resolve at load takes its resting state when it first
//    resolves, so it sways about its own place.
// CTriggerWaverAction switches and queues through SetActive,
// ClearWaverChanges and AddWaverChange. Nothing is logged; targets that are
// gone are skipped.
//
// Main thread only.
#include "game/highlights/WaveMotion.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;

// The resting state of a swaying object.
struct SWaverRest
{
    vec2 position;
    vec2 size;
    vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    color colour;
};

SWaverRest CaptureRest(const CHierarchyObject2D& object);

class CWaverElement : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CWaverElement, CHierarchyObject)

public:
    CWaverElement();
    ~CWaverElement() override;

    virtual void ApplyWave(float value, uint32_t affect);
    // Captures the resting state once, outside the editor.
    void OnLoad() override;
    bool IsTargetSaved() const { return m_targetSaved; }
    SWaverRest GetRest() const;

private:
    reference_ptr<CHierarchyObject2D> m_object;
    vec2 m_savedPosition;
    vec2 m_savedSize;
    float m_savedRotation = 0.0f;
    vec2 m_savedScale{1.0f, 1.0f};
    color m_savedColour;
    bool m_targetSaved = false;
};

class CWaver : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CWaver, CHierarchyObject)

public:
    static constexpr uint32_t kActiveFlag = 0x2000;
    static constexpr uint32_t kRotationFixedFlag = 0x800000;

    CWaver();
    ~CWaver() override;

    virtual void SetActive(bool active);
    virtual void SetAmplitude(float amplitude) { m_wave.amplitude = amplitude; }
    virtual void SetFrequency(float frequency) { m_wave.frequency = frequency; }
    virtual void AddWaverChange(float duration, float frequency, float amplitude, uint32_t mask, float delay);
    virtual void ClearWaverChanges() { m_wave.changes.clear(); }
    // Appends the elements of the "Objects" group (an empty entry for a
    // member of another class).
    virtual void CollectElements(std::vector<std::weak_ptr<CWaverElement>>& out);

    void Update(float timeStep) override;
    void EnterLocation() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    bool IsActive() const { return (m_objectFlags & kActiveFlag) != 0; }
    float GetFrequency() const { return m_wave.frequency; }
    float GetAmplitude() const { return m_wave.amplitude; }
    const SWaveMotion& GetWave() const { return m_wave; }
    SWaveMotion& Wave() { return m_wave; }
    const std::vector<SWaveChange>& GetPendingChanges() const { return m_wave.changes; }

private:
    SWaveMotion m_wave;
    SWaveMotion* m_waveRecord = &m_wave;
    std::vector<std::weak_ptr<CWaverElement>> m_elements;

    template <class C> friend void RegisterWaveFields(const std::shared_ptr<CClassTypeInfo>& type);
};

class CWaver2 : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CWaver2, CHierarchyObject)

public:
    static constexpr uint32_t kActiveFlag = CWaver::kActiveFlag;
    // In the affect word: the objects stand away from their rest.
    static constexpr uint32_t kDisplacedBit = 1u << 28;

    CWaver2();
    ~CWaver2() override;

    virtual void SetActive(bool active);
    virtual void SetAmplitude(float amplitude) { m_wave.amplitude = amplitude; }
    virtual void SetFrequency(float frequency) { m_wave.frequency = frequency; }
    virtual void AddWaverChange(float duration, float frequency, float amplitude, uint32_t mask, float delay);
    virtual void ClearWaverChanges() { m_wave.changes.clear(); }

    // Sets the affected properties of the object to the rest plus the value
    // (a rotation value counts as degrees); position, rotation, width, height,
    // alpha, scale, in that order. The waver elements apply their value so too.
    static void ApplyToObject(CHierarchyObject2D& object, const SWaverRest& rest, float value, uint32_t affect);

    bool IsDisplaced() const { return (m_wave.affect & kDisplacedBit) != 0; }
    using CHierarchyObject::IsBusy;
    bool IsBusy() const override;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void EnterLocation() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    bool IsActive() const { return (m_objectFlags & kActiveFlag) != 0; }
    const SWaveMotion& GetWave() const { return m_wave; }
    SWaveMotion& Wave() { return m_wave; }

private:
    SWaveMotion m_wave;
    SWaveMotion* m_waveRecord = &m_wave;
    std::vector<reference_ptr<CHierarchyObject2D>> m_objects;
    std::vector<SWaverRest> m_rests;
    // Per entry: its rest was taken (false for an entry that did not resolve).
    std::vector<bool> m_restTaken;

    template <class C> friend void RegisterWaveFields(const std::shared_ptr<CClassTypeInfo>& type);
};
} // namespace Tarvo
