/*
 * Runs a puzzle of rings whose pieces are turned by dragging, where rings that cross hold a copy
 * of the same piece at each shared place. A drag adds to a ring's rotation target, Update glides
 * the pieces towards it, and each full slot passed makes Rotate shift the ring's contents and the
 * minigame copy the shared types into the neighbours. The puzzle ends when every ring holds its
 * own type in the slots not listed as excluded. Rings need their owner set before CreatePieces,
 * and all rings need their pieces before shared slots are matched, which InitializeCircles takes
 * care of. In the editor the same classes draw a preview and maintain the exclusions.
 */
#include "minigames/intersecting_circles/IntersectingCircles.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Random.h"
#include "minigames/core/DescriptionLimits.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassFieldVectorImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCirclesMinigameElement, 0)
TARVO_IMPLEMENT_CLASS(CIntersectingCirclesMinigame, 0)

namespace IntersectingCirclesFile
{
constexpr float kTwoPi = 2.0f * CCirclesMinigameElement::kPi;
constexpr const char* kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// How far a turn left after its last step may lie from 0 and still count as
// none outstanding: repeated subtraction of the step leaves float dust.
constexpr float kTurnDust = 1e-4f;
// The scramble: that many turns of a random ring by 0 to 14 slots.
constexpr int kScrambleTurns = 30;
constexpr uint32_t kScrambleSlots = 15;

// The angle of a point as the drag measures it: atan(y / x), pi/2 or -pi/2 on
// the vertical axis, pi less on the left half.
float DragAngle(const vec2& p)
{
    // Keeps the division below away from x = 0. The pivot point itself, (0, 0), yields -pi/2.
    if (p.x == 0.0f)
        return p.y > 0.0f ? CCirclesMinigameElement::kPi / 2.0f : -CCirclesMinigameElement::kPi / 2.0f;
    const float angle = std::atan(p.y / p.x);
    // The result jumps by a full turn at the positive y axis: (1, 1) gives pi/4 but (-1, 1) gives
    // -pi/4 - pi = -5pi/4. Their difference of -3pi/2 becomes the true quarter turn, pi/2, once
    // DragUpdate has wrapped it.
    return p.x < 0.0f ? angle - CCirclesMinigameElement::kPi : angle;
}

float Distance(const vec2& a, const vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace IntersectingCirclesFile

// ---- CCirclesMinigameElement

bool CCirclesMinigameElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCirclesMinigameElement;
    // Several of these names are looked up again as strings, by FindField for change notifications
    // and by IsFieldNamed in OnPropertyChange. Renaming one here alone makes those lookups miss
    // without an error.
    type->AddField(CreateClassField("", "Number of pieces", &C::m_pieceCount));
    SetFieldDescription(type->AddField(CreateClassField("", "Circle Radius", &C::m_circleRadius)),
                        "Size of circle. Can be overriden by object so that it can fit all pieces");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Excluded Pieces", &C::m_excluded)),
                        "Numbers of pieces which do not have tobe of correct color (as they are considered part of "
                        "onother circle)");
    type->AddField(CreateClassField("", "PieceType", &C::m_pieceType));
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Starting Piece Types", &C::m_startingTypes)),
                        "Ignored if 'Randomize On Start' is set to true in minigame. Piece types set here must be "
                        "consistent with types avalilable in minigame.");
    // Holds the types as they stand in play, written by KeepTypes; CreatePieces reads them back to
    // restore a board that is under way or finished.
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Piece Types", &C::m_keptTypes)), kFieldReadOnly);
    return true;
}

CCirclesMinigameElement::CCirclesMinigameElement() = default;
CCirclesMinigameElement::~CCirclesMinigameElement() = default;

bool CCirclesMinigameElement::IsDesignMode() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// A count that does not pass the check becomes 0 rather than the limit. Zero means an empty ring
// for the rest of the class: no positions, no pieces and no turning, and the divisions by the
// count are skipped.
bool CCirclesMinigameElement::BoundPieceCount()
{
    if (CheckContentCount(*this, "Number of pieces", double(m_pieceCount), kMaxRingPieces))
        return true;
    m_pieceCount = 0;
    return false;
}

const std::vector<vec2>& CCirclesMinigameElement::GetPiecePositions(bool force)
{
    BoundPieceCount();
    // The cache is judged by its size alone. A new radius with the same count goes unnoticed
    // unless force is set, which is why FindSharedPositions forces a rebuild in the editor, where
    // the radius can change.
    if (!force && m_positions.size() == m_pieceCount)
        return m_positions;
    m_positions.clear();
    for (uint32_t i = 0; i < m_pieceCount; ++i)
        m_positions.push_back(PointOnCircle(float(i) * IntersectingCirclesFile::kTwoPi / float(m_pieceCount)));
    return m_positions;
}

vec2 CCirclesMinigameElement::GetSlotPosition(int slot, bool ideal)
{
    if (m_pieceCount == 0)
        return vec2(0.0f, 0.0f);
    const int n = int(m_pieceCount);
    // Wraps slots on either side of the range, since % keeps the sign of a negative number: with
    // 12 pieces slot -1 becomes (-1 + 12) % 12 = 11, and slot 13 becomes 1.
    const int index = ((slot % n) + n) % n;
    if (ideal)
        return PointOnCircle(float(index) * IntersectingCirclesFile::kTwoPi / float(n));
    return GetPiecePositions(false)[size_t(index)];
}

vec2 CCirclesMinigameElement::Lerp(const vec2& a, const vec2& b, float t) const
{
    return vec2(a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t);
}

// Angle 0 lies at (0, -radius) and a quarter turn on at (radius, 0), so 4 pieces on a radius of
// 100 sit at (0, -100), (100, 0), (0, 100) and (-100, 0). The angle grows in the same direction as
// DragAngle, which lets a drag's difference be added straight to the rotation target.
vec2 CCirclesMinigameElement::PointOnCircle(float angle) const
{
    const float radius = GetCircleRadius();
    return vec2(Sin(angle) * radius, -Cos(angle) * radius);
}

std::shared_ptr<IGfxImage2D> CCirclesMinigameElement::GetPieceImage(int slot) const
{
    return slot >= 0 && size_t(slot) < m_images.size() ? m_images[size_t(slot)] : nullptr;
}

bool CCirclesMinigameElement::IsExcluded(int slot) const
{
    return std::find(m_excluded.begin(), m_excluded.end(), slot) != m_excluded.end();
}

void CCirclesMinigameElement::AddExcluded(int slot)
{
    if (IsExcluded(slot))
        return;
    m_excluded.push_back(slot);
    // The exclusions are a reflected field changed from code, so the change is announced by hand;
    // the notice is skipped when the field is not found.
    if (const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Excluded Pieces", ""))
        NotifyPropertyChange(field, false);
}

void CCirclesMinigameElement::SetExcludedPieces(const std::vector<int>& slots)
{
    m_excluded = slots;
    if (const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Excluded Pieces", ""))
        NotifyPropertyChange(field, false);
}

// A slot outside the ring reads as type 0, which is also a valid type index, so callers cannot
// tell the two apart by the result.
int CCirclesMinigameElement::GetPieceType(int slot) const
{
    return slot >= 0 && size_t(slot) < m_types.size() ? m_types[size_t(slot)] : 0;
}

void CCirclesMinigameElement::SetPieceType(int slot, int type)
{
    // Slots outside the ring are ignored, so a starting list longer than the ring can be applied
    // as it is.
    if (slot < 0 || size_t(slot) >= m_types.size())
        return;
    m_types[size_t(slot)] = type;
    if (const std::shared_ptr<IGfxImage2D> image = GetPieceImage(slot))
    {
        const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
        image->SetTextureName(owner ? owner->GetPieceTexture(type) : std::string());
        image->SetColor(GetGlobalColor());
    }
    // Runs even when the slot has no picture, so that the stored types follow the puzzle and not
    // what is drawn.
    KeepTypes();
}

void CCirclesMinigameElement::HidePiece(int slot)
{
    if (slot < 0 || size_t(slot) >= m_types.size())
        return;
    ShowPiece(size_t(slot), false);
}

// m_shown records what the ring wants for a slot, while the picture also needs the panel itself to
// be visible. The size test on m_shown covers m_images too, because both are filled and rotated
// together.
void CCirclesMinigameElement::ShowPiece(size_t slot, bool shown)
{
    if (slot >= m_shown.size())
        return;
    m_shown[slot] = shown;
    if (const std::shared_ptr<IGfxImage2D>& image = m_images[slot])
        image->SetVisible(shown && IsVisible());
}

bool CCirclesMinigameElement::IsPieceShown(int slot) const
{
    return slot >= 0 && size_t(slot) < m_shown.size() && m_shown[size_t(slot)];
}

void CCirclesMinigameElement::UpdateVisibility()
{
    CPanel::UpdateVisibility();
    // Reapplies each recorded wish against the panel's new visibility, so a shared copy that was
    // hidden before the panel disappeared does not come back with it.
    for (size_t slot = 0; slot < m_shown.size(); ++slot)
        ShowPiece(slot, m_shown[slot]);
}

// Only the size of the pictures changes here. Their transforms keep the corner offset of the old
// radius until PlacePieces runs again.
void CCirclesMinigameElement::SetPieceRadius(float radius)
{
    m_pieceRadius = radius;
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (image)
            image->SetSize(2.0f * radius, 2.0f * radius);
    if (const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Circle Radius", ""))
        NotifyPropertyChange(field, true);
}

void CCirclesMinigameElement::KeepTypes()
{
    // The editor's pieces are a preview: nothing of them goes into the content.
    if (!IsDesignMode())
        m_keptTypes.assign(m_types.begin(), m_types.end());
}

// Drops the outstanding turn without applying it: the pieces fall back to the slots they hold in
// m_types. FinishTurning is the counterpart that carries the turn out.
void CCirclesMinigameElement::StopTurning()
{
    m_rotationTarget = 0.0f;
    m_rotationOffset = 0.0f;
    m_dragging = false;
    PlacePieces(0.0f);
}

// Completes a released ring's glide in one go. A ring still being dragged, or one with nothing
// outstanding, is left alone.
void CCirclesMinigameElement::FinishTurning()
{
    if (m_dragging || m_pieceCount == 0 || (m_rotationTarget == 0.0f && m_rotationOffset == 0.0f))
        return;
    const float step = IntersectingCirclesFile::kTwoPi / float(m_pieceCount);
    // The target counts from the slots the pieces hold now, since Update takes a step off it for
    // each slot passed. With 12 pieces a step is 30 degrees, so a target of 60 with 10 already
    // glided still means 2 slots, and the offset is not subtracted.
    const int steps = int(std::lround(m_rotationTarget / step));
    m_rotationTarget = 0.0f;
    m_rotationOffset = 0.0f;
    if (steps != 0)
    {
        Rotate(steps);
        if (const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame())
            owner->CheckSolved();
    }
    PlacePieces(0.0f);
}

// Makes this ring the one that draws the shared places: it shows all its own pieces, then hides
// the neighbours' copies. The pictures blend additively, so two copies on one place would add up
// to a brighter piece.
void CCirclesMinigameElement::OnPiecesShown()
{
    for (size_t slot = 0; slot < m_shown.size(); ++slot)
        ShowPiece(slot, true);
    if (const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame())
        owner->HideSharedCopies(this);
}

// A ring without pieces counts as solved, as the loop finds nothing against it.
bool CCirclesMinigameElement::IsSolved() const
{
    // Every stored slot not listed as excluded holds the ring's own type; an
    // exclusion naming no stored slot changes nothing.
    for (size_t slot = 0; slot < m_types.size(); ++slot)
        if (m_types[slot] != m_pieceType && !IsExcluded(int(slot)))
            return false;
    return true;
}

// Exclusions are not respected here, so shared slots get this ring's type as well; FillSolvedState
// settles them through the order in which it visits the rings.
void CCirclesMinigameElement::FillWithOwnType()
{
    for (size_t slot = 0; slot < m_types.size(); ++slot)
        SetPieceType(int(slot), m_pieceType);
}

void CCirclesMinigameElement::ApplyStartingTypes()
{
    // Slots beyond the shorter of the two lists keep the type they have.
    const size_t count = std::min(m_types.size(), m_startingTypes.size());
    for (size_t slot = 0; slot < count; ++slot)
        SetPieceType(int(slot), m_startingTypes[slot]);
    KeepTypes();
}

void CCirclesMinigameElement::CreatePieces()
{
    const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
    // The owner supplies textures, the randomize setting and the state of play, so without one
    // nothing is built and a later call can try again. To rebuild an existing ring m_piecesCreated
    // must be cleared first.
    if (m_piecesCreated || !owner)
        return;
    BoundPieceCount();
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (image)
            RemoveImage2D(image);
    m_images.clear();
    m_types.clear();
    m_shown.clear();
    const bool design = IsDesignMode();
    // A ring saved mid-play or finished comes back with its pieces as they
    // were (a finished board shows its solution, not its start).
    const bool resumed =
        !design && (owner->IsMinigameActive() || owner->IsFinished()) && m_keptTypes.size() == m_pieceCount;
    const std::vector<int> kept = m_keptTypes;
    for (uint32_t i = 0; i < m_pieceCount; ++i)
    {
        // A slot without a picture (no renderer) still holds its piece: the
        // puzzle plays the same, it only shows nothing there.
        const std::shared_ptr<IGfxImage2D> image = AddImage2D();
        m_images.push_back(image);
        m_shown.push_back(true);
        int type = m_pieceType;
        if (i < m_startingTypes.size() && (!owner->GetRandomizeOnStart() || design))
            type = m_startingTypes[i];
        // Fills up a short starting list with the ring's own type. For 6 pieces and a list of {2,
        // 2}, slots 2 to 5 each append one entry. This stands before the restored type is applied,
        // so that types from the middle of play do not end up in the starting list.
        if (i >= m_startingTypes.size())
            m_startingTypes.push_back(type);
        if (resumed)
            type = kept[i];
        m_types.push_back(type);
        if (!image)
            continue;
        image->SetParent(GetSharedSelf());
        image->SetTextureName(owner->GetPieceTexture(type));
        image->SetBlendMode(AlphaBlend::Additive);
        image->SetColor(GetGlobalColor());
        image->SetSize(2.0f * m_pieceRadius, 2.0f * m_pieceRadius);
        image->SetVisible(IsVisible());
        image->SetFrame(0);
        image->SetTransform(matrix4());
    }
    // An excluded slot starts hidden, because the piece there is drawn by the ring it is shared
    // with. ShowPiece ignores slots past the end.
    for (const int slot : m_excluded)
        if (slot >= 0)
            ShowPiece(size_t(slot), false);
    m_piecesCreated = true;
    KeepTypes();
    PlacePieces(m_rotationOffset);
}

// Drops exclusions whose slot no longer meets a slot of another ring, for example after a ring was
// moved away in the editor. It needs the owner, which knows the other rings.
void CCirclesMinigameElement::PruneExcludedPieces()
{
    const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
    if (!owner)
        return;
    const std::vector<SCirclesConnection> connections = owner->GetConnections(this);
    std::vector<int> kept;
    for (const int slot : m_excluded)
        for (const SCirclesConnection& connection : connections)
            if (connection.firstPiece == slot)
                kept.push_back(slot);
    if (kept == m_excluded)
        return;
    m_excluded = kept;
    if (const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Excluded Pieces", ""))
        NotifyPropertyChange(field, false);
}

// Shifts the contents by whole slots: one positive step turns types {1, 2, 3, 4} into {4, 1, 2,
// 3}, so the piece in slot 0 moves to slot 1. Types, pictures and shown flags must move together,
// or a picture would no longer match its type.
void CCirclesMinigameElement::Rotate(int steps)
{
    for (int i = 0; i < std::abs(steps) && !m_types.empty(); ++i)
    {
        if (steps > 0)
        {
            m_types.push_front(m_types.back());
            m_types.pop_back();
            m_images.push_front(m_images.back());
            m_images.pop_back();
            m_shown.push_front(m_shown.back());
            m_shown.pop_back();
        }
        else
        {
            m_types.push_back(m_types.front());
            m_types.pop_front();
            m_images.push_back(m_images.front());
            m_images.pop_front();
            m_shown.push_back(m_shown.front());
            m_shown.pop_front();
        }
    }
    KeepTypes();
    // Neighbours hold copies of the shared pieces, so they take over what has just turned into
    // those places. Without this they would turn outdated pieces onwards later.
    if (const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame())
        owner->SyncSharedPieces(this);
}

void CCirclesMinigameElement::SnapRotation()
{
    if (m_pieceCount == 0)
        return;
    const float step = IntersectingCirclesFile::kTwoPi / float(m_pieceCount);
    const float q = m_rotationTarget / step;
    const float k = q - std::floor(q) < 0.5f ? std::floor(q) : std::ceil(q);
    m_rotationTarget = k * step;
}

// Draws each piece at its slot's angle plus the offset, the part of a turn not yet turned into a
// slot change. The stored types are not touched.
void CCirclesMinigameElement::PlacePieces(float offset)
{
    if (m_pieceCount == 0)
        return;
    const float step = IntersectingCirclesFile::kTwoPi / float(m_pieceCount);
    matrix4 corner;
    corner.SetTranslation(vec3(-m_pieceRadius, -m_pieceRadius, 0.0f));
    matrix4 upright;
    upright.SetRotationZ(-GetRotation());
    // The picture is first shifted so that its centre lies at the origin, then turned against the
    // ring's own rotation so that it stays upright, and last moved to its place. Another order
    // would swing it around its corner.
    const matrix4 shape = corner * upright;
    for (size_t l = 0; l < m_images.size(); ++l)
    {
        if (!m_images[l])
            continue;
        const vec2 centre = PointOnCircle(offset + step * float(l)) + GetPivot();
        matrix4 place;
        place.SetTranslation(vec3(centre.x, centre.y, 0.0f));
        m_images[l]->SetTransform(shape * place);
    }
}

void CCirclesMinigameElement::Update(float timeStep)
{
    if (IsDesignMode() || m_pieceCount == 0)
        return;
    const float step = IntersectingCirclesFile::kTwoPi / float(m_pieceCount);
    const float s = Sign(m_rotationTarget - m_rotationOffset);
    const float radius = GetCircleRadius();
    // The angular speed falls as the radius grows: 200 degrees per unit of time at radius 100, 100
    // degrees at radius 200. Pieces therefore travel along the arc at the same pace on rings of
    // different size.
    const double speed = radius > 0.0f ? double(kPi) / 180.0 * 200.0 / double(radius) * 100.0 : 0.0;
    m_rotationOffset += float(speed * double(timeStep)) * s;
    // A ring without a radius has nowhere to glide: it turns at once.
    if (speed == 0.0)
        m_rotationOffset = m_rotationTarget;
    // Stops the glide at the target instead of letting it overshoot. It also means that an offset
    // beyond a target on the same side of 0 is pulled back at once: with target 0.2 and offset 0.3
    // the offset becomes 0.2 in this update.
    if ((m_rotationTarget <= 0.0f && m_rotationOffset < m_rotationTarget) ||
        (m_rotationTarget >= 0.0f && m_rotationOffset > m_rotationTarget))
        m_rotationOffset = m_rotationTarget;
    // A full slot has been glided, give or take float dust. The contents shift by one and the
    // offset restarts at 0, which draws the pieces where they already were, since slot 0 plus one
    // step is slot 1. At most one slot is handled per update; a longer turn continues in the next
    // ones.
    if (std::fabs(m_rotationOffset) >= step * (1.0f - IntersectingCirclesFile::kTurnDust) && s != 0.0f)
    {
        Rotate(s > 0.0f ? 1 : -1);
        m_rotationOffset = 0.0f;
        m_rotationTarget -= s * step;
        if (std::fabs(m_rotationTarget) < step * IntersectingCirclesFile::kTurnDust)
            m_rotationTarget = 0.0f;
        const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
        // A board that merely passes through the solved arrangement does not count: the question
        // is asked only once no turn is outstanding on this ring.
        if (owner && m_rotationTarget == 0.0f)
            owner->CheckSolved();
        if (owner)
            owner->PlayMoveSound();
    }
    PlacePieces(m_rotationOffset);
}

// Beyond the base's pass this works only in the editor, where it keeps the preview in step with
// the fields and shows either the textured pieces or the wireframe.
void CCirclesMinigameElement::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    if (!IsDesignMode())
        return;
    if (!m_piecesCreated)
        CreatePieces();
    // The starting list follows the piece count in both directions: it is cut when too long, and
    // new entries take the ring's own type.
    if (m_startingTypes.size() != m_pieceCount)
    {
        m_startingTypes.resize(m_pieceCount, m_pieceType);
        if (const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Starting Piece Types", ""))
            PropertyChanged(field);
    }
    const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
    if (owner && owner->GetShowTextures())
    {
        PlacePieces(0.0f);
        for (size_t slot = 0; slot < m_shown.size(); ++slot)
            ShowPiece(slot, true);
        return;
    }
    DrawWireframe();
}

void CCirclesMinigameElement::DrawWireframe()
{
    const float radius = GetCircleRadius();
    if (radius <= 0.0f || m_pieceCount == 0)
        return;
    // Takes the pictures out of view so that only the debug lines remain. This comes before the
    // renderer is looked up, so it happens even when there is nothing to draw with.
    for (size_t slot = 0; slot < m_shown.size(); ++slot)
        ShowPiece(slot, false);
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
    const std::vector<SCirclesConnection> connections =
        owner ? owner->GetConnections(this) : std::vector<SCirclesConnection>();
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color blue(0.0f, 0.0f, 1.0f, 1.0f);
    const auto global = [this](const vec2& local)
    {
        vec2 out;
        LocalToGlobal(out, local, false);
        return out;
    };
    const int n = int(m_pieceCount);
    for (int v = 0; v < n; ++v)
    {
        const vec2 at = GetSlotPosition(v, true);
        // The modulo joins the last slot to slot 0 and closes the outline.
        renderer->AddDebugLine(global(at), global(GetSlotPosition((v + 1) % n, true)), green);
        // Each piece is outlined by ten chords; the last one ends at a full turn, where the first
        // began.
        for (int k = 0; k < 10; ++k)
        {
            const float a = float(k) * IntersectingCirclesFile::kTwoPi / 10.0f;
            const float b = float(k + 1) * IntersectingCirclesFile::kTwoPi / 10.0f;
            renderer->AddDebugLine(global(at + vec2(m_pieceRadius * Sin(a), m_pieceRadius * Cos(a))),
                                   global(at + vec2(m_pieceRadius * Sin(b), m_pieceRadius * Cos(b))), blue);
        }
        renderer->AddDebugTextCentered(global(at), std::to_string(v), red);
        // A red cross marks a slot that coincides with a slot of another ring.
        for (const SCirclesConnection& connection : connections)
            if (connection.firstPiece == v)
            {
                renderer->AddDebugLine(global(at + vec2(-5.0f, -5.0f)), global(at + vec2(5.0f, 5.0f)), red);
                renderer->AddDebugLine(global(at + vec2(-5.0f, 5.0f)), global(at + vec2(5.0f, -5.0f)), red);
            }
    }
}

void CCirclesMinigameElement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!IsDesignMode())
        return;
    BoundPieceCount();
    // The circumference must hold one piece diameter per piece, 2 * pi * R >= n * 2r, hence R >= n
    // * r / pi. For 12 pieces of radius 20 that is about 76.4; a smaller circle is raised to it
    // and a larger one is kept.
    const float fit = m_pieceRadius * float(m_pieceCount) / kPi;
    if (fit > m_circleRadius)
    {
        m_circleRadius = fit;
        if (const std::shared_ptr<CClassField> radius = GetClassTypeInfo()->FindField("Circle Radius", ""))
            NotifyPropertyChange(radius, false);
    }
    // The panel must also contain the half of each piece that sticks out beyond the circle: 2 *
    // (76.4 + 20) = 192.8 in the same example.
    SetWidth(2.0f * (m_circleRadius + m_pieceRadius));
    SetHeight(2.0f * (m_circleRadius + m_pieceRadius));
    SetCenterPivot(true);
    const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
    if (!owner)
        return;
    if (IsFieldNamed(field, "Rotation"))
    {
        // Half a slot either way reaches every distinct placement of the slots, as a larger
        // rotation only renumbers them. With 12 pieces the limit is 15 degrees. The fallback for
        // an empty ring avoids a division by zero.
        const float half = m_pieceCount == 0 ? 1.0f : kPi / float(m_pieceCount);
        SetRotation(std::clamp(GetRotation(), -half, half));
    }
    else if (IsFieldNamed(field, "Starting Piece Types"))
    {
        for (size_t i = 0; i < m_startingTypes.size(); ++i)
            SetPieceType(int(i), m_startingTypes[i]);
    }
    else if (IsFieldNamed(field, "Number of pieces"))
    {
        // CreatePieces returns at once while this flag is set, so it is cleared to have the pieces
        // rebuilt for the new count.
        m_piecesCreated = false;
        CreatePieces();
    }
}

bool CCirclesMinigameElement::AcceptsDrag() const
{
    if (!m_piecesCreated)
        return false;
    const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame();
    return !owner || !owner->IsFinished();
}

// The result is measured from the ring's pivot, the same frame PointOnCircle uses, so its length
// can be compared with the radius and its angle taken directly.
vec2 CCirclesMinigameElement::ToPivotFrame(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, false);
    return local;
}

void CCirclesMinigameElement::DragStart(SDragGestureEventInfo* info)
{
    if (!info || !AcceptsDrag())
        return;
    // A quick hand takes a ring before the one it let go has glided home:
    // that turn ends first, so that the shared places this ring claims hold
    // the pieces the other ring's turn put there (its later steps would sync
    // stale pieces over them, and two places stood empty).
    if (const std::shared_ptr<CIntersectingCirclesMinigame> owner = GetMinigame())
        for (const std::shared_ptr<CCirclesMinigameElement>& ring : owner->GetRings())
            if (ring && ring.get() != this)
                ring->FinishTurning();
    // Asked a second time because finishing another ring's turn can solve the puzzle, and a
    // finished board must not be dragged.
    if (!AcceptsDrag())
        return;
    m_lastDragPoint = ToPivotFrame(info->position);
    // An unfinished turn of this ring itself is kept, and the new drag adds to it. The flag also
    // shields the ring from FinishTurning while it is held.
    m_dragging = true;
    OnPiecesShown();
}

void CCirclesMinigameElement::DragUpdate(SDragGestureEventInfo* info)
{
    // The ring stays where it is: only its pieces turn.
    if (!info || !AcceptsDrag())
        return;
    // The turn the pointer swept about the pivot since the last update: the
    // angle's difference brought into (-pi, pi], so that a step across the
    // wrap of the angle on the left is the small turn it is, and a fast drag
    // turns the ring as far as the pointer went.
    const vec2 point = ToPivotFrame(info->position);
    const float delta = IntersectingCirclesFile::DragAngle(point) - IntersectingCirclesFile::DragAngle(m_lastDragPoint);
    m_rotationTarget += std::remainder(delta, IntersectingCirclesFile::kTwoPi);
    m_lastDragPoint = point;
}

void CCirclesMinigameElement::DragEnd(SDragGestureEventInfo* info)
{
    // A board finished in the middle of a drag needs no release: StopTurning has already cleared
    // the target and the drag flag.
    if (!info || !AcceptsDrag())
        return;
    SnapRotation();
    m_dragging = false;
}

void CCirclesMinigameElement::DragCancel(SDragGestureEventInfo* info)
{
    // A cancelled drag is not undone; it settles on the nearest slot like a normal release.
    DragEnd(info);
}

bool CCirclesMinigameElement::HitTest(float x, float y)
{
    if (IsDesignMode())
        return CPanel::HitTest(x, y);
    const vec2 local = ToPivotFrame(vec2(x, y));
    const float d = std::sqrt(local.x * local.x + local.y * local.y);
    const float radius = GetCircleRadius();
    // Only the band covered by pieces is hit: with radius 100 and piece radius 20, distances
    // between 80 and 120. The hole in the middle stays free for other rings that cross it.
    return radius - m_pieceRadius < d && d < radius + m_pieceRadius;
}

void CCirclesMinigameElement::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kDragGesture);
}

// ---- CIntersectingCirclesMinigame

bool CIntersectingCirclesMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CIntersectingCirclesMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Piece Radius", &C::m_pieceRadius)), "Size of piece");
    type->AddField(CreateClassField("", "Randomize On Start", &C::m_randomizeOnStart));
    SetFieldDescription(type->AddField(CreateClassField("", "Show Textures/Wireframe", &C::m_showTextures)),
                        "Toggles designer view between textured and wireframe version");
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Move Sound", &C::m_moveSound)), kFieldFileName),
        IntersectingCirclesFile::kSoundFilter);
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Piece Type Textures", &C::m_textures)),
                        kFieldFileName),
        "Piece textures");
    // The order of this list matters: the index identifies a ring in the connections and decides
    // which of two rings gives up a shared slot.
    type->AddField(CreateClassVectorField("", "Connected Elements", &C::m_rings));
    return true;
}

CIntersectingCirclesMinigame::CIntersectingCirclesMinigame() = default;
CIntersectingCirclesMinigame::~CIntersectingCirclesMinigame() = default;

std::shared_ptr<CIntersectingCirclesMinigame> CIntersectingCirclesMinigame::Self()
{
    return std::dynamic_pointer_cast<CIntersectingCirclesMinigame>(GetSharedSelf());
}

std::shared_ptr<CCirclesMinigameElement> CIntersectingCirclesMinigame::GetRing(size_t index) const
{
    return index < m_rings.size() ? m_rings[index].lock() : nullptr;
}

// References that do not resolve are left out, so a position in this result is not an index into
// m_rings. Connections carry m_rings indices and must be resolved with GetRing.
std::vector<std::shared_ptr<CCirclesMinigameElement>> CIntersectingCirclesMinigame::GetRings() const
{
    std::vector<std::shared_ptr<CCirclesMinigameElement>> rings;
    for (size_t i = 0; i < m_rings.size(); ++i)
        if (const std::shared_ptr<CCirclesMinigameElement> ring = GetRing(i))
            rings.push_back(ring);
    return rings;
}

int CIntersectingCirclesMinigame::IndexOf(const CCirclesMinigameElement* ring) const
{
    for (size_t i = 0; i < m_rings.size(); ++i)
        if (GetRing(i).get() == ring)
            return int(i);
    return -1;
}

// A cheap test that spares distant rings the slot by slot comparison. Two rings of radius 100 with
// piece radius 20 pass while their centres are at most 240 apart.
bool CIntersectingCirclesMinigame::AreCirclesClose(const std::shared_ptr<CCirclesMinigameElement>& a,
                                                    const std::shared_ptr<CCirclesMinigameElement>& b) const
{
    if (!a || !b)
        return false;
    return IntersectingCirclesFile::Distance(a->GetPosition(), b->GetPosition()) <=
           a->GetCircleRadius() + b->GetCircleRadius() + 2.0f * m_pieceRadius;
}

std::vector<SCirclesConnection>
CIntersectingCirclesMinigame::FindSharedPositions(const std::shared_ptr<CCirclesMinigameElement>& a,
                                                  const std::shared_ptr<CCirclesMinigameElement>& b)
{
    std::vector<SCirclesConnection> shared;
    if (!a || !b || m_pieceRadius <= 0.1f)
        return shared;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const bool force = hierarchy && hierarchy->IsEditorHierarchy();
    // Taken as copies, since GetPiecePositions hands out a reference to its cache, which a rebuild
    // would change.
    const std::vector<vec2> first = a->GetPiecePositions(force);
    const std::vector<vec2> second = b->GetPiecePositions(force);
    vec2 origin, unit;
    a->LocalToGlobal(origin, vec2(0.0f, 0.0f), false);
    a->LocalToGlobal(unit, vec2(1.0f, 0.0f), false);
    // Slots are compared in global coordinates, so the tolerance of 2 local units is scaled by
    // measuring how long one local unit of the first ring becomes. At a scale of 0.5 the slots
    // must lie less than 1 apart.
    const float tolerance = 2.0f * IntersectingCirclesFile::Distance(origin, unit);
    for (size_t i = 0; i < first.size(); ++i)
    {
        vec2 p;
        a->LocalToGlobal(p, first[i], false);
        for (size_t j = 0; j < second.size(); ++j)
        {
            vec2 q;
            b->LocalToGlobal(q, second[j], false);
            if (IntersectingCirclesFile::Distance(p, q) < tolerance)
                shared.push_back({-1, int(i), -1, int(j), second[j]});
        }
    }
    return shared;
}

std::vector<SCirclesConnection> CIntersectingCirclesMinigame::GetConnections(const CCirclesMinigameElement* ring)
{
    std::vector<SCirclesConnection> connections;
    const int self = IndexOf(ring);
    const std::shared_ptr<CCirclesMinigameElement> x = self >= 0 ? GetRing(size_t(self)) : nullptr;
    if (!x)
        return connections;
    for (size_t k = 0; k < m_rings.size(); ++k)
    {
        const std::shared_ptr<CCirclesMinigameElement> other = GetRing(k);
        if (!other || other == x || !AreCirclesClose(x, other))
            continue;
        for (SCirclesConnection connection : FindSharedPositions(x, other))
        {
            // Only the second index is set. The first stays -1, as the caller already knows which
            // ring it asked about, so these entries must not be used to look up the first ring.
            connection.secondRing = int(k);
            connections.push_back(connection);
        }
    }
    return connections;
}

// Each meeting is listed twice, once from either side, as (i, j) and as (j, i). The callers rely
// on handling the mirrored entry without harm.
std::vector<SCirclesConnection> CIntersectingCirclesMinigame::GetAllConnections()
{
    std::vector<SCirclesConnection> connections;
    for (size_t i = 0; i < m_rings.size(); ++i)
        for (size_t j = 0; j < m_rings.size(); ++j)
        {
            const std::shared_ptr<CCirclesMinigameElement> a = GetRing(i);
            const std::shared_ptr<CCirclesMinigameElement> b = GetRing(j);
            if (i == j || !a || !b || !AreCirclesClose(a, b))
                continue;
            for (SCirclesConnection connection : FindSharedPositions(a, b))
            {
                connection.firstRing = int(i);
                connection.secondRing = int(j);
                connections.push_back(connection);
            }
        }
    return connections;
}

std::string CIntersectingCirclesMinigame::GetPieceTexture(int type) const
{
    return type >= 0 && size_t(type) < m_textures.size() ? m_textures[size_t(type)] : std::string();
}

// Copies types one way, from the given ring to its direct neighbours. It goes through SetPieceType
// and not Rotate, so a neighbour does not sync back in turn.
void CIntersectingCirclesMinigame::SyncSharedPieces(const CCirclesMinigameElement* ring)
{
    for (const SCirclesConnection& connection : GetConnections(ring))
        if (const std::shared_ptr<CCirclesMinigameElement> other = GetRing(size_t(connection.secondRing)))
            other->SetPieceType(connection.secondPiece, ring->GetPieceType(connection.firstPiece));
}

void CIntersectingCirclesMinigame::HideSharedCopies(const CCirclesMinigameElement* ring)
{
    for (const SCirclesConnection& connection : GetConnections(ring))
        if (const std::shared_ptr<CCirclesMinigameElement> other = GetRing(size_t(connection.secondRing)))
            other->HidePiece(connection.secondPiece);
}

void CIntersectingCirclesMinigame::AssignExcludedPieces()
{
    for (const SCirclesConnection& connection : GetAllConnections())
    {
        const std::shared_ptr<CCirclesMinigameElement> a = GetRing(size_t(connection.firstRing));
        const std::shared_ptr<CCirclesMinigameElement> b = GetRing(size_t(connection.secondRing));
        // One exclusion per meeting is enough, and it may be on either side. This test also stops
        // the mirrored entry from excluding the second copy, which would leave the place checked
        // by neither ring.
        if (!a || !b || a->IsExcluded(connection.firstPiece) || b->IsExcluded(connection.secondPiece))
            continue;
        // The ring with the lower index gives up the slot. FillSolvedState agrees with this,
        // because there the later ring writes the shared type last.
        if (connection.firstRing < connection.secondRing)
            a->AddExcluded(connection.firstPiece);
        else
            b->AddExcluded(connection.secondPiece);
    }
}

void CIntersectingCirclesMinigame::ConnectElements()
{
    const std::shared_ptr<CIntersectingCirclesMinigame> self = Self();
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
    {
        // The owner has to be set before pruning, which does nothing without one.
        ring->SetOwner(self);
        ring->PruneExcludedPieces();
    }
}

void CIntersectingCirclesMinigame::PlayMoveSound()
{
    if (!m_moveSound.empty())
        PlaySound(m_moveSound);
}

// Builds the rings and then makes the shared slots agree. It can be called again: existing pieces
// are not rebuilt, and the matching pass runs once more over the current types.
void CIntersectingCirclesMinigame::InitializeCircles()
{
    const std::shared_ptr<CIntersectingCirclesMinigame> self = Self();
    const std::vector<std::shared_ptr<CCirclesMinigameElement>> rings = GetRings();
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : rings)
    {
        ring->SetOwner(self);
        ring->SetPieceRadius(m_pieceRadius);
        ring->CreatePieces();
    }
    // A second pass, since both rings must have their pieces: a ring without them would report
    // type 0 for its slots and ignore what is assigned to it.
    for (const SCirclesConnection& connection : GetAllConnections())
    {
        const std::shared_ptr<CCirclesMinigameElement> a = GetRing(size_t(connection.firstRing));
        const std::shared_ptr<CCirclesMinigameElement> b = GetRing(size_t(connection.secondRing));
        if (!a || !b)
            continue;
        // The excluded copy takes the type of the other ring, which is responsible for that place.
        // When the first ring has no exclusion there, its type is the one that counts.
        if (a->IsExcluded(connection.firstPiece))
            a->SetPieceType(connection.firstPiece, b->GetPieceType(connection.secondPiece));
        else
            b->SetPieceType(connection.secondPiece, a->GetPieceType(connection.firstPiece));
    }
    // While no ring reference resolves, m_built stays false, so Update and UpdateDrawOrder keep
    // trying.
    if (!rings.empty())
        m_built = true;
}

void CIntersectingCirclesMinigame::RandomizeCircles()
{
    const size_t count = m_rings.size();
    if (count == 0)
        return;
    for (int turn = 0; turn < IntersectingCirclesFile::kScrambleTurns; ++turn)
    {
        const uint32_t ring = NextRandom();
        const uint32_t slots = NextRandom();
        // Scrambling uses the same Rotate as play, shared slots included, so the arrangement can
        // be reached by turns and undone by turns. A number of slots above the ring's size simply
        // wraps: 14 slots on 12 pieces equal 2.
        if (const std::shared_ptr<CCirclesMinigameElement> chosen = GetRing(ring % count))
            chosen->Rotate(int(slots % IntersectingCirclesFile::kScrambleSlots));
    }
    // After the scramble every ring claims its shared places in list order, so the last of two
    // crossing rings is the one drawn there.
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
        ring->OnPiecesShown();
}

void CIntersectingCirclesMinigame::FillSolvedState()
{
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
    {
        // Each ring overwrites its shared slots in the neighbours right after filling itself, so
        // the ring later in the list decides the type of a shared place.
        ring->FillWithOwnType();
        SyncSharedPieces(ring.get());
    }
}

// All rings must be solved together. FinishGame returns at once when the minigame is not active,
// so calling this outside of play ends nothing.
void CIntersectingCirclesMinigame::CheckSolved()
{
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
        if (!ring->IsSolved())
            return;
    FinishGame();
}

void CIntersectingCirclesMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // A minigame read back from a save meets its rings again here, before any
    // drag, even when no draw-order pass has come yet.
    if (!m_built)
        InitializeCircles();
}

void CIntersectingCirclesMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    if (!m_built)
        InitializeCircles();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    // Outdated exclusions are pruned before new ones are assigned; otherwise a leftover could pass
    // for the one exclusion a meeting needs.
    ConnectElements();
    AssignExcludedPieces();
}

void CIntersectingCirclesMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy() || !IsFieldNamed(field, "Piece Radius"))
        return;
    const std::shared_ptr<CIntersectingCirclesMinigame> self = Self();
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
    {
        ring->SetOwner(self);
        ring->SetPieceRadius(m_pieceRadius);
    }
}

void CIntersectingCirclesMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // The pieces must exist and agree before the scramble, because turning an empty ring does
    // nothing.
    InitializeCircles();
    if (m_randomizeOnStart)
        RandomizeCircles();
}

void CIntersectingCirclesMinigame::FinishGame()
{
    if (!IsMinigameActive())
        return;
    // The rings come to rest as they are: a turn carried on after the
    // finish would move the solved pieces out of their places.
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
        ring->StopTurning();
    // After a normal win the checked slots already hold these types; this step matters for
    // AutoSolve, which arrives here from an arbitrary arrangement.
    FillSolvedState();
    CBaseMinigame::FinishGame();
}

void CIntersectingCirclesMinigame::AutoSolve()
{
    if (IsMinigameActive())
        FinishGame();
}

void CIntersectingCirclesMinigame::ResetGame()
{
    if (!IsMinigameActive())
        return;
    // Only the types go back to the starting lists; which copy of a shared piece is drawn stays as
    // it was.
    for (const std::shared_ptr<CCirclesMinigameElement>& ring : GetRings())
        ring->ApplyStartingTypes();
}

void RegisterIntersectingCirclesClasses()
{
    CCirclesMinigameElement::GetStaticTypeInfo();
    CIntersectingCirclesMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
