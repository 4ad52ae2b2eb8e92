/*
 * Runs a walking puzzle on a grid: the player moves a token field by field to a list of
 * destinations, each leg with a budget equal to the shortest distance. Click checks a step and
 * books it; Update passes time to StepToken, which slides the token and on arrival either
 * completes the leg, lets the player go on, or walks the token back to where the leg began. Steps
 * of the current leg sit in m_lastSteps and those of completed legs in m_goodSteps, and both feed
 * the footprints. Positions such as m_curPos are in fields, while m_playerPos and m_moveDest are
 * in the map's local units. Field size, drawables and destinations must be set up in that order
 * before play, as OnLoad and StartGame do.
 */
#include "minigames/map_walk/MapWalk.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "scene/PropertyGroups.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMapMGDestination, 0)
TARVO_IMPLEMENT_CLASS(CMapMinigame, 0)

namespace
{
constexpr const char* kDestinationsGroup = "Destinations";
constexpr float kMapPi = 3.14159265f;
// One fast-forward round passes this much time, enough for a step at ordinary speeds. The round
// limit ends the loop in FastForward when a step cannot arrive, for example because the token is
// gone.
constexpr float kMapFastForwardStep = 10000.0f;
constexpr int kMapFastForwardRounds = 1000;

// Rounds toward zero, so both 2.9 and 2.0 give field 2, and -0.4 gives 0 rather than -1.
float TruncateMapValue(float value)
{
    return std::trunc(value);
}

vec2 TruncatePoint(float x, float y)
{
    return vec2(std::trunc(x), std::trunc(y));
}

// Keeps a field's side above zero, because GetFieldAt divides by it. A map of width 0 would
// otherwise cause a division by zero.
float ClampFieldExtent(float value)
{
    return std::clamp(value, 0.00001f, std::numeric_limits<float>::max());
}

// Expects a picture of size 1 by 1. The turn comes before the scaling, so a quarter turn still
// fills a field that is not square. With angle 0, size (40, 30) and centre (100, 60), corner (0,
// 0) lands on (80, 45) and corner (1, 1) on (120, 75).
matrix4 FootprintMatrix(float angle, const vec2& size, const vec2& centre)
{
    // Translate (-0.5, -0.5), rotate, scale by the field, translate to the
    // centre; row vectors, as the drawables take them.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    matrix4 m;
    m.m[0][0] = c * size.x;
    m.m[0][1] = s * size.y;
    m.m[1][0] = -s * size.x;
    m.m[1][1] = c * size.y;
    // The shift by (-0.5, -0.5) after it went through the rotation; it makes the picture turn
    // about its middle instead of its corner.
    const float tx = -0.5f * c + 0.5f * s;
    const float ty = -0.5f * s - 0.5f * c;
    m.m[3][0] = tx * size.x + centre.x;
    m.m[3][1] = ty * size.y + centre.y;
    return m;
}
} // namespace

// ---- CMapMGDestination

bool CMapMGDestination::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMapMGDestination;
    type->AddField(CreateClassField("", "X", &C::m_x));
    type->AddField(CreateClassField("", "Y", &C::m_y));
    AddActionListField(type, "OnReachedPoint");
    return true;
}

CMapMGDestination::CMapMGDestination() = default;
CMapMGDestination::~CMapMGDestination() = default;

// ---- CMapMinigame

std::shared_ptr<CDropDownList> CMapMinigame::CreateDestinationsList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        list->AddItem(std::string("CMapMGDestination"), "CMapMGDestination");
    return list;
}

bool CMapMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMapMinigame;
    type->AddField(CreateClassField("", "Fields Count X", &C::m_countX));
    type->AddField(CreateClassField("", "Fields Count Y", &C::m_countY));
    SetFieldStep(SetFieldPrecision(type->AddField(CreateClassField("", "Start Position", &C::m_startPosition)), 0),
                 1.0f);
    SetFieldListProvider(AddActionGroupField(type, "", kDestinationsGroup), &CMapMinigame::CreateDestinationsList);
    type->AddField(CreateClassField("", "Player Panel", &C::m_playerPanel));
    type->AddField(CreateClassField("", "Move Speed", &C::m_moveSpeed));
    AddImageFileField(type, CreateClassField("", "Move Tile Tex", &C::m_moveTileTexture));
    AddImageFileField(type, CreateClassField("", "Trail Tex", &C::m_trailTexture));
    SetFieldListProvider(
        ApplyFieldFlags(
            SetFieldIntOption(type->AddField(CreateClassField("", "Trail Alpha Mode", &C::m_trailAlphaMode)), 0),
            kFieldEnumerated),
        &EnumListProvider<EEnumList::BlendMode>);
    SetFieldListProvider(
        ApplyFieldFlags(
            SetFieldIntOption(type->AddField(CreateClassField("", "Move Alpha Mode", &C::m_moveAlphaMode)), 0),
            kFieldEnumerated),
        &EnumListProvider<EEnumList::BlendMode>);
    // The read-only fields from here on hold the progress of the walk. OnLoad rebuilds the
    // footprints from "Last Steps", "Good Steps" and "Foot Rot", and a step under way goes on from
    // "Moving" and "Move Dest".
    ApplyFieldFlags(type->AddField(CreateClassField("", "Steps Left", &C::m_stepsLeft)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cur Pos", &C::m_curPos)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cur Dest", &C::m_curDest)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Last Steps", &C::m_lastSteps)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Good Steps", &C::m_goodSteps)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Moving", &C::m_moving)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Returning", &C::m_returning)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Dest Num", &C::m_destNum)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Move Dest", &C::m_moveDest)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Last Pos", &C::m_lastPos)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Foot Rot", &C::m_footRot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Player Pos", &C::m_playerPos)), kFieldReadOnly);
    // FireActionsOfProperty finds these lists by name, so the strings must match the calls in
    // Click and StepToken.
    AddActionListField(type, "OnReachedPoint");
    AddActionListField(type, "OnMove");
    AddActionListField(type, "OnReturn");
    return true;
}

CMapMinigame::CMapMinigame() = default;
CMapMinigame::~CMapMinigame() = default;

// ---- Geometry

void CMapMinigame::BoundFieldCounts()
{
    // Only the upper limit is applied here. Counts of zero or less pass through; CanPlay and
    // StartGame refuse them, and OnPropertyChange raises them to 1 when edited.
    for (auto [property, count] : {std::pair{"Fields Count X", &m_countX}, std::pair{"Fields Count Y", &m_countY}})
        if (*count > kMaxFieldsPerSide)
        {
            TARVO_LOG_ERROR(1, "Map minigame '%s': \"%s\" %d is more than the %d fields a side may have; it has %d",
                            GetFullName().c_str(), property, *count, kMaxFieldsPerSide, kMaxFieldsPerSide);
            *count = kMaxFieldsPerSide;
        }
}

// Divides the map's size evenly: a width of 800 with 8 columns gives fields 100 wide. A side with
// no fields keeps its former size, since there is nothing to divide by.
void CMapMinigame::ComputeFieldSize()
{
    if (m_countX > 0)
        m_fieldSize.x = ClampFieldExtent(GetWidth() / float(m_countX));
    if (m_countY > 0)
        m_fieldSize.y = ClampFieldExtent(GetHeight() / float(m_countY));
}

// The result is in the map's local units: field (2, 3) with fields of 100 by 50 has its centre at
// (250, 175).
vec2 CMapMinigame::GetCellCenter(const vec2& field) const
{
    return vec2((field.x + 0.5f) * m_fieldSize.x, (field.y + 0.5f) * m_fieldSize.y);
}

vec2 CMapMinigame::GetFieldAt(const vec2& local) const
{
    // A point outside the map counts as the nearest edge field: with 8 columns of width 100, x =
    // 950 gives 9 and is clamped to 7. The max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow.
    const float x = std::clamp(TruncateMapValue(local.x / m_fieldSize.x), 0.0f, float(std::max(0, m_countX - 1)));
    const float y = std::clamp(TruncateMapValue(local.y / m_fieldSize.y), 0.0f, float(std::max(0, m_countY - 1)));
    return vec2(x, y);
}

// Counts the steps needed when moves go only sideways or up and down: from (1, 1) to (4, 3) it is
// 3 + 2 = 5. This number is the step budget of a leg.
int CMapMinigame::GetFieldDistance(const vec2& a, const vec2& b)
{
    // Within the int range, and none for a field that is not a number: a
    // stored field far off the grid converted to an int it does not fit.
    const double steps =
        std::fabs(double(TruncateMapValue(b.x - a.x))) + std::fabs(double(TruncateMapValue(b.y - a.y)));
    return FloatToIntWithin(steps, 0, std::numeric_limits<int>::max(), 0);
}

// Takes the field left minus the field entered, so the signs are opposite to the movement. Going
// from (2, 3) to (3, 3) gives dx = -1 and a quarter turn; a step down gives dy = -1 and a half
// turn; a step up gives 0.
float CMapMinigame::GetStepAngle(float dx, float dy)
{
    if (dy < 0.0f)
        return kMapPi;
    if (dx < 0.0f)
        return kMapPi * 0.5f;
    if (dx > 0.0f)
        return kMapPi * 1.5f;
    return 0.0f;
}

// ---- Destinations

void CMapMinigame::CollectDestinations(bool report)
{
    m_destinations.clear();
    std::vector<std::shared_ptr<CHierarchyObject>> members;
    if (const std::shared_ptr<IHierarchyObject> group = FindChildByName(kDestinationsGroup))
        for (int i = 0; i < group->GetChildCount(); ++i)
            if (const auto child = std::dynamic_pointer_cast<CHierarchyObject>(group->GetChild(i)))
                members.push_back(child);
    const std::string prefix = std::string(kDestinationsGroup) + "_";
    for (int i = 0; i < GetChildCount(); ++i)
        if (const auto child = std::dynamic_pointer_cast<CHierarchyObject>(GetChild(i)))
            if (child->GetName().compare(0, prefix.size(), prefix) == 0)
                members.push_back(child);
    for (const std::shared_ptr<CHierarchyObject>& member : members)
    {
        if (const auto destination = std::dynamic_pointer_cast<CMapMGDestination>(member))
            m_destinations.push_back(destination);
        else if (report)
            TARVO_LOG_ERROR(1, "Map minigame '%s': '%s' in \"Destinations\" is no CMapMGDestination; left out",
                            GetFullName().c_str(), member->GetFullName().c_str());
    }
}

// Needs the list from CollectDestinations. A number equal to the count is valid and means that all
// destinations have been reached.
void CMapMinigame::BoundDestinationNumber()
{
    const int count = int(m_destinations.size());
    if (m_destNum >= 0 && m_destNum <= count)
        return;
    const int bound = std::clamp(m_destNum, 0, count);
    TARVO_LOG_ERROR(1, "Map minigame '%s': \"Dest Num\" %d is outside 0 .. %d destinations; it is %d",
                    GetFullName().c_str(), m_destNum, count, bound);
    m_destNum = bound;
}

std::shared_ptr<CMapMGDestination> CMapMinigame::Destination(int index) const
{
    if (index < 0 || size_t(index) >= m_destinations.size())
        return nullptr;
    return m_destinations[size_t(index)].lock();
}

// ---- Drawables

void CMapMinigame::EnsureDrawables()
{
    for (std::shared_ptr<IGfxImage2D>& tile : m_tiles)
    {
        if (!tile)
            tile = AddImage2D();
        if (!tile)
            continue;
        tile->SetTextureName(m_moveTileTexture);
        tile->SetBlendMode(AlphaBlendMode(m_moveAlphaMode));
        tile->SetSize(m_fieldSize.x, m_fieldSize.y);
        // Tiles start hidden on each call, so the caller has to run ShowMoveTiles afterwards if
        // the player may step.
        tile->SetVisible(false);
    }
    while (m_footprints.size() < size_t(kFootprintCount))
    {
        const std::shared_ptr<IGfxImage2D> footprint = AddImage2D();
        // Without this exit the loop would never end when no image can be made, since the list
        // would not grow.
        if (!footprint)
            break;
        footprint->SetTextureName(m_trailTexture);
        footprint->SetBlendMode(AlphaBlendMode(m_trailAlphaMode));
        // The unit size is what FootprintMatrix counts on; the scaling to a field is in the
        // transform.
        footprint->SetSize(1.0f, 1.0f);
        footprint->SetVisible(false);
        m_footprints.push_back(footprint);
    }
    // The list only grows, so loaded angles are kept and new places start at 0.
    if (m_footRot.size() < size_t(kFootprintCount))
        m_footRot.resize(size_t(kFootprintCount), 0.0f);
}

int CMapMinigame::GetShownFootprints() const
{
    const int steps = int(m_goodSteps.size() + m_lastSteps.size());
    // The last footprint image is never shown; the number of steps is capped one below the number
    // made.
    return std::min(steps, kFootprintCount - 1);
}

void CMapMinigame::RefreshFootprints()
{
    const int shown = GetShownFootprints();
    // One index runs through the completed legs and then the current one. Click uses the same
    // numbering to store the angle, so the order of the two loops must not change.
    size_t i = 0;
    auto place = [&](const vec2& field)
    {
        // Steps beyond the available images are walked over without being drawn, while the index
        // still counts them.
        if (i < m_footprints.size() && i < m_footRot.size())
            m_footprints[i]->SetTransform(FootprintMatrix(m_footRot[i], m_fieldSize, GetCellCenter(field)));
        ++i;
    };
    for (const vec2& field : m_goodSteps)
        place(field);
    for (const vec2& field : m_lastSteps)
        place(field);
    for (size_t k = 0; k < m_footprints.size(); ++k)
        m_footprints[k]->SetVisible(int(k) < shown);
}

void CMapMinigame::ShowMoveTiles(bool show)
{
    // A stored field far off the grid (or not a number) stays off it: as an
    // int it did not fit, and its neighbours overflowed.
    const int x = FloatToIntWithin(m_curPos.x, -2, kMaxFieldsPerSide + 1, -2);
    const int y = FloatToIntWithin(m_curPos.y, -2, kMaxFieldsPerSide + 1, -2);
    ShowMoveTile(show, x - 1, y, kTileLeft);
    ShowMoveTile(show, x, y - 1, kTileUp);
    ShowMoveTile(show, x + 1, y, kTileRight);
    ShowMoveTile(show, x, y + 1, kTileDown);
}

void CMapMinigame::ShowMoveTile(bool show, int x, int y, int tile)
{
    // At the edge of the grid the neighbour outside it stays hidden: at (0, 0) only the right and
    // lower tiles can show.
    const bool visible = show && x >= 0 && x < m_countX && y >= 0 && y < m_countY;
    m_tileShown[size_t(tile)] = visible;
    m_tileField[size_t(tile)] = vec2(float(x), float(y));
    if (const std::shared_ptr<IGfxImage2D>& image = m_tiles[size_t(tile)])
    {
        image->SetVisible(visible);
        image->SetTransform(TranslationMatrix(float(x) * m_fieldSize.x, float(y) * m_fieldSize.y));
    }
}

// ---- Draw order and the editor's guides

void CMapMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    m_tileDrawOrder = renderer->NextId();
    // Sets numbers aside for the footprints, one per step taken. ApplyTileDrawOrder counts them up
    // from m_tileDrawOrder + 1, and no more footprints are shown than there are steps, so images
    // beyond the reserved numbers are hidden.
    for (size_t i = 0; i < m_goodSteps.size() + m_lastSteps.size(); ++i)
        renderer->NextId();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (m_countX < 1 || m_countY < 1 || !hierarchy)
        return;
    if (hierarchy->IsEditorHierarchy())
        return DrawEditorGuides();
    // The numbers of this pass at once (the base pass applied last pass's).
    ApplyTileDrawOrder();
}

void CMapMinigame::ApplyDrawOrder(bool changed)
{
    CBaseMinigame::ApplyDrawOrder(changed);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        ApplyTileDrawOrder();
}

void CMapMinigame::ApplyTileDrawOrder()
{
    for (const std::shared_ptr<IGfxImage2D>& tile : m_tiles)
        if (tile)
            tile->SetDrawOrder(m_tileDrawOrder);
    for (size_t i = 0; i < m_footprints.size(); ++i)
        m_footprints[i]->SetDrawOrder(m_tileDrawOrder + 1 + uint32_t(i));
}

void CMapMinigame::DrawEditorGuides()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const vec2 origin = GetGlobalPosition();
    const vec2 field = m_fieldSize;
    const auto line = [&](vec2 from, vec2 to, const color& tint)
    { renderer->AddDebugLine(origin + from, origin + to, tint); };
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    // One line more than there are fields, to close the grid on its far side.
    for (int i = 0; i <= m_countX; ++i)
        line(vec2(float(i) * field.x, 0.0f), vec2(float(i) * field.x, GetHeight()), green);
    for (int j = 0; j <= m_countY; ++j)
        line(vec2(0.0f, float(j) * field.y), vec2(GetWidth(), float(j) * field.y), green);
    // The two strokes cover the middle half of the field, from a quarter to three quarters of each
    // side.
    const auto cross = [&](const vec2& cell, const color& tint)
    {
        line(vec2((cell.x + 0.25f) * field.x, (cell.y + 0.25f) * field.y),
             vec2((cell.x + 0.75f) * field.x, (cell.y + 0.75f) * field.y), tint);
        line(vec2((cell.x + 0.75f) * field.x, (cell.y + 0.25f) * field.y),
             vec2((cell.x + 0.25f) * field.x, (cell.y + 0.75f) * field.y), tint);
    };
    // Collected on each pass, so destinations added, removed or reordered in the editor show up at
    // once.
    CollectDestinations();
    for (const std::weak_ptr<CMapMGDestination>& entry : m_destinations)
        if (const std::shared_ptr<CMapMGDestination> destination = entry.lock())
            cross(destination->GetField(), color(0.0f, 0.0f, 1.0f, 1.0f));
    cross(vec2(TruncateMapValue(m_startPosition.x), TruncateMapValue(m_startPosition.y)),
          color(1.0f, 0.0f, 0.0f, 1.0f));
}

// ---- Life cycle

bool CMapMinigame::CanPlay() const
{
    return m_countX >= 1 && m_countY >= 1 && !m_destinations.empty();
}

void CMapMinigame::OnCreate(bool loading)
{
    CBaseMinigame::OnCreate(loading);
    ComputeFieldSize();
}

// The order matters: counts are capped before they divide the size, the size is known before the
// tiles take it, the destinations are listed before "Dest Num" is checked against them, and the
// footprints exist before they are placed. A map loaded in the middle of a step shows no tiles;
// StepToken shows them on arrival.
void CMapMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    BoundFieldCounts();
    ComputeFieldSize();
    EnsureDrawables();
    CollectDestinations(true);
    BoundDestinationNumber();
    RefreshFootprints();
    if (IsActive() && !m_moving)
        ShowMoveTiles(true);
}

void CMapMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, "Fields Count X") || IsFieldNamed(field, "Fields Count Y"))
    {
        // An edited count is raised to at least 1 before the field size is computed from it below.
        m_countX = std::max(1, m_countX);
        m_countY = std::max(1, m_countY);
        BoundFieldCounts();
    }
    if (IsFieldNamed(field, "Fields Count X") || IsFieldNamed(field, "Fields Count Y") ||
        IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        ComputeFieldSize();
    // An edited blend mode shows on the drawables already made.
    if (IsFieldNamed(field, "Trail Alpha Mode"))
        for (const std::shared_ptr<IGfxImage2D>& footprint : m_footprints)
            if (footprint)
                footprint->SetBlendMode(AlphaBlendMode(m_trailAlphaMode));
    if (IsFieldNamed(field, "Move Alpha Mode"))
        for (const std::shared_ptr<IGfxImage2D>& tile : m_tiles)
            if (tile)
                tile->SetBlendMode(AlphaBlendMode(m_moveAlphaMode));
}

void CMapMinigame::PlaceToken()
{
    const std::shared_ptr<CWidget> token = m_playerPanel.lock();
    if (!token)
        return;
    // m_playerPos is local to the map, but the token is a widget of its own that may have another
    // parent, so the position goes through global coordinates.
    vec2 global;
    LocalToGlobal(global, m_playerPos, true);
    token->SetGlobalPosition(global);
}

void CMapMinigame::StartGame()
{
    if (m_countX < 1 || m_countY < 1)
        return;
    ComputeFieldSize();
    EnsureDrawables();
    CollectDestinations();
    const std::shared_ptr<CMapMGDestination> first = Destination(0);
    // Without a first destination or a token the start does nothing more, and no tiles are shown
    // to step on.
    if (!first || !m_playerPanel.lock())
        return;
    PutTokenOnStart(*first);
    RefreshFootprints();
    ShowMoveTiles(true);
}

// Shared by start and reset. It sets the token, the first destination and the first leg's budget
// together: from (0, 0) to a destination at (3, 2) the player gets 5 steps. The step lists and the
// moving flags are left to the caller.
void CMapMinigame::PutTokenOnStart(const CMapMGDestination& first)
{
    const vec2 start = TruncatePoint(m_startPosition.x, m_startPosition.y);
    m_playerPos = GetCellCenter(start);
    PlaceToken();
    m_destNum = 0;
    m_curPos = start;
    m_curDest = first.GetField();
    m_lastPos = m_playerPos;
    m_stepsLeft = GetFieldDistance(m_startPosition, m_curDest);
}

void CMapMinigame::ResetGame()
{
    const std::shared_ptr<CMapMGDestination> first = Destination(0);
    if (!IsActive() || !first || !m_playerPanel.lock())
        return;
    PutTokenOnStart(*first);
    m_lastPos = m_curPos; // the start field (the start stores the token's position)
    // Both lists are emptied before RefreshFootprints runs, which then hides all footprints.
    m_lastSteps.clear();
    m_goodSteps.clear();
    // A walk in progress stops where it is reset.
    m_moving = false;
    m_returning = false;
    RefreshFootprints();
    ShowMoveTiles(true);
}

void CMapMinigame::Destroy()
{
    for (std::shared_ptr<IGfxImage2D>& tile : m_tiles)
        tile.reset();
    m_footprints.clear();
    m_destinations.clear();
    CBaseMinigame::Destroy();
}

// ---- Play

void CMapMinigame::Click(int kind, const vec2& position)
{
    CBaseMinigame::Click(kind, position);
    // Only the left button and a touch step: a right click puts back what
    // the player carries. Without its token a map takes no step: the step
    // could never arrive, and the map would stay busy with it.
    if ((kind != ClickLeft && kind != ClickTouch) || !IsActive() || IsFinished() || m_moving || !CanPlay() ||
        !m_playerPanel.lock())
        return;
    // The click arrives in global coordinates, and GetFieldAt expects local ones.
    vec2 local;
    GlobalToLocal(local, position, true);
    const vec2 field = GetFieldAt(local);
    const float dx = std::fabs(TruncateMapValue(m_curPos.x) - field.x);
    const float dy = std::fabs(TruncateMapValue(m_curPos.y) - field.y);
    // Both distances are whole numbers, so equality rules out the token's own field (0, 0) and a
    // diagonal (1, 1). What remains is (1, 0) or (0, 1), one of the four direct neighbours.
    if (dx > 1.0f || dy > 1.0f || dx == dy)
        return;
    m_stepsLeft = AddWithinInt(m_stepsLeft, -1);
    m_moveDest = GetCellCenter(field);
    m_moving = true;
    // Stores the field being left, not the one entered, so a return can walk the list backwards.
    // m_curPos itself changes only on arrival.
    m_lastSteps.push_back(m_curPos);
    // The footprint's place in the common numbering, taken after the push: with 3 good steps and
    // the first step of a new leg it is 3 + 1 - 1 = 3.
    const size_t k = m_goodSteps.size() + m_lastSteps.size() - 1;
    if (k < m_footRot.size())
        m_footRot[k] = GetStepAngle(TruncateMapValue(m_curPos.x) - field.x, TruncateMapValue(m_curPos.y) - field.y);
    RefreshFootprints();
    ShowMoveTiles(false);
    FireActionsOfProperty("OnMove");
}

void CMapMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    StepToken(timeStep);
}

void CMapMinigame::StepToken(float timeStep)
{
    if (!m_moving || m_destinations.empty() || !m_playerPanel.lock())
        return;
    if (m_moveSpeed <= 0.0f && !m_speedReported)
    {
        m_speedReported = true;
        TARVO_LOG_ERROR(1, "Map minigame '%s': \"Move Speed\" %g is not above 0; each step arrives at once",
                        GetFullName().c_str(), double(m_moveSpeed));
    }
    // The distance the token can cover in this tick. An infinite reach is never met by the
    // distance, so with a speed of 0 or less the token arrives at once.
    const float reach = m_moveSpeed > 0.0f ? m_moveSpeed * timeStep : std::numeric_limits<float>::infinity();
    const vec2 towards = m_moveDest - m_playerPos;
    const float distance = std::sqrt(towards.x * towards.x + towards.y * towards.y);
    if (distance >= reach)
    {
        // Moves along the straight line by the share that fits the tick: speed 200 and 0.1 s reach
        // 20, so with 50 left the token covers 20 / 50 = 0.4 of the way.
        m_playerPos = m_playerPos + (reach / distance) * towards;
        PlaceToken();
        return;
    }
    // Sets the exact centre instead of a computed point, so rounding errors do not add up from
    // step to step.
    m_playerPos = m_moveDest;
    PlaceToken();
    m_curPos = GetFieldAt(m_moveDest);
    m_moving = false;
    if (m_curPos.x == m_curDest.x && m_curPos.y == m_curDest.y)
    {
        // The map's actions fire before the destination's own, and both before m_destNum moves on,
        // since it still has to index the destination just reached.
        FireActionsOfProperty("OnReachedPoint");
        if (const std::shared_ptr<CMapMGDestination> reached = Destination(m_destNum))
            reached->FireActionsOfProperty("OnReachedPoint");
        ++m_destNum;
        const bool more = size_t(m_destNum) < m_destinations.size();
        if (more)
        {
            if (const std::shared_ptr<CMapMGDestination> next = Destination(m_destNum))
                m_curDest = next->GetField();
        }
        m_returning = false;
        m_lastPos = m_moveDest;
        // The next leg gets a fresh budget from the new destination. After the last one m_curDest
        // is unchanged, so the budget is 0.
        m_stepsLeft = GetFieldDistance(m_curPos, m_curDest);
        // Appending the leg at the end keeps each step's index, so the angles in m_footRot still
        // fit. Booked steps are out of reach of a later return, which takes only from m_lastSteps.
        m_goodSteps.insert(m_goodSteps.end(), m_lastSteps.begin(), m_lastSteps.end());
        m_lastSteps.clear();
        RefreshFootprints();
        ShowMoveTiles(more);
        // The finish comes after the leg is booked: it saves the game on the
        // way out, and that save must hold the whole arrival. It leaves the
        // skip's values ("Last Pos" the last destination's field).
        if (!more)
            FinishGame();
        return;
    }
    // Budget is left and the token is not on its way back, so the player picks the next field.
    if (m_stepsLeft >= 1 && !m_returning)
    {
        ShowMoveTiles(true);
        return;
    }
    // The way back has ended at the start of the leg. The last return step already set m_stepsLeft
    // to the full distance from there, so the player tries again with the whole budget.
    if (m_lastSteps.empty())
    {
        m_returning = false;
        ShowMoveTiles(true);
        return;
    }
    // A return consists of several steps that each pass through here; the flag is still down only
    // at the first, so the actions fire once per return.
    if (!m_returning)
        FireActionsOfProperty("OnReturn");
    const vec2 back = m_lastSteps.back();
    // Taken off the list as the step begins, so the footprint disappears when the token sets out
    // for that field. After three wasted steps the token makes three such moves, newest field
    // first.
    m_lastSteps.pop_back();
    m_moving = true;
    m_returning = true;
    m_moveDest = GetCellCenter(back);
    // Unlike a step by the player, a return step sets the current field right away, and the budget
    // is measured from that field.
    m_curPos = back;
    m_stepsLeft = GetFieldDistance(m_curPos, m_curDest);
    RefreshFootprints();
}

bool CMapMinigame::IsBusy(float* time) const
{
    if (m_moving)
    {
        // Reports the same time that FastForward passes per round, not the real time left for the
        // step.
        if (time)
            *time = kMapFastForwardStep;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CMapMinigame::FastForward()
{
    // Each round brings at most one arrival, and a return started by it leaves m_moving set, so
    // the loop also runs the whole way back.
    CBaseMinigame::FastForward();
    for (int round = 0; round < kMapFastForwardRounds && m_moving; ++round)
        StepToken(kMapFastForwardStep);
}

void CMapMinigame::AutoSolve()
{
    if (IsActive() && !m_destinations.empty())
        FinishGame();
}

void CMapMinigame::FinishGame()
{
    if (!IsActive() || m_destinations.empty())
        return;
    // Puts the walk into the state it would have after the last destination, with m_destNum equal
    // to the count. If the token or the last destination is gone, the position stays as it is and
    // the map still finishes.
    if (m_playerPanel.lock())
        if (const std::shared_ptr<CMapMGDestination> last = Destination(int(m_destinations.size()) - 1))
        {
            const vec2 field = last->GetField();
            m_playerPos = GetCellCenter(field);
            PlaceToken();
            m_destNum = int(m_destinations.size());
            m_curPos = field;
            m_curDest = field;
            m_lastPos = field;
            m_stepsLeft = 0;
        }
    // A finished map waits for no step, with its token or without.
    m_moving = false;
    m_returning = false;
    ShowMoveTiles(false);
    TARVO_LOG_WARNING(0, "FinishGame");
    // Called last, after the position, flags and tiles are final, because the base finish saves
    // the game.
    CBaseMinigame::FinishGame();
}

void RegisterMapWalkClasses()
{
    CMapMGDestination::GetStaticTypeInfo();
    CMapMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CMapMGDestination> CMapMGDestination::GetSelf()
{
    return std::dynamic_pointer_cast<CMapMGDestination>(GetSharedSelf());
}

std::shared_ptr<CMapMinigame> CMapMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CMapMinigame>(GetSharedSelf());
}
} // namespace Tarvo
