#pragma once
// Installs game object services for a test's time and puts back the ones that
// were installed before (the game areas install theirs when their classes
// register; a test that left none behind would change every later test of the
// program).
#include "objects/GameServices.h"

#include <memory>

namespace Tarvo::Test
{
class ScopedGameObjectServices
{
public:
    explicit ScopedGameObjectServices(std::shared_ptr<IGameObjectServices> services)
        : m_saved(GetInstalledGameObjectServices())
    {
        SetGameObjectServices(std::move(services));
    }
    ~ScopedGameObjectServices() { SetGameObjectServices(m_saved); }
    ScopedGameObjectServices(const ScopedGameObjectServices&) = delete;
    ScopedGameObjectServices& operator=(const ScopedGameObjectServices&) = delete;

private:
    std::shared_ptr<IGameObjectServices> m_saved;
};
} // namespace Tarvo::Test
