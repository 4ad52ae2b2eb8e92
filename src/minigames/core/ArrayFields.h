#pragma once
// Reflected fields for the entries of a member array, one field per entry
// ("Label1" to "Label5" over std::array<reference_ptr<CLabel>, 5>, say):
//     for (size_t i = 0; i < 5; ++i)
//         type->AddField(CreateClassArrayElementField("", "Label" + std::to_string(i + 1), &C::m_labels, i));
#include "reflection/ClassFieldSimpleImpl.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace Tarvo
{
template <class C, class T, size_t N> class CArrayElementAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    CArrayElementAccess(std::array<T, N> C::*member, size_t index) : m_member(member), m_index(index) {}
    T* Value(CRttiClass* object) const override { return &(static_cast<C*>(object)->*m_member)[m_index]; }
    void* Data(CRttiClass* object) const override { return Value(object); }

private:
    std::array<T, N> C::*m_member;
    size_t m_index;
};

template <class C, class T, size_t N>
std::shared_ptr<CClassField> CreateClassArrayElementField(const std::string& prefix, const std::string& name,
                                                          std::array<T, N> C::*member, size_t index)
{
    return std::make_shared<cClassSimpleFieldImpl<T>>(prefix, name,
                                                      std::make_unique<CArrayElementAccess<C, T, N>>(member, index));
}

// Fields "<stem>1" to "<stem>N", one per entry in order.
template <class Type, class C, class T, size_t N>
void AddArrayElementFields(const Type& type, const std::string& prefix, const std::string& stem,
                           std::array<T, N> C::*member)
{
    for (size_t i = 0; i < N; ++i)
        type->AddField(CreateClassArrayElementField(prefix, stem + std::to_string(i + 1), member, i));
}
} // namespace Tarvo
