#pragma once
// The resource information manager: the set of resource names that a release
// must carry besides its scenes (used textures, sounds, voices, music). The
// engine core makes one at start-up and hands it out through
// IKelm::GetResourceInformationManager; the package creator asks it, file by
// file, for GetResourceState and packs a file only when the answer is 0.
//
// Names are stored and compared exactly as given (no case folding): names
// read from the resources settings tree are lower-cased when read, names
// read from "usedtextures.dump" are kept as written there. The set only grows.
//
// The used-texture list ("usedtextures.dump") is XML: a root element (its
// name is not checked) with one child per used texture whose attribute "name"
// gives the texture's name:
//   <used_textures><texture name="rooms/door.png"/>...</used_textures>
// Reports are written with the durable write.
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ResourceState.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
// Reads the names of a used-texture list (see above), in document order; an
// element without "name" gives the empty name. False (logged) when the file
// cannot be opened or parsed.
bool ReadUsedTextureList(const std::string& path, std::vector<std::string>& names);

class IResourceInformationManager
{
public:
    virtual ~IResourceInformationManager() = default;
    // kResourceUsed (0) when the name is listed, kResourceMissing (2) otherwise.
    virtual int GetResourceState(const std::string& name) = 0;
    virtual bool IsResourceListed(const std::string& name) = 0;
    // Lists the name; true when it was not listed yet. The empty name is refused.
    virtual bool AddResource(const std::string& name) = 0;
    // Adds the used textures: from the list at dumpPath when that file exists
    // (a list that cannot be parsed ends the load), otherwise from the folder
    // resources/textures/used of the resources settings file.
    virtual void LoadUsedTextures(const std::string& resourcesFileName,
                                  const std::string& dumpPath = "usedtextures.dump") = 0;
    // Lists every sound the refreshed records show in use and writes the
    // report "usedSoundsAndMusic.html" into the folder dumpsFolder:
    // "<h3>Used sounds and music</h3>" then each listed sound name, in name
    // order, followed by "</br>".
    virtual bool GatherSoundsAndVoices(const CNewResourceInformationManager& records,
                                       const std::string& dumpsFolder) = 0;
};

class CResourceInformationManager final : public IResourceInformationManager
{
public:
    // Resolves a movie description (".tarvomovie") to the movie file of the
    // current device; false when it cannot.
    using MovieResolver = std::function<bool(const std::string& name, std::string& resolved)>;

    // A new, empty manager; it becomes the live instance.
    static std::shared_ptr<IResourceInformationManager> Create();
    // The live instance, or empty.
    static std::shared_ptr<IResourceInformationManager> GetInstance();

    CResourceInformationManager() = default;
    ~CResourceInformationManager() override;

    int GetResourceState(const std::string& name) override;
    bool IsResourceListed(const std::string& name) override;
    bool AddResource(const std::string& name) override;
    void LoadUsedTextures(const std::string& resourcesFileName, const std::string& dumpPath) override;
    bool GatherSoundsAndVoices(const CNewResourceInformationManager& records,
                               const std::string& dumpsFolder) override;

    void SetMovieResolver(MovieResolver resolver) { m_movieResolver = std::move(resolver); }
    // The name itself, or for a movie description the file the resolver chose.
    std::string ResolveFilename(const std::string& name) const;
    const std::set<std::string>& GetNames() const { return m_resources; }
    const std::set<std::string>& GetSoundNames() const { return m_sounds; }

private:
    std::set<std::string> m_resources;
    std::set<std::string> m_sounds;
    MovieResolver m_movieResolver;
};
} // namespace Tarvo
