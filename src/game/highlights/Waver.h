#pragma once
// CWaver: the oscillator that makes objects sway. It carries
// what scripts switch and queue: the "Active" switch (a bit of the object
// flags), "Frequency" and "Amplitude", and the list of pending changes that
// scripts append to. The sway itself and the working off of the changes
// (the delay counts down, then the values move over the change time) come
// with the waver's own update, which is not built yet: the queue only holds.
//
// Main thread only.
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <vector>

namespace Tarvo
{
// A change of a waver's values. Only the values whose bit is set in mask
// count: kFrequency for frequency, kAmplitude for amplitude.
struct SWaverChange
{
    static constexpr int32_t kFrequency = 1;
    static constexpr int32_t kAmplitude = 2;

    float time = 0.0f; // seconds over which the values move
    float frequency = 0.0f;
    float amplitude = 0.0f;
    int32_t mask = 0;
};

// A queued change with the seconds to wait before it starts.
struct SWaverPendingChange
{
    SWaverChange change;
    float delay = 0.0f;
};

class CWaver : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CWaver, CHierarchyObject)

public:
    // "Active": a bit of the object flags.
    static constexpr uint32_t kActiveFlag = 0x2000;

    CWaver();
    ~CWaver() override;

    virtual void SetActive(bool active);
    // Appends the change to the pending list.
    virtual void AddChange(const SWaverChange& change, float delay);
    // Drops every pending change.
    virtual void ClearChanges();

    bool IsActive() const { return (m_objectFlags & kActiveFlag) != 0; }
    float GetFrequency() const { return m_frequency; }
    float GetAmplitude() const { return m_amplitude; }
    const std::vector<SWaverPendingChange>& GetPendingChanges() const { return m_changes; }

private:
    float m_frequency = 1.0f;
    float m_amplitude = 0.0f;
    std::vector<SWaverPendingChange> m_changes;
};
} // namespace Tarvo
