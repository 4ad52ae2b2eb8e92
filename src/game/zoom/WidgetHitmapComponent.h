#pragma once
// Widget components: small objects placed under a widget to add an ability
// to it. CWidgetHitmapComponent is an editor tool: asked to ("Generate
// hitmap" set, or "Generate hitmap now"), it turns the widget's picture (or
// "Hitmap generation base") into a hit map, writes it as "<name>_hitmap.bmp"
// beside the picture (or over an existing file of that name wherever the file
// system has it) and points the widget's "Hitmap file" at it.
//
// Only a bare file name ending in .png or .dds (any letter case) is accepted;
// another one logs "Hitmap base file not supported:" with the upper-cased
// name. "Generation quality" 0 halves the resolution, any other value keeps
// it. The request flag is cleared before any work, so a failed generation
// leaves it clear too. Without a widget, or when the file cannot be written
// whole, nothing is left on disk and no widget changes.
//
// Main thread only.
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CWidget;

class CWidgetComponent : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CWidgetComponent, CHierarchyObject)

public:
    CWidgetComponent();
    ~CWidgetComponent() override;
};

class CWidgetHitmapComponent : public CWidgetComponent
{
    TARVO_DECLARE_CLASS(CWidgetHitmapComponent, CWidgetComponent)

public:
    CWidgetHitmapComponent();
    ~CWidgetHitmapComponent() override;

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The parent as a widget, else the parent's parent; empty when neither is.
    std::shared_ptr<CWidget> GetWidget() const;
    // The name of the hit map of a supported base name ("Door.Png" gives
    // "door_hitmap.bmp"); empty for an unsupported one.
    static std::string HitmapNameFor(const std::string& baseName);

private:
    void Generate();

    bool m_generate = false;
    bool m_generateNow = false;
    int m_quality = 0;
    std::string m_baseFileName;
};

void RegisterWidgetComponentClasses();
} // namespace Tarvo
