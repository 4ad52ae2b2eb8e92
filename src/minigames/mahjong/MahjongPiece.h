#pragma once
// CMahjongPiece: one tile of a mahjong board (MahjongMinigame.h), an image
// panel made and placed by the board. It keeps its cell (layer, column, row;
// saved), a pending cell for a shuffle, whether it stands for a hidden-object
// item ("mahjong_ho_picker") and whether it is locked ("is_locked", its lock
// image the child panel "lock_obj").
//
// States: 0 idle; 1 moving (the one-second eased glide of a shuffle, no
// input); 2 collecting (no input: a 0.3 s fade and shrink to alpha 0, scale
// 0.6 and hidden, or a collection scenario after which it is hidden the same
// way); a load keeps a collected piece hidden at alpha 0.
// A collecting piece stays in state 2 until the board's sweep drops it.
//
// Looks: white when playable, the board's "Not collectable color" when it
// cannot be taken, "Selection color" while selected. Under the pointer (free
// pieces only) the piece is tinted with "Highlight color"; with the board's
// "Use additive selection" it is brightened instead: a copy of its picture
// drawn additively right above it, in the piece's colour with the alpha
// times "Additive layer intensity", shown while hovered or selected and
// clear (alpha 0) otherwise. The overlay is made on first need, in that mode
// only.
//
// A click reaches the board only while the board is active, not busy, its
// hint screen hidden, the cursor visible and the button left (or touch).
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CMahjongMinigame;
class CParticleEffect2D;
class IGfxImage2D;
class CScenario;

class CMahjongPiece : public CPanel
{
    TARVO_DECLARE_CLASS(CMahjongPiece, CPanel)

public:
    enum EState
    {
        kIdle = 0,
        kMoving = 1,
        kCollecting = 2,
    };
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kCollectSeconds = 0.3f;

    CMahjongPiece();
    ~CMahjongPiece() override;

    // ---- The cell
    void SetBoardPosition(int layer, int column, int row);
    int GetLayer() const { return m_layer; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    // Note the order: layer, row, column.
    void SetPendingPosition(int layer, int row, int column);
    void ApplyPendingPosition();
    // Starts the glide to the pending cell (idle pieces only) and takes the
    // cell at once.
    void MoveToPendingPosition();
    int GetState() const { return m_state; }

    // ---- Flags
    bool IsLocked() const { return m_locked; }
    // Locking with a texture puts the lock image (a child panel "lock") over
    // the piece; unlocking plays its animation (hidden when it ends) and
    // starts the effect.
    void SetLocked(bool locked, const std::string& lockTexture, const std::shared_ptr<CParticleEffect2D>& effect);
    bool IsHOPicker() const { return m_hoPicker; }
    void SetHOPicker(bool on) { m_hoPicker = on; }
    void SetShuffleMark() { m_shuffleMark = true; }
    void ClearShuffleMark() { m_shuffleMark = false; }
    bool HasShuffleMark() const { return m_shuffleMark; }

    // ---- Looks
    void Select();
    void Deselect();
    bool IsSelected() const { return m_selected; }
    bool IsHovered() const { return m_hovered; }
    void Highlight();
    void Unhighlight();
    void RefreshAppearance();
    virtual void ApplySelectedLook();
    virtual void ApplyUnselectedLook();
    // Drops the additive overlay (made again, from the current picture, when
    // next needed).
    void RemoveSelectionOverlay();
    // The additive overlay; empty until made.
    const std::shared_ptr<IGfxImage2D>& GetSelectionOverlay() const { return m_overlay; }

    // ---- Collection: with a scenario it plays (and the effect starts),
    // else the built-in fade. Idle pieces only.
    void StartCollect(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CParticleEffect2D>& effect);

    // The board above the piece (cached).
    std::shared_ptr<CMahjongMinigame> GetMinigame();
    // The target of the running glide (parent coordinates).
    const vec2& GetMoveTarget() const { return m_moveTarget; }

    // ---- Overrides
    using CPanel::IsBusy;
    bool IsBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;

private:
    bool IsAdditiveMode();
    // Makes the overlay when it is missing; false when there is none.
    bool EnsureSelectionOverlay();
    // The overlay in the piece's colour, the alpha scaled by the intensity.
    void ShowOverlay();
    void ClearOverlay();
    void EndCollect();
    void EndMove();

    std::weak_ptr<CMahjongMinigame> m_minigame;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_hoPicker = false;
    int m_layer = -1;
    int m_column = -1;
    int m_row = -1;
    bool m_shuffleMark = false;
    int m_pendingRow = 0;
    int m_pendingColumn = 0;
    int m_pendingLayer = 0;
    bool m_locked = false;
    int m_state = kIdle;
    float m_time = 0.0f;
    float m_duration = 1.0f;
    vec2 m_moveStart;
    vec2 m_moveTarget;
    std::weak_ptr<CScenario> m_collectScenario;
    std::weak_ptr<CParticleEffect2D> m_collectEffect;
    reference_ptr<CPanel> m_lock;
    std::shared_ptr<IGfxImage2D> m_overlay;
    float m_idleTimer = 0.0f;
};
} // namespace Tarvo
