/*
 * Implements the untyped side of reflected functions: signature matching, the refusing defaults of
 * a descriptor, the shared empty caller and the conversion of text arguments. A descriptor is
 * created with only a name, flags and an id; the typed InitDef later fills the types that
 * GetArgument, AcceptsObject and GetFunctionType read. The typed CallWithStrings passes each text
 * through an ArgumentFromString overload before it calls the member.
 */
#include "reflection/Function.h"

#include "values/MathTypes.h"
#include "values/ValueText.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiClass.h"

#include <atomic>

namespace Tarvo
{
namespace
{
// Pre-incremented for each descriptor, so ids start at 1 and 0 means none was created yet.
constinit std::atomic<int> g_functionRunningId{0};
}

std::string TypeRefText(const STypeRef& ref)
{
    const std::shared_ptr<CTypeInfo> type = ref.Get();
    if (!type)
        return std::string();
    // The kind keeps pointers and values apart: a by-value reference to a type named int gives
    // "0.int".
    return Format("%d.%s", int(ref.kind), type->GetName().c_str());
}

CFunctionType::CFunctionType(int argumentCount, uint32_t returnKind, int32_t returnTypeId,
                             const Argument* arguments)
    : m_argumentCount(argumentCount), m_returnKind(returnKind), m_returnTypeId(returnTypeId)
{
    // Unused slots hold zeros, which lets IsSame compare the whole array.
    for (int i = 0; i < kMaxArguments; ++i)
        m_arguments[i] = i < argumentCount ? arguments[i] : Argument{};
}

bool CFunctionType::IsCompatible(const CFunctionType* other) const
{
    if (!other || other->m_argumentCount > m_argumentCount || other->m_returnKind != m_returnKind ||
        other->m_returnTypeId != m_returnTypeId)
        return false;
    // The test is one-way: an event of (int, float) takes a function of (int) or of (), but not
    // one of (float), as slot 0 differs.
    for (int i = 0; i < other->m_argumentCount; ++i)
    {
        if (!(other->m_arguments[i] == m_arguments[i]))
            return false;
    }
    return true;
}

bool CFunctionType::IsSame(const CFunctionType* other) const
{
    if (!other || other->m_argumentCount != m_argumentCount || other->m_returnKind != m_returnKind ||
        other->m_returnTypeId != m_returnTypeId)
        return false;
    for (int i = 0; i < kMaxArguments; ++i)
    {
        if (!(other->m_arguments[i] == m_arguments[i]))
            return false;
    }
    return true;
}

CFunctionDef::CFunctionDef(std::string name, int flags)
    : m_flags(flags), m_name(std::move(name)), m_id(++g_functionRunningId)
{
}

CFunctionDef::~CFunctionDef() = default;

bool CFunctionDef::BindCaller(IFunctionBase*, const KELM_GUID&)
{
    return false;
}

bool CFunctionDef::CallWithStrings(const char* const*, unsigned, CRttiClass*)
{
    return false;
}

bool CFunctionDef::InitDef()
{
    return false;
}

const STypeRef* CFunctionDef::GetArgument(int index) const
{
    // InitDef sets the count before it resolves the argument types but the pointer only after, so
    // a failed init can leave a count with no array.
    if (!m_arguments || index < 0 || index >= m_argumentCount)
        return nullptr;
    return &m_arguments[index];
}

bool CFunctionDef::AcceptsObject(const CRttiClass* object) const
{
    if (!object)
        return true;
    const std::shared_ptr<CTypeInfo> scope = m_scopeClass.lock();
    // An uninitialised descriptor or an expired scope class refuses every non-null object.
    return scope && object->GetClassTypeInfo()->IsKindOf(*scope);
}

std::shared_ptr<CFunctionType> CallerBase::GetFunctionType() const
{
    const std::shared_ptr<CFunctionDef> function = GetFunctionDef();
    return function ? function->GetFunctionType() : nullptr;
}

// The NullCaller constructor turns counting off before the CallerPtr acquires it, so copies on
// several threads never write its plain count.
const CallerPtr<void>& NullCaller::Get()
{
    // Never counted and never deleted: every empty connection on any thread shares it.
    static const CallerPtr<void>* const instance = new CallerPtr<void>(new NullCaller);
    return *instance;
}

// These overloads report success whatever the text holds; only the template for other types
// returns false.
bool ArgumentFromString(const char* text, bool& out)
{
    out = StringToBool(text ? text : "");
    return true;
}
bool ArgumentFromString(const char* text, int& out)
{
    out = ParseInt(text);
    return true;
}
bool ArgumentFromString(const char* text, unsigned int& out)
{
    // Parsed as signed, so a result of -1 becomes 4294967295.
    out = static_cast<unsigned int>(ParseInt(text));
    return true;
}
bool ArgumentFromString(const char* text, float& out)
{
    out = ParseFloat(text);
    return true;
}
bool ArgumentFromString(const char* text, double& out)
{
    out = StringToDouble(text ? text : "");
    return true;
}
bool ArgumentFromString(const char* text, std::string& out)
{
    // A std::string must not be assigned a null pointer.
    out = text ? text : "";
    return true;
}
bool ArgumentFromString(const char* text, vec2& out)
{
    out = ParseVec2(text);
    return true;
}
bool ArgumentFromString(const char* text, vec3& out)
{
    out = ParseVec3(text);
    return true;
}
bool ArgumentFromString(const char* text, color& out)
{
    out = ParseColor(text);
    return true;
}
int CurrentFunctionRunningId()
{
    return g_functionRunningId.load();
}
} // namespace Tarvo
