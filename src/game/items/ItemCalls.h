#pragma once
// Calls of published functions by name that the items make on other objects
// (the owner's "ItemFlightEnd" and "ItemReturnedToMap", an object's
// "OnFlightEnd"): each answers false, calling nothing, when the object
// publishes no function of that name and form.
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject;
class CItem;
class CRttiClass;

// A function taking an item (void (std::shared_ptr<CItem>)), else one of
// that name without arguments.
bool CallItemFunction(CHierarchyObject& object, const std::string& name, const std::shared_ptr<CItem>& item,
                      const std::shared_ptr<CRttiClass>& sender = nullptr);
// Whether the object publishes a function of that name taking an item.
bool HasItemFunction(CHierarchyObject& object, const std::string& name);
// A function taking one bool (void (bool)).
bool CallFlagFunction(CHierarchyObject& object, const std::string& name, bool flag,
                      const std::shared_ptr<CRttiClass>& sender = nullptr);
// A function taking an item and answering a bool (bool (std::shared_ptr<CItem>));
// its answer in answer.
bool CallItemQuery(CHierarchyObject& object, const std::string& name, const std::shared_ptr<CItem>& item,
                   bool& answer, const std::shared_ptr<CRttiClass>& sender = nullptr);
// A function without arguments (void ()).
bool CallPlainFunction(CHierarchyObject& object, const std::string& name,
                       const std::shared_ptr<CRttiClass>& sender = nullptr);
} // namespace Tarvo
