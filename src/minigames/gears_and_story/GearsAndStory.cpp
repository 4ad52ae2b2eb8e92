/*
 * A click on a gear sets it turning together with the active gears reached through its
 * connections, and a gear that starts to turn also starts its connected story part on a change to
 * its next picture. Turn and change are only marked at the click; the Update of each piece then
 * plays them out over one second, and FastForward lands them at once. A gear button switches gears
 * on and off, which decides how far a click travels. The board gathers the story parts in
 * InitializeGame, which has to run before its Update can finish the game, and then checks them
 * every frame while it is active.
 */
#include "minigames/gears_and_story/GearsAndStory.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "io/IHierarchy.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <unordered_set>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGearGAS, 0)
TARVO_IMPLEMENT_CLASS(CGearButtonGAS, 0)
TARVO_IMPLEMENT_CLASS(CStoryPartGAS, 0)
TARVO_IMPLEMENT_CLASS(CGearsAndStoryMinigame, 0)

namespace
{
constexpr float kStoryGearPi = 3.1415927f;

// Null when there is no current CKelm, so callers test the result before use.
std::shared_ptr<ICursor> StoryGearCursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

// Brings a picture number to the nearest slot: -1 gives 0, and 7 gives 3 with the four slots.
int32_t StoryPictureInRange(int32_t picture)
{
    return std::clamp(picture, int32_t(0), CStoryPartGAS::kPictureCount - 1);
}

// Whether a board of the piece plays: the nearest board above it, else the
// boards of its scene (the pieces may stand beside their board); a piece with
// no board at all plays on its own.
bool StoryBoardPlays(const CHierarchyObject& piece)
{
    // The nearest board above decides alone: when it is not playing, the answer is no even if
    // another board of the scene plays.
    for (std::shared_ptr<CHierarchyObject> node = piece.GetParentObject(); node; node = node->GetParentObject())
        if (const auto board = std::dynamic_pointer_cast<CGearsAndStoryMinigame>(node))
            return board->IsMinigameActive();
    const std::shared_ptr<IHierarchy> hierarchy = piece.GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> boards =
        hierarchy ? hierarchy->FindObjectsOfType(CGearsAndStoryMinigame::GetStaticTypeInfo()) : nullptr;
    if (!boards || boards->GetCount() == 0)
        return true;
    // With no board above the piece, one playing board anywhere in the scene is enough.
    for (int i = 0; i < boards->GetCount(); ++i)
        if (const auto board = std::dynamic_pointer_cast<CGearsAndStoryMinigame>(boards->GetObject(i));
            board && board->IsMinigameActive())
            return true;
    return false;
}
} // namespace

// ---- CGearGAS

bool CGearGAS::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGearGAS;
    AddImageFileField(type, CreateClassField("", "Active Texture", &C::m_activeTexture),
                      "Name of the image file to be used as a texture when gear is active");
    AddImageFileField(type, CreateClassField("", "Active and Cursor Over Texture", &C::m_hoverTexture),
                      "Name of the image file to be used as a texture when gear is active and mouse cursor is over it");
    AddImageFileField(type, CreateClassField("", "Not Active Texture", &C::m_inactiveTexture),
                      "Name of the image file to be used as a texture when gear is not active");
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor", &C::m_cursor)));
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation angle", &C::m_rotationAngle)),
                        "Rotation angle expressed in degrees");
    type->AddField(CreateClassVectorField("", "Connected Gears", &C::m_connectedGears));
    type->AddField(CreateClassField("", "Connected Story Part", &C::m_storyPart));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Active State", &C::m_activeState)), kFieldReadOnly);
    return true;
}

CGearGAS::CGearGAS() = default;
CGearGAS::~CGearGAS() = default;

// Only sets the angle still to go and starts the story parts; the picture of the gear moves in
// Update.
void CGearGAS::Turn()
{
    // Each gear takes part once per turn, so a loop of connections ends even
    // through gears that do not move. The walk keeps its own list of gears
    // still to reach (the later ones of a gear's list below its earlier ones,
    // so the order is depth first, each gear's list in its order): a train of
    // any length takes no deeper stack.
    std::unordered_set<const CGearGAS*> visited;
    std::vector<std::shared_ptr<CGearGAS>> pending;
    const auto reach = [&](CGearGAS& gear)
    {
        // The gear is marked as visited before the other tests, so an inactive or turning gear is
        // looked at once as well. Such a gear also ends the walk along its branch: the gears
        // behind it turn only if another connection leads to them.
        if (!visited.insert(&gear).second || !gear.m_activeState || gear.IsTurning())
            return;
        // The angle is held in radians from here on: a rotation angle of 90 leaves about 1.5708 to
        // go.
        gear.m_remainingTurn = float(gear.m_rotationAngle * kStoryGearPi / 180.0);
        if (const std::shared_ptr<CStoryPartGAS> part = gear.m_storyPart.lock())
            part->StartTransition();
        // Pushed from the back because the list is popped from its end: for connections A, B the
        // push order is B, A, and A is reached first. A gear may be pending twice when two gears
        // lead to it; the visited test in reach drops the second one.
        for (auto entry = gear.m_connectedGears.rbegin(); entry != gear.m_connectedGears.rend(); ++entry)
            if (std::shared_ptr<CGearGAS> next = entry->lock(); next && !visited.count(next.get()))
                pending.push_back(std::move(next));
    };
    reach(*this);
    while (!pending.empty())
    {
        // Taken out of the list before reach runs, since reach pushes to the same vector and may
        // move its storage. The local pointer also keeps the gear alive during the call.
        const std::shared_ptr<CGearGAS> gear = std::move(pending.back());
        pending.pop_back();
        reach(*gear);
    }
}

// A turn under way is not cut short: Update does not look at the active state, so a gear switched
// off in the middle still completes its angle.
void CGearGAS::SetActiveState(bool active)
{
    m_activeState = active;
    ShowStateTexture();
}

void CGearGAS::ShowStateTexture()
{
    SetTextureName(m_activeState ? m_activeTexture : m_inactiveTexture);
}

void CGearGAS::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_remainingTurn <= 0.0f)
        return;
    // The speed is one whole rotation angle per second, so a turn lasts one second whatever its
    // angle. At 90 degrees a frame of 0.25 s turns the gear by about 0.3927 radians, a quarter of
    // the way.
    const float speed = m_rotationAngle * kStoryGearPi / 180.0f;
    float step = std::min(speed * timeStep, m_remainingTurn);
    // A rest below a ten-thousandth of a second's turn is rounding of the
    // frame steps: the turn ends with this frame, on time.
    if (m_remainingTurn - step <= speed * 1e-4f)
        step = m_remainingTurn;
    m_remainingTurn -= step;
    RotateBy(step);
}

bool CGearGAS::IsBusy(float* time) const
{
    if (IsTurning())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CPanel::IsBusy(time);
}

// Applies the rest of the turn in one step, so the gear ends at the angle the played turn would
// have reached. A 90 degree turn stopped after 0.25 s gets its remaining 67.5 degrees here.
void CGearGAS::FastForward()
{
    CPanel::FastForward();
    if (!IsTurning())
        return;
    RotateBy(m_remainingTurn);
    m_remainingTurn = 0.0f;
}

void CGearGAS::OnLoad()
{
    CPanel::OnLoad();
    // Emptied first so that the texture is applied even under an unchanged name.
    SetTextureName(std::string());
    ShowStateTexture();
}

void CGearGAS::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CWidget::MouseEnter(previous, position);
    // A gear without a cursor kind (0) gets no hover texture either, and an inactive gear keeps
    // its inactive look.
    if (!m_activeState || m_cursor == 0)
        return;
    if (const std::shared_ptr<ICursor> cursor = StoryGearCursor())
        cursor->SetLayerCursor(kHoverCursorLayer, CursorTypeToString(uint32_t(m_cursor)));
    SetTextureName(m_hoverTexture);
}

void CGearGAS::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CWidget::MouseLeave(next, position);
    // The active state is not tested here, unlike in MouseEnter: a gear may be switched off while
    // the pointer is over it, and its hover cursor still has to be taken off the layer.
    if (m_cursor != 0)
        if (const std::shared_ptr<ICursor> cursor = StoryGearCursor())
            cursor->SetLayerCursor(kHoverCursorLayer, std::string());
    ShowStateTexture();
}

void CGearGAS::Click(int kind, const vec2& position)
{
    // A gear whose board is not playing (never started, put aside or
    // finished) takes no click: a finished story stays told.
    if (!m_activeState || !StoryBoardPlays(*this))
        return;
    CPanel::Click(kind, position);
    // The base class sees every kind of click on a playing, active gear; only these two kinds
    // start a turn.
    if (kind == ClickLeft || kind == ClickTouch)
        Turn();
}

// ---- CGearButtonGAS

bool CGearButtonGAS::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Connected Gear", &CGearButtonGAS::m_gear));
    return true;
}

CGearButtonGAS::CGearButtonGAS() = default;
CGearButtonGAS::~CGearButtonGAS() = default;

// Switches every gear of the scene on, then flips the connected one from the state it had. With
// gear A off, the button of gear B turns A on and B off; a second click on it turns B on again and
// leaves all of them active.
void CGearButtonGAS::Click(int kind, const vec2& position)
{
    CButton::Click(kind, position);
    if (kind != ClickLeft || !StoryBoardPlays(*this))
        return;
    const std::shared_ptr<CGearGAS> gear = m_gear.lock();
    if (!gear)
        return;
    // Read before the loop, which switches this gear on too: read afterwards it would be true for
    // any gear found in the scene, and a second click could not bring the gear back.
    const bool wasActive = gear->GetActiveState();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> gears =
        hierarchy ? hierarchy->FindObjectsOfType(CGearGAS::GetStaticTypeInfo()) : nullptr;
    for (int i = 0; gears && i < gears->GetCount(); ++i)
        if (const auto each = std::dynamic_pointer_cast<CGearGAS>(gears->GetObject(i)))
            each->SetActiveState(true);
    gear->SetActiveState(!wasActive);
}

// ---- CStoryPartGAS

bool CStoryPartGAS::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStoryPartGAS;
    SetFieldListProvider(
        SetFieldDescription(
            ApplyFieldFlags(
                SetFieldIntOption(type->AddField(CreateClassField("", "Alpha Blend Mode", &C::m_blendMode)), 0),
                kFieldEnumerated),
            "The texture will blend with the background using the selected method."),
        &EnumListProvider<EEnumList::BlendMode>);
    SetFieldDescription(type->AddField(CreateClassField("", "Image Color", &C::m_imageColor)),
                        "The color value which the texture pixels will be multiplied by. White skips multiplication.");
    type->AddField(CreateClassField("", "Start texture number", &C::m_current));
    type->AddField(CreateClassField("", "Correct texture number", &C::m_correct));
    static const char* const kSlotDescriptions[kPictureCount] = {
        "Name of the image file to be used as a texture for slot 0.",
        "Name of the image file to be used as a texture for slot 1.",
        "Name of the image file to be used as a texture for slot 2.",
        "Name of the image file to be used as a texture for slot 3."};
    // Names, descriptions and members are matched by index in the loop below, so the three arrays
    // have to keep the same order.
    static const char* const kSlotNames[kPictureCount] = {"Texture 0", "Texture 1", "Texture 2", "Texture 3"};
    std::string C::*const slots[kPictureCount] = {&C::m_texture0, &C::m_texture1, &C::m_texture2, &C::m_texture3};
    for (size_t i = 0; i < size_t(kPictureCount); ++i)
        AddImageFileField(type, CreateClassField("", kSlotNames[i], slots[i]), kSlotDescriptions[i]);
    return true;
}

CStoryPartGAS::CStoryPartGAS() = default;
CStoryPartGAS::~CStoryPartGAS() = default;

// The result refers to the member itself, so it is valid only while the part lives and follows
// later changes of the field.
const std::string& CStoryPartGAS::PictureName(int32_t picture) const
{
    const std::string* const names[kPictureCount] = {&m_texture0, &m_texture1, &m_texture2, &m_texture3};
    return *names[StoryPictureInRange(picture)];
}

// Images are made on first need and removed when the name is empty, so a layer may be null after
// this call and callers test it. The mask keeps the layer index at 0 or 1.
void CStoryPartGAS::ShowTexture(int layer, const std::string& name)
{
    std::shared_ptr<IGfxImage2D>& image = m_layers[size_t(layer & 1)];
    if (name.empty())
    {
        if (image)
        {
            RemoveImage2D(image);
            image.reset();
        }
        return;
    }
    if (!image)
    {
        image = AddImage2D();
        // The slot stays null when no image was made, so the next call for this layer tries again.
        if (!image)
            return;
        image->SetTextureName(name);
        image->SetBlendMode(AlphaBlendMode(m_blendMode));
        image->SetColor(GetGlobalColor() * m_imageColor);
        image->SetSize(GetWidth(), GetHeight());
        image->SetDrawOrder(uint32_t(GetDrawOrder() + 1));
        image->SetVisible(IsVisible());
        return;
    }
    // An image that already exists takes only the new name; its blend mode, colour, draw order and
    // visibility are not set again here. Size and crop are left to the callers.
    image->SetTextureName(name);
}

// Puts the same picture on both layers at full size. Size, texture coordinates and transform are
// all reset because a change cut short leaves the layers as partial strips.
void CStoryPartGAS::ShowPicture(int32_t picture)
{
    for (int layer = 0; layer < 2; ++layer)
    {
        ShowTexture(layer, PictureName(picture));
        if (const std::shared_ptr<IGfxImage2D>& image = m_layers[size_t(layer)])
        {
            image->SetSize(GetWidth(), GetHeight());
            image->SetTextureCoords({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f});
            image->SetTransform(TranslationMatrix(0.0f, 0.0f));
        }
    }
}

// A request during a running change is dropped, so the part moves on by one picture and the change
// does not start over.
void CStoryPartGAS::StartTransition()
{
    if (m_changeLeft <= 0.0f)
        m_changeLeft = 1.0f;
}

void CStoryPartGAS::ShowCorrectTexture()
{
    // Cleared first: a change left running would carry the part on to the picture after the
    // correct one.
    m_changeLeft = 0.0f;
    m_current = m_correct;
    ShowPicture(m_current);
}

void CStoryPartGAS::Update(float timeStep)
{
    CWidget::Update(timeStep);
    const int32_t next = (m_current + 1) % kPictureCount;
    const std::string& currentName = PictureName(m_current);
    const std::string& nextName = PictureName(next);
    if (currentName.empty() || nextName.empty() || m_changeLeft <= 0.0f)
        return;
    // The step is capped at what is left, so the value ends at exactly 0 and the test at the end
    // of this method is met. It runs from 1 down to 0 in one second.
    m_changeLeft -= std::min(timeStep, m_changeLeft);
    const float p = m_changeLeft;
    ShowTexture(0, currentName);
    ShowTexture(1, nextName);
    const float w = GetWidth();
    const float h = GetHeight();
    // The two strips always fill the full height together. With 0.75 left and a height of 200, the
    // old picture is 150 high and shows its texture from 0.25 to 1; the new one is 50 high, starts
    // at 150 and shows its texture from 0 to 0.25.
    if (const std::shared_ptr<IGfxImage2D>& out = m_layers[0])
    {
        out->SetSize(w, p * h);
        out->SetTextureCoords({0.0f, 1.0f - p}, {1.0f, 1.0f - p}, {0.0f, 1.0f}, {1.0f, 1.0f});
        out->SetTransform(TranslationMatrix(0.0f, 0.0f));
    }
    if (const std::shared_ptr<IGfxImage2D>& in = m_layers[1])
    {
        in->SetSize(w, (1.0f - p) * h);
        in->SetTextureCoords({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f - p}, {1.0f, 1.0f - p});
        in->SetTransform(TranslationMatrix(0.0f, p * h));
    }
    // The number moves on only once the change is complete. The new picture already covers the
    // full height by then, so the layers need no reset.
    if (p <= 0.0f)
        m_current = next;
}

// Makes the same tests as Update. A change started while one of the two names is empty does not
// count down, and without the name tests the part would report itself busy for as long as that
// lasts.
bool CStoryPartGAS::IsChanging() const
{
    return m_changeLeft > 0.0f && !PictureName(m_current).empty() &&
           !PictureName((m_current + 1) % kPictureCount).empty();
}

bool CStoryPartGAS::IsBusy(float* time) const
{
    if (IsChanging())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CWidget::IsBusy(time);
}

// Lands on the picture the change was heading for, with 3 followed by 0. ShowPicture is needed
// because the layers may still be cropped in mid-change.
void CStoryPartGAS::FastForward()
{
    CWidget::FastForward();
    if (!IsChanging())
        return;
    m_changeLeft = 0.0f;
    m_current = (m_current + 1) % kPictureCount;
    ShowPicture(m_current);
}

void CStoryPartGAS::OnLoad()
{
    CWidget::OnLoad();
    // A number out of range falls back to 0 on load, while OnPropertyChange takes the nearest
    // slot: 7 becomes 0 here and 3 there.
    if (m_current < 0 || m_current >= kPictureCount)
        m_current = 0;
    if (m_correct < 0 || m_correct >= kPictureCount)
        m_correct = 0;
    ShowPicture(m_current);
}

void CStoryPartGAS::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    const bool start = IsFieldNamed(field, "Start texture number");
    if (!start && !IsFieldNamed(field, "Correct texture number"))
        return;
    int32_t& value = start ? m_current : m_correct;
    const int32_t clamped = StoryPictureInRange(value);
    // Announced only when the value was corrected. If the announcement leads back into this
    // method, the value is already in range and is not announced again.
    if (clamped != value)
    {
        value = clamped;
        PropertyChanged(field);
    }
    if (start)
        ShowPicture(m_current);
}

// The images are removed before the base class is destroyed, while the widget can still give them
// up.
void CStoryPartGAS::Destroy()
{
    for (int layer = 0; layer < 2; ++layer)
        ShowTexture(layer, std::string());
    CWidget::Destroy();
}

// ---- CGearsAndStoryMinigame

bool CGearsAndStoryMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CGearsAndStoryMinigame::CGearsAndStoryMinigame() = default;
CGearsAndStoryMinigame::~CGearsAndStoryMinigame() = default;

// Collects the parts of the whole scene, not just those below the board. The list is emptied first
// so that a second call does not hold them twice, and it holds weak references, so the board does
// not keep a part alive.
void CGearsAndStoryMinigame::InitializeGame()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CStoryPartGAS::GetStaticTypeInfo()) : nullptr;
    m_storyParts.clear();
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (const auto part = std::dynamic_pointer_cast<CStoryPartGAS>(found->GetObject(i)))
            m_storyParts.push_back(part);
}

void CGearsAndStoryMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // An empty list has to stop here: the loop below would find nothing wrong and the game would
    // finish at once.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive() || m_storyParts.empty())
        return;
    for (const std::weak_ptr<CStoryPartGAS>& entry : m_storyParts)
    {
        // A part that no longer exists counts as shown right.
        const std::shared_ptr<CStoryPartGAS> part = entry.lock();
        if (part && !part->IsCorrect())
            return;
    }
    FinishGame();
}

// Sets the pictures directly, without turning any gear, and finishes without waiting for the check
// in Update.
void CGearsAndStoryMinigame::AutoSolve()
{
    for (const std::weak_ptr<CStoryPartGAS>& entry : m_storyParts)
        if (const std::shared_ptr<CStoryPartGAS> part = entry.lock())
            part->ShowCorrectTexture();
    FinishGame();
}

void CGearsAndStoryMinigame::Destroy()
{
    m_storyParts.clear();
    CBaseMinigame::Destroy();
}

void RegisterGearsAndStoryClasses()
{
    CGearGAS::GetStaticTypeInfo();
    CGearButtonGAS::GetStaticTypeInfo();
    CStoryPartGAS::GetStaticTypeInfo();
    CGearsAndStoryMinigame::GetStaticTypeInfo();
}

// The result shares ownership, so the button stays alive while a caller holds it. The other
// GetSelf methods below work the same way for their classes.
std::shared_ptr<CGearButtonGAS> CGearButtonGAS::GetSelf()
{
    return std::dynamic_pointer_cast<CGearButtonGAS>(GetSharedSelf());
}

std::shared_ptr<CGearGAS> CGearGAS::GetSelf()
{
    return std::dynamic_pointer_cast<CGearGAS>(GetSharedSelf());
}

std::shared_ptr<CGearsAndStoryMinigame> CGearsAndStoryMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CGearsAndStoryMinigame>(GetSharedSelf());
}

std::shared_ptr<CStoryPartGAS> CStoryPartGAS::GetSelf()
{
    return std::dynamic_pointer_cast<CStoryPartGAS>(GetSharedSelf());
}
} // namespace Tarvo
