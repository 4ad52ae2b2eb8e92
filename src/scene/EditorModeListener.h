#pragma once
// The editor notifications that scene code raises; the engine core fans them
// out to the editor's listeners.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CRttiClass;
class IHierarchy;

// Receives the editor notifications that engine code raises when it changes
// objects (destroyed, created, property changed, parent set, moved, renamed, a
// message to show). Objects travel as shared pointers to reflected objects, a
// scene document as its hierarchy.
class IEditorModeListner
{
public:
    virtual ~IEditorModeListner() = default;
    // An object is being destroyed.
    virtual void OnEditorEvent1(const std::shared_ptr<CRttiClass>& object) = 0;
    // An object was created and attached.
    virtual void OnEditorEvent2(const std::shared_ptr<CRttiClass>& object) = 0;
    // A property of an object changed (the object, the property).
    virtual void OnEditorEvent3(const std::shared_ptr<CRttiClass>& object,
                                const std::shared_ptr<CRttiClass>& property) = 0;
    // A parent was set (the object, the new parent, the new parent's hierarchy or empty).
    virtual void OnEditorEvent4(const std::shared_ptr<CRttiClass>& object,
                                const std::shared_ptr<CRttiClass>& parent,
                                const std::shared_ptr<IHierarchy>& hierarchy) = 0;
    // An object moved towards the first place among its siblings.
    virtual void OnEditorEvent5(const std::shared_ptr<CRttiClass>& object) = 0;
    // An object moved towards the last place among its siblings.
    virtual void OnEditorEvent6(const std::shared_ptr<CRttiClass>& object) = 0;
    // An object was renamed.
    virtual void OnEditorEvent7(const std::shared_ptr<CRttiClass>& object) = 0;
    // A message for the editor to show: a kind (1 for a warning), a title and a text.
    virtual void OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text) = 0;
};
} // namespace Tarvo
