/*
 * Supplies the non-template parts of the reference handles, so the template code in the header can
 * call them without seeing the registry, log or GUID text code. The header's lock() comes here for
 * registry lookups and to report a cached target that is no longer attached.
 */
#include "reflection/Reference.h"

#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "values/ValueText.h"
#include "kernel/Log.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Schema.h"

namespace Tarvo
{
base_reference_ptr::base_reference_ptr(const char* guidText)
    : m_guid(guidText ? StringToGuid(guidText) : KELM_GUID())
{
}

base_reference_ptr::base_reference_ptr(const std::string& guidText) : m_guid(StringToGuid(guidText)) {}

std::string base_reference_ptr::GetGuidText() const
{
    return GuidToString(m_guid);
}

void base_reference_ptr::ValueRemapGuid(const CGuidReplacer& replacer)
{
    m_guid = replacer.Replace(m_guid);
}

namespace Reflection
{
std::shared_ptr<CRttiClass> FindRegisteredObject(const KELM_GUID& guid)
{
    return ObjectRegistry::Find(guid);
}

void ReportInvalidReference(const char* className)
{
    // Filed under the handle's own source name, whatever file the code sits in.
    const std::string function = std::string("Tarvo::reference_ptr<class Tarvo::") + className + ">::lock";
    // The class name lands inside the function text: "CRttiClass" gives Tarvo::reference_ptr<class
    // Tarvo::CRttiClass>::lock.
    LogError("Include/Reference", __LINE__, function.c_str(), 1,
             "Object pointed by weak_ptr in reference_ptr invalid! This may be a leak!");
}

const char* ClassTypeName(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Never null, because ReportInvalidReference appends the result to a std::string.
    return type ? type->GetName().c_str() : "";
}
} // namespace Reflection
} // namespace Tarvo
