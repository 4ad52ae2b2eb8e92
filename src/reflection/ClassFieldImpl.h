/*
 * Turns pointers to members into reflected fields. Each maker wraps its pointers in a direct or
 * indirect access, hands that access to a typed field as its sole owner, and returns the field as
 * a shared pointer to the base class. The member's declared type is deduced from the pointer and
 * selects the template instance. The extern declarations at the end spare including files from
 * instantiating the common types.
 */
#pragma once
// The typed reflected fields and their makers, for the field registrars:
//     auto field = type->AddField(CreateClassField("", "Tag", &CMyObject::m_tag));
//     type->AddField(CreateClassFlagField("", "Enabled", &CMyObject::m_objectFlags, 8u));
//     type->AddField(CreateClassVectorField("", "Names", &CMyObject::m_names));
//     type->AddField(CreateClassField("", "Size", &CMyObject::m_record, &SRecord::size)); // indirect
// Members are reached through pointers to members, never through byte offsets.
// An indirect field's record pointer may be null: reads then answer the default
// case (equal, default) and writes fail.
#include "reflection/ClassFieldFlagImpl.h"
#include "reflection/ClassFieldSimpleImpl.h"
#include "reflection/ClassFieldVectorImpl.h"

#include <memory>
#include <string>

namespace Tarvo
{
// ---- Makers

template <class C, class T>
std::shared_ptr<CClassField> CreateClassField(const std::string& prefix, const std::string& name,
                                              T C::*member)
{
    // An inherited member gives C as the class that declares it: &Derived::m_x has the type T
    // Base::*. The access then casts the object to Base, so Base itself must be reachable from
    // CRttiClass by static_cast.
    return std::make_shared<cClassSimpleFieldImpl<T>>(
        prefix, name, std::make_unique<FieldAccess::CDirectAccess<C, T>>(member));
}

template <class C, class R, class T>
std::shared_ptr<CClassField> CreateClassField(const std::string& prefix, const std::string& name,
                                              R* C::*record, T R::*inner)
{
    return std::make_shared<cClassSimpleFieldImpl<T>>(
        prefix, name, std::make_unique<FieldAccess::CIndirectAccess<C, R, T>>(record, inner));
}

// type_identity_t keeps the mask out of deduction, so W comes from the member alone and 8u also
// works for an unsigned char. The mask must fit W: 0x100u would become 0 there, and the field
// would read false for every word.
template <class C, class W>
std::shared_ptr<CClassField> CreateClassFlagField(const std::string& prefix, const std::string& name,
                                                  W C::*word, std::type_identity_t<W> mask)
{
    return std::make_shared<cClassFlagFieldImpl<W>>(
        prefix, name, std::make_unique<FieldAccess::CDirectAccess<C, W>>(word), mask);
}

// Has its own name because T in CreateClassField would match a whole vector too and make a simple
// field of it.
template <class C, class E>
std::shared_ptr<CClassField> CreateClassVectorField(const std::string& prefix, const std::string& name,
                                                    std::vector<E> C::*member)
{
    return std::make_shared<cClassVectorFieldImpl<E>>(
        prefix, name, std::make_unique<FieldAccess::CDirectAccess<C, std::vector<E>>>(member));
}

template <class C, class R, class E>
std::shared_ptr<CClassField> CreateClassVectorField(const std::string& prefix, const std::string& name,
                                                    R* C::*record, std::vector<E> R::*inner)
{
    return std::make_shared<cClassVectorFieldImpl<E>>(
        prefix, name, std::make_unique<FieldAccess::CIndirectAccess<C, R, std::vector<E>>>(record, inner));
}

// Only stops implicit instantiation in including files. A type not listed still works and is
// instantiated where its maker is used.
#define TARVO_EXTERN_FIELD(T) extern template class cClassSimpleFieldImpl<T>;
TARVO_EXTERN_FIELD(bool)
TARVO_EXTERN_FIELD(int)
TARVO_EXTERN_FIELD(unsigned int)
TARVO_EXTERN_FIELD(float)
TARVO_EXTERN_FIELD(std::string)
TARVO_EXTERN_FIELD(vec2)
TARVO_EXTERN_FIELD(vec3)
TARVO_EXTERN_FIELD(color)
TARVO_EXTERN_FIELD(quaternion)
#undef TARVO_EXTERN_FIELD
extern template class cClassFlagFieldImpl<unsigned int>;
extern template class cClassFlagFieldImpl<unsigned short>;
extern template class cClassFlagFieldImpl<unsigned char>;
#define TARVO_EXTERN_VECTOR_FIELD(E) extern template class cClassVectorFieldImpl<E>;
TARVO_EXTERN_VECTOR_FIELD(int)
TARVO_EXTERN_VECTOR_FIELD(unsigned int)
TARVO_EXTERN_VECTOR_FIELD(float)
TARVO_EXTERN_VECTOR_FIELD(std::string)
TARVO_EXTERN_VECTOR_FIELD(vec2)
TARVO_EXTERN_VECTOR_FIELD(color)
#undef TARVO_EXTERN_VECTOR_FIELD
} // namespace Tarvo
