/*
 * Walks the loaded libraries, collects those whose path contains a known OpenGL driver name, and
 * reopens each one with flags that forbid unloading. That happens in address sanitizer builds; in
 * others the function is empty.
 */
#include "platform/d3d9/DriverPin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>
#endif

namespace Tarvo::Os
{
#if defined(__SANITIZE_ADDRESS__)
namespace
{
bool IsGraphicsDriver(const char* path)
{
    static const char* const kParts[] = {"_dri.so", "libGLX_mesa.so", "libEGL_mesa.so", "libgallium", "libglapi.so",
                                         "libLLVM", "libGL.so", "libGLX.so", "libGLdispatch.so", "libEGL.so"};
    for (const char* part : kParts)
    {
        if (std::strstr(path, part) != nullptr)
            return true;
    }
    return false;
}
} // namespace

void KeepGraphicsDriverLoaded()
{
    std::vector<std::string> drivers;
    // Names are copied and opened after the walk, because the loader holds its lock while the
    // callback runs.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            if (info->dlpi_name != nullptr && IsGraphicsDriver(info->dlpi_name))
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            // Zero continues the walk; any other value would end it.
            return 0;
        },
        &drivers);
    // Opening a loaded library again with the no-delete flag keeps it for good;
    // the handle itself is never closed.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGraphicsDriverLoaded()
{
}
#endif
} // namespace Tarvo::Os
