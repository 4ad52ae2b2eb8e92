#pragma once
// The scene hierarchy as the reflection layer sees it: the one-byte scope value
// that a hierarchy applies to the reference GUIDs read while it loads, and that
// property views use for the references they parse. The scene hierarchy
// implements this interface and extends it.

namespace Tarvo
{
class IHierarchy
{
public:
    virtual ~IHierarchy() = default;
    virtual unsigned char GetScope() const = 0;
    virtual void SetScope(unsigned char scope) = 0;
};
} // namespace Tarvo
