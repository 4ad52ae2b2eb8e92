#pragma once
// What the hierarchy's source files share: their log source, the editor's
// listener and the cast from the object interface.
#include "io/EngineHost.h"
#include "scene/EditorModeListener.h"
#include "scene/HierarchyObject.h"

#include <memory>

namespace Tarvo::HierarchyInternal
{
inline const char* const kSourceFile = "core/Source/HierarchyAndObjects/Hierarchy";

// The editor's listener of the running host; null without a host.
inline IEditorModeListner* EditorListener()
{
    IEngineHost* host = EngineHost::Get();
    return host ? host->GetEditorModeListener() : nullptr;
}

inline std::shared_ptr<CHierarchyObject> AsObject(const std::shared_ptr<IHierarchyObject>& object)
{
    return std::dynamic_pointer_cast<CHierarchyObject>(object);
}
} // namespace Tarvo::HierarchyInternal
