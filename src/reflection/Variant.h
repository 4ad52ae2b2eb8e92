#pragma once
// A variant: a typed value seen through one conversion interface. Each
// conversion either succeeds and writes the output, or refuses (false) and
// leaves the output alone. The typed forms are in VariantImpl.h: a view of a
// value that lives elsewhere, an owned copy, and a view of one flag bit.
#include "reflection/ReflectionFwd.h"

#include <memory>
#include <string>

namespace Tarvo
{
class ICastInterface
{
public:
    virtual ~ICastInterface() = default;
    virtual bool CastToReference(base_reference_ptr& out) const = 0;
    virtual bool CastToGuid(KELM_GUID& out) const = 0;
    virtual bool CastToColor(color& out) const = 0;
    virtual bool CastToQuaternion(quaternion& out) const = 0;
    virtual bool CastToVec3(vec3& out) const = 0;
    virtual bool CastToVec2(vec2& out) const = 0;
    virtual bool CastToByte(unsigned char& out) const = 0;
    virtual bool CastToString(std::string& out) const = 0;
    virtual bool CastToBool(bool& out) const = 0;
    virtual bool CastToDouble(double& out) const = 0;
    virtual bool CastToFloat(float& out) const = 0;
    virtual bool CastToUInt(unsigned int& out) const = 0;
    virtual bool CastToInt(int& out) const = 0;
};

class IVariant : public ICastInterface
{
public:
    // An independent copy of the current value (a flag view gives a bool copy).
    virtual std::shared_ptr<IVariant> Clone() const = 0;
};

class CVariant : public IVariant
{
};
} // namespace Tarvo
