#include "minigames/mahjong/MahjongPiece.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "kernel/Random.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMahjongPiece, 0)

namespace
{
const color kMahjongWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The eased glide: the Catmull-Rom segment between 0 and 1 with the outer
// control values -0.1 and 0.1.
float MahjongGlide(float t)
{
    return 0.55f * t + 1.85f * t * t - 1.4f * t * t * t;
}

float MahjongFraction()
{
    return float(NextRandom() % 10000u) / 10000.0f;
}
} // namespace

bool CMahjongPiece::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMahjongPiece;
    ApplyFieldFlags(type->AddField(CreateClassField("", "mahjong_column", &C::m_column)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "mahjong_layer", &C::m_layer)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "mahjong_row", &C::m_row)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "mahjong_ho_picker", &C::m_hoPicker)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "lock_obj", &C::m_lock)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "is_locked", &C::m_locked)), kFieldReadOnly);
    return true;
}

CMahjongPiece::CMahjongPiece() : m_idleTimer(15.0f + 25.0f * MahjongFraction()) {}
CMahjongPiece::~CMahjongPiece() = default;

// ---- The cell

void CMahjongPiece::SetBoardPosition(int layer, int column, int row)
{
    m_layer = layer;
    m_column = column;
    m_row = row;
}

void CMahjongPiece::SetPendingPosition(int layer, int row, int column)
{
    m_pendingLayer = layer;
    m_pendingRow = row;
    m_pendingColumn = column;
}

void CMahjongPiece::ApplyPendingPosition()
{
    m_layer = m_pendingLayer;
    m_column = m_pendingColumn;
    m_row = m_pendingRow;
}

void CMahjongPiece::MoveToPendingPosition()
{
    if (m_state != kIdle)
        return;
    m_time = 0.0f;
    m_state = kMoving;
    m_duration = kMoveSeconds;
    m_moveStart = GetPosition();
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    m_moveTarget = board ? board->CellPosition(m_pendingColumn, m_pendingRow, m_pendingLayer, GetWidth(), GetHeight())
                         : m_moveStart;
    SetNoInput(true);
    ApplyPendingPosition();
}

// ---- Flags

void CMahjongPiece::SetLocked(bool locked, const std::string& lockTexture,
                              const std::shared_ptr<CParticleEffect2D>& effect)
{
    m_locked = locked;
    if (locked)
    {
        if (lockTexture.empty())
            return;
        const auto panel = std::dynamic_pointer_cast<CPanel>(CreateChild("lock", "CPanel"));
        if (!panel)
            return;
        m_lock.SetGuid(panel->GetGUID());
        panel->SetTextureName(lockTexture);
        panel->FitSizeToTexture();
        panel->SetCenterPivot(true);
        panel->SetPosition(vec2());
        panel->SetAlphaBlendMode(1);
        panel->SetNoInput(true);
        return;
    }
    if (const std::shared_ptr<CPanel> panel = m_lock.lock())
        panel->Play();
    if (effect)
    {
        // Put on the piece: a copy made under it keeps the offset its original
        // had from its own parent, and would be drawn away from the tile.
        effect->SetGlobalPosition(GetGlobalPosition());
        effect->SetAutoDelete(true);
        effect->Play();
    }
}

// ---- Looks

void CMahjongPiece::Select()
{
    m_selected = true;
    ApplySelectedLook();
}

void CMahjongPiece::Deselect()
{
    m_selected = false;
    ApplyUnselectedLook();
    if (m_hovered)
        Highlight();
}

bool CMahjongPiece::IsAdditiveMode()
{
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    return board && board->GetUseAdditiveSelection();
}

bool CMahjongPiece::EnsureSelectionOverlay()
{
    if (m_overlay)
        return true;
    m_overlay = AddImage2D();
    if (!m_overlay)
        return false;
    m_overlay->SetBlendMode(AlphaBlend::Additive);
    m_overlay->SetTextureName(GetTextureName());
    m_overlay->SetSize(GetWidth(), GetHeight());
    m_overlay->SetColor(color(0.0f, 0.0f, 0.0f, 0.0f));
    // Shown exactly when the piece is: one made visible on a hidden tile (a
    // hidden board's tiles make theirs too) would be drawn while it is not.
    m_overlay->SetVisible(IsVisible());
    return true;
}

void CMahjongPiece::ShowOverlay()
{
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    if (!board || !EnsureSelectionOverlay())
        return;
    color shown = GetGlobalColor();
    shown.a *= board->GetAdditiveLayerIntensity();
    m_overlay->SetColor(shown);
}

void CMahjongPiece::ClearOverlay()
{
    if (EnsureSelectionOverlay())
        m_overlay->SetColor(color(1.0f, 1.0f, 1.0f, 0.0f));
}

void CMahjongPiece::RemoveSelectionOverlay()
{
    if (!m_overlay)
        return;
    RemoveImage2D(m_overlay);
    m_overlay.reset();
}

void CMahjongPiece::ApplySelectedLook()
{
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    SetColor(board ? board->GetSelectionColor() : kMahjongWhite);
    if (IsAdditiveMode())
        ShowOverlay();
}

void CMahjongPiece::ApplyUnselectedLook()
{
    SetColor(kMahjongWhite);
    if (IsAdditiveMode())
        ClearOverlay();
}

void CMahjongPiece::Highlight()
{
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    if (!m_selected && board)
    {
        if (board->GetUseAdditiveSelection())
            ShowOverlay();
        else
            SetColor(board->GetHighlightColor());
    }
    m_hovered = true;
}

void CMahjongPiece::Unhighlight()
{
    if (IsAdditiveMode())
    {
        if (EnsureSelectionOverlay() && !m_selected)
            ClearOverlay();
    }
    else if (!m_selected)
        SetColor(kMahjongWhite);
    m_hovered = false;
}

void CMahjongPiece::RefreshAppearance()
{
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    const auto self = std::dynamic_pointer_cast<CMahjongPiece>(GetSelf());
    if (board && m_state == kIdle && !board->IsPieceFree(self))
    {
        Unhighlight();
        ApplyUnselectedLook();
        SetColor(board->GetNotCollectableColor());
        return;
    }
    SetColor(kMahjongWhite);
    if (m_hovered)
        Highlight();
    else
        Unhighlight();
    if (m_selected)
        ApplySelectedLook();
    else
        ApplyUnselectedLook();
}

// ---- Collection

void CMahjongPiece::StartCollect(const std::shared_ptr<CScenario>& scenario,
                                 const std::shared_ptr<CParticleEffect2D>& effect)
{
    if (m_state != kIdle)
        return;
    if (scenario)
    {
        m_collectScenario = scenario;
        scenario->Play();
        m_duration = -1.0f;
        if (effect)
        {
            // Put on the piece, as an unlock effect is.
            effect->SetGlobalPosition(GetGlobalPosition());
            effect->Play();
            m_collectEffect = effect;
        }
    }
    else
    {
        m_time = 0.0f;
        m_duration = kCollectSeconds;
    }
    m_state = kCollecting;
    SetNoInput(true);
}

std::shared_ptr<CMahjongMinigame> CMahjongPiece::GetMinigame()
{
    if (std::shared_ptr<CMahjongMinigame> cached = m_minigame.lock())
        return cached;
    for (std::shared_ptr<IHierarchyObject> node = GetParent(); node; node = node->GetParent())
        if (auto board = std::dynamic_pointer_cast<CMahjongMinigame>(node))
        {
            m_minigame = board;
            return board;
        }
    return nullptr;
}

// ---- Overrides

bool CMahjongPiece::IsBusy() const
{
    return m_state != kIdle || CPanel::IsBusy();
}

void CMahjongPiece::EndCollect()
{
    m_time = m_duration;
    SetAlpha(0.0f);
    SetScale(vec2(0.6f, 0.6f));
    SetVisible(false);
    // The copy of the collection effect went with the piece, which is now
    // put away: it goes too, so that none is left on it or written with it
    // into a save.
    if (const std::shared_ptr<CParticleEffect2D> effect = m_collectEffect.lock())
        if (const std::shared_ptr<IHierarchy> hierarchy = effect->GetHierarchy())
            hierarchy->DestroyObject(effect->GetGUID());
    m_collectEffect.reset();
}

void CMahjongPiece::EndMove()
{
    m_time = m_duration;
    SetPosition(m_moveTarget);
    m_state = kIdle;
    RefreshAppearance();
    SetNoInput(false);
}

void CMahjongPiece::FastForward()
{
    CPanel::FastForward();
    if (m_state == kCollecting)
    {
        EndCollect();
        m_state = kIdle;
    }
    else if (m_state == kMoving)
        EndMove();
}

void CMahjongPiece::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (const std::shared_ptr<CPanel> panel = m_lock.lock();
        panel && !m_locked && panel->IsVisible() && !panel->IsPlaying())
        panel->SetVisible(false);
    m_idleTimer -= timeStep;
    if (m_idleTimer < 0.0f)
    {
        Play();
        const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
        m_idleTimer = (board ? board->GetIdleAnimationInterval() : 40.0f) * (0.5f + MahjongFraction());
    }
    if (m_state == kCollecting)
    {
        // Collected: put away, hidden, at the end of its fade or flight. Not
        // an alpha test: a flight whose track fades the tile out before it
        // ends would never finish its effect, and a tile left shown at alpha
        // 0 comes back from a load, which sets its colour anew.
        if (!GetVisibleFlag())
            return;
        if (m_duration > 0.0f)
        {
            m_time += timeStep;
            if (m_time <= m_duration)
            {
                const float f = m_time / m_duration;
                SetAlpha(1.0f - f);
                const float s = 1.0f - 0.4f * f;
                SetScale(vec2(s, s));
            }
            else
                EndCollect();
            return;
        }
        if (const std::shared_ptr<CScenario> scenario = m_collectScenario.lock(); scenario && scenario->IsPlaying())
            return;
        if (const std::shared_ptr<CParticleEffect2D> effect = m_collectEffect.lock())
            effect->StopEmitters();
        m_collectScenario.reset();
        EndCollect();
        return;
    }
    if (m_state == kMoving)
    {
        m_time += timeStep;
        if (m_time <= m_duration)
            SetPosition(m_moveStart + MahjongGlide(m_time / m_duration) * (m_moveTarget - m_moveStart));
        else
            EndMove();
    }
}

void CMahjongPiece::OnLoad()
{
    CPanel::OnLoad();
    ApplyUnselectedLook();
    Unhighlight();
    RefreshAppearance();
    // A collected piece stays put away, as its collection left it.
    if (!GetVisibleFlag())
        SetAlpha(0.0f);
}

void CMahjongPiece::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    if (board && board->IsPieceFree(std::dynamic_pointer_cast<CMahjongPiece>(GetSelf())))
        Highlight();
}

void CMahjongPiece::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    if (m_hovered)
        Unhighlight();
}

void CMahjongPiece::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    const std::shared_ptr<CMahjongMinigame> board = GetMinigame();
    if (!board || !board->IsActive() || board->IsMinigameBusy() || board->IsHintScreenVisible())
        return;
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
    if (cursor && !cursor->GetCurrentCursor().visible)
        return;
    if (kind != 0 && kind != 3)
        return;
    board->OnPieceClicked(std::dynamic_pointer_cast<CMahjongPiece>(GetSelf()));
}

void CMahjongPiece::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (field && m_overlay && (field->GetName() == "Width" || field->GetName() == "Height"))
        m_overlay->SetSize(GetWidth(), GetHeight());
}

void CMahjongPiece::ApplyDrawOrder(bool changed)
{
    CPanel::ApplyDrawOrder(changed);
    // The overlay is drawn right above the piece's own picture.
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const int order = renderer->NextId();
    if (m_overlay)
        m_overlay->SetDrawOrder(uint32_t(order));
}

void CMahjongPiece::ApplyColorToGfx()
{
    CPanel::ApplyColorToGfx();
    // The pass gave the overlay the piece's colour; it gets its own back,
    // also on a selected piece (Highlight and Unhighlight leave a selected
    // piece's overlay alone, so it would keep the full colour, and they set
    // the piece's own colour from within its colour pass when the mode is
    // off).
    if (!m_overlay)
        return;
    if (m_selected || m_hovered)
        ShowOverlay();
    else
        ClearOverlay();
}
} // namespace Tarvo
