/*
 * Passes icons round rings of four stop points and finishes the game once each point holds its own
 * icon. InitializeGame collects the pieces and hands the minigame to the buttons; a click then
 * asks the minigame for leave and moves the icons through CRotationStopPoint::SetIcon. A stop
 * point takes its new icon at once, while the icon itself is still flying there, so the
 * arrangement can be right before the picture is. For that reason both the click and the
 * minigame's Update look for flying icons first. Update polls the board each frame, and no piece
 * reports a change.
 */
#include "minigames/rotating_icons/RotatingIcons.h"

#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRotatingIcon, 0)
TARVO_IMPLEMENT_CLASS(CRotateButton, 0)
TARVO_IMPLEMENT_CLASS(CRotationStopPoint, 0)
TARVO_IMPLEMENT_CLASS(CRotatingIconsMinigame, 0)

namespace
{
constexpr const char* kStopPointDescription = "Connected RotationStopPoint object controlled by this button.";
} // namespace

// ---- CRotatingIcon

bool CRotatingIcon::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddImageFileField(type, CreateClassField("", "Good Texture", &CRotatingIcon::m_goodTexture),
                      "Name of the image file to be used as a texture when icon is on a correct position.");
    AddImageFileField(type, CreateClassField("", "Bad Texture", &CRotatingIcon::m_badTexture),
                      "Name of the image file to be used as a texture when icon is not on a correct position.");
    return true;
}

CRotatingIcon::CRotatingIcon() = default;
CRotatingIcon::~CRotatingIcon() = default;

// Only records the result; Update picks the texture, so a right icon does not show its good
// picture while it is still on the way.
void CRotatingIcon::SetCorrect(bool correct)
{
    m_correct = correct;
    m_texturePending = true;
}

void CRotatingIcon::RefreshTexture()
{
    SetTextureName(m_correct ? m_goodTexture : m_badTexture);
}

void CRotatingIcon::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_texturePending)
        return;
    // The pending flag stays set during the flight, so the first update after the landing still
    // chooses the final texture.
    if (IsFlying())
    {
        SetTextureName(m_badTexture);
        return;
    }
    RefreshTexture();
    m_texturePending = false;
}

// Applies a changed texture name at once, without waiting for Update. The two names must match
// those given in RegisterFields.
void CRotatingIcon::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (IsFieldNamed(field, "Good Texture") || IsFieldNamed(field, "Bad Texture"))
        RefreshTexture();
}

// ---- CRotateButton

bool CRotateButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRotateButton;
    SetFieldDescription(type->AddField(CreateClassField("", "Stop Point 0", &C::m_stop0)),
                        kStopPointDescription);
    SetFieldDescription(type->AddField(CreateClassField("", "Stop Point 1", &C::m_stop1)),
                        kStopPointDescription);
    SetFieldDescription(type->AddField(CreateClassField("", "Stop Point 2", &C::m_stop2)),
                        kStopPointDescription);
    SetFieldDescription(type->AddField(CreateClassField("", "Stop Point 3", &C::m_stop3)),
                        kStopPointDescription);
    return true;
}

CRotateButton::CRotateButton() = default;
CRotateButton::~CRotateButton() = default;

void CRotateButton::Click(int kind, const vec2& /*position*/)
{
    // Only the left button and a touch turn the icons: a right click puts
    // back what the player carries.
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    // Empty until InitializeGame has run, so an earlier click does nothing.
    const std::shared_ptr<CRotatingIconsMinigame> owner = m_minigame.lock();
    // A board not in play (before its launch, after its finish) takes no turn.
    if (!owner || !owner->IsMinigameActive() || owner->IsAnyIconFlying())
        return;
    // All four are resolved before anything moves, so a missing stop point leaves the ring
    // untouched instead of half turned.
    const std::shared_ptr<CRotationStopPoint> points[4] = {m_stop0.lock(), m_stop1.lock(), m_stop2.lock(),
                                                           m_stop3.lock()};
    for (const std::shared_ptr<CRotationStopPoint>& point : points)
        if (!point)
            return;
    // Icons A, B, C, D on points 0 to 3 become D, A, B, C. The last icon is kept aside because the
    // first pass of the loop overwrites it, and the loop runs downwards so that each point is read
    // before it is replaced; upwards, A would end up on every point.
    const std::shared_ptr<CRotatingIcon> last = points[3]->GetIcon();
    for (int k = 3; k > 0; --k)
        points[k]->SetIcon(points[k - 1]->GetIcon());
    points[0]->SetIcon(last);
}

// ---- CRotationStopPoint

bool CRotationStopPoint::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRotationStopPoint;
    SetFieldDescription(type->AddField(CreateClassField("", "Rotating Icon", &C::m_icon)),
                        "RotatingIcon object that should be placed here at start.");
    SetFieldDescription(type->AddField(CreateClassField("", "Correct Icon", &C::m_correctIcon)),
                        "Correct RotatingIcon object that should be placed here to finish the minigame.");
    return true;
}

CRotationStopPoint::CRotationStopPoint() = default;
CRotationStopPoint::~CRotationStopPoint() = default;

bool CRotationStopPoint::IsCorrect()
{
    return m_icon.lock() == m_correctIcon.lock();
}

void CRotationStopPoint::SetIcon(const std::shared_ptr<CRotatingIcon>& icon)
{
    if (!icon)
        return;
    // Stored before the IsCorrect call below, which would otherwise judge the icon that stood here
    // before.
    m_icon.SetGuid(icon->GetGUID());
    icon->StartFlight(icon->GetPosition(), GetPosition(), CRotatingIcon::kFlightSeconds, false, 0);
    icon->SetCorrect(IsCorrect());
}

// Sets the position directly, with no flight. A point without a correct icon is emptied, so that
// IsCorrect holds for it too.
void CRotationStopPoint::PlaceCorrectIcon()
{
    const std::shared_ptr<CRotatingIcon> icon = m_correctIcon.lock();
    if (icon)
        m_icon.SetGuid(icon->GetGUID());
    else
        m_icon.Reset();
    if (!icon)
        return;
    icon->SetPosition(GetPosition());
    icon->SetCorrect(true);
}

// The icon is moved to the point, so the reference decides where it stands, whatever position it
// had before.
void CRotationStopPoint::OnLoad()
{
    CPathpoint::OnLoad();
    if (const std::shared_ptr<CRotatingIcon> icon = m_icon.lock())
    {
        icon->SetCorrect(IsCorrect());
        icon->SetPosition(GetPosition());
    }
}

// ---- CRotatingIconsMinigame

bool CRotatingIconsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CRotatingIconsMinigame::CRotatingIconsMinigame() = default;
CRotatingIconsMinigame::~CRotatingIconsMinigame() = default;

void CRotatingIconsMinigame::InitializeGame()
{
    m_stopPoints.clear();
    m_icons.clear();
    m_buttons.clear();
    // One root serves all three searches, so stop points, icons and buttons come from the same
    // part of the tree.
    CHierarchyObject& root = PieceSearchRoot<CRotationStopPoint, CRotatingIcon, CRotateButton>(*this);
    CollectOfClass<CRotationStopPoint>(root, m_stopPoints);
    CollectOfClass<CRotatingIcon>(root, m_icons);
    CollectOfClass<CRotateButton>(root, m_buttons);
    const auto self = std::dynamic_pointer_cast<CRotatingIconsMinigame>(GetSharedSelf());
    for (const std::weak_ptr<CRotateButton>& entry : m_buttons)
        if (const std::shared_ptr<CRotateButton> button = entry.lock())
            button->SetMinigame(self);
}

bool CRotatingIconsMinigame::IsAnyIconFlying() const
{
    for (const std::weak_ptr<CRotatingIcon>& entry : m_icons)
        if (const std::shared_ptr<CRotatingIcon> icon = entry.lock(); icon && icon->IsFlying())
            return true;
    return false;
}

// A flight counts as busy on top of whatever the base class reports.
bool CRotatingIconsMinigame::IsMinigameBusy() const
{
    return IsAnyIconFlying() || CBaseMinigame::IsMinigameBusy();
}

void CRotatingIconsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // The stop points already hold their new icons during a flight; without this test the game
    // would finish before the last icon has landed.
    if (IsAnyIconFlying())
        return;
    for (const std::weak_ptr<CRotationStopPoint>& entry : m_stopPoints)
        if (const std::shared_ptr<CRotationStopPoint> point = entry.lock(); point && !point->IsCorrect())
            return;
    // No earlier call is remembered here, so each update that finds the board solved calls this
    // again.
    FinishGame();
}

// Both the solved board and the skip end here, so the buttons lose their input either way.
void CRotatingIconsMinigame::FinishGame()
{
    for (const std::weak_ptr<CRotateButton>& entry : m_buttons)
        if (const std::shared_ptr<CRotateButton> button = entry.lock())
            button->SetNoInput(true);
    CBaseMinigame::FinishGame();
}

void CRotatingIconsMinigame::AutoSolve()
{
    // Flights are ended before the stop points set positions, so that no icon is still under way
    // when it is placed.
    for (const std::weak_ptr<CRotatingIcon>& entry : m_icons)
        if (const std::shared_ptr<CRotatingIcon> icon = entry.lock(); icon && icon->IsFlying())
            icon->FastForward();
    for (const std::weak_ptr<CRotationStopPoint>& entry : m_stopPoints)
        if (const std::shared_ptr<CRotationStopPoint> point = entry.lock())
            point->PlaceCorrectIcon();
    FinishGame();
}

void CRotatingIconsMinigame::Destroy()
{
    m_stopPoints.clear();
    m_icons.clear();
    m_buttons.clear();
    CBaseMinigame::Destroy();
}

void RegisterRotatingIconsClasses()
{
    CRotatingIcon::GetStaticTypeInfo();
    CRotateButton::GetStaticTypeInfo();
    CRotationStopPoint::GetStaticTypeInfo();
    CRotatingIconsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
