#pragma once
// A bundle of reflectable classes that lives outside the engine library (the
// minigames, the executable's own objects). Its classes register when the
// library object is made; the engine core keeps the object until shutdown and
// releases the libraries in reverse order of registration.
#include <string>

namespace Tarvo
{
class IObjectLibrary
{
public:
    virtual ~IObjectLibrary() = default;
    virtual std::string GetName() const = 0;
};
} // namespace Tarvo
