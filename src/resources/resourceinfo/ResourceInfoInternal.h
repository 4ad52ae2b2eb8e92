#pragma once
// What the resource information's source files share.
#include <algorithm>
#include <vector>

namespace Tarvo::ResourceInfoInternal
{
// The class of the project's texture folders.
inline constexpr const char* kTextureFolderClass = "CProject_TextureResources";

// Adds the value unless the list holds it already.
template <typename T>
void AddUnique(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}
} // namespace Tarvo::ResourceInfoInternal
