#pragma once
// The minigames objects library: the bundle of minigame classes that the game
// hands to the engine core at start-up.
//
// TarvoMinigamesObjectsLibrary is its entry object, named "Minigames". One
// instance lives at a time: CreateInstance makes it (logging "Objects library
// created: Minigames") unless one is alive, in which case it returns empty
// and does nothing else. The process keeps only a weak handle to it; the
// strong references are the one CreateInstance returns and the copy the
// engine core keeps in its list of external libraries until its
// finalisation releases that list. GetKelm is the core the living instance
// was made with; null before the first instance, after the last one is
// gone, and once that core is no longer the current one (so no minigame
// reaches a core that was torn down).
//
// ReferenceAllClasses is the registration driver: it runs the minigame
// framework's registrations, then each minigame folder's registration
// function (in the order of the class table below), then has the type
// registry take the new classes in. A second run registers nothing twice.
//
// The class table lists the library's classes by name in the driver's call
// order; a class joins the driver when its minigame is built, and every class
// the minigame folders register is in the table.
//
// Main thread only.
#include "core/ObjectLibrary.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace Tarvo
{
class IKelm;

class TarvoMinigamesObjectsLibrary final : public IObjectLibrary
{
public:
    static constexpr size_t kClassCount = 235;

    explicit TarvoMinigamesObjectsLibrary(IKelm* kelm);
    ~TarvoMinigamesObjectsLibrary() override;
    TarvoMinigamesObjectsLibrary(const TarvoMinigamesObjectsLibrary&) = delete;
    TarvoMinigamesObjectsLibrary& operator=(const TarvoMinigamesObjectsLibrary&) = delete;

    std::string GetName() const override { return m_name; }

    // The new instance, or empty while one is alive.
    static std::shared_ptr<IObjectLibrary> CreateInstance(IKelm* kelm);
    static std::shared_ptr<TarvoMinigamesObjectsLibrary> GetInstance();
    // Points the handle at the instance, then runs the driver.
    static void SetInstance(std::shared_ptr<TarvoMinigamesObjectsLibrary> instance);
    static IKelm* GetKelm();
    static void ReferenceAllClasses();
    // The library's class names in the driver's call order (kClassCount).
    static std::span<const char* const> GetClassNames();

private:
    std::string m_name;
    IKelm* m_kelm = nullptr;
};

// The minigame framework's own classes (the base minigame, its pieces, tasks
// and actions), which every minigame builds on; not in the class table.
void RegisterMinigameFrameworkTypes();

// The driver without an instance: for programs that load minigame scenes
// without a running core.
void RegisterMinigameClasses();

// The single entry the application calls at start-up: the new instance for
// the core (empty while one is alive, which the core's loading ignores).
std::shared_ptr<IObjectLibrary> CreateMinigamesObjectsLibrary(IKelm* core);
} // namespace Tarvo
