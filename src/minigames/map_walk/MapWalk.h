#pragma once
// The stepping map: a token ("Player Panel") walks over a grid of fields laid
// over the minigame ("Fields Count X" by "Fields Count Y"), one field left,
// right, up or down per click, to the destinations in order (the
// CMapMGDestination objects of the group "Destinations": the children of the
// minigame's child of that name, then its children named "Destinations_...").
// Each leg allows exactly as many steps as the shortest way (the column
// difference plus the row difference). A leg whose steps run out off its
// destination walks back by itself, field by field, to where it began, and
// the full allowance is available again. Footprints mark every field walked
// from, turned in the step's direction; four move tiles mark the fields the
// token can step to; both are drawn above the minigame's subtree, later
// footprints above earlier ones. In an editor hierarchy the map draws guides
// instead: the field grid, the destinations and the start field. Reaching the
// last destination finishes the game; a skip puts the token on the last
// destination.
//
// The token, the clicks and the fields share one local frame (the
// minigame's own, from its pivot), so a pivoted minigame puts the token on
// the clicked field. The play state ("Steps Left" ... "Player Pos") is
// reflected and saved, so a saved step or walk back goes on after a load.
//
// Bad content: a "Move Speed" of 0 or less makes each step arrive in its
// first update (one error names the minigame); an object of another class in
// "Destinations" is left out with an error naming it; a map whose "Player
// Panel" names nothing takes no step, and a skip still finishes it.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CWidget;
class IGfxImage2D;

class CMapMGDestination : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CMapMGDestination, CHierarchyObject)

public:
    CMapMGDestination();
    ~CMapMGDestination() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CMapMGDestination> GetSelf();

    vec2 GetField() const { return vec2(float(m_x), float(m_y)); }

private:
    int m_x = 0;
    int m_y = 0;
};

class CMapMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMapMinigame, CBaseMinigame)

public:
    static constexpr int kFootprintCount = 100;
    // The most fields a side may have ("Fields Count X", "Fields Count Y"):
    // past it a side takes this many, with an error.
    static constexpr int kMaxFieldsPerSide = 4096;
    // Directions of the move tiles.
    enum EMoveTile
    {
        kTileLeft = 0,
        kTileUp = 1,
        kTileRight = 2,
        kTileDown = 3,
    };

    CMapMinigame();
    ~CMapMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CMapMinigame> GetSelf();

    // ---- Geometry (the minigame's local frame)
    const vec2& GetFieldSize() const { return m_fieldSize; }
    vec2 GetCellCenter(const vec2& field) const;
    // The field of a local point, clamped into the grid.
    vec2 GetFieldAt(const vec2& local) const;
    static int GetFieldDistance(const vec2& a, const vec2& b);
    // The footprint angle of a step, (dx, dy) the old cell minus the new
    // one (radians, y down).
    static float GetStepAngle(float dx, float dy);
    // The one class the editor offers for "Destinations".
    static std::shared_ptr<CDropDownList> CreateDestinationsList();

    // ---- State
    int GetStepsLeft() const { return m_stepsLeft; }
    const vec2& GetCurrentField() const { return m_curPos; }
    const vec2& GetPlayerPos() const { return m_playerPos; }
    // "Last Pos": the token's position after the start and each arrival on a
    // destination but the last, a field after a reset, a skip or the finish.
    const vec2& GetLastPos() const { return m_lastPos; }
    int GetDestinationNumber() const { return m_destNum; }
    bool IsMoving() const { return m_moving; }
    bool IsReturning() const { return m_returning; }
    const std::vector<vec2>& GetLastSteps() const { return m_lastSteps; }
    const std::vector<vec2>& GetGoodSteps() const { return m_goodSteps; }
    const std::vector<float>& GetFootRotations() const { return m_footRot; }
    size_t GetDestinationCount() const { return m_destinations.size(); }
    // Footprints shown: one per field walked from, at most one less than
    // there are footprint images.
    int GetShownFootprints() const;
    // The move tile's shown state and field (for the tests and the editor).
    bool IsMoveTileShown(int tile) const { return m_tileShown[size_t(tile)]; }
    const vec2& GetMoveTileField(int tile) const { return m_tileField[size_t(tile)]; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetFootprints() const { return m_footprints; }

    // The destinations anew; with report, each object of another class in
    // the group is logged (the load reports, later collections do not).
    void CollectDestinations(bool report = false);
    void ShowMoveTiles(bool show);
    void ShowMoveTile(bool show, int x, int y, int tile);

    // ---- Overrides
    void Click(int kind, const vec2& position) override;
    void Update(float timeStep) override;
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    bool IsMinigameBusy() const override { return m_moving; }
    void FastForward() override;
    void OnLoad() override;
    void OnCreate(bool loading) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;
    // The minigame's subtree first, then one number for the move tiles and
    // one per recorded step for the footprints, so that they are drawn above
    // the token; in an editor hierarchy the guides instead.
    void UpdateDrawOrder() override;
    void ApplyDrawOrder(bool changed) override;
    uint32_t GetTileDrawOrder() const { return m_tileDrawOrder; }

private:
    // The editor's guides as debug lines from the minigame's global position:
    // the field grid in green, a blue cross on each destination, a red one on
    // the start field.
    void DrawEditorGuides();
    // The move tiles on the tile number, footprint i on the number + 1 + i.
    void ApplyTileDrawOrder();
    void ComputeFieldSize();
    // The field counts within kMaxFieldsPerSide, each one past it logged.
    void BoundFieldCounts();
    // A loaded "Dest Num" within 0 .. the destinations, one outside logged.
    void BoundDestinationNumber();
    void EnsureDrawables();
    void PlaceToken();
    // The token on the start field, the first leg prepared.
    void PutTokenOnStart(const CMapMGDestination& first);
    void StepToken(float timeStep);
    std::shared_ptr<CMapMGDestination> Destination(int index) const;
    void RefreshFootprints();
    bool CanPlay() const;

    // ---- Reflected
    int m_countX = 10;
    int m_countY = 10;
    vec2 m_startPosition;
    reference_ptr<CWidget> m_playerPanel;
    float m_moveSpeed = 400.0f;
    std::string m_moveTileTexture;
    std::string m_trailTexture;
    int m_trailAlphaMode = 1;
    int m_moveAlphaMode = 1;
    int m_stepsLeft = 0;
    vec2 m_curPos;
    vec2 m_curDest;
    std::vector<vec2> m_lastSteps;
    std::vector<vec2> m_goodSteps;
    bool m_moving = false;
    bool m_returning = false;
    int m_destNum = 0;
    vec2 m_moveDest;
    vec2 m_lastPos;
    std::vector<float> m_footRot;
    vec2 m_playerPos;

    // ---- Run-time
    vec2 m_fieldSize{1.0f, 1.0f};
    uint32_t m_tileDrawOrder = 0;
    std::array<std::shared_ptr<IGfxImage2D>, 4> m_tiles;
    std::array<bool, 4> m_tileShown{};
    std::array<vec2, 4> m_tileField{};
    std::vector<std::shared_ptr<IGfxImage2D>> m_footprints;
    std::vector<std::weak_ptr<CMapMGDestination>> m_destinations;
    bool m_speedReported = false;
};

void RegisterMapWalkClasses();
} // namespace Tarvo
