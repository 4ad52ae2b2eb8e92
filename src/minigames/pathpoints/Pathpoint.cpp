#include "minigames/pathpoints/Pathpoint.h"

#include "minigames/pathpoints/PathLinks.h"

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
    return PathLinks::Connection(m_connections, index);
}

void CPathpoint::AddConnection(const std::shared_ptr<CPathpoint>& point)
{
    PathLinks::AddOnce(m_connections, point);
}

void CPathpoint::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    PathLinks::ShowAsMarker(*this);
}

void CPathpoint::OnLoad()
{
    CPanel::OnLoad();
    PathLinks::LinkBothWays(GetPathpointSelf(), m_next, m_connections);
    PathLinks::ShowOrHide(*this);
}

void CPathpoint::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!IsFieldNamed(field, kNextField))
        return;
    PathLinks::Refill(m_next, m_connections);
}

void CPathpoint::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_next.empty() || !PathLinks::InEditor(*this))
        return;
    PathLinks::DrawLinks(GetGlobalPosition(), m_next);
}

void RegisterPathpointClasses()
{
    CPathpoint::GetStaticTypeInfo();
}
} // namespace Tarvo
