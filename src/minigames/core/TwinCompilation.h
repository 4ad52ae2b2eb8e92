#pragma once
// Scene documents read only to be written as a scene's compiled twin (the
// scene compiler's load). No run starts from such a document, so what a
// minigame does once per run at its first load - a random deal, the mark
// ("loaded_from_save") that tells a later load it restores a player's save -
// is left to the game's own load of the twin: the twin holds what the XML
// holds, and a board loaded from it starts as new. Main thread only.
#include "io/IHierarchy.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <set>

namespace Tarvo
{
namespace TwinCompilation
{
inline std::set<const IHierarchy*>& Documents()
{
    static std::set<const IHierarchy*> documents;
    return documents;
}
} // namespace TwinCompilation

// Marks the document as read for its twin while the guard lives.
class CTwinCompilationGuard
{
public:
    explicit CTwinCompilationGuard(const IHierarchy& document) : m_document(&document)
    {
        TwinCompilation::Documents().insert(m_document);
    }
    ~CTwinCompilationGuard() { TwinCompilation::Documents().erase(m_document); }
    CTwinCompilationGuard(const CTwinCompilationGuard&) = delete;
    CTwinCompilationGuard& operator=(const CTwinCompilationGuard&) = delete;

private:
    const IHierarchy* m_document;
};

// The object's document is read to be written as a compiled twin.
inline bool IsCompilingTwin(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && TwinCompilation::Documents().count(hierarchy.get()) != 0;
}
} // namespace Tarvo
