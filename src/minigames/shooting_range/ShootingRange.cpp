/*
 * Clicks on cowboys and on the area end in the minigame, which owns the bullet and cowboy counts,
 * shows them on its panels and decides when play ends. The cowboys' no-input flag ties the parts
 * together: a row's move sets it on the gathered cowboys, its landing recomputes it from their
 * overlap with the area, and both clicks and kills depend on it. InitializeGame has to fill the
 * cowboy list before a reset or a landing can have any effect on them. References between the
 * pieces are weak, so each use locks them first and passes over what is gone.
 */
#include "minigames/shooting_range/ShootingRange.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCowboy, 0)
TARVO_IMPLEMENT_CLASS(CCowboyRow, 0)
TARVO_IMPLEMENT_CLASS(CShootingArea, 0)
TARVO_IMPLEMENT_CLASS(CShootingRangeMinigame, 0)

namespace
{
constexpr const char* kCowboyKilledEvent = "OnCowboyKilled";
constexpr const char* kNoBulletsLeftEvent = "OnNoBulletsLeft";
// The layer the range's pieces show their cursor on (the minigames' own).
constexpr int kRangeCursorLayer = 8;

// Shared by the cowboy and the area, so that both offer the same pair of cursor fields in the same
// order.
void AddRangeCursorFields(const std::shared_ptr<CClassTypeInfo>& type, const std::shared_ptr<CClassField>& kind,
                          const std::shared_ptr<CClassField>& custom)
{
    SetFieldIntOption(ApplyFieldFlags(type->AddField(kind), kFieldEnumerated), 0);
    AddImageFileField(type, custom);
}

// "Custom Cursor" when set, else the name of the cursor kind.
std::string RangeCursorName(int32_t kind, const std::string& custom)
{
    return custom.empty() ? CursorTypeToString(uint32_t(kind)) : custom;
}

void SetRangeCursor(const std::string& name)
{
    // Without the engine object or its cursor the request is dropped, so hovering has no effect on
    // the cursor then.
    IKelm* const kelm = CKelm::Kelm();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(kRangeCursorLayer, name);
}

// The pointer over a range piece: its cursor when it takes input and has a kind.
void EnterRangePiece(const CWidget& piece, int32_t kind, const std::string& name)
{
    // Kind 0 switches the piece's cursor off even when a custom name is set, because the kind is
    // tested and not the name.
    if (!piece.GetNoInput() && kind != 0)
        SetRangeCursor(name);
}

void LeaveRangePiece(int32_t kind)
{
    // Unlike on entry, the no-input flag is not tested here. A cowboy can lose its input while the
    // pointer is over it, by a kill or a starting move, and the cursor set on entry still has to
    // be replaced.
    if (kind != 0)
        SetRangeCursor(std::string());
}
} // namespace

// ---- CCowboy

bool CCowboy::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCowboy;
    AddRangeCursorFields(type, CreateClassField("", "Cursor", &C::m_cursor),
                         CreateClassField("", "Custom Cursor", &C::m_customCursor));
    SetFieldDescription(type->AddField(CreateClassField("", "Left cowboy", &C::m_left)), "");
    SetFieldDescription(type->AddField(CreateClassField("", "Right cowboy", &C::m_right)), "");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Killed", &C::m_killed)), kFieldReadOnly);
    AddActionListField(type, kCowboyKilledEvent);
    return true;
}

CCowboy::CCowboy() = default;
CCowboy::~CCowboy() = default;

std::string CCowboy::GetCursorName() const
{
    return RangeCursorName(m_cursor, m_customCursor);
}

std::shared_ptr<CShootingRangeMinigame> CCowboy::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

std::shared_ptr<CCowboyRow> CCowboy::GetRow()
{
    // The same parent search as for the minigame; the type of m_row makes it look for a row
    // instead.
    return FindOwningMinigame(*this, m_row);
}

void CCowboy::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    EnterRangePiece(*this, m_cursor, GetCursorName());
}

void CCowboy::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    LeaveRangePiece(m_cursor);
}

// Turns a click into one shot. The base class gets the click first, whatever the state of the
// game; the tests after it decide only about the shooting.
void CCowboy::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    const std::shared_ptr<CShootingRangeMinigame> minigame = GetMinigame();
    // Only the left button and a touch shoot: a right click puts back what
    // the player carries.
    if (!minigame || !minigame->IsActive() || (kind != ClickLeft && kind != ClickTouch))
        return;
    // A cowboy outside a row, or a click with the bullets used up, leaves here before anything is
    // spent or killed.
    const std::shared_ptr<CCowboyRow> row = GetRow();
    if (!row || minigame->GetBulletsLeft() <= 0)
        return;
    // The bullet first: the shot's last bullet announces itself before its
    // kills can finish the game.
    minigame->UseBullet();
    // The three kills share the one bullet. Kill makes its own tests, so a neighbour outside the
    // area, which has no input, survives the shot, and so does one already killed.
    Kill();
    if (const std::shared_ptr<CCowboy> left = m_left.lock())
        left->Kill();
    if (const std::shared_ptr<CCowboy> right = m_right.lock())
        right->Kill();
    // The lock holds until ResetShootingArea opens it again, so a row that was hit stays where it
    // is for the rest of the attempt.
    row->SetScrollLocked(true);
}

void CCowboy::Kill()
{
    const std::shared_ptr<CShootingRangeMinigame> minigame = GetMinigame();
    // Both flags are needed. UpdateCowboysInput can give a killed cowboy its input back when a row
    // lands, while m_killed stays set until Reset, so that one cowboy is not counted twice in an
    // attempt.
    if (!minigame || GetNoInput() || m_killed)
        return;
    minigame->OnCowboyKilled();
    FireActionsOfProperty(kCowboyKilledEvent);
    SetNoInput(true);
    m_killed = true;
}

// Gives input back without looking at the area, so the caller has to run UpdateCowboysInput
// afterwards.
void CCowboy::Reset()
{
    m_killed = false;
    SetVisible(true);
    SetNoInput(false);
}

// ---- CCowboyRow

bool CCowboyRow::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCowboyRow;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Shift", &C::m_shift)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Scroll locked", &C::m_locked)), kFieldReadOnly);
    return true;
}

CCowboyRow::CCowboyRow() = default;
CCowboyRow::~CCowboyRow() = default;

std::shared_ptr<CShootingRangeMinigame> CCowboyRow::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

void CCowboyRow::Scroll(float step)
{
    // A second flight would start from a position between two steps, and the shift would no longer
    // match the place of the row.
    if (IsFlying())
        return;
    const std::shared_ptr<CShootingRangeMinigame> minigame = GetMinigame();
    if (!minigame || m_locked)
        return;
    const vec2 from = GetPosition();
    // A stored shift past the last comes back too: otherwise the row would
    // step left for ever and never cycle.
    const bool back = m_shift >= kLastShift;
    // The way back undoes six steps at once. With a step of 400 a row starting at x = 100 stands
    // at -2300 at shift 6, and the seventh request adds 2400 to reach 100 again.
    const vec2 to = back ? vec2(from.x + float(kLastShift) * step, from.y) : vec2(from.x - step, from.y);
    StartFlight(from, to, back ? kReturnSeconds : kStepSeconds, false, 0);
    // This takes the input from the cowboys of the other rows too, not just from this one's;
    // OnFlightFinished has it worked out anew on landing.
    minigame->DisableAllCowboys();
}

void CCowboyRow::OnFlightFinished()
{
    // The shift changes on landing and not at the start, so it counts completed moves. The test
    // matches the one in Scroll: 5 becomes 6 after a step, and 6 becomes 0 after the way back.
    m_shift = m_shift >= kLastShift ? 0 : m_shift + 1;
    if (const std::shared_ptr<CShootingRangeMinigame> minigame = GetMinigame())
        minigame->UpdateCowboysInput();
}

// The step has to be the distance the row was scrolled with, since the way back is computed from
// the shift and not from a stored start position.
void CCowboyRow::ResetShift(float step)
{
    const std::shared_ptr<CShootingRangeMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    // A running move lands first and counts.
    FastForward();
    // The position is read after the landing, together with the new shift. A row caught during its
    // third step of 400 lands at shift 3 and is then put 1200 to the right.
    const vec2 at = GetPosition();
    SetPosition(vec2(at.x + float(m_shift) * step, at.y));
    m_shift = 0;
    minigame->UpdateCowboysInput();
}

// ---- CShootingArea

bool CShootingArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CShootingArea;
    AddRangeCursorFields(type, CreateClassField("", "Cursor", &C::m_cursor),
                         CreateClassField("", "Custom Cursor", &C::m_customCursor));
    return true;
}

CShootingArea::CShootingArea() = default;
CShootingArea::~CShootingArea() = default;

std::shared_ptr<CShootingRangeMinigame> CShootingArea::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

std::string CShootingArea::GetCursorName() const
{
    return RangeCursorName(m_cursor, m_customCursor);
}

void CShootingArea::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    EnterRangePiece(*this, m_cursor, GetCursorName());
}

void CShootingArea::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    LeaveRangePiece(m_cursor);
}

void CShootingArea::Click(int kind, const vec2& position)
{
    const std::shared_ptr<CShootingRangeMinigame> minigame = GetMinigame();
    // Tested before the base class is called, so a click during a move, or while the game is not
    // in play, does not reach the panel's own handling either.
    if (!minigame || !minigame->IsActive() || minigame->IsAnyRowFlying())
        return;
    CPanel::Click(kind, position);
    // Only the left button and a touch shoot: a right click is the player's
    // way to put back what is carried, and spending a bullet on it would
    // waste the attempt.
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    minigame->UseBullet();
}

// ---- CShootingRangeMinigame

bool CShootingRangeMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CShootingRangeMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "First row reference", &C::m_firstRow)), "");
    SetFieldDescription(type->AddField(CreateClassField("", "Second row reference", &C::m_secondRow)), "");
    SetFieldDescription(type->AddField(CreateClassField("", "Third row reference", &C::m_thirdRow)), "");
    SetFieldDescription(type->AddField(CreateClassField("", "Shooting area reference", &C::m_area)), "");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Bullets Panels", &C::m_bulletPanels)), "");
    SetFieldDescription(type->AddField(CreateClassField("", "Counter Panel", &C::m_counterPanel)), "");
    AddImageFileField(type, CreateClassVectorField("", "Counter Textures", &C::m_counterTextures),
                      "Name of the image files to be used as textures.");
    SetFieldDescription(type->AddField(CreateClassField("", "Scroll distance", &C::m_scrollDistance)),
                        "scroll distance in pixels");
    // Scrolling is offered by name here; the minigame does not start a scroll by itself.
    type->AddFunction(CreateFunctionDef("ScrollFirstRow", &C::ScrollFirstRow, 0));
    type->AddFunction(CreateFunctionDef("ScrollSecondRow", &C::ScrollSecondRow, 0));
    type->AddFunction(CreateFunctionDef("ScrollThirdRow", &C::ScrollThirdRow, 0));
    type->AddFunction(CreateFunctionDef("ResetShootingArea", &C::ResetShootingArea, 0));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Bullets left", &C::m_bulletsLeft)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cowboys left", &C::m_cowboysLeft)), kFieldReadOnly);
    AddActionListField(type, kNoBulletsLeftEvent);
    return true;
}

CShootingRangeMinigame::CShootingRangeMinigame() = default;
CShootingRangeMinigame::~CShootingRangeMinigame() = default;

// Common path of the three scroll functions. An unset row reference or a game not in play makes
// the request a no-op.
void CShootingRangeMinigame::ScrollRow(reference_ptr<CCowboyRow>& row)
{
    if (!IsActive())
        return;
    if (const std::shared_ptr<CCowboyRow> target = row.lock())
        target->Scroll(m_scrollDistance);
}

void CShootingRangeMinigame::ScrollFirstRow()
{
    ScrollRow(m_firstRow);
}

void CShootingRangeMinigame::ScrollSecondRow()
{
    ScrollRow(m_secondRow);
}

void CShootingRangeMinigame::ScrollThirdRow()
{
    ScrollRow(m_thirdRow);
}

void CShootingRangeMinigame::ShowBullets()
{
    // The first panels stay visible, one for each bullet left: with 3 bullets, panels 0 to 2. The
    // comparison is signed, so a count below zero hides every panel instead of turning into a huge
    // number.
    for (size_t i = 0; i < m_bulletPanels.size(); ++i)
        if (const std::shared_ptr<CPanel> panel = m_bulletPanels[i].lock())
            panel->SetVisible(int64_t(i) < int64_t(m_bulletsLeft));
}

void CShootingRangeMinigame::ResetShootingArea()
{
    if (!IsActive())
        return;
    // Without the counter panel the whole reset is skipped: counts, rows and cowboys stay as they
    // are.
    const std::shared_ptr<CPanel> counter = m_counterPanel.lock();
    if (!counter)
        return;
    m_bulletsLeft = kBulletsPerAttempt;
    // The count is a fixed nine and does not follow the number of cowboys gathered, so the ninth
    // counted kill finishes the game however many figures the rows carry.
    m_cowboysLeft = kCowboysPerAttempt;
    // The texture index is the number of cowboys left, so a full set has ten entries, 0 to 9. With
    // fewer, the panel keeps its present texture here.
    if (m_counterTextures.size() > size_t(kCowboysPerAttempt))
        counter->SetTextureName(m_counterTextures[size_t(kCowboysPerAttempt)]);
    ShowBullets();
    for (reference_ptr<CCowboyRow>* ref : {&m_firstRow, &m_secondRow, &m_thirdRow})
        if (const std::shared_ptr<CCowboyRow> row = ref->lock())
        {
            row->ResetShift(m_scrollDistance);
            row->SetScrollLocked(false);
        }
    for (const std::weak_ptr<CCowboy>& entry : m_cowboys)
        if (const std::shared_ptr<CCowboy> cowboy = entry.lock())
            cowboy->Reset();
    // Reset has just given input to the cowboys wherever they stand; this pass takes it away again
    // from those outside the area. It has to follow the rows' return, because the overlap depends
    // on their positions.
    UpdateCowboysInput();
}

void CShootingRangeMinigame::UseBullet()
{
    // Both counts held at the smallest int, whose decrement overflowed.
    m_bulletsLeft = AddWithinInt(m_bulletsLeft, -1);
    ShowBullets();
    // The test is for exactly 0, so misses after that, which take the count below zero, do not
    // fire the event again. The cowboys are compared before the current shot's kills are counted.
    if (m_bulletsLeft == 0 && m_cowboysLeft > 0)
        FireActionsOfProperty(kNoBulletsLeftEvent);
}

// Called once for each cowboy that dies, so one shot can lower the count by up to three.
void CShootingRangeMinigame::OnCowboyKilled()
{
    const std::shared_ptr<CPanel> counter = m_counterPanel.lock();
    if (!counter)
        return;
    m_cowboysLeft = AddWithinInt(m_cowboysLeft, -1);
    if (m_cowboysLeft == 0)
        FinishGame();
    // This runs after a finish as well, so the last kill still shows texture 0. The range test
    // covers a short texture list and a count below zero.
    if (m_cowboysLeft >= 0 && size_t(m_cowboysLeft) < m_counterTextures.size())
        counter->SetTextureName(m_counterTextures[size_t(m_cowboysLeft)]);
}

bool CShootingRangeMinigame::IsAnyRowFlying()
{
    for (reference_ptr<CCowboyRow>* ref : {&m_firstRow, &m_secondRow, &m_thirdRow})
        if (const std::shared_ptr<CCowboyRow> row = ref->lock(); row && row->IsFlying())
            return true;
    return false;
}

void CShootingRangeMinigame::DisableAllCowboys()
{
    for (const std::weak_ptr<CCowboy>& entry : m_cowboys)
        if (const std::shared_ptr<CCowboy> cowboy = entry.lock())
            cowboy->SetNoInput(true);
}

void CShootingRangeMinigame::UpdateCowboysInput()
{
    // With no area to overlap, the condition fails for each cowboy and none takes input.
    const std::shared_ptr<CShootingArea> area = m_area.lock();
    for (const std::weak_ptr<CCowboy>& entry : m_cowboys)
        if (const std::shared_ptr<CCowboy> cowboy = entry.lock())
            cowboy->SetNoInput(!(area && area->OverlapsObject(cowboy, false)));
}

void CShootingRangeMinigame::CollectCowboys(const std::shared_ptr<IHierarchyObject>& object,
                                            std::vector<std::weak_ptr<CCowboy>>& cowboys)
{
    // The search needs the concrete hierarchy class; an object of another kind leaves the list
    // untouched.
    if (const auto root = std::dynamic_pointer_cast<CHierarchyObject>(object))
        CollectOfClass<CCowboy>(*root, cowboys);
}

void CShootingRangeMinigame::Destroy()
{
    m_cowboys.clear();
    CBaseMinigame::Destroy();
}

void CShootingRangeMinigame::FinishGame()
{
    // Guards against a second finish, for example when a kill brings the count to 0 after the game
    // has already ended.
    if (IsActive())
        CBaseMinigame::FinishGame();
}

void CShootingRangeMinigame::InitializeGame()
{
    CollectCowboys(GetSharedSelf(), m_cowboys);
}

void CShootingRangeMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // Content without these can never be won by play: said once.
    if (!m_faultsReported)
    {
        // Set whether or not something is missing, so a later start of the same object does not
        // look again.
        m_faultsReported = true;
        if (!m_counterPanel.lock())
            TARVO_LOG_ERROR(0, "Shooting range '%s' has no counter panel: its kills are not counted, only a skip ends it",
                            GetFullName().c_str());
        if (!m_area.lock())
            TARVO_LOG_ERROR(0, "Shooting range '%s' has no shooting area: no cowboy can be shot", GetFullName().c_str());
    }
    // The first attempt is prepared by the same path as later ones, including its early return
    // when the game is not in play.
    ResetShootingArea();
}

void CShootingRangeMinigame::AutoSolve()
{
    if (IsActive())
        FinishGame();
}

void CShootingRangeMinigame::ResetGame()
{
    // An attempt starts again only through "ResetShootingArea".
}

void RegisterShootingRangeClasses()
{
    CShootingArea::GetStaticTypeInfo();
    CCowboyRow::GetStaticTypeInfo();
    CCowboy::GetStaticTypeInfo();
    CShootingRangeMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
