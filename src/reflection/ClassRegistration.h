#pragma once
// The definition side of a reflectable class, for its .cpp file:
//     TARVO_IMPLEMENT_CLASS(CMyObject, classFlags)
// generates CMyObject::GetStaticTypeInfo (the descriptor, made on first call and
// kept for the life of the process), GetClassTypeInfo, the creator (which counts
// live instances in the deleter it installs), the in-place constructor used for
// prototypes, and the base-class linker. The class still writes its own
// RegisterFields. Nothing here runs before the first call of GetStaticTypeInfo,
// which the subsystem's registration function makes.
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiClass.h"

#include <cstddef>
#include <new>
#include <type_traits>

namespace Tarvo::Reflection
{
template <class C> CRttiClass* ConstructInPlace(void* memory)
{
    return new (memory) C();
}

template <class C> std::shared_ptr<CRttiClass> CreateObject(const KELM_GUID& guid, const std::string& name)
{
    CClassTypeInfo* type = C::GetStaticTypeInfo().get();
    std::shared_ptr<C> object(new C(),
                              [type](C* pointer)
                              {
                                  // Counted before the destructors run: the
                                  // shared pointer's count is already 0.
                                  NoteObjectLifeEnd();
                                  delete pointer;
                                  type->OnInstanceDeleted();
                              });
    type->OnInstanceCreated();
    object->SetGuid(guid);
    object->SetName(name);
    return object;
}

template <class C> bool LinkBaseClass(const std::shared_ptr<CClassTypeInfo>& type)
{
    if constexpr (!std::is_void_v<typename C::Base>)
        type->SetBaseClass(C::Base::GetStaticTypeInfo());
    return true;
}

template <class C> std::shared_ptr<CClassTypeInfo> BuildClassTypeInfo(const char* name, uint32_t classFlags)
{
    static_assert(std::is_base_of_v<CRttiClass, C>, "reflectable classes derive from CRttiClass");
    static_assert(std::is_same_v<typename C::ThisClass, C>, "the class lacks TARVO_DECLARE_CLASS");
    static_assert(sizeof(C) <= kPrototypeBufferSize, "the class is too large for the prototype buffer");
    static_assert(alignof(C) <= alignof(std::max_align_t),
                  "the class is over-aligned for the prototype buffer");
    static const ClassRoutines routines{&LinkBaseClass<C>, &C::RegisterFields};
    ClassCreator creator = nullptr;
    InPlaceConstructor constructor = nullptr;
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
    {
        creator = &CreateObject<C>;
        constructor = &ConstructInPlace<C>;
    }
    return CreateClassTypeInfo(name, sizeof(C), creator, constructor, &routines, classFlags);
}
} // namespace Tarvo::Reflection

#define TARVO_IMPLEMENT_CLASS_NAMED(ClassName, RegisteredName, ClassFlags)                                   \
    const std::shared_ptr<::Tarvo::CClassTypeInfo>& ClassName::GetStaticTypeInfo()                           \
    {                                                                                                        \
        static const std::shared_ptr<::Tarvo::CClassTypeInfo>* const holder =                                \
            new std::shared_ptr<::Tarvo::CClassTypeInfo>(                                                    \
                ::Tarvo::Reflection::BuildClassTypeInfo<ClassName>(RegisteredName, ClassFlags));             \
        return *holder;                                                                                      \
    }                                                                                                        \
    const std::shared_ptr<::Tarvo::CClassTypeInfo>& ClassName::GetClassTypeInfo() const                      \
    {                                                                                                        \
        return GetStaticTypeInfo();                                                                          \
    }

#define TARVO_IMPLEMENT_CLASS(ClassName, ClassFlags)                                                         \
    TARVO_IMPLEMENT_CLASS_NAMED(ClassName, #ClassName, ClassFlags)
