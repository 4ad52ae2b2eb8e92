#pragma once
// CKey: the base of the keyframes. A key holds one value of its track's
// property at one moment: a "Time Offset" (seconds from the start of the
// scenario) and a "Blend Mode" saying how the value goes over to the next key
// (0 None, 1 Linear, 2 Jump, 3 Smooth, 4 Step). One subclass exists per value
// type; CKeyFireAction holds no value and fires actions instead.
#include "objects/ActionKey.h"

#include <memory>

namespace Tarvo
{
class CKey : public CActionKey
{
    TARVO_DECLARE_CLASS(CKey, CActionKey)

public:
    CKey();
    ~CKey() override;

    bool IsKey() const override { return true; }
    float GetTimeOffset() const override { return m_timeOffset; }
    // Writes the time and asks a parent track to sort its items again.
    void SetTimeOffset(float time) override;
    int GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(int mode) { m_blendMode = mode; }
    // True when the other key holds the same value. Base: false (a key
    // without a value equals nothing).
    virtual bool HasSameValue(const std::shared_ptr<CKey>& other) const;

protected:
    float m_timeOffset = 0.0f;
    int m_blendMode = 1;
};
} // namespace Tarvo
