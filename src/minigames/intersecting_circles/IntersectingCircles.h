#pragma once
// The intersecting-circles puzzle.
//
// CCirclesMinigameElement: one ring, a panel whose "Number of pieces" pieces
// sit evenly on a circle of "Circle Radius" round its pivot, slot 0 at the
// top and the slots numbered clockwise on screen. The player drags along the
// ring (only the band of the pieces, R - r < d < R + r, takes the pointer in
// play; its inside lets input through to other rings): the swept angle goes
// to the rotation target, the per-frame update chases it at 349.07 / R
// radians per second and carries out every whole step as it is reached (the
// piece types move one slot, the shared places of the other rings follow,
// "Move Sound" plays); at release the target snaps to whole steps. When a
// step leaves no turn outstanding the minigame checks the solution. A ring is
// solved when every slot it does not list in "Excluded Pieces" holds its own
// "PieceType" (an excluded entry that names no stored slot is ignored).
//
// CIntersectingCirclesMinigame: lists its rings in "Connected Elements" (weak
// references; a ring that does not resolve is skipped). Where two rings cross,
// a slot of each lies on the same screen point (within two local units of
// the first ring): the two copies are kept equal after every turn, and in an
// editor hierarchy the ring listed earlier excludes its copy, leaving the
// place to the later one. At every start the rings are built (piece types
// from "Starting Piece Types", or every piece of the ring's own type when
// "Randomize On Start" is set) and, by default, scrambled by 30 random turns
// from the kernel's generator. A skip fills every ring with its own type and
// finishes; a reset while playing puts back the starting types (their pictures with them).
//
// The live piece types of a ring are kept in its read-only field "Piece
// Types", so a game saved mid-play or finished comes back with the rings as
// they were.
//
// The ring holds its minigame weakly (a strong link from a ring, often the
// minigame's own child, made a cycle that outlived the scene); the minigame
// holds its rings weakly.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CIntersectingCirclesMinigame;
class IGfxImage2D;

// A place two rings share: the first ring's slot and the second ring's slot
// at the same point (position: the second ring's slot, relative to its pivot).
// A ring index of -1 is not filled in.
struct SCirclesConnection
{
    int firstRing = -1;
    int firstPiece = 0;
    int secondRing = -1;
    int secondPiece = 0;
    vec2 position;
};

class CCirclesMinigameElement : public CPanel
{
    TARVO_DECLARE_CLASS(CCirclesMinigameElement, CPanel)

public:
    static constexpr float kPi = 3.1415927f;
    static constexpr int kDragGesture = 1;

    CCirclesMinigameElement();
    ~CCirclesMinigameElement() override;

    // ---- Geometry (relative to the pivot)
    virtual float GetCircleRadius() const { return m_circleRadius; }
    // The N slot positions; rebuilt when their count differs from N or when forced.
    virtual const std::vector<vec2>& GetPiecePositions(bool force);
    // The slot (taken modulo N): computed from the radius when ideal, else from the cache.
    virtual vec2 GetSlotPosition(int slot, bool ideal);
    virtual vec2 Lerp(const vec2& a, const vec2& b, float t) const;
    // (sin a R, -cos a R): angle 0 straight up, growing clockwise on screen.
    virtual vec2 PointOnCircle(float angle) const;

    // ---- Pieces
    // Every piece image shown; the other rings hide their copies of the shared places.
    virtual void OnPiecesShown();
    virtual bool IsSolved() const;
    // Every slot takes "PieceType".
    virtual void FillWithOwnType();
    // The first min(slots, entries) slots take "Starting Piece Types", each
    // with the picture and colour of its type.
    virtual void ApplyStartingTypes();
    bool IsExcluded(int slot) const;
    void AddExcluded(int slot);
    // Replaces "Excluded Pieces" (reported as a change of that field).
    void SetExcludedPieces(const std::vector<int>& slots);
    // 0 for a slot outside the stored types.
    int GetPieceType(int slot) const;
    // A slot outside the stored types is ignored.
    void SetPieceType(int slot, int type);
    void HidePiece(int slot);
    void SetPieceRadius(float radius);
    float GetPieceRadius() const { return m_pieceRadius; }
    void SetOwner(const std::shared_ptr<CIntersectingCirclesMinigame>& owner) { m_owner = owner; }
    std::shared_ptr<CIntersectingCirclesMinigame> GetMinigame() const { return m_owner.lock(); }
    // A ring holds at most kMaxRingPieces pieces: a "Number of pieces" past
    // it is refused with an error and the ring holds none (false then).
    static constexpr size_t kMaxRingPieces = 128;
    bool BoundPieceCount();
    // Builds the piece types and images once an owner is set.
    void CreatePieces();
    // Keeps only the exclusions that still name a shared place.
    void PruneExcludedPieces();
    // Moves the pieces by whole slots at once (positive: clockwise), then syncs the shared places.
    void Rotate(int steps);
    // The rotation target to whole steps (a fraction of one half or more rounds up).
    void SnapRotation();
    // Drops any turn outstanding and places the pieces at rest.
    void StopTurning();
    // A turn of a ring let go that still glides ends at once: its remaining
    // whole steps are taken (shared places synced, the board checked) and
    // the pieces placed at rest. Nothing while the ring is dragged.
    void FinishTurning();

    // ---- Reading
    uint32_t GetNumberOfPieces() const { return m_pieceCount; }
    size_t GetStoredPieceCount() const { return m_types.size(); }
    std::vector<int> GetPieceTypes() const { return std::vector<int>(m_types.begin(), m_types.end()); }
    const std::vector<int>& GetExcludedPieces() const { return m_excluded; }
    const std::vector<int>& GetStartingPieceTypes() const { return m_startingTypes; }
    int GetOwnPieceType() const { return m_pieceType; }
    std::shared_ptr<IGfxImage2D> GetPieceImage(int slot) const;
    float GetRotationTarget() const { return m_rotationTarget; }
    float GetRotationOffset() const { return m_rotationOffset; }
    bool ArePiecesCreated() const { return m_piecesCreated; }
    bool IsDragging() const { return m_dragging; }
    bool IsTurning() const { return m_rotationTarget != 0.0f || m_rotationOffset != 0.0f; }

    // ---- The panel
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    bool HitTest(float x, float y) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    // The pieces follow the ring's own visibility, each as far as it is shown.
    void UpdateVisibility() override;
    // The slot's piece is drawn by this ring (false: another ring draws it, or
    // it is excluded here).
    bool IsPieceShown(int slot) const;

private:
    void ShowPiece(size_t slot, bool shown);
    bool IsDesignMode() const;
    bool AcceptsDrag() const;
    vec2 ToPivotFrame(const vec2& global) const;
    void PlacePieces(float offset);
    void KeepTypes();
    void DrawWireframe();

    uint32_t m_pieceCount = 6;
    float m_circleRadius = 0.0f;
    std::vector<int> m_excluded;
    int m_pieceType = 0;
    std::vector<int> m_startingTypes;
    // The live types, saved with the ring.
    std::vector<int> m_keptTypes;

    float m_pieceRadius = 20.0f;
    std::deque<int> m_types;
    std::deque<std::shared_ptr<IGfxImage2D>> m_images;
    // Whether each slot's piece is drawn by this ring, parallel to the images.
    std::deque<bool> m_shown;
    std::vector<vec2> m_positions;
    std::weak_ptr<CIntersectingCirclesMinigame> m_owner;
    float m_rotationTarget = 0.0f;
    float m_rotationOffset = 0.0f;
    bool m_dragging = false;
    bool m_piecesCreated = false;
    vec2 m_lastDragPoint;
};

class CIntersectingCirclesMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CIntersectingCirclesMinigame, CBaseMinigame)

public:
    CIntersectingCirclesMinigame();
    ~CIntersectingCirclesMinigame() override;

    // Neither missing, and their parent-relative positions at most R1 + R2 + 2r apart.
    virtual bool AreCirclesClose(const std::shared_ptr<CCirclesMinigameElement>& a,
                                  const std::shared_ptr<CCirclesMinigameElement>& b) const;
    virtual std::vector<SCirclesConnection> FindSharedPositions(const std::shared_ptr<CCirclesMinigameElement>& a,
                                                                const std::shared_ptr<CCirclesMinigameElement>& b);
    // The ring's shared places against every other ring (second ring filled in).
    virtual std::vector<SCirclesConnection> GetConnections(const CCirclesMinigameElement* ring);
    // Every ordered pair of crossing rings, both ring fields filled in.
    virtual std::vector<SCirclesConnection> GetAllConnections();
    // An empty name for a type without a texture.
    virtual std::string GetPieceTexture(int type) const;
    virtual bool GetShowTextures() const { return m_showTextures; }
    virtual bool GetRandomizeOnStart() const { return m_randomizeOnStart; }
    // The other rings' copies of the ring's shared places take its types.
    virtual void SyncSharedPieces(const CCirclesMinigameElement* ring);
    virtual void HideSharedCopies(const CCirclesMinigameElement* ring);
    virtual void AssignExcludedPieces();
    virtual void ConnectElements();
    virtual void PlayMoveSound();
    virtual void InitializeCircles();
    virtual void RandomizeCircles();
    // Every ring filled with its own type, the shared places following.
    virtual void FillSolvedState();
    // Finishes when every ring is solved.
    virtual void CheckSolved();

    float GetPieceRadius() const { return m_pieceRadius; }
    bool IsBuilt() const { return m_built; }
    std::vector<std::shared_ptr<CCirclesMinigameElement>> GetRings() const;
    std::shared_ptr<CCirclesMinigameElement> GetRing(size_t index) const;

    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    std::shared_ptr<CIntersectingCirclesMinigame> Self();
    int IndexOf(const CCirclesMinigameElement* ring) const;

    float m_pieceRadius = 20.0f;
    bool m_randomizeOnStart = true;
    bool m_showTextures = false;
    std::string m_moveSound;
    std::vector<std::string> m_textures;
    mutable std::vector<reference_ptr<CCirclesMinigameElement>> m_rings;
    bool m_built = false;
};

void RegisterIntersectingCirclesClasses();
} // namespace Tarvo
