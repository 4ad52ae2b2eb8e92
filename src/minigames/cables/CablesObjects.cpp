// The cables board's objects: the cord drawn between two plugs
// (CPhysicsCableObject), the plugs (CCableConnector) and the link that joins a
// pair of plugs by its cord (CCableLink).
#include "minigames/cables/Cables.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/cables/CableCord.h"
#include "minigames/cables/CablesInternal.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Trigger.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCableConnector, 0)
TARVO_IMPLEMENT_CLASS(CCableLink, 0)
TARVO_IMPLEMENT_CLASS(CPhysicsCableObject, 0)

namespace
{
constexpr int kCablesDragKind = 1;
constexpr int kCablesGrabKind = 2;
// A grab whose report carries this phase ended as cancelled.
constexpr int32_t kCablesCancelledGrab = 1;
// Pi / 2 in radians, which CCableLink::UpdateCord adds to its angle.
constexpr float kCablesQuarterTurn = 1.5707964f;
} // namespace

// ---- CPhysicsCableObject

bool CPhysicsCableObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPhysicsCableObject;
    const std::shared_ptr<CClassField> texture = type->AddField(CreateClassField("", "Texture", &C::m_texture));
    ApplyFieldFlags(texture, kFieldFileName);
    SetFieldFileFilter(texture, kImageFileFilter);
    type->AddField(CreateClassField("", "Segments Count", &C::m_segments));
    type->AddField(CreateClassField("", "Correct Iterations", &C::m_iterations));
    type->AddField(CreateClassField("", "Correct Levels", &C::m_levels));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Used Width", &C::m_usedWidth)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Used Length", &C::m_usedLength)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cord Changes Locked", &C::m_locked)), kFieldReadOnly);
    return true;
}

CPhysicsCableObject::CPhysicsCableObject() = default;
CPhysicsCableObject::~CPhysicsCableObject() = default;

// Shared by the three count setters. An equal value returns early, so setting the same count again
// does not rebuild the cord. The name must match the one in RegisterFields, since the field is
// looked up by it.
void CPhysicsCableObject::SetCountField(int& member, int value, const char* field)
{
    if (member == value)
        return;
    member = value;
    PropertyChanged(GetStaticTypeInfo()->FindField(field, ""));
}

void CPhysicsCableObject::SetSegmentsCount(int count)
{
    SetCountField(m_segments, count, "Segments Count");
}

void CPhysicsCableObject::SetCorrectIterations(int count)
{
    SetCountField(m_iterations, count, "Correct Iterations");
}

void CPhysicsCableObject::SetCorrectLevels(int count)
{
    SetCountField(m_levels, count, "Correct Levels");
}

void CPhysicsCableObject::SetTexture(const std::string& name)
{
    if (m_texture == name)
        return;
    m_texture = name;
    PropertyChanged(GetStaticTypeInfo()->FindField("Texture", ""));
}

// The ends are the middles of the widget's left and right edges: a widget 200 wide and 20 high
// gives the local points (0, 10) and (200, 10). CCableLink::UpdateCord stretches the widget from
// plug to plug, which puts these points on the plugs.
void CPhysicsCableObject::GetCordEnds(vec2& start, vec2& end, float& thickness) const
{
    const float w = GetWidth();
    const float h = GetHeight();
    LocalToGlobal(start, vec2(0.0f, h * 0.5f), true);
    LocalToGlobal(end, vec2(w, h * 0.5f), true);
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    // The height is a length: scaled by the view only. Converting it as a
    // point would take the view's scroll off it, so a scrolled scene would
    // draw its cords too thin, or not at all once the offset passes the height.
    thickness = scene ? scene->SceneToScreenScale(vec2(0.0f, h)).y : h;
}

// With storeMeasures the present thickness and distance become the cord's own: ends 30 apart in x
// and 40 in y give a length of 50. Without it the stored measures are used as they are, so a
// loaded cord keeps its length even when its ends stand closer together.
void CPhysicsCableObject::RebuildCord(bool storeMeasures)
{
    vec2 start;
    vec2 end;
    float thickness = 0.0f;
    GetCordEnds(start, end, thickness);
    if (storeMeasures)
    {
        m_usedWidth = thickness;
        const vec2 d = end - start;
        m_usedLength = std::sqrt(d.x * d.x + d.y * d.y);
    }
    m_cord = std::make_shared<CCableCord>(start, m_usedLength, m_usedWidth, m_segments, m_iterations, m_levels);
}

// Runs the cord ahead with both ends held where they are now. The mesh is not written here; the
// next Update does that.
void CPhysicsCableObject::SimulateSteps(int count, float dt)
{
    if (!m_cord || count <= 0)
        return;
    vec2 start;
    vec2 end;
    float thickness = 0.0f;
    GetCordEnds(start, end, thickness);
    for (int i = 0; i < count; ++i)
        m_cord->Simulate(start, end, dt);
}

void CPhysicsCableObject::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (!m_cord || !GetHierarchy() || CablesInEditor(*this))
        return;
    vec2 start;
    vec2 end;
    float thickness = 0.0f;
    GetCordEnds(start, end, thickness);
    m_cord->Simulate(start, end, timeStep);
    if (m_mesh)
    {
        // The flag is true for the first write into the mesh and again after OnPropertyChange has
        // replaced the cord, whose segment count may then differ.
        m_cord->BuildMesh(*m_mesh, !m_meshBuilt);
        m_meshBuilt = true;
    }
}

void CPhysicsCableObject::UpdateDrawOrder()
{
    CWidget::UpdateDrawOrder();
    // The mesh is written in global (screen) coordinates: the widget's own
    // transform must not move it again.
    if (m_mesh)
        m_mesh->SetAbsoluteTransform(TranslationMatrix(0.0f, 0.0f));
}

void CPhysicsCableObject::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    m_mesh = AddCustom2D();
    if (m_mesh)
    {
        m_mesh->SetVisible(IsVisible());
        m_mesh->EnableImage(true);
        m_mesh->EnableImage2(false);
        m_mesh->SetBlendMode(AlphaBlend::Transparent);
        m_mesh->SetColor(GetColor());
        m_mesh->SetAbsoluteTransform(TranslationMatrix(0.0f, 0.0f));
    }
    // A loaded object gets its cord in OnLoad. Measuring the widget here would overwrite the
    // stored length and thickness.
    if (loading)
        return;
    RebuildCord(true);
    SetNoInput(true);
}

void CPhysicsCableObject::OnLoad()
{
    CWidget::OnLoad();
    if (m_mesh)
    {
        m_mesh->SetVisible(IsVisible());
        m_mesh->SetColor(GetColor());
        m_mesh->SetImage(m_texture);
    }
    RebuildCord(false);
}

void CPhysicsCableObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Texture"))
    {
        if (m_mesh)
            m_mesh->SetImage(m_texture);
        return;
    }
    const bool size = IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height");
    const bool counts = IsFieldNamed(field, "Segments Count") || IsFieldNamed(field, "Correct Iterations") ||
                        IsFieldNamed(field, "Correct Levels");
    // A size change rebuilds an existing cord unless it is locked. The lock matters because
    // UpdateCord sets the width from the distance of the plugs: a rebuild for each such change
    // would make that distance the cord's length and leave it no slack. A changed count rebuilds
    // even a locked cord, and measures it afresh.
    if ((size && m_cord && !m_locked) || counts)
    {
        RebuildCord(true);
        m_meshBuilt = false;
    }
}

void CPhysicsCableObject::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    if (m_mesh)
        m_mesh->SetVisible(IsVisible());
}

void CPhysicsCableObject::ApplyColorToGfx()
{
    CWidget::ApplyColorToGfx();
    if (m_mesh)
        m_mesh->SetColor(GetGlobalColor());
}

// ---- CCableConnector

bool CCableConnector::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCableConnector;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connector X", &C::m_cellX)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connector Y", &C::m_cellY)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Lined Connector", &C::m_lined)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Link", &C::m_link)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame", &C::m_minigame)), kFieldReadOnly);
    return true;
}

CCableConnector::CCableConnector() = default;
CCableConnector::~CCableConnector() = default;

std::shared_ptr<CCableConnector> CCableConnector::Self()
{
    return std::dynamic_pointer_cast<CCableConnector>(GetSharedSelf());
}

void CCableConnector::SetupCable(const color& cableColor, const std::shared_ptr<CCableLink>& link,
                                 const std::shared_ptr<CCableConnector>& lined)
{
    m_cableColor = cableColor;
    m_link = CableRef(link);
    m_lined = CableRef(lined);
}

void CCableConnector::SetMinigame(const std::shared_ptr<CCablesMinigame>& minigame)
{
    m_minigame = CableRef(minigame);
}

// Either plug may stand on either end. With link ends at (0, 2) and (4, 1), a plug at (4, 1)
// matches and one at (4, 2) does not.
bool CCableConnector::IsOnLinkEnd()
{
    const std::shared_ptr<CCableLink> link = m_link.lock();
    if (!link)
        return false;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    link->GetStart(sx, sy);
    link->GetEnd(ex, ey);
    return (m_cellX == sx && m_cellY == sy) || (m_cellX == ex && m_cellY == ey);
}

void CCableConnector::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (loading)
        return;
    SetCenterPivot(true);
    SetTextureName("_whitetex.png");
}

// Without an active minigame no kind is added, so the plug asks for no gesture. The grab is
// offered in addition to the drag where the input reports no touch; a missing input counts as no
// touch.
void CCableConnector::GetExpectedGestures(std::set<int>& kinds)
{
    const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock();
    if (!minigame || !minigame->IsActive())
        return;
    IKelm* const kelm = CablesKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (!input || !input->HasTouch())
        kinds.insert(kCablesGrabKind);
    kinds.insert(kCablesDragKind);
}

// Common start of a drag and a grab. The draw priority is read before the plug is moved down, so
// the gesture gets the one the plug had on the board.
void CCableConnector::PickUp(int& drawPriority)
{
    drawPriority = GetDrawPriority();
    // A negative value was left by GrabEnd for a displaced plug and holds the return cell as -1 -
    // cell: (-3, -1) becomes (2, 0). The extra one keeps cell 0 apart from an ordinary value,
    // which plain negation could not. Otherwise the plug remembers the cell it stands on.
    if (m_lastX < 0)
    {
        m_lastX = -1 - m_lastX;
        m_lastY = -1 - m_lastY;
    }
    else
    {
        m_lastX = m_cellX;
        m_lastY = m_cellY;
    }
    // A repeated start while the plug is held must not fire the pick a second time.
    if (m_inHand)
        return;
    while (MoveDown())
    {
    }
    if (const std::shared_ptr<CCableLink> link = m_link.lock())
        if (const std::shared_ptr<CPhysicsCableObject> cord = link->GetCord())
            while (cord->MoveDown())
            {
            }
    // Set before the minigame is told, so a link check made from there already counts the plug as
    // lifted.
    m_inHand = true;
    if (const std::shared_ptr<ICursor> cursor = CablesCursor())
        cursor->SetLayerVisible(kCursorLayer, false);
    if (const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock())
    {
        minigame->UpdateUpperSymbols();
        minigame->FireCablePick();
    }
}

void CCableConnector::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    IKelm* const kelm = CablesKelm();
    const std::shared_ptr<IPortingManager> porting = kelm ? kelm->GetPortingManager() : nullptr;
    info->offset = porting ? porting->GetDragOffset() : vec2();
    PickUp(info->drawPriority);
}

void CCableConnector::GrabStart(SGrabGestureEventInfo* info)
{
    if (!info)
        return;
    info->offset = vec2();
    PickUp(info->drawPriority);
}

void CCableConnector::RaiseToFront()
{
    while (MoveUp())
    {
    }
}

// Unlike GrabEnd, this passes false to the drop and ignores the plug it returns, so a drag does
// not lead on to holding another plug.
void CCableConnector::DragEnd(SDragGestureEventInfo* info)
{
    // The plug stands where the pointer let it go before the minigame places it.
    if (info)
        SetGlobalPosition(info->position + info->offset);
    // Cleared before the drop, because IsConnectionOk rejects a plug in hand and a check made
    // during the drop would fail.
    m_inHand = false;
    if (const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock())
    {
        minigame->DropConnector(Self(), false);
        minigame->FireCableDrop();
    }
    RaiseToFront();
    if (const std::shared_ptr<ICursor> cursor = CablesCursor())
        cursor->SetLayerVisible(kCursorLayer, true);
}

// Ends a grab, which can lead straight into the next one: if the drop hands back a displaced plug,
// the input manager is asked to grab that plug.
void CCableConnector::GrabEnd(SGrabGestureEventInfo* info)
{
    if (info && info->grabPhase == kCablesCancelledGrab)
    {
        GrabCancel(info);
        return;
    }
    if (info)
        SetGlobalPosition(info->position + info->offset);
    // Copied before the drop, so the cell passed on does not depend on what DropConnector does to
    // this plug.
    const int c = m_lastX;
    const int r = m_lastY;
    m_inHand = false;
    if (const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock())
    {
        const std::shared_ptr<CCableConnector> displaced = minigame->DropConnector(Self(), true);
        minigame->FireCableDrop();
        if (displaced)
        {
            // This has to come before GrabWidget, since PickUp decodes the pair when the new grab
            // starts. If this plug was lifted from (2, 3), the displaced one gets (-3, -4) and so
            // remembers (2, 3) instead of the cell it was pushed out of.
            displaced->SetLastCell(-1 - c, -1 - r);
            if (const std::shared_ptr<IWidgetsInputManager> manager = CablesWidgetsInput())
                manager->GrabWidget(displaced);
        }
    }
    RaiseToFront();
    if (const std::shared_ptr<ICursor> cursor = CablesCursor())
        cursor->SetLayerVisible(kCursorLayer, true);
}

// Shared by both cancels. The plug leaves the hand before the minigame puts it back, so a link
// check made there can count it. The cursor layer is removed here, not shown again; MouseEnter
// sets it anew.
void CCableConnector::Cancel()
{
    m_inHand = false;
    RaiseToFront();
    if (const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock())
    {
        minigame->ReturnCableToLastPos(Self());
        minigame->FireCableDrop();
        minigame->UpdateUpperSymbols();
    }
    if (const std::shared_ptr<ICursor> cursor = CablesCursor())
        cursor->RemoveLayer(kCursorLayer);
}

void CCableConnector::DragCancel(SDragGestureEventInfo* /*info*/)
{
    Cancel();
}

void CCableConnector::GrabCancel(SGrabGestureEventInfo* /*info*/)
{
    Cancel();
}

void CCableConnector::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock();
    if (minigame && minigame->IsActive())
        if (const std::shared_ptr<ICursor> cursor = CablesCursor())
            cursor->SetLayerCursor(kCursorLayer, "Hand");
}

// The layer is removed without asking whether the minigame is active, so the hand does not stay
// behind when the game ends with the pointer on a plug.
void CCableConnector::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    if (const std::shared_ptr<ICursor> cursor = CablesCursor())
        cursor->RemoveLayer(kCursorLayer);
}

// ---- CCableLink

bool CCableLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCableLink;
    type->AddField(CreateClassField("", "Cable Color", &C::m_cableColor));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Symbol 1", &C::m_symbol1)), kFieldEnumerated);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Symbol 2", &C::m_symbol2)), kFieldEnumerated);
    AddActionListField(type, "LinkOk");
    AddActionListField(type, "LinkWrong");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start X", &C::m_startX)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Y", &C::m_startY)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "End X", &C::m_endX)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "End Y", &C::m_endY)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Link Ok", &C::m_linkOk)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connector A", &C::m_connectorA)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connector B", &C::m_connectorB)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame", &C::m_minigame)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cord", &C::m_cord)), kFieldReadOnly);
    return true;
}

CCableLink::CCableLink() = default;
CCableLink::~CCableLink() = default;

void CCableLink::SetConnectors(const std::shared_ptr<CCableConnector>& a, const std::shared_ptr<CCableConnector>& b)
{
    m_connectorA = CableRef(a);
    m_connectorB = CableRef(b);
}

void CCableLink::SetCord(const std::shared_ptr<CPhysicsCableObject>& cord)
{
    m_cord = CableRef(cord);
}

void CCableLink::SetMinigame(const std::shared_ptr<CCablesMinigame>& minigame)
{
    m_minigame = CableRef(minigame);
}

// Both plugs must exist, stand on an end of the link and be out of hand. Actions and log line
// follow a change of the result, not each call: with a good link, the first check after a plug is
// lifted fires LinkWrong, and further checks stay silent until the link is good again.
bool CCableLink::IsConnectionOk()
{
    const std::shared_ptr<CCableConnector> a = m_connectorA.lock();
    const std::shared_ptr<CCableConnector> b = m_connectorB.lock();
    const bool ok = a && b && a->IsOnLinkEnd() && !a->IsInHand() && b->IsOnLinkEnd() && !b->IsInHand();
    if (ok != m_linkOk)
    {
        FireActionsOfProperty(ok ? "LinkOk" : "LinkWrong");
        TARVO_LOG_WARNING(0, "link %s , %s", GetName().c_str(), ok ? "Ok" : "Wrong");
    }
    m_linkOk = ok;
    return ok;
}

// Lays the cord's widget between the plugs: its width is their distance, and its pivot, the middle
// of the left edge, is put on plug A. The distance is taken in scene coordinates, so the view's
// scale does not enter the width. If a plug or the cord is missing, nothing moves.
void CCableLink::UpdateCord()
{
    const std::shared_ptr<CCableConnector> a = m_connectorA.lock();
    const std::shared_ptr<CCableConnector> b = m_connectorB.lock();
    const std::shared_ptr<CPhysicsCableObject> cord = m_cord.lock();
    if (!a || !b || !cord)
        return;
    const vec2 from = CablesToScene(*a, a->GetGlobalPosition());
    const vec2 to = CablesToScene(*b, b->GetGlobalPosition());
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    cord->SetWidth(std::sqrt(dx * dx + dy * dy));
    cord->SetPivot(vec2(0.0f, cord->GetHeight() * 0.5f));
    // The arctangent measures from the positive y axis, and the quarter turn brings it to the x
    // axis. An offset of (10, 0) gives -pi/2 + pi/2 = 0, and (0, 10) gives 0 + pi/2.
    cord->SetRotation(std::atan2(-dx, dy) + kCablesQuarterTurn);
    cord->SetGlobalPosition(CablesToScreen(*a, from));
}

void CCableLink::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    UpdateCord();
}

void CCableLink::ShowCable(bool show)
{
    const std::shared_ptr<CVisibleObject> parts[] = {m_connectorA.lock(), m_connectorB.lock(), m_cord.lock()};
    for (const std::shared_ptr<CVisibleObject>& part : parts)
        if (part)
        {
            if (show)
                part->Show();
            else
                part->Hide();
        }
}

bool CCableLink::FindSymbolCells()
{
    const std::shared_ptr<CCablesMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return false;
    // Both searches run before their results are combined. Joining the calls themselves with &&
    // would skip the second one whenever the first fails.
    const bool first = minigame->FindSymbolCell(unsigned(m_symbol1), m_startX, m_startY);
    const bool second = minigame->FindSymbolCell(unsigned(m_symbol2), m_endX, m_endY);
    return first && second;
}

void CCableLink::BringConnectorsUp()
{
    // The list holds locked pointers, which keep both plugs alive during the loop.
    for (const std::shared_ptr<CCableConnector>& connector : {m_connectorA.lock(), m_connectorB.lock()})
        if (connector)
            while (connector->MoveUp())
            {
            }
}
} // namespace Tarvo
