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
// A function without arguments (void ()).
bool CallPlainFunction(CHierarchyObject& object, const std::string& name,
                       const std::shared_ptr<CRttiClass>& sender = nullptr);
} // namespace Tarvo
