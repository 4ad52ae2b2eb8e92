/*
 * Declares names as incomplete types, enough for pointers, references and shared_ptr parameters.
 * Code that calls a member, derives from a type or needs its size must include the defining
 * header.
 */
#pragma once
// Forward declarations of the reflection layer, for headers that only pass
// descriptors and objects around.
#include <memory>

namespace Tarvo
{
// Keep struct or class as in the definition: MSVC encodes that keyword in symbol names.
struct KELM_GUID;
struct vec2;
struct vec3;
struct color;
struct quaternion;
struct SEventCallInfo;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

class CTypeInfo;
class CClassTypeInfo;
class CRTTISystem;
class CClassField;
class CFunctionType;
class CFunctionDef;
class CallerBase;
class ITriggerDef;
class CTriggerDef;
class ITrigger;
class CTrigger;
class IFunctionBase;
class FunctionBase;
class CTriggersList;
class IValue;
class ICastInterface;
class IVariant;
class IProperty;
class IDropDownList;
class CDropDownList;
class IProperties;
class ISchema;
class IHierarchyObject;
class IHierarchy;
class CNullImplClass;
class CRttiClass;
class CGuidReplacer;
class CGameSaver;
class CGameLoader;
class IXMLNode;
class IStreamReader;
class IStreamWriter;
class base_reference_ptr;
template <class T> class reference_ptr;
} // namespace Tarvo
