#include "objects/GameServices.h"

namespace Tarvo
{
namespace
{
std::shared_ptr<IGameObjectServices>& Installed()
{
    static std::shared_ptr<IGameObjectServices> services;
    return services;
}
} // namespace

void SetGameObjectServices(std::shared_ptr<IGameObjectServices> services)
{
    Installed() = std::move(services);
}

IGameObjectServices& GetGameObjectServices()
{
    static IGameObjectServices defaults;
    IGameObjectServices* const installed = Installed().get();
    return installed != nullptr ? *installed : defaults;
}
} // namespace Tarvo
