/*
 * Registers two sample classes for reflection and lets at most one objects library live at a time.
 * The caller's shared pointer owns the library, while the slot only observes it through a weak
 * pointer; making a library and looking up its core both take the slot's lock.
 */
#include "app/ObjectsLibrary.h"

#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

#include <mutex>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMyHierarchyObject, 0)

bool CMyHierarchyObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CMyPanel, 0)

bool CMyPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> field =
        ApplyFieldFlags(CreateClassField("Test properties group", "TestProperty", &CMyPanel::m_testProperty), 0);
    SetFieldDescription(type->AddField(field), "Test property description");
    return true;
}

namespace
{
struct LibrarySlot
{
    std::mutex lock;
    std::weak_ptr<ExternalObjectsLibrary> live;
};

LibrarySlot& Slot()
{
    // Never deleted, so the slot remains usable while other static objects are being destroyed.
    static LibrarySlot* const slot = new LibrarySlot;
    return *slot;
}
} // namespace

ExternalObjectsLibrary::ExternalObjectsLibrary(IKelm* core) : m_core(core)
{
    LogInfo("ObjectsLibraryMain", __LINE__, "Tarvo::ExternalObjectsLibrary::ExternalObjectsLibrary", 3,
            "Objects library created: %s", m_name.c_str());
}

IKelm* ExternalObjectsLibrary::GetKelm()
{
    LibrarySlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    // The shared pointer keeps the library alive while its core is read.
    const std::shared_ptr<ExternalObjectsLibrary> library = slot.live.lock();
    return library ? library->m_core : nullptr;
}

void RegisterExternalObjectsClasses()
{
    // Called for the side effect of building the descriptors; the results are not needed.
    CMyHierarchyObject::GetStaticTypeInfo();
    CMyPanel::GetStaticTypeInfo();
}

std::shared_ptr<IObjectLibrary> MakeExternalObjectsLibrary(IKelm* core)
{
    LibrarySlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    // Checked and filled under one lock, so two threads cannot both make a library. Once the last
    // owner lets go, another can be made.
    if (!slot.live.expired())
        return nullptr;
    auto library = std::make_shared<ExternalObjectsLibrary>(core);
    slot.live = library;
    return library;
}

void RegisterExternalObjectsLibrary(IKelm* core)
{
    if (core)
        core->LoadExternalObjectsStaticLibrary(MakeExternalObjectsLibrary(core));
}
} // namespace Tarvo
