/*
 * Ties the path-point class to the shared link helpers, which hold nearly all of its behaviour;
 * the methods here mainly decide when each helper runs. Two lists carry the state: m_next, the
 * links as edited, and m_connections, which loading extends and an edit rebuilds from m_next, and
 * which the index lookup reads.
 */
#include "minigames/pathpoints/Pathpoint.h"

#include "minigames/pathpoints/PathLinks.h"
#include "minigames/pathpoints/PathpointFields.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPathpoint, 0)

bool CPathpoint::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    PathLinks::RegisterPathpointFields<CPathpoint>(type);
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
    // With no shared pointer to the point the own links are still appended; just the back-links
    // are left out.
    PathLinks::LinkBothWays(GetSelf(), m_next, m_connections, &CPathpoint::AddConnection);
    PathLinks::ShowOrHide(*this);
}

void CPathpoint::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!IsFieldNamed(field, PathLinks::kNextPathpointsField))
        return;
    PathLinks::Refill(m_next, m_connections);
}

void CPathpoint::Update(float timeStep)
{
    CPanel::Update(timeStep);
    // Only m_next is tested and drawn, so a back-link that another point added gets no line here.
    if (m_next.empty() || !PathLinks::InEditor(*this))
        return;
    PathLinks::DrawLinks(GetGlobalPosition(), m_next);
}

void RegisterPathpointClasses()
{
    CPathpoint::GetStaticTypeInfo();
}

std::shared_ptr<CPathpoint> CPathpoint::GetSelf()
{
    return std::dynamic_pointer_cast<CPathpoint>(GetSharedSelf());
}
} // namespace Tarvo
