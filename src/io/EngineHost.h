#pragma once
// What the io and scene services take from the running engine, without
// reaching up to the engine core: its settings store, game description, load
// information, file system, locale system, device, editor-mode listener and start-up status.
// The engine core installs its host when it is made; without a host (or
// without a core) every answer is empty, and the status goes nowhere.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IConfig;
class IEditorModeListner;
class IFileSystem;
class IJSONManager;
class ILoadInfo;
class ILocaleSystem;

class IEngineHost
{
public:
    virtual ~IEngineHost() = default;
    // True while an engine core exists.
    virtual bool IsRunning() = 0;
    virtual std::shared_ptr<IConfig> GetConfig() = 0;
    virtual std::shared_ptr<IJSONManager> GetJsonManager() = 0;
    virtual std::shared_ptr<ILoadInfo> GetLoadInfo() = 0;
    virtual std::shared_ptr<IFileSystem> GetFileSystem() = 0;
    virtual std::shared_ptr<ILocaleSystem> GetLocaleSystem() = 0;
    // The current device's name and type number; empty and -1 without a device.
    virtual std::string GetDeviceName() = 0;
    virtual int GetDeviceType() = 0;
    // True when the current device is one of the mobile ones.
    virtual bool IsMobileDevice() = 0;
    virtual IEditorModeListner* GetEditorModeListener() = 0;
    // Records the start-up status the application reads after a failed start.
    virtual void SetStartupStatus(const std::string& status) = 0;

    // ---- Sound scripts
    // Hands a sound script to the core's sound-script loader, which appends
    // the names of the files the script plays; false (nothing appended)
    // without a core or a sound manager.
    virtual bool LoadSoundScript(const std::string& /*name*/, std::vector<std::string>& /*files*/) { return false; }

    // ---- Atlases
    // The core's atlases hold the image, or it is a wide image whose pieces
    // they hold; false without a core or an atlas manager.
    virtual bool IsAtlasImage(const std::string& /*name*/) { return false; }

    // ---- Resource list
    // The core's resource information manager lists the name (its state is
    // 0); true without a core or a manager (with no list every name counts).
    virtual bool IsResourceListed(const std::string& /*name*/) { return true; }
};

namespace EngineHost
{
// Installs the host (null: none). The host outlives every use.
void Set(IEngineHost* host);
// The installed host, or null.
IEngineHost* Get();
} // namespace EngineHost
} // namespace Tarvo
