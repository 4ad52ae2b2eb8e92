#include "minigames/MinigamesLibrary.h"

#include <mutex>

namespace Tarvo
{
std::shared_ptr<IObjectLibrary> CreateMinigamesObjectsLibrary(IKelm* /*core*/)
{
    static std::mutex lock;
    static std::shared_ptr<IObjectLibrary>* const library = new std::shared_ptr<IObjectLibrary>;
    std::lock_guard<std::mutex> guard(lock);
    if (!*library)
        *library = std::make_shared<TarvoMinigamesObjectsLibrary>();
    return *library;
}
} // namespace Tarvo
