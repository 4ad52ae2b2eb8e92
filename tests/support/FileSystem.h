#pragma once
// A file system over plain root folders, for tests of code that reads and
// writes game files.
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/XmlNode.h"

#include <memory>
#include <string>

namespace Tarvo::Test
{
// Mounts the root folders (";"-separated) with the settings of config (a new
// empty store when null); empty when the file system does not initialise.
inline std::shared_ptr<CFileSystem> MakeFileSystem(const std::string& rootPaths,
                                                   std::shared_ptr<CConfig> config = nullptr)
{
    if (!config)
        config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    config->SetString("FileSystem.RootPaths", rootPaths);
    auto fileSystem = std::make_shared<CFileSystem>();
    fileSystem->SetServices({config, nullptr, nullptr});
    return fileSystem->Initialize(false, false) ? fileSystem : nullptr;
}
} // namespace Tarvo::Test
