#pragma once
// CRingsMinigame: concentric rings (the minigame pieces below "Rings Parent",
// or below the minigame when it is empty; sorted widest first, so ring 1 is
// the widest) that the player grabs and turns round their centres by
// circling the pointer; a ring turns by the whole way of its drag, up to
// where the drag ends, however quick the hand. The set-up makes each ring drag in place (drag on,
// not moving with the drag) and hides the highlights. "Partners description"
// links rings: entries "A;B;F" (1-based ring numbers and a factor), each but
// the last ended by "\n" as the editor writes it, make a turn of ring A turn
// ring B by F times as much (partners of partners do not follow). The format
// is exact (ParsePartnerLinks); the first bad entry ends it, the links before
// it stay, and the set-up logs "<full name>: Partners description parse
// error" once. "Desired Degrees" holds each ring's target angle, read as radians
// modulo a full turn (a missing entry is 0). With no ring held, a pattern
// within "Ring Angle Tolerance" degrees of every target is aligned by the
// minigame over 1 s (grabs are refused meanwhile), and the game finishes once
// every ring is within 0.5 degrees. The first set-up scrambles the rings; a
// skip aligns them (after the scramble's pause, "Randomization Timeout").
// Rings or partners that are gone are skipped.
// A grabbed ring's highlight ("Highlight widgets", by ring index; best a
// child of its ring so that it turns along) fades in over "Highlight fade
// time" and fades out when the ring is let go. While a held ring turns,
// "Sound on rotate" plays once per "Time to fire sound" seconds of turning
// (0: every frame while a ring is held, turning or not).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// Orders rings widest first: a before b when a is wider (equal widths: no).
struct SCompareByWidth
{
    bool operator()(const std::shared_ptr<CHierarchyObject2D>& a, const std::shared_ptr<CHierarchyObject2D>& b) const
    {
        return a->GetWidth() > b->GetWidth();
    }
};

class CRingsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CRingsMinigame, CBaseMinigame)

public:
    CRingsMinigame();
    ~CRingsMinigame() override;

    // A turn of ring "ring" turns ring "partner" by "ratio" times as much
    // (both numbered from 1, the widest first).
    struct SRingLink
    {
        int ring = 0;
        int partner = 0;
        float ratio = 0.0f;
    };
    // Reads a partners text for that many rings into the links; false at the
    // first bad entry, with the links before it read. Each entry: the ring
    // number, ";", the partner number, ";" and the ratio. A number is read
    // after blanks, and only digits and blanks may stand between it and its
    // ";" (no sign); the ratio is a decimal number after blanks, 0 where none
    // stands; the entry ends at the next backslash and the character after
    // it (the editor's "\n"), or at the end of the text. A number outside 1
    // to the ring count, a ring its own partner, a number that cannot be read
    // (or a ratio beyond a float) or a missing ";" is a bad entry.
    static bool ParsePartnerLinks(const std::string& text, size_t ringCount, std::vector<SRingLink>& links);

    // Every ring is within the tolerance (degrees) of its target.
    bool IsPatternWithinTolerance(float toleranceDegrees);
    // Turns every ring to its target over 1 s.
    void AlignRings();
    void RotateRing(const std::shared_ptr<CHierarchyObject2D>& ring, float angle, float time);
    void RotateRingWithPartners(const std::shared_ptr<CHierarchyObject2D>& ring, float angle, float time);
    void RandomizeRings(float time);
    // The minigame itself, the target of its rings' connections.
    std::shared_ptr<CRingsMinigame> SharedFromThis();
    // Fetches the class descriptor, so that the class is registered.
    static void TouchTypeInfo();
    // "OnRingClick": the sender ring is held. "DropHoldObject": it is let go.
    void OnRingClick(const SEventCallInfo& info);
    void DropHoldObject();
    bool IsAligning() const { return m_aligning; }
    size_t GetRingCount() const { return m_rings.size(); }
    std::shared_ptr<CMinigameObject> GetHeldRing() const { return m_held; }
    // How often "Sound on rotate" has been started.
    int GetRotateSoundCount() const { return m_rotateSoundCount; }

    void Update(float timeStep) override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void ResetCursor() override;
    void Destroy() override;

private:
    struct SPartner
    {
        std::weak_ptr<CMinigameObject> ring;
        float factor = 0.0f;
    };
    struct SRing
    {
        std::weak_ptr<CMinigameObject> ring;
        std::vector<SPartner> partners;
    };
    float TargetOf(size_t index) const;
    // The highlight of the ring, or empty.
    std::shared_ptr<CWidget> HighlightOf(const CMinigameObject& ring);
    void TurnSoundStep(float timeStep);
    // The held ring (and its partners) turned by the pointer's step since the
    // last one; answers the angle turned.
    float TurnHeldRing();
    // The links of "Partners description" into the ring list; false when it
    // holds a bad entry.
    bool ParsePartners();

    reference_ptr<CHierarchyObject> m_ringsParent;
    std::string m_partners;
    float m_tolerance = 10.0f;
    std::vector<float> m_desired;
    std::vector<reference_ptr<CWidget>> m_highlights;
    float m_highlightFadeTime = 0.5f;
    std::string m_rotateSound;
    float m_soundInterval = 0.0f;
    float m_soundClock = 0.0f;
    int m_rotateSoundCount = 0;
    float m_randomizationTimeout = 0.0f;
    bool m_performSkip = false;
    std::vector<SRing> m_rings;
    std::shared_ptr<CMinigameObject> m_held;
    vec2 m_lastPointer;
    bool m_aligning = false;
};

void RegisterRingsClasses();
} // namespace Tarvo
