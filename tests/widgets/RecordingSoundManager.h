#pragma once
// A sound manager for widget tests: every Play by name is recorded (and handed
// to onPlay when set); everything else does nothing. ScopedRecordingSounds
// puts one into the engine's sound manager slot for a scope.
#include "core/Kelm.h"
#include "support/QuietSoundManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingSoundManager final : public QuietSoundManager
{
public:
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override
    {
        played.push_back(name);
        if (onPlay)
            onPlay(name);
        return {};
    }

    std::vector<std::string> played;
    std::function<void(const std::string&)> onPlay;
};

// The recorder stands in for the game's sound manager while this lives; the
// manager that was there comes back at its end.
class ScopedRecordingSounds
{
public:
    ScopedRecordingSounds() : m_slot(CKelm::GetServiceSlots().soundManager), m_real(m_slot) { m_slot = recorder; }
    ~ScopedRecordingSounds() { m_slot = m_real; }
    ScopedRecordingSounds(const ScopedRecordingSounds&) = delete;
    ScopedRecordingSounds& operator=(const ScopedRecordingSounds&) = delete;

    const std::shared_ptr<RecordingSoundManager> recorder = std::make_shared<RecordingSoundManager>();

private:
    std::shared_ptr<ISoundManager>& m_slot;
    std::shared_ptr<ISoundManager> m_real;
};
} // namespace Tarvo::Test
