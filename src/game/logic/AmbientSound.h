#pragma once
// CAmbientSound: one background sound of a location. It names a sound file or
// sound script ("Sound") and carries its own "Volume", "Pitch" and "Pan" and a
// group of "Conditions". The location it belongs to (listed in the location's
// "Ambient Sounds" group) plays it when the location is entered and stops it
// when the location is left.
//
// Play: false without a sound manager or when the conditions do not hold
// (with "All conditions must be true" every condition must hold, else one;
// an empty group holds); true without a change while the sound it started
// still plays, and true without playing while the project fast-forwards;
// otherwise it plays "Sound", remembers the instance (weakly) and gives it
// the volume, pitch and pan; false when nothing could be played.
// Stop ends the remembered instance with the script's forced end (a fade over
// its "ForcedEndTime", 2 s unless the script says otherwise; at once for 0)
// and forgets it; so does destroying the object. Looping, fades and
// variation come from the sound script.
//
// Main thread only.
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class ISoundInstance;

class CAmbientSound : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CAmbientSound, CHierarchyObject)

public:
    // "All conditions must be true": a bit of the object flags, set by the constructor.
    static constexpr uint32_t kAllConditionsFlag = 0x20000000;

    CAmbientSound();
    ~CAmbientSound() override;

    // True when a sound plays or counts as playing (see above).
    virtual bool Play();
    // True when a remembered instance was ended.
    virtual bool Stop();

    void Destroy() override;

    // The instance started last while it exists.
    std::shared_ptr<ISoundInstance> GetInstance() const { return m_instance.lock(); }
    const std::string& GetSound() const { return m_sound; }

private:
    std::string m_sound;
    float m_pan = 0.0f;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    std::weak_ptr<ISoundInstance> m_instance;
};
} // namespace Tarvo
