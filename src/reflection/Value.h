#pragma once
// A free-standing holder of one typed value, or of a list of typed values,
// behind one interface. Fields make values of their type on request; property
// views keep field contents in them. Every value copies itself, gives the raw
// address of what it holds, converts to and from its text form and rewrites the
// object GUIDs it holds. The typed forms are in ValueImpl.h.
//
// Refused operations return false and change nothing. Malformed text is not
// refused: numbers read as 0, the colon forms and GUIDs fall back to zero.
#include "reflection/ReflectionFwd.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IValue
{
public:
    virtual ~IValue() = default;

    // Copies a value of the held type (a list value: a whole std::vector) from
    // memory. The scope is used by references only (their GUIDs' scope word).
    virtual bool SetRaw(const void* source, int scope) = 0;
    virtual void* GetRaw() = 0;
    virtual const void* GetRaw() const = 0;
    virtual std::shared_ptr<IValue> Clone() const = 0;
    virtual void RemapGuids(const CGuidReplacer& replacer) = 0;

    virtual bool FromString(const std::string&, int /*scope*/) { return false; }
    virtual bool ToString(std::string&) const { return false; }

    // Element operations of list values. An index must be below the count (or
    // equal to it for the insertions); others are refused.
    virtual bool ElementToString(unsigned, std::string&) const { return false; }
    virtual bool PushBackFromString(const std::string&) { return false; }
    virtual bool PopBack() { return false; }
    virtual bool InsertDefault(unsigned) { return false; }
    virtual bool InsertFromString(unsigned, const std::string&) { return false; }
    virtual bool SetElementFromString(unsigned, const std::string&) { return false; }
    virtual bool Resize(unsigned) { return false; }
    virtual bool RemoveAt(unsigned) { return false; }
    virtual bool MoveElementDown(unsigned) { return false; }
    virtual bool MoveElementUp(unsigned) { return false; }
    virtual unsigned GetElementCount() const { return 0; }
    // Typed element access: the pointers point to one element of the held type.
    virtual bool GetElement(unsigned, void*) const { return false; }
    virtual bool PushBack(const void*) { return false; }
    virtual bool InsertAt(unsigned, const void*) { return false; }
    virtual bool SetElement(unsigned, const void*) { return false; }
};
} // namespace Tarvo
