#include "minigames/pathpoints/Pathpoint.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPathpoint, 0)

namespace
{
constexpr const char* kNextField = "Next pathpoints";
} // namespace

bool CPathpoint::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPathpoint;
    type->AddField(CreateClassVectorField("", kNextField, &C::m_next));
    type->AddField(CreateClassField("", "Start pathpoint", &C::m_start));
    type->AddField(CreateClassField("", "End pathpoint", &C::m_end));
    type->AddField(CreateClassField("", "Special pathpoint", &C::m_special));
    type->AddField(CreateClassField("", "Checkpoint pathpoint", &C::m_checkpoint));
    type->AddField(CreateClassField("", "Blocked", &C::m_blocked));
    type->AddField(CreateClassField("", "Progress", &C::m_progress));
    type->AddFunction(CreateFunctionDef("Block", &C::Block, 0));
    type->AddFunction(CreateFunctionDef("Unblock", &C::Unblock, 0));
    for (const char* name : {"OnPathpointPassed", "OnPathpointPassedForward", "OnPathpointPassedBackward"})
        AddActionListField(type, name);
    return true;
}

CPathpoint::CPathpoint() = default;
CPathpoint::~CPathpoint() = default;

std::shared_ptr<CPathpoint> CPathpoint::GetConnectedPathpoint(int index)
{
    if (index < 0 || index >= GetConnectedPathpointsCount())
        return nullptr;
    return m_connections[size_t(index)].lock();
}

void CPathpoint::AddConnection(const std::shared_ptr<CPathpoint>& point)
{
    if (!point)
        return;
    for (reference_ptr<CPathpoint>& entry : m_connections)
        if (entry.lock() == point)
            return;
    m_connections.emplace_back(point->GetGUID());
}

bool CPathpoint::InEditor() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CPathpoint::ShowAsMarker()
{
    SetTextureName(kMarkerTexture);
    SetWidth(kMarkerSize);
    SetHeight(kMarkerSize);
    SetCenterPivot(true);
}

void CPathpoint::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    ShowAsMarker();
}

void CPathpoint::OnLoad()
{
    CPanel::OnLoad();
    const std::shared_ptr<CPathpoint> self = GetPathpointSelf();
    for (reference_ptr<CPathpoint>& link : m_next)
    {
        const std::shared_ptr<CPathpoint> target = link.lock();
        if (!target)
            continue;
        m_connections.push_back(link);
        if (self)
            target->AddConnection(self);
    }
    if (InEditor())
        ShowAsMarker();
    else
        SetVisible(false);
}

void CPathpoint::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!IsFieldNamed(field, kNextField))
        return;
    m_connections.clear();
    for (reference_ptr<CPathpoint>& link : m_next)
        if (link.lock())
            m_connections.push_back(link);
}

void CPathpoint::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_next.empty() || !InEditor())
        return;
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (reference_ptr<CPathpoint>& link : m_next)
        if (const std::shared_ptr<CPathpoint> target = link.lock())
            renderer->AddDebugLine(GetGlobalPosition(), target->GetGlobalPosition(), white);
}

void RegisterPathpointClasses()
{
    CPathpoint::GetStaticTypeInfo();
}
} // namespace Tarvo
