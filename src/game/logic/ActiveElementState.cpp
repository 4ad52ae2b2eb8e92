/*
 * Holds the name, image and measured size of one look that CActiveElement::SetState can switch to.
 * When the image changes, the state finds the element above it and has that element load the image
 * briefly to learn its size. SetState later takes the stored size only if the measurement
 * succeeded.
 */
#include "game/logic/ActiveElementState.h"

#include "game/logic/ActiveElement.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
} // namespace

TARVO_IMPLEMENT_CLASS(CActiveElementState, 0)

bool CActiveElementState::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CActiveElementState;
    type->AddField(CreateClassField("", "State Name", &C::m_stateName));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "State Image", &C::m_stateImage)),
                                       kFieldFileName),
                       kImageFileFilter);
    // Filled from the measurement in OnPropertyChange, hence read-only.
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_Width", &C::m_width)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_Height", &C::m_height)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "SizeOk", &C::m_sizeOk)), kFieldReadOnly);
    return true;
}

CActiveElementState::CActiveElementState() = default;
CActiveElementState::~CActiveElementState() = default;

// Climbs through all ancestors, so the state may sit deeper than a direct child; the nearest
// element wins.
std::shared_ptr<CActiveElement> CActiveElementState::GetOwnerElement() const
{
    for (std::shared_ptr<IHierarchyObject> parent = GetParent(); parent; parent = parent->GetParent())
        if (auto element = std::dynamic_pointer_cast<CActiveElement>(parent))
            return element;
    return nullptr;
}

void CActiveElementState::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    if (!field || field->GetName() != "State Image")
        return;
    const std::shared_ptr<CActiveElement> element = GetOwnerElement();
    if (!element)
        return;
    float width = 0.0f;
    float height = 0.0f;
    // A failed measurement clears the flag but keeps the old width and height, so readers must
    // check IsSizeOk first, as SetState does.
    m_sizeOk = element->MeasureTexture(m_stateImage, width, height);
    if (m_sizeOk)
    {
        m_width = width;
        m_height = height;
    }
}
} // namespace Tarvo
