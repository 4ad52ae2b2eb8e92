#pragma once
// The light-beams puzzle.
//
// A board (CBeamsMGBoundingBox, a panel) holds elements (CBeamsMGElement
// panels): sources cast a beam of their colour in their own direction, the
// beam runs straight until it crosses the outline of the first element (not
// its emitter) or leaves the board; a mirror sends it on from a side whose
// wall flag is set, by the law of reflection, up to twelve segments a chain.
// Clicking a turnable element turns it by its "Rotation angle" (left click
// one way, right click the other); every turn withdraws all beams and casts
// them anew. The puzzle is solved when every target has among the beams
// ending on it each of its required sources and colours.
//
// Segments (CBeamsMGBeam panels under the board's "Beam Root" group) are
// pooled: a withdrawn segment is hidden and reused. A start withdraws the
// beams of an earlier start first, and the set-up of a restored board drops
// the restored "Beam Root" (and casts anew when the game is running), so no
// stale segment stays drawn or counted.
//
// The geometry (point on a side, side angle, clipping a ray to the box,
// segment against an outline, the reflected rotation) is plain functions.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBeamsMGBoundingBox;
class CBeamsMGElement;
class CBeamsMinigame;

namespace Beams
{
constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kMaxReflectedDepth = 10;

// Whether p lies on the side from a to b (tolerance 0.001).
bool IsPointOnSegment(const vec2& a, const vec2& b, const vec2& p);
// The orientation of the line through a and b, folded into [-pi/2, pi/2].
float SideAngle(const vec2& a, const vec2& b);
// 2a - r brought into [0, 2 pi].
float ReflectRotation(float sideAngle, float rotation);
// Where a ray from the local start at the angle leaves the rectangle
// (0, 0)-(width, height).
vec2 ClipRay(const vec2& start, float angle, float width, float height);
// The crossing of segment p1-p2 with side p3-p4, both ends included.
bool CrossSides(const vec2& p1, const vec2& p2, const vec2& p3, const vec2& p4, vec2& out);
// The crossing nearest the start of segment start-end with the outline of
// corners (top-left, top-right, bottom-left, bottom-right).
bool CrossOutline(const vec2& start, const vec2& end, const std::array<vec2, 4>& corners, vec2& out);
} // namespace Beams

class CBeamsMGBeam : public CPanel
{
    TARVO_DECLARE_CLASS(CBeamsMGBeam, CPanel)

public:
    CBeamsMGBeam();
    ~CBeamsMGBeam() override;

    const vec2& GetStart() const { return m_start; }
    void SetStart(const vec2& point);
    const vec2& GetEnd() const { return m_end; }
    void SetEnd(const vec2& point);
    std::shared_ptr<CBeamsMGElement> GetSource() const { return m_source.lock(); }
    void SetSource(const std::shared_ptr<CBeamsMGElement>& element) { m_source = element; }
    std::shared_ptr<CBeamsMGElement> GetEmitter() const { return m_emitter.lock(); }
    void SetEmitter(const std::shared_ptr<CBeamsMGElement>& element) { m_emitter = element; }
    std::shared_ptr<CBeamsMGElement> GetHitElement() const { return m_hit.lock(); }
    void SetHitElement(const std::shared_ptr<CBeamsMGElement>& element) { m_hit = element; }
    uint32_t GetDepth() const { return m_depth; }
    void SetDepth(uint32_t depth) { m_depth = depth; }
    std::array<uint8_t, 3> GetColorBits() const { return m_bits; }
    void SetColorBits(const std::array<uint8_t, 3>& bits);
    void SetColorBits(uint8_t red, uint8_t green, uint8_t blue) { SetColorBits({red, green, blue}); }
    // How far a refitted particle effect of the segment is run on at once.
    static constexpr float kSettleSeconds = 100.0f;

    // Laid from start to end, turning about the start, h/2 behind it; its
    // particle effects (held meanwhile) take its size, stand at its middle
    // and are run on by kSettleSeconds, then resumed.
    void UpdatePlacement();
    // At rest and hidden.
    void Reset();

    // The crossing of this segment with the element's outline.
    bool HitTestElement(const CBeamsMGElement& element, vec2& point) const;

    // A segment a load restores in the board's "Beam Root" (the rays of a
    // finished board, which its set-up does not cast anew; not the
    // template) fits its particle effects to itself again,
    // their generation map (the board's) and its size, which live in the
    // effects' run state that no save holds; they are run on by
    // kSettleSeconds at the next entry.
    void OnLoad() override;
    void EnterLocation() override;

private:
    vec2 ToParent(const vec2& global) const;
    // Each effect of the segment (held meanwhile) takes its size, stands at
    // its middle and is run on by kSettleSeconds, then resumed.
    void SettleEffects(float width, float height);

    std::weak_ptr<CBeamsMGElement> m_source;
    std::weak_ptr<CBeamsMGElement> m_emitter;
    std::weak_ptr<CBeamsMGElement> m_hit;
    vec2 m_start;
    vec2 m_end;
    std::array<uint8_t, 3> m_bits{1, 1, 1};
    uint32_t m_depth = 0;
    bool m_settleOnEntry = false;
};

using BeamList = std::vector<std::shared_ptr<CBeamsMGBeam>>;

class CBeamsMGElement : public CPanel
{
    TARVO_DECLARE_CLASS(CBeamsMGElement, CPanel)

public:
    CBeamsMGElement();
    ~CBeamsMGElement() override;

    void SetBoundingBox(const std::shared_ptr<CBeamsMGBoundingBox>& box) { m_box = box; }
    std::shared_ptr<CBeamsMGBoundingBox> GetBoundingBox() const { return m_box.lock(); }
    void SetRotatable(bool on, float angle) { m_canRotate = on, m_angle = angle; }
    bool GetWall(int index) const; // 0 left, 1 top, 2 right, 3 bottom
    void AddHit(const std::shared_ptr<CBeamsMGBeam>& beam);
    void RemoveHit(const std::shared_ptr<CBeamsMGBeam>& beam);
    const BeamList& GetIncoming() const { return m_incoming; }
    const BeamList& GetOutgoing() const { return m_outgoing; }

    void Click(int kind, const vec2& position) override;
    virtual void StartHit(const std::shared_ptr<CBeamsMGBeam>& beam);
    virtual void EndHit(const std::shared_ptr<CBeamsMGBeam>& beam);

protected:
    std::shared_ptr<CBeamsMGElement> SelfElement();
    // Sets the segment's end to the board's border or its first hit, and
    // hands it to the element hit.
    void Launch(const std::shared_ptr<CBeamsMGBeam>& beam);

    std::weak_ptr<CBeamsMGBoundingBox> m_box;
    bool m_canRotate = false;
    float m_angle = 0.0f;
    bool m_left = true;
    bool m_top = true;
    bool m_right = true;
    bool m_bottom = true;
    BeamList m_incoming;
    BeamList m_outgoing;
};

class CBeamsMGSource : public CBeamsMGElement
{
    TARVO_DECLARE_CLASS(CBeamsMGSource, CBeamsMGElement)

public:
    CBeamsMGSource();
    ~CBeamsMGSource() override;
    void SetColorComponents(bool red, bool green, bool blue) { m_red = red, m_green = green, m_blue = blue; }
    virtual void StartEmitting();
    virtual void StopEmitting();

private:
    bool m_red = true;
    bool m_green = true;
    bool m_blue = true;
};

class CBeamsMGTarget : public CBeamsMGElement
{
    TARVO_DECLARE_CLASS(CBeamsMGTarget, CBeamsMGElement)

public:
    CBeamsMGTarget();
    ~CBeamsMGTarget() override;
    bool IsSatisfied();

private:
    std::vector<reference_ptr<CBeamsMGElement>> m_sources;
    std::vector<color> m_colors;
};

// A mirror, like every element, stops a ray where the ray first crosses
// its outline, whatever its walls; it sends the ray on only from a side
// whose wall flag is set. A long thin mirror (a plank) whose ends are no
// walls therefore turns a ray off its long faces and stops a ray that meets
// one of its ends, or runs along it, there.
class CBeamsMGMirror : public CBeamsMGElement
{
    TARVO_DECLARE_CLASS(CBeamsMGMirror, CBeamsMGElement)

public:
    CBeamsMGMirror();
    ~CBeamsMGMirror() override;
    void StartHit(const std::shared_ptr<CBeamsMGBeam>& beam) override;
    void EndHit(const std::shared_ptr<CBeamsMGBeam>& beam) override;

private:
    // Sends a new ray from the hit point, the incoming one turned off a side
    // at the given angle, and reports the hit.
    void Reflect(CBeamsMGBoundingBox& box, const std::shared_ptr<CBeamsMGBeam>& incoming, const vec2& hit,
                 float sideAngle);
};

class CBeamsMGBoundingBox : public CPanel
{
    TARVO_DECLARE_CLASS(CBeamsMGBoundingBox, CPanel)

public:
    static constexpr const char* kBeamRoot = "Beam Root";

    CBeamsMGBoundingBox();
    ~CBeamsMGBoundingBox() override;

    void SetupBoard();
    void SetMinigame(const std::weak_ptr<CBeamsMinigame>& owner) { m_owner = owner; }
    std::weak_ptr<CBeamsMinigame> GetMinigame() const { return m_owner; }
    void StartBeams();
    void StopBeams();
    std::shared_ptr<CBeamsMGBeam> ObtainBeam();
    void ReleaseBeam(const std::shared_ptr<CBeamsMGBeam>& beam);
    vec2 ClipToBox(const CBeamsMGBeam& beam) const;
    std::weak_ptr<CBeamsMGElement> FindFirstHit(const CBeamsMGBeam& beam, vec2& point) const;
    const BeamList& GetInUse() const { return m_inUse; }
    // The map the segments' particle effects generate over ("Beam
    // Generation Hitmap"; empty: the effects' own).
    const std::string& GetGenerationHitmap() const { return m_hitmap; }
    const std::vector<std::shared_ptr<CBeamsMGElement>>& GetElements() const { return m_elements; }

    void Destroy() override;

private:
    bool GuardOpen() const;

    reference_ptr<CBeamsMGBeam> m_template;
    std::string m_hitmap;
    BeamList m_inUse;
    BeamList m_free;
    std::shared_ptr<IHierarchyObject> m_root;
    std::vector<std::shared_ptr<CBeamsMGElement>> m_elements;
    std::weak_ptr<CBeamsMinigame> m_owner;
};

class CBeamsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CBeamsMinigame, CBaseMinigame)

public:
    CBeamsMinigame();
    ~CBeamsMinigame() override;

    void InitializeGame() override;
    void StartGame() override;

private:
    reference_ptr<CBeamsMGBoundingBox> m_box;
};

void RegisterBeamsClasses();
} // namespace Tarvo
