// The 2D object's editor helpers, flights and widget filter.
#include "scene2d/HierarchyObject2D.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/Variant.h"
#include "scene2d/Helpers2D.h"
#include "scene2d/Object2DFlight.h"

namespace Tarvo
{
// ---- Editor helpers

std::vector<std::shared_ptr<IHelper2D>>& CHierarchyObject2D::HelpersOfKind(int kind)
{
    // Asking for an unknown kind adds an empty list for it. Code that must not grow the map uses
    // find instead, as ResizeHelpers does.
    return m_helpers[kind];
}

std::shared_ptr<IHelper2D> CHierarchyObject2D::AddHelper(int kind, unsigned type)
{
    std::shared_ptr<IHelper2D> helper;
    // The type picks the helper's class and the kind picks the list it goes into; the two are
    // independent. A type not listed here is passed to the base class and nothing is stored in
    // m_helpers.
    switch (type)
    {
    case kBoundingRectangle:
        helper = CBoundingRectangle2D::Create();
        break;
    case kGizmo:
        helper = CGizmo2D::Create();
        break;
    case kIcon:
        helper = CIcon2D::Create();
        break;
    case kPivot:
        helper = CPivot2D::Create();
        break;
    case kCross:
        helper = CCross2D::Create();
        break;
    case kCustomLine:
        helper = CCustomLineHelper2D::Create();
        break;
    default:
        return CVisibleObject::AddHelper(kind, type);
    }
    HelpersOfKind(kind).push_back(helper);
    // The owner and the state are set before the helper is attached to a graphics scene. If the
    // object has no scene yet, its own AttachGfxTo passes one on later.
    helper->SetOwner(GetSelf());
    helper->SetState(0);
    // Drawn where the object draws, as the helpers added before it.
    if (const std::shared_ptr<IGfxScene2D> scene = m_gfxScene.lock())
        helper->AttachGfxTo(scene);
    return helper;
}

unsigned CHierarchyObject2D::GetHelperCount(int kind)
{
    return static_cast<unsigned>(HelpersOfKind(kind).size());
}

std::shared_ptr<IHelper2D> CHierarchyObject2D::GetHelper(int kind, unsigned index)
{
    const std::vector<std::shared_ptr<IHelper2D>>& helpers = HelpersOfKind(kind);
    return index < helpers.size() ? helpers[index] : nullptr;
}

void CHierarchyObject2D::MoveHelperToKind(const std::shared_ptr<IHelper2D>& helper, int fromKind, int toKind)
{
    const auto from = m_helpers.find(fromKind);
    if (!helper || from == m_helpers.end())
        return;
    std::vector<std::shared_ptr<IHelper2D>>& helpers = from->second;
    for (auto it = helpers.begin(); it != helpers.end(); ++it)
    {
        if (it->get() != helper.get())
            continue;
        // Erased before it is added, so a helper is never in both lists. With equal kinds it moves
        // to the end of its own list; if it isn't found under fromKind, nothing changes.
        helpers.erase(it);
        HelpersOfKind(toKind).push_back(helper);
        return;
    }
}

int CHierarchyObject2D::HitTestHelpers(const vec2& point)
{
    // The first kind has precedence over the gizmo, and only the front helper of each is asked.
    // The first code other than kHitNothing wins; the object's own rectangle is tried last.
    for (const int kind : {kFirstHitHelperKind, kGizmoHelperKind})
    {
        const std::vector<std::shared_ptr<IHelper2D>>& helpers = HelpersOfKind(kind);
        if (helpers.empty() || !helpers.front())
            continue;
        const int code = helpers.front()->HitTest(point.x, point.y);
        if (code != kHitNothing)
            return code;
    }
    vec2 local;
    GlobalToLocal(local, point, true);
    // The edges themselves do not count. With a width of 100 and a height of 50, the local point
    // (99.5, 20) is inside, while (100, 20) and (0, 20) are not. An object of zero width or height
    // has no inside.
    if (local.x > 0.0f && local.x < m_width && local.y > 0.0f && local.y < m_height)
        return kHitInside;
    return kHitNothing;
}

void CHierarchyObject2D::SetHelpersState(int kind, int value)
{
    // The state is narrowed to eight bits, so values should stay within 0 to 255; 257 would arrive
    // as 1.
    for (const std::shared_ptr<IHelper2D>& helper : HelpersOfKind(kind))
        if (helper)
            helper->SetState(static_cast<uint8_t>(value));
}

void CHierarchyObject2D::UpdateHelpers()
{
    // Every rebuild of the world matrix comes here; most objects have no
    // helpers and leave before the loop sets anything up.
    if (m_helpers.empty()) [[likely]]
        return;
    for (const auto& [kind, helpers] : m_helpers)
        for (const std::shared_ptr<IHelper2D>& helper : helpers)
            if (helper)
            {
                helper->UpdateRotation();
                helper->UpdateTransform();
                helper->UpdatePivot();
            }
}

namespace
{
// The value of the object's "Active Area Offset" property, as its property
// view reads it. Every change of a widget's size reads it: the field is found
// once for a run of objects of one class (a board's pieces), and read in place.
bool ReadActiveAreaOffset(CRttiClass& object, vec2& out)
{
    // A cache of one entry per thread, so it needs no lock. Holding the type strongly keeps its
    // address from being reused by another type, which would make the comparison below match
    // wrongly.
    thread_local std::shared_ptr<CClassTypeInfo> lastType;
    thread_local std::shared_ptr<CClassField> lastField;
    const std::shared_ptr<CClassTypeInfo>& type = object.GetClassTypeInfo();
    if (!type)
        return false;
    if (type != lastType)
    {
        // An empty result is remembered too, so a run of objects whose class lacks the field costs
        // one search, not one per object.
        lastField = type->FindField("Active Area Offset", std::string());
        lastType = type;
    }
    if (!lastField)
        return false;
    if (lastField->IsVector())
    {
        const std::shared_ptr<IProperty> property = object.FindProperty("Active Area Offset", std::string());
        return property && property->GetValue(out);
    }
    // The view holds its owner weakly and reads nothing of an object no one holds.
    if (object.weak_from_this().expired())
        return false;
    const std::unique_ptr<IVariant> variant = lastField->CreateVariant(&object);
    return variant && variant->CastToVec2(out);
}
} // namespace

void CHierarchyObject2D::GetBoundsHelperRect(vec2& position, vec2& size)
{
    size = vec2(m_width, m_height);
    position = vec2(0.0f, 0.0f);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    if (!IsWidget())
        return;
    vec2 offset;
    if (!ReadActiveAreaOffset(*this, offset))
        return;
    // The offset is added on both sides: a widget of 100 by 40 with an offset of (5, 3) gets a
    // size of 110 by 46 at (-5, -3). A negative offset shrinks the rectangle in the same way.
    size = size + 2.0f * offset;
    position = -offset;
}

void CHierarchyObject2D::ResizeHelpers()
{
    // Looked up without adding empty kinds, which every transform rebuild
    // would then walk.
    if (const auto gizmos = m_helpers.find(kGizmoHelperKind); gizmos != m_helpers.end())
        for (const std::shared_ptr<IHelper2D>& helper : gizmos->second)
            if (const auto gizmo = std::dynamic_pointer_cast<CGizmo2D>(helper))
                gizmo->SetSize(m_width, m_height);
    const auto boundsKind = m_helpers.find(kBoundsHelperKind);
    if (boundsKind == m_helpers.end() || boundsKind->second.empty())
        return;
    const std::vector<std::shared_ptr<IHelper2D>>& bounds = boundsKind->second;
    vec2 position;
    vec2 size;
    // Worked out once and shared by the rectangles of this kind, and not at all when there are
    // none, which spares the property read.
    GetBoundsHelperRect(position, size);
    for (const std::shared_ptr<IHelper2D>& helper : bounds)
        if (const auto rectangle = std::dynamic_pointer_cast<CBoundingRectangle2D>(helper))
        {
            rectangle->SetPosition(position);
            rectangle->SetSize(size.x, size.y);
        }
}

void CHierarchyObject2D::InitializeHelpers()
{
    for (const auto& [kind, helpers] : m_helpers)
        for (const std::shared_ptr<IHelper2D>& helper : helpers)
        {
            if (!helper)
                continue;
            // Goes by the helper's class and not its kind, so a gizmo or rectangle stored under
            // another kind is sized here too, unlike in ResizeHelpers.
            if (const auto gizmo = std::dynamic_pointer_cast<CGizmo2D>(helper))
                gizmo->SetSize(m_width, m_height);
            if (const auto rectangle = std::dynamic_pointer_cast<CBoundingRectangle2D>(helper))
            {
                vec2 position;
                vec2 size;
                GetBoundsHelperRect(position, size);
                rectangle->SetPosition(position);
                rectangle->SetSize(size.x, size.y);
            }
            helper->UpdateRotation();
            helper->UpdateTransform();
            helper->UpdatePivot();
        }
}

// ---- Flights

void CHierarchyObject2D::StartFlight(const vec2& start, const vec2& end, float value, bool global, int mode,
                                     std::shared_ptr<CObject2DFlight> flight)
{
    if (!flight)
        flight = std::make_shared<CObject2DFlight>();
    // Stored before Start, so code reached from Start already finds this flight in m_flight; if
    // Start refuses, it is dropped again. A flight that was running is replaced without a call to
    // its Finish.
    m_flight = flight;
    if (!flight->Start(GetSelf(), start, end, value, global, mode))
        m_flight.reset();
}

bool CHierarchyObject2D::IsFlying() const
{
    return m_flight && m_flight->IsRunning();
}

bool CHierarchyObject2D::IsBusy() const
{
    return IsFlying() || CVisibleObject::IsBusy();
}

void CHierarchyObject2D::FastForward()
{
    if (!IsFlying())
        return;
    // Finish may lead to code that replaces m_flight; the local handle keeps this flight alive
    // until the call returns and allows the comparison after it.
    const std::shared_ptr<CObject2DFlight> flight = m_flight;
    flight->Finish();
    // The end may have started another flight; only this one goes.
    if (m_flight == flight)
        m_flight.reset();
}

// Saves the object as if its flight had ended, then puts it back. For a flight ending at (100, 0)
// that has reached (40, 0), the save sees 100 and the object returns to 40. Without a running
// flight it just saves.
template <class F> bool CHierarchyObject2D::SaveLanded(F save)
{
    if (!IsFlying())
        return save();
    const vec2 flying = GetPosition();
    if (m_flight->IsGlobal())
        SetGlobalPosition(m_flight->GetEnd());
    else
        SetPosition(m_flight->GetEnd());
    const bool saved = save();
    // The position was read with GetPosition, so it goes back through SetPosition for global
    // flights as well.
    SetPosition(flying);
    return saved;
}

bool CHierarchyObject2D::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    // The qualified name matters: a plain SaveToNode call would come back to this method and
    // recurse. The other two savers follow the same pattern.
    return SaveLanded([&] { return CVisibleObject::SaveToNode(node); });
}

bool CHierarchyObject2D::SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes)
{
    return SaveLanded([&] { return CVisibleObject::SaveToStream(writer, bytes); });
}

bool CHierarchyObject2D::SaveToChunks(CGameSaver& saver)
{
    return SaveLanded([&] { return CVisibleObject::SaveToChunks(saver); });
}

void CHierarchyObject2D::FlightFinished()
{
    // The trigger is fired first and OnFlightFinished is called after it.
    FireTrigger(s_onFlightFinished.lock());
    OnFlightFinished();
}

// ---- Widgets and picking

bool CHierarchyObject2D::IsAllowedByWidgetsFilter()
{
    return true;
}
bool CHierarchyObject2D::ShowsEditorHelpers(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return false;
    // The core and its config may both be absent; either case gives false, as does a hierarchy
    // that is not the editor's.
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    return config && config->GetCachedFlag(false);
}

} // namespace Tarvo
