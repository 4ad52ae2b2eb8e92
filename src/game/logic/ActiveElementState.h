#pragma once
// CActiveElementState: one named look of an active element: the name content
// selects it by ("State Name"), the image the element then shows ("State
// Image") and the size it takes ("m_Width" x "m_Height", applied only while
// "SizeOk" holds). States are plain objects without graphics of their own,
// grouped under their element's "States". The built-in state "Default" is
// not an object: the element's own "Default Texture" and size describe it.
//
// Editing "State Image" measures the image on the owning element: on success
// the measured size is stored and "SizeOk" set; an image that does not load
// clears "SizeOk" and keeps the previous size (the element then applies its
// default size for this state).
//
// Main thread only.
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CActiveElement;

class CActiveElementState : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CActiveElementState, CHierarchyObject)

public:
    CActiveElementState();
    ~CActiveElementState() override;

    const std::string& GetStateName() const { return m_stateName; }
    const std::string& GetStateImage() const { return m_stateImage; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool IsSizeOk() const { return m_sizeOk; }

    // The nearest ancestor that is an active element; empty when none.
    std::shared_ptr<CActiveElement> GetOwnerElement() const;

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::string m_stateName;
    std::string m_stateImage;
    float m_width = 10.0f;
    float m_height = 10.0f;
    bool m_sizeOk = true;
};
} // namespace Tarvo
