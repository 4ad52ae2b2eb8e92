/*
 * Selects a conversion at compile time from the stored type and the requested output type. Every
 * CastTo method of a value variant passes its output to one Cast template, and overload resolution
 * on CastValue then picks either a specific rule or the refusing fallback. Views keep a raw
 * pointer and read through it at each call, so the target must outlive them. Clone breaks that tie
 * by returning a variant that stores its own value. Flag views bypass most of the table and
 * produce 0 or 1 themselves.
 */
#pragma once
// The typed variants:
//  - CVariantImpl<T>: a view of a T that lives elsewhere (read at each call);
//  - CVariantValImpl<T>: a variant owning its copy of a T;
//  - CFlagVariantImpl<W>: a view of the bits of a mask in an integer word.
// The conversion rules are fixed per source type (CastValue overloads below);
// a refused conversion returns false and leaves the output alone.
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "reflection/Reference.h"
#include "reflection/Variant.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Tarvo
{
namespace VariantCasts
{
// Every pair without an overload below is refused.
template <class S, class D> bool CastValue(const S&, D&)
{
    // Being an exact match for every pair, this template also blocks implicit conversions of the
    // source. For bool to int, the overload taking const int& would need a promotion, so this one
    // wins and the cast is refused. When a listed overload matches exactly as well, the
    // non-template function is preferred.
    return false;
}

// A bool has no numeric outputs, unlike a flag view over a 32-bit word.
bool CastValue(const bool& v, std::string& out);
bool CastValue(const bool& v, bool& out);

// The numeric sources int, unsigned int, float and double share the same seven outputs: byte,
// text, bool, double, float, unsigned int and int.
bool CastValue(const int& v, unsigned char& out);
bool CastValue(const int& v, std::string& out);
bool CastValue(const int& v, bool& out);
bool CastValue(const int& v, double& out);
bool CastValue(const int& v, float& out);
bool CastValue(const int& v, unsigned int& out);
bool CastValue(const int& v, int& out);

bool CastValue(const unsigned int& v, unsigned char& out);
bool CastValue(const unsigned int& v, std::string& out);
bool CastValue(const unsigned int& v, bool& out);
bool CastValue(const unsigned int& v, double& out);
bool CastValue(const unsigned int& v, float& out);
bool CastValue(const unsigned int& v, unsigned int& out);
bool CastValue(const unsigned int& v, int& out);

bool CastValue(const float& v, unsigned char& out);
bool CastValue(const float& v, std::string& out);
bool CastValue(const float& v, bool& out);
bool CastValue(const float& v, double& out);
bool CastValue(const float& v, float& out);
bool CastValue(const float& v, unsigned int& out);
bool CastValue(const float& v, int& out);

bool CastValue(const double& v, unsigned char& out);
bool CastValue(const double& v, std::string& out);
bool CastValue(const double& v, bool& out);
bool CastValue(const double& v, double& out);
bool CastValue(const double& v, float& out);
bool CastValue(const double& v, unsigned int& out);
bool CastValue(const double& v, int& out);

// Text reaches every output type except quaternion and byte.
bool CastValue(const std::string& v, base_reference_ptr& out);
bool CastValue(const std::string& v, KELM_GUID& out);
bool CastValue(const std::string& v, color& out);
bool CastValue(const std::string& v, vec3& out);
bool CastValue(const std::string& v, vec2& out);
bool CastValue(const std::string& v, std::string& out);
bool CastValue(const std::string& v, bool& out);
bool CastValue(const std::string& v, double& out);
bool CastValue(const std::string& v, float& out);
bool CastValue(const std::string& v, unsigned int& out);
bool CastValue(const std::string& v, int& out);

// The composite types convert to themselves and to text, except quaternion, which converts only to
// itself.
bool CastValue(const vec2& v, vec2& out);
bool CastValue(const vec2& v, std::string& out);
bool CastValue(const vec3& v, vec3& out);
bool CastValue(const vec3& v, std::string& out);
bool CastValue(const color& v, color& out);
bool CastValue(const color& v, std::string& out);
bool CastValue(const quaternion& v, quaternion& out);

// GUIDs and references are interchangeable as sources: both give a reference, a GUID or text.
bool CastValue(const KELM_GUID& v, base_reference_ptr& out);
bool CastValue(const KELM_GUID& v, KELM_GUID& out);
bool CastValue(const KELM_GUID& v, std::string& out);

bool CastValue(const base_reference_ptr& v, base_reference_ptr& out);
bool CastValue(const base_reference_ptr& v, KELM_GUID& out);
bool CastValue(const base_reference_ptr& v, std::string& out);

// References of every class convert as their untyped part.
template <class T>
using CastSource = std::conditional_t<std::is_base_of_v<base_reference_ptr, T>, base_reference_ptr, T>;
} // namespace VariantCasts

// Declared ahead because Clone in the view creates the owning class, which in turn derives from
// the view.
template <class T> class CVariantValImpl;

// Non-owning view of a T. The pointer is dereferenced without a null check by the casts, Get and
// Clone, so it must point to a live object whenever one of them is called.
template <class T> class CVariantImpl : public CVariant
{
public:
    // Stores the address without reading through it; the owning subclass depends on this, since
    // its value is not yet constructed at that point.
    explicit CVariantImpl(T* target) : m_value(target) {}

    bool CastToReference(base_reference_ptr& out) const override { return Cast(out); }
    bool CastToGuid(KELM_GUID& out) const override { return Cast(out); }
    bool CastToColor(color& out) const override { return Cast(out); }
    bool CastToQuaternion(quaternion& out) const override { return Cast(out); }
    bool CastToVec3(vec3& out) const override { return Cast(out); }
    bool CastToVec2(vec2& out) const override { return Cast(out); }
    bool CastToByte(unsigned char& out) const override { return Cast(out); }
    bool CastToString(std::string& out) const override { return Cast(out); }
    bool CastToBool(bool& out) const override { return Cast(out); }
    bool CastToDouble(double& out) const override { return Cast(out); }
    bool CastToFloat(float& out) const override { return Cast(out); }
    bool CastToUInt(unsigned int& out) const override { return Cast(out); }
    bool CastToInt(int& out) const override { return Cast(out); }
    // Copies the value as it is now, so later changes to the target do not reach the clone. The
    // owning subclass inherits this and clones its own stored value.
    std::shared_ptr<IVariant> Clone() const override
    {
        return std::make_shared<CVariantValImpl<T>>(*m_value);
    }

    // Gives a reference to the live target, not a snapshot.
    const T& Get() const { return *m_value; }

protected:
    // The type of out is the only thing that differs between the CastTo methods, and it selects
    // the rule.
    template <class D> bool Cast(D& out) const
    {
        // The cast to CastSource matters for classes derived from base_reference_ptr: with the
        // derived type the refusing template would be the exact match and win. The qualified call
        // finds only overloads declared above this class, so a new rule has to be declared there
        // or the pair is silently refused.
        return VariantCasts::CastValue(static_cast<const VariantCasts::CastSource<T>&>(*m_value), out);
    }

    // Never deleted here. In the owning subclass it points at that object's own m_own.
    T* m_value;
};

// Reuses all of the view's conversions by aiming the view at a member of the same object.
template <class T> class CVariantValImpl final : public CVariantImpl<T>
{
public:
    // The base is constructed before m_own, so it receives the address of a member that does not
    // exist yet. That is valid as long as the base only stores the pointer.
    explicit CVariantValImpl(const T& value) : CVariantImpl<T>(&m_own), m_own(value) {}
    // A member-wise copy would leave m_value pointing into the source object and dangling once
    // that object dies. Clone is the way to duplicate.
    CVariantValImpl(const CVariantValImpl&) = delete;
    CVariantValImpl& operator=(const CVariantValImpl&) = delete;

private:
    T m_own;
};

// The flag is set when (word AND mask) is not zero. The 32-bit view converts
// like a bool that also gives 0/1 numbers; the narrow views only clone.
template <class W> class CFlagVariantImpl final : public CVariant
{
    // Decided by word size at compile time: true for unsigned int, false for the unsigned short
    // and unsigned char words.
    static constexpr bool kConverts = sizeof(W) == 4;

public:
    CFlagVariantImpl(W* word, W mask) : m_word(word), m_mask(mask) {}

    // Any common bit is enough: word 6 with mask 4 gives 4, so the flag is set; word 6 with mask 1
    // gives 0. The word is read again at each call.
    bool IsSet() const { return (*m_word & m_mask) != 0; }

    bool CastToReference(base_reference_ptr&) const override { return false; }
    bool CastToGuid(KELM_GUID&) const override { return false; }
    bool CastToColor(color&) const override { return false; }
    bool CastToQuaternion(quaternion&) const override { return false; }
    bool CastToVec3(vec3&) const override { return false; }
    bool CastToVec2(vec2&) const override { return false; }
    bool CastToByte(unsigned char& out) const override { return Number(out); }
    bool CastToString(std::string& out) const override
    {
        // The flag is passed as an int, so the text comes from IntToString on 1 or 0, not from
        // BoolToString.
        if constexpr (kConverts)
            return VariantCasts::CastValue(int(IsSet() ? 1 : 0), out);
        else
            return (void)out, false;
    }
    bool CastToBool(bool& out) const override { return Number(out); }
    bool CastToDouble(double& out) const override { return Number(out); }
    bool CastToFloat(float& out) const override { return Number(out); }
    bool CastToUInt(unsigned int& out) const override { return Number(out); }
    bool CastToInt(int& out) const override { return Number(out); }
    std::shared_ptr<IVariant> Clone() const override
    {
        // The clone follows the bool rules, not those of this view. It gives text and bool even
        // for a narrow word, but refuses the numeric casts that a 32-bit view accepts.
        return std::make_shared<CVariantValImpl<bool>>(IsSet());
    }

private:
    template <class D> bool Number(D& out) const
    {
        // A compile-time choice: for narrow words the output is left untouched and the cast is
        // refused.
        if constexpr (kConverts)
        {
            out = IsSet() ? D(1) : D(0);
            return true;
        }
        else
        {
            (void)out;
            return false;
        }
    }

    // Not owned; the word must stay alive as long as the view is used.
    W* m_word;
    W m_mask;
};

// Suppresses implicit instantiation in the including sources, which then link against the
// definitions in Variant.cpp. The two lists must stay equal: a type declared here but not
// instantiated there can leave unresolved symbols. Types outside the list, such as references, are
// instantiated where they are used.
#define TARVO_EXTERN_VARIANT(T)                                                                              \
    extern template class CVariantImpl<T>;                                                                   \
    extern template class CVariantValImpl<T>;
TARVO_EXTERN_VARIANT(bool)
TARVO_EXTERN_VARIANT(int)
TARVO_EXTERN_VARIANT(unsigned int)
TARVO_EXTERN_VARIANT(float)
TARVO_EXTERN_VARIANT(double)
TARVO_EXTERN_VARIANT(std::string)
TARVO_EXTERN_VARIANT(vec2)
TARVO_EXTERN_VARIANT(vec3)
TARVO_EXTERN_VARIANT(color)
TARVO_EXTERN_VARIANT(quaternion)
TARVO_EXTERN_VARIANT(KELM_GUID)
#undef TARVO_EXTERN_VARIANT
extern template class CFlagVariantImpl<unsigned int>;
extern template class CFlagVariantImpl<unsigned short>;
extern template class CFlagVariantImpl<unsigned char>;
} // namespace Tarvo
