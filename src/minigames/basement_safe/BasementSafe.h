#pragma once
// CBasementSafeMinigame: a code safe with a letter wheel ("Wheel", any
// widget) and a row of hidden letter fields (the cipher slide fields under
// "Cipher parent"). Eight content functions ("Rotate3Right", "Rotate3Left",
// "Rotate2Right", ... "Rotate7Left") turn the wheel by that many letters of
// "Letter count" at "Wheel Speed" degrees a second (at once when it is not
// above 0). When a turn ends, every field from "Current digit index" to the
// end slides by the same letters (up to the right, down to the left), the
// field at the index is revealed and the index moves on. Once the last field
// is revealed and everything rests, "OnGoodCode" fires when every field shows
// its solution, else "OnBadCode", and the index returns to 0; content decides
// what follows. A turn asked for while the wheel turns or a field slides is
// ignored. The safe never finishes by itself: a skip slides every field to
// its solution and the next check fires "OnGoodCode". Reset slides the fields
// back, hides them and turns the wheel back to rest the short way.
//
// A safe without letter fields logs an error at set-up and runs no check.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CCipherSlideField;
class CRotator;

class CBasementSafeMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CBasementSafeMinigame, CBaseMinigame)

public:
    CBasementSafeMinigame();
    ~CBasementSafeMinigame() override;

    void Rotate(int32_t steps, bool right);
    void Rotate3Right() { Rotate(3, true); }
    void Rotate3Left() { Rotate(3, false); }
    void Rotate2Right() { Rotate(2, true); }
    void Rotate2Left() { Rotate(2, false); }
    void Rotate4Right() { Rotate(4, true); }
    void Rotate4Left() { Rotate(4, false); }
    void Rotate7Right() { Rotate(7, true); }
    void Rotate7Left() { Rotate(7, false); }
    bool IsTurning() const;
    bool AreAllFieldsCorrect() const;
    // "OnGoodCode" when every field shows its solution, else "OnBadCode".
    void FireCodeResult();
    uint32_t GetCurrentDigitIndex() const { return m_index; }
    size_t GetFieldCount() const { return m_fields.size(); }
    const std::vector<std::shared_ptr<CCipherSlideField>>& GetFields() const { return m_fields; }

    void Update(float timeStep) override;
    void InitializeGame() override;
    void StartGame() override {}
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    void GatherFields();
    void RotateWheel(float angle);
    void PlayWheelSound(int32_t steps);
    void UpdateWheel();
    void SlideFields(int32_t steps, bool right);
    void CheckCode();

    reference_ptr<CWidget> m_wheel;
    uint32_t m_letterCount = 12;
    float m_wheelSpeed = 90.0f;
    reference_ptr<CHierarchyObject> m_cipherParent;
    uint32_t m_index = 0;

    std::vector<std::shared_ptr<CCipherSlideField>> m_fields;
    std::shared_ptr<CRotator> m_turn;
    // A turn at a speed not above 0 happened at once; its fields slide in the
    // next update.
    bool m_turnedAtOnce = false;
    int32_t m_pendingSteps = 0;
    bool m_pendingRight = true;
};

void RegisterBasementSafeClasses();
} // namespace Tarvo
