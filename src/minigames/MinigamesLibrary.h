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

// Registers every minigame class (the framework's and each minigame's) and
// has the type registry take them in; after the engine's own classes.
void RegisterMinigameClasses();

// The library, made once per process; its making registers the classes.
std::shared_ptr<IObjectLibrary> CreateMinigamesObjectsLibrary(IKelm* core);
} // namespace Tarvo
