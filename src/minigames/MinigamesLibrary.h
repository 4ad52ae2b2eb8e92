#pragma once
// The minigames objects library: the bundle of minigame classes that the game
// hands to the engine core at start-up. Its classes join the class registry
// when the minigames are built in; the library object names the bundle.
#include "core/ObjectLibrary.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IKelm;

class TarvoMinigamesObjectsLibrary final : public IObjectLibrary
{
public:
    std::string GetName() const override { return "Minigames"; }
};

// The library, made once per process.
std::shared_ptr<IObjectLibrary> CreateMinigamesObjectsLibrary(IKelm* core);
} // namespace Tarvo
