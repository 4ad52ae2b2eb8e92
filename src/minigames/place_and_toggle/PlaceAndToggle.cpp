/*
 * Moves puzzle pieces between trays and a board whose fields flip when a piece lands or leaves.
 * The minigame's StartGame builds the field states and pictures, dresses the pieces it finds and
 * has each tray lay out its grid; after that, play is driven by the pieces' drag handlers, which
 * call RemoveElementAt on lifting and CanPlaceAt, then PlaceElementAt, on dropping. The state list
 * is what the rules read, and SetFieldState carries each change on to the saved copy and the
 * picture. Pieces hold their minigame weakly and do nothing while it is not active. A loaded board
 * is rebuilt from the saved copy before its pieces are linked to it again.
 */
#include "minigames/place_and_toggle/PlaceAndToggle.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlaceAndToggleMinigameElement, 0)
TARVO_IMPLEMENT_CLASS(CPlaceAndToggleMinigameElContainer, 0)
TARVO_IMPLEMENT_CLASS(CPlaceAndToggleMinigame, 0)

namespace
{
constexpr int kToggleDragGesture = 1;
constexpr int kElementBlendMode = 2;
// Must stay the registered name of the element class: the tray creates its pieces by this name and
// casts the result to that class.
constexpr const char* kToggleElementClass = "CPlaceAndToggleMinigameElement";
constexpr const char* kToggleElementPrefix = "Minigame_Element_";


// The element's look and size as its owner gives them.
void DressToggleElement(CPlaceAndToggleMinigameElement& element, const std::shared_ptr<CPlaceAndToggleMinigame>& owner)
{
    // The owner must not be null, since its texture and field size are read below. The element
    // keeps only a weak reference, so a piece does not keep its minigame alive.
    element.SetOwner(owner);
    element.SetAlphaBlendMode(kElementBlendMode);
    element.SetTextureName(owner->GetElementTexture());
    element.SetWidth(owner->GetFieldSize().x);
    element.SetHeight(owner->GetFieldSize().y);
}
} // namespace

// ---- CPlaceAndToggleMinigameElement

bool CPlaceAndToggleMinigameElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlaceAndToggleMinigameElement;
    // The position and its flag belong together: with the flag unset, GetStartingPosition
    // overwrites whatever position is stored.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Starting position", &C::m_startingPosition)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Is Position Initialized", &C::m_positionInitialized)),
                    kFieldReadOnly);
    return true;
}

CPlaceAndToggleMinigameElement::CPlaceAndToggleMinigameElement() = default;
CPlaceAndToggleMinigameElement::~CPlaceAndToggleMinigameElement() = default;

// The first call fixes the answer for good, so it has to come before the element is moved.
// DragStart and ShowSolution both ask before they change the position, which makes the recorded
// place the tray cell or the spot laid out in the scene.
vec2 CPlaceAndToggleMinigameElement::GetStartingPosition()
{
    if (!m_positionInitialized)
    {
        m_startingPosition = GetPosition();
        m_positionInitialized = true;
    }
    return m_startingPosition;
}

// Gives null both when the minigame is gone and when it is not active, so one test in each drag
// handler covers the two cases.
std::shared_ptr<CPlaceAndToggleMinigame> CPlaceAndToggleMinigameElement::PlayingOwner() const
{
    std::shared_ptr<CPlaceAndToggleMinigame> owner = GetOwner();
    return owner && owner->IsActive() ? owner : nullptr;
}

void CPlaceAndToggleMinigameElement::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kToggleDragGesture);
}

void CPlaceAndToggleMinigameElement::DragStart(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CPlaceAndToggleMinigame> owner = PlayingOwner();
    if (!owner)
        return;
    // Called for its side effect: the tray position is recorded now, before DragUpdate starts
    // moving the element.
    GetStartingPosition();
    m_dragFrom = GetPosition();
    // The field is freed at the start of the drag, not at its end, so the lines show their state
    // without this piece and the field it came from is active again for a drop. From a tray there
    // is no occupied field under the point and nothing happens.
    owner->RemoveElementAt(GetPosition());
}

void CPlaceAndToggleMinigameElement::DragUpdate(SDragGestureEventInfo* info)
{
    // The element stands on the pointer: the field under the pointer is the
    // one it is dropped on, wherever on the element it was taken.
    if (info && PlayingOwner())
        SetGlobalPosition(info->position);
}

void CPlaceAndToggleMinigameElement::DragEnd(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CPlaceAndToggleMinigame> owner = PlayingOwner();
    if (!owner)
        return;
    // Asked before placing because PlaceElementAt reports failure as (0, 0), which is also a real
    // field centre: with 50 × 50 fields and a pivot of (125, 125), field (2, 2) has its centre
    // exactly there.
    if (!owner->CanPlaceAt(GetPosition()))
    {
        SetPosition(GetStartingPosition());
        return;
    }
    SetPosition(owner->PlaceElementAt(GetPosition()));
    // Only a successful placement can complete the board, so the test is made here and not after a
    // return to the tray.
    if (owner->IsSolved())
        owner->FinishGame();
}

void CPlaceAndToggleMinigameElement::DragCancel(SDragGestureEventInfo* info)
{
    const std::shared_ptr<CPlaceAndToggleMinigame> owner = PlayingOwner();
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    // An ordinary cancel is treated as a drop where the element stands. Only while the project
    // puts held things aside does the element go back to where this drag began.
    if (!owner || !project || !project->IsPuttingHeldAside())
    {
        DragEnd(info);
        return;
    }
    // Taken from a field, it stands there again (its lines toggled back);
    // from the tray, it lies there again.
    SetPosition(owner->CanPlaceAt(m_dragFrom) ? owner->PlaceElementAt(m_dragFrom) : m_dragFrom);
}

// ---- CPlaceAndToggleMinigameElContainer

bool CPlaceAndToggleMinigameElContainer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlaceAndToggleMinigameElContainer;
    type->AddField(CreateClassField("", "Rows", &C::m_rows));
    type->AddField(CreateClassField("", "Columns", &C::m_columns));
    return true;
}

CPlaceAndToggleMinigameElContainer::CPlaceAndToggleMinigameElContainer() = default;
CPlaceAndToggleMinigameElContainer::~CPlaceAndToggleMinigameElContainer() = default;

void CPlaceAndToggleMinigameElContainer::RemovePlaceholders()
{
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        RemoveImage2D(image);
    m_images.clear();
}

void CPlaceAndToggleMinigameElContainer::CreateElements(const std::shared_ptr<CPlaceAndToggleMinigame>& given)
{
    // Old placeholders go first, or every edit of the grid would stack a new set of pictures on
    // the last one.
    RemovePlaceholders();
    m_elements.clear();
    // A refused grid is set to 0 × 0, so the refused numbers are not kept, and the tray is left
    // without placeholders.
    if (!CheckContentBoard(*this, "Columns", "Rows", double(m_columns), double(m_rows)))
    {
        m_rows = 0;
        m_columns = 0;
        return;
    }
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<CPlaceAndToggleMinigame> owner = given;
    // A given owner skips the search. Otherwise the nearest minigame among the ancestors wins, and
    // the loop stops at the first match.
    for (std::shared_ptr<CHierarchyObject> node = GetParentObject(); node && !owner; node = node->GetParentObject())
        owner = std::dynamic_pointer_cast<CPlaceAndToggleMinigame>(node);
    // A container beside its minigame takes the first one of its scene.
    if (!owner && hierarchy)
        if (const std::shared_ptr<IHierarchyObjectCollection> found =
                hierarchy->FindObjectsOfType(CPlaceAndToggleMinigame::GetStaticTypeInfo());
            found && found->GetCount() > 0)
            owner = std::dynamic_pointer_cast<CPlaceAndToggleMinigame>(found->GetObject(0));
    if (!owner)
    {
        TARVO_LOG_WARNING(1, "Element container '%s' finds no place-and-toggle minigame in its scene",
                          GetFullName().c_str());
        return;
    }
    const float w = owner->GetFieldSize().x;
    const float h = owner->GetFieldSize().y;
    // The tray's corner in its parent's frame. The elements become children of that parent, not of
    // the tray, so their positions need this offset; the placeholders are drawn in the tray's own
    // frame and do without it.
    const vec2 origin = GetPosition() - GetPivot();
    const bool play = hierarchy && !hierarchy->IsEditorHierarchy();
    const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
    // Counts cells row by row, also where creating an element fails, so a name always tells its
    // cell: with 2 columns, row 1 column 0 is number 2.
    int number = 0;
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_columns; ++j, ++number)
        {
            if (play && parent)
            {
                const auto element = std::dynamic_pointer_cast<CPlaceAndToggleMinigameElement>(hierarchy->CreateObject(
                    kToggleElementPrefix + std::to_string(number), kToggleElementClass, parent));
                if (element)
                {
                    DressToggleElement(*element, owner);
                    // Centred on its cell, so that it covers its placeholder.
                    element->SetCenterPivot(true);
                    // With an origin of (100, 200) and 50 × 50 fields, row 1 column 2 gives (100 +
                    // 2.5 × 50, 200 + 1.5 × 50) = (225, 275). The position names the centre only
                    // because the pivot was centred just above.
                    element->SetPosition(vec2(origin.x + (float(j) + 0.5f) * w, origin.y + (float(i) + 0.5f) * h));
                    m_elements.push_back(element);
                }
            }
            if (const std::shared_ptr<IGfxImage2D> image = AddImage2D())
            {
                image->SetTextureName(owner->GetElementTexture());
                image->SetSize(w, h);
                image->SetColor(GetGlobalColor());
                image->SetTransform(TranslationMatrix(float(j) * w, float(i) * h));
                image->SetVisible(true);
                m_images.push_back(image);
            }
        }
}

// Only a data-only object lays out its grid on loading, and it must look for its owner itself.
// Otherwise the grid waits for the minigame's StartGame, which passes itself in.
void CPlaceAndToggleMinigameElContainer::OnLoad()
{
    CPanel::OnLoad();
    if (IsDataOnlyObject(*this))
        CreateElements(nullptr);
}

void CPlaceAndToggleMinigameElContainer::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (IsDataOnlyObject(*this) && (IsFieldNamed(field, "Rows") || IsFieldNamed(field, "Columns")))
        CreateElements(nullptr);
}

// ---- CPlaceAndToggleMinigame

bool CPlaceAndToggleMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlaceAndToggleMinigame;
    type->AddField(CreateClassField("", "Board Size", &C::m_boardSize));
    type->AddField(CreateClassField("", "Field Size", &C::m_fieldSize));
    type->AddField(CreateClassVectorField("", "Excluded Fields", &C::m_excludedFields));
    type->AddField(CreateClassVectorField("", "Start Fields", &C::m_startFields));
    AddImageFileField(type, CreateClassField("", "Active Field Texture", &C::m_activeTexture));
    AddImageFileField(type, CreateClassField("", "Inactive Field Texture", &C::m_inactiveTexture));
    AddImageFileField(type, CreateClassField("", "Element Texture", &C::m_elementTexture));
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "GameState", &C::m_gameState)), kFieldReadOnly);
    return true;
}

CPlaceAndToggleMinigame::CPlaceAndToggleMinigame() = default;
CPlaceAndToggleMinigame::~CPlaceAndToggleMinigame() = default;

int CPlaceAndToggleMinigame::Columns() const
{
    // Fractions are dropped, so 5.9 means 5 columns. Zero, negative and not-a-number sizes fail
    // the comparison and give 0, which leaves a board without fields.
    return m_boardSize.x > 0.0f ? int(m_boardSize.x) : 0;
}

int CPlaceAndToggleMinigame::Rows() const
{
    return m_boardSize.y > 0.0f ? int(m_boardSize.y) : 0;
}

bool CPlaceAndToggleMinigame::OnBoard(int x, int y) const
{
    return x >= 0 && x < Columns() && y >= 0 && y < Rows();
}

// Off the board reads as absent, so walks stop at the edge just as they do at an excluded field.
// With 5 rows, field (2, 3) is entry 2 × 5 + 3 = 13. The second bound covers a state list not yet
// sized to the current board, as before the first build.
int CPlaceAndToggleMinigame::GetFieldState(int x, int y) const
{
    if (!OnBoard(x, y))
        return kAbsent;
    const size_t index = size_t(x) * size_t(Rows()) + size_t(y);
    return index < m_states.size() ? m_states[index] : kAbsent;
}

// Writes the state, its saved copy and the picture together; changing the state list directly
// would let them drift apart. The copy and the picture have their own bounds checks, and a field
// whose picture could not be made still keeps its state.
void CPlaceAndToggleMinigame::SetFieldState(int x, int y, int state)
{
    if (!OnBoard(x, y))
        return;
    const size_t index = size_t(x) * size_t(Rows()) + size_t(y);
    if (index >= m_states.size())
        return;
    m_states[index] = state;
    if (index < m_gameState.size())
        m_gameState[index] = state;
    if (index >= m_images.size() || !m_images[index])
        return;
    const std::shared_ptr<IGfxImage2D>& image = m_images[index];
    // Occupied fields look like active ones, as the piece on top marks the difference. A value
    // outside the four states is stored but leaves the picture as it was.
    switch (state)
    {
    case kAbsent:
        image->SetTextureName(std::string());
        image->SetVisible(false);
        image->SetSize(0.0f, 0.0f);
        break;
    case kInactive:
        image->SetTextureName(m_inactiveTexture);
        image->SetSize(m_fieldSize.x, m_fieldSize.y);
        image->SetVisible(true);
        break;
    case kActive:
    case kOccupied:
        image->SetTextureName(m_activeTexture);
        image->SetSize(m_fieldSize.x, m_fieldSize.y);
        image->SetVisible(true);
        break;
    default: break;
    }
}

void CPlaceAndToggleMinigame::CreateFieldImages()
{
    const size_t count = size_t(Columns()) * size_t(Rows());
    // Also wipes the saved copy, so a caller that still needs the loaded states must copy them
    // first, as OnLoad does.
    m_states.assign(count, kAbsent);
    m_gameState.assign(count, kAbsent);
    RemoveImages2D(m_images);
    for (int x = 0; x < Columns(); ++x)
        for (int y = 0; y < Rows(); ++y)
        {
            std::shared_ptr<IGfxImage2D> image = AddImage2D();
            if (image)
            {
                image->SetColor(GetGlobalColor());
                image->SetTransform(TranslationMatrix(float(x) * m_fieldSize.x, float(y) * m_fieldSize.y));
            }
            // Pushed even when null: the loops run column by column so that a picture's place in
            // the list equals its state's index, and a skipped entry would shift all later ones.
            m_images.push_back(image);
            // No field exists until the states are set: nothing is drawn,
            // not even an untextured square.
            SetFieldState(x, y, kAbsent);
        }
}

void CPlaceAndToggleMinigame::InitBoardStates()
{
    // The order of the three passes decides conflicts: everything inactive, then exclusions, then
    // start fields. A field named in both lists therefore ends up active.
    for (int x = 0; x < Columns(); ++x)
        for (int y = 0; y < Rows(); ++y)
            SetFieldState(x, y, kInactive);
    // A field off the board (or at no number) names none.
    const auto set = [this](const vec2& field, int state)
    {
        // Compared as floats before the conversion, because turning a huge or not-a-number value
        // into an int is undefined. Truncation goes towards zero: on 5 columns, 4.9 names column 4
        // and -0.5 column 0, while 5 and -1 are refused.
        if (field.x > -1.0f && field.x < float(Columns()) && field.y > -1.0f && field.y < float(Rows()))
            SetFieldState(int(field.x), int(field.y), state);
    };
    for (const vec2& field : m_excludedFields)
        set(field, kAbsent);
    for (const vec2& field : m_startFields)
        set(field, kActive);
}

// Begins on the given field itself and ends at the first absent one. At least one of dx and dy
// must be non-zero, or the loop would stay on a present field forever.
void CPlaceAndToggleMinigame::ToggleWalk(int x, int y, int dx, int dy)
{
    for (; GetFieldState(x, y) != kAbsent; x += dx, y += dy)
    {
        const int state = GetFieldState(x, y);
        if (state == kActive)
            SetFieldState(x, y, kInactive);
        else if (state == kInactive)
            SetFieldState(x, y, kActive);
    }
}

// Takes row before column, the reverse of the (x, y) order used elsewhere, hence the swapped
// arguments in its callers. All four walks start on the field itself, so it must be occupied to be
// passed over. Running the same cross twice over unchanged occupied fields restores every line.
void CPlaceAndToggleMinigame::ToggleCross(int row, int column)
{
    ToggleWalk(column, row, -1, 0);
    ToggleWalk(column, row, 1, 0);
    ToggleWalk(column, row, 0, -1);
    ToggleWalk(column, row, 0, 1);
}

// Absent fields do not count. An empty board would pass as solved, which is why StandsSolved tests
// for that first.
bool CPlaceAndToggleMinigame::IsSolved() const
{
    return std::none_of(m_states.begin(), m_states.end(),
                        [](int state) { return state == kInactive || state == kActive; });
}

// Adding the pivot turns a point in the children's frame into an offset from the board's corner.
// With a pivot of (125, 125) and 50 × 50 fields, (-10, 30) becomes (115, 155), that is field (2,
// 3). Floor is used so that a point just outside the corner gives -1 and not 0.
bool CPlaceAndToggleMinigame::FieldUnder(const vec2& point, int& x, int& y) const
{
    const vec2& pivot = GetPivot();
    const float fx = std::floor((pivot.x + point.x) / m_fieldSize.x);
    const float fy = std::floor((pivot.y + point.y) / m_fieldSize.y);
    // Far off the board (or not a number): no field.
    if (!(fx >= -1.0f && fx <= float(Columns())) || !(fy >= -1.0f && fy <= float(Rows())))
        return false;
    x = int(fx);
    y = int(fy);
    return true;
}

bool CPlaceAndToggleMinigame::CanPlaceAt(const vec2& point) const
{
    int x = 0, y = 0;
    return FieldUnder(point, x, y) && GetFieldState(x, y) == kActive;
}

vec2 CPlaceAndToggleMinigame::PlaceElementAt(const vec2& point)
{
    int x = 0, y = 0;
    if (!FieldUnder(point, x, y) || GetFieldState(x, y) != kActive)
        return vec2(0.0f, 0.0f);
    // Marked before the cross, so the four walks pass over this field instead of flipping it each
    // time.
    SetFieldState(x, y, kOccupied);
    ToggleCross(y, x);
    const vec2& pivot = GetPivot();
    // The reverse of FieldUnder: field (2, 3) of 50 × 50 with a pivot of (125, 125) gives (0, 50),
    // so the dropped piece snaps to the centre.
    return vec2((float(x) + 0.5f) * m_fieldSize.x - pivot.x, (float(y) + 0.5f) * m_fieldSize.y - pivot.y);
}

void CPlaceAndToggleMinigame::RemoveElementAt(const vec2& point)
{
    int x = 0, y = 0;
    if (!FieldUnder(point, x, y) || GetFieldState(x, y) != kOccupied)
        return;
    // The mirror of placing: the lines flip while the field is still occupied, and only then does
    // it become active, the one state in which it could have been taken.
    ToggleCross(y, x);
    SetFieldState(x, y, kActive);
}

void CPlaceAndToggleMinigame::ShowSolution()
{
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> elements;
    CollectOfClass<CPlaceAndToggleMinigameElement>(*this, elements);
    // All go home first, so pieces left over once the fields are filled lie in their trays and not
    // where the player dropped them.
    for (const std::shared_ptr<CPlaceAndToggleMinigameElement>& element : elements)
        element->SetPosition(element->GetStartingPosition());
    const vec2& pivot = GetPivot();
    size_t next = 0;
    for (int x = 0; x < Columns(); ++x)
        for (int y = 0; y < Rows(); ++y)
        {
            if (GetFieldState(x, y) == kAbsent)
                continue;
            // Set directly, without flipping any lines, since every present field ends up occupied
            // anyway. Fields beyond the number of pieces are occupied with nothing on them.
            SetFieldState(x, y, kOccupied);
            if (next < elements.size())
                elements[next++]->SetPosition(vec2((float(x) + 0.5f) * m_fieldSize.x - pivot.x,
                                                   (float(y) + 0.5f) * m_fieldSize.y - pivot.y));
        }
}

// The owner is not a registered field, so the link has to be made again after loading and on a
// later launch; without it the drag handlers would find no minigame and ignore the player.
void CPlaceAndToggleMinigame::OwnElements()
{
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> elements;
    CollectOfClass<CPlaceAndToggleMinigameElement>(*this, elements);
    const auto self = std::dynamic_pointer_cast<CPlaceAndToggleMinigame>(GetSharedSelf());
    for (const std::shared_ptr<CPlaceAndToggleMinigameElement>& element : elements)
        element->SetOwner(self);
}

void CPlaceAndToggleMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    const auto self = std::dynamic_pointer_cast<CPlaceAndToggleMinigame>(GetSharedSelf());
    // A launch after a stop keeps the fields as they are and the elements made
    // before: building again would wipe the board and add a second set.
    if (!IsFirstTimeStarted() && m_states.size() == size_t(Columns()) * size_t(Rows()))
    {
        OwnElements();
        return;
    }
    CreateFieldImages();
    InitBoardStates();
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> elements;
    CollectOfClass<CPlaceAndToggleMinigameElement>(*this, elements);
    // Pieces already in the scene are dressed here, before the trays add theirs, which
    // CreateElements dresses itself.
    for (const std::shared_ptr<CPlaceAndToggleMinigameElement>& element : elements)
        DressToggleElement(*element, self);
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElContainer>> trays;
    CollectOfClass<CPlaceAndToggleMinigameElContainer>(*this, trays);
    for (const std::shared_ptr<CPlaceAndToggleMinigameElContainer>& tray : trays)
        tray->CreateElements(self);
}

void CPlaceAndToggleMinigame::RaiseFieldSize()
{
    // Finiteness is tested first because std::max would hand a not-a-number value straight
    // through. FieldUnder divides by these sizes and relies on their being at least 1.
    m_fieldSize.x = std::isfinite(m_fieldSize.x) ? std::max(m_fieldSize.x, 1.0f) : 1.0f;
    m_fieldSize.y = std::isfinite(m_fieldSize.y) ? std::max(m_fieldSize.y, 1.0f) : 1.0f;
}

void CPlaceAndToggleMinigame::BoundBoard()
{
    if (!CheckContentBoard(*this, "Board Size", double(m_boardSize.x), double(m_boardSize.y)))
        m_boardSize = vec2(0.0f, 0.0f);
}

void CPlaceAndToggleMinigame::OnLoad()
{
    // Both limits are applied before anything below allocates by the board size or places pictures
    // by the field size.
    RaiseFieldSize();
    BoundBoard();
    if (IsDataOnlyObject(*this))
    {
        StartGame();
        return;
    }
    CBaseMinigame::OnLoad();
    // Copied now because CreateFieldImages resets the saved list to absent.
    const std::vector<int> saved = m_gameState;
    CreateFieldImages();
    // Restored only when the counts agree: 25 saved states fit a 5 × 5 board, 20 do not. Going
    // through SetFieldState brings back the pictures along with the states.
    if (saved.size() == m_states.size())
        for (int x = 0; x < Columns(); ++x)
            for (int y = 0; y < Rows(); ++y)
                SetFieldState(x, y, saved[size_t(x) * size_t(Rows()) + size_t(y)]);
    else if (!saved.empty())
        TARVO_LOG_WARNING(1, "Place-and-toggle minigame '%s': the saved \"GameState\" holds %zu fields, the board %zu; the board starts over",
                          GetFullName().c_str(), saved.size(), m_states.size());
    OwnElements();
}

void CPlaceAndToggleMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, "Field Size"))
        RaiseFieldSize();
    if (IsFieldNamed(field, "Board Size"))
        BoundBoard();
    if (!IsDataOnlyObject(*this))
        return;
    // A new size needs new pictures, since each one's place is fixed when it is made. The other
    // properties only need the existing fields repainted.
    if (IsFieldNamed(field, "Board Size") || IsFieldNamed(field, "Field Size"))
    {
        SetWidth(m_fieldSize.x * m_boardSize.x);
        SetHeight(m_fieldSize.y * m_boardSize.y);
        CreateFieldImages();
        InitBoardStates();
    }
    else
        for (const char* name :
             {"Excluded Fields", "Start Fields", "Active Field Texture", "Inactive Field Texture", "Element Texture"})
            if (IsFieldNamed(field, name))
                InitBoardStates();
}

void CPlaceAndToggleMinigame::Destroy()
{
    RemoveImages2D(m_images);
    CBaseMinigame::Destroy();
}

void CPlaceAndToggleMinigame::FinishGame()
{
    if (IsActive())
        CBaseMinigame::FinishGame();
}

// The solution is laid out whether or not the game is active, but FinishGame then acts only on an
// active one.
void CPlaceAndToggleMinigame::AutoSolve()
{
    ShowSolution();
    FinishGame();
}

// The base's reset only says that a minigame cannot be reset; this one can.
void CPlaceAndToggleMinigame::ResetGame()
{
    InitBoardStates();
}

void RegisterPlaceAndToggleClasses()
{
    CPlaceAndToggleMinigameElement::GetStaticTypeInfo();
    CPlaceAndToggleMinigameElContainer::GetStaticTypeInfo();
    CPlaceAndToggleMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
