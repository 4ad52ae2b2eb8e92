#include "game/logic/ObjectHighlightSettings.h"

#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CObjectHighlightSettings, 0)

bool CObjectHighlightSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    // TODO(lane l1-fx): the fourteen fields.
    return true;
}

CObjectHighlightSettings::CObjectHighlightSettings() = default;
CObjectHighlightSettings::~CObjectHighlightSettings() = default;

std::shared_ptr<CObjectHighlightSettings> CObjectHighlightSettings::GetInstance()
{
    // TODO(lane l1-fx): the registered instance.
    return nullptr;
}

// TODO(lane l1-fx): the hover highlight.
void SHoverHighlight::Start(CHierarchyObject2D&, const std::string&, const SObjectHighlightParams&) {}
void SHoverHighlight::Stop() {}
void SHoverHighlight::Update(CHierarchyObject2D&, float, const SObjectHighlightParams&) {}
void SHoverHighlight::ApplyColor(CHierarchyObject2D&, const SObjectHighlightParams&) {}
void SHoverHighlight::ApplyDrawOrder() {}
void SHoverHighlight::Resize(float, float) {}
} // namespace Tarvo
