#pragma once
// The resource information managers.
//
// CResourceInformationManager keeps the list of resource names that a release
// must carry besides its scenes (sounds, voices, music, used textures). The
// engine core makes one at start-up and hands it out through
// IKelm::GetResourceInformationManager; the package builder asks it, file by
// file, whether a resource is listed. Names compare without regard to the case
// of ASCII letters (StringLess). The gathering that fills the list from a
// project comes later; AddResource fills it meanwhile.
//
// CNewResourceInformationManager is the editor's and build tools' manager of
// one record per resource of a project; IKelm::CreateNewResourceInformationManager
// makes a new one on every call. So far it carries its progress listeners.
#include "values/TextUtils.h" // StringLess
#include "resources/ResourceProgress.h"

#include <memory>
#include <set>
#include <string>

namespace Tarvo
{
// The states of a resource (also the numbers of the texture folders "used",
// "unused" and "missing").
enum EResourceState : int
{
    kResourceUsed = 0,
    kResourceUnused = 1,
    kResourceMissing = 2,
};

class IResourceInformationManager
{
public:
    virtual ~IResourceInformationManager() = default;
    // kResourceUsed (0) when the name is listed, kResourceMissing (2) otherwise.
    virtual int GetResourceState(const std::string& name) = 0;
    // Lists the name; true when it was not listed yet. The empty name is refused.
    virtual bool AddResource(const std::string& name) = 0;
};

class CResourceInformationManager final : public IResourceInformationManager
{
public:
    // A new, empty manager.
    static std::shared_ptr<IResourceInformationManager> Create();

    int GetResourceState(const std::string& name) override;
    bool AddResource(const std::string& name) override;

private:
    std::set<std::string, StringLess> m_resources;
};

class INewResourceInformationManager
{
public:
    virtual ~INewResourceInformationManager() = default;
    // Progress listeners (held weakly, each at most once, called in order of
    // registration).
    virtual void AddProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void RemoveProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void ClearProgressListeners() = 0;
};

class CNewResourceInformationManager final : public INewResourceInformationManager
{
public:
    CNewResourceInformationManager() = default;

    void AddProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void RemoveProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void ClearProgressListeners() override;

private:
    CResourceProgressReporter m_reporter;
};
} // namespace Tarvo
