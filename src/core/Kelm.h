#pragma once
// The engine core: the one process-wide object through which every subsystem
// reaches the engine's shared services, the registry of live objects by GUID,
// the regular-expression service and the editor and message dispatchers.
//
// CKelm::Kelm() returns the current core, or null (with a logged error) outside
// its lifetime. Start-up makes the core with CKelm::CreateCore, fills the
// process-wide service slots (CKelm::GetServiceSlots) and the core's own
// members; shutdown runs the finalize callbacks, releases the slots
// (CKelm::ReleaseServiceSlots) and deletes the core with CKelm::DestroyCore.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
struct KELM_GUID;
class CRttiClass;
class CDropDownList;
class IHost;

// Services that the core hands out; each belongs to its own subsystem.
class IFileSystem;
class ILocaleSystem;
class IConfig;
class IInput;
class ICursor;
class ICurveManager;
class IIOManager;
class ITextureInformationManager;
class IResourceInformationManager;
class ISoundManager;
class IKelmAtlasManager;
class IJSONManager;
class IGfxRenderer;
class IAudioDevice;
class IDeviceTypeInfo;
class ILoadInfo;
class IPlatformServices;

// Receives the editor notifications that engine code raises when it changes
// objects (destroyed, created, property changed, parent set, moved, renamed, a
// message to show). Objects travel as shared pointers to reflected objects.
class IEditorModeListner
{
public:
    virtual ~IEditorModeListner() = default;
    // An object is being destroyed.
    virtual void OnEditorEvent1(const std::shared_ptr<CRttiClass>& object) = 0;
    // An object was created and attached.
    virtual void OnEditorEvent2(const std::shared_ptr<CRttiClass>& object) = 0;
    // A property of an object changed (the object, the property).
    virtual void OnEditorEvent3(const std::shared_ptr<CRttiClass>& object,
                                const std::shared_ptr<CRttiClass>& property) = 0;
    // A parent was set (the object, the new parent, the new parent's hierarchy or empty).
    virtual void OnEditorEvent4(const std::shared_ptr<CRttiClass>& object,
                                const std::shared_ptr<CRttiClass>& parent,
                                const std::shared_ptr<CRttiClass>& hierarchy) = 0;
    // An object moved towards the first place among its siblings.
    virtual void OnEditorEvent5(const std::shared_ptr<CRttiClass>& object) = 0;
    // An object moved towards the last place among its siblings.
    virtual void OnEditorEvent6(const std::shared_ptr<CRttiClass>& object) = 0;
    // An object was renamed.
    virtual void OnEditorEvent7(const std::shared_ptr<CRttiClass>& object) = 0;
    // A message for the editor to show: a kind (1 for a warning), a title and a text.
    virtual void OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text) = 0;
};

// Fans the editor notifications out to the registered listeners. It keeps weak
// pointers only; listeners that are gone are skipped and purged on the next
// add or remove. While the editor-mode flag is set, notifications 1 to 7 reach
// no listener; notification 8 always does.
class CEditorModeDispatcher final : public IEditorModeListner
{
public:
    // Adds the listener unless it is registered already (null is ignored).
    void AddListener(const std::shared_ptr<IEditorModeListner>& listener);
    // Removes every entry of the listener.
    void RemoveListener(const std::shared_ptr<IEditorModeListner>& listener);
    void SetEditorMode(bool editorMode) { m_editorMode = editorMode; }
    bool GetEditorMode() const { return m_editorMode; }
    // Number of entries, gone listeners included until they are purged.
    size_t GetListenerCount() const { return m_listeners.size(); }

    void OnEditorEvent1(const std::shared_ptr<CRttiClass>& object) override;
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>& object) override;
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>& object,
                        const std::shared_ptr<CRttiClass>& property) override;
    void OnEditorEvent4(const std::shared_ptr<CRttiClass>& object, const std::shared_ptr<CRttiClass>& parent,
                        const std::shared_ptr<CRttiClass>& hierarchy) override;
    void OnEditorEvent5(const std::shared_ptr<CRttiClass>& object) override;
    void OnEditorEvent6(const std::shared_ptr<CRttiClass>& object) override;
    void OnEditorEvent7(const std::shared_ptr<CRttiClass>& object) override;
    void OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text) override;

private:
    void PurgeExpired();
    template <typename Call> void Forward(bool always, const Call& call);

    std::vector<std::weak_ptr<IEditorModeListner>> m_listeners;
    bool m_editorMode = false;
};

// A receiver of the messages that IKelm::DispatchMessage sends (one 32-bit word each).
class IMessageHandler
{
public:
    virtual ~IMessageHandler() = default;
    // Every handler sees every message first.
    virtual void OnMessage(uint32_t message) = 0;
    // Then handlers are asked in order; true consumes the message.
    virtual bool HandleMessage(uint32_t message) = 0;
};

// The engine core's interface, as every subsystem sees it. Service getters
// return copies of the process-wide slots (empty outside start-up and shutdown).
class IKelm
{
public:
    virtual ~IKelm() = default;

    // Does nothing.
    virtual void Reserved1(void* argument) = 0;
    virtual std::shared_ptr<IFileSystem> GetFileSystem() = 0;
    virtual std::shared_ptr<ILocaleSystem> GetLocaleSystem() = 0;
    virtual std::shared_ptr<IConfig> GetConfig() = 0;
    // A new, empty drop-down list of that value type (7 for integer values);
    // empty for a type that lists cannot hold.
    virtual std::shared_ptr<CDropDownList> CreateDropDownList(int valueType) = 0;
    virtual std::shared_ptr<IKelmAtlasManager> GetAtlasManager() = 0;
    // The live object registered under the GUID; empty for an unknown GUID, a
    // reserved one or an object that is gone.
    virtual std::shared_ptr<CRttiClass> FindObject(const KELM_GUID& guid) = 0;
    virtual std::shared_ptr<IInput> GetInput() = 0;
    virtual std::shared_ptr<ICursor> GetCursor() = 0;
    virtual std::shared_ptr<ICurveManager> GetCurveManager() = 0;
    virtual std::shared_ptr<IIOManager> GetIOManager() = 0;
    virtual std::shared_ptr<ITextureInformationManager> GetTextureInformationManager() = 0;
    virtual std::shared_ptr<IResourceInformationManager> GetResourceInformationManager() = 0;

    // Regular expressions (Perl syntax, byte-wise, case-sensitive); a pattern
    // that does not compile matches nothing.
    // Every match from left to right (whole matches only).
    virtual std::vector<std::string> RegexFindAll(const std::string& pattern, const std::string& text) = 0;
    // True when the pattern matches the whole text.
    virtual bool RegexMatch(const std::string& pattern, const std::string& text) = 0;
    // The text with every match replaced by the expanded replacement ("$1",
    // "$&", "${name}" and the other "$" references).
    virtual std::string RegexReplace(const std::string& pattern, const std::string& text,
                                     const std::string& replacement) = 0;

    // The application's host (null when none was given).
    virtual IHost* GetHost() = 0;
    virtual std::shared_ptr<ISoundManager> GetSoundManager() = 0;
    // Does nothing: the file system takes its root folders from the settings.
    virtual void AddRootPath(std::string path) = 0;
    virtual void SetDeviceTypeInfo(const std::shared_ptr<IDeviceTypeInfo>& info) = 0;
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceTypeInfo() = 0;

    // Editor listeners: the first listener marks the core as having an editor, for good.
    virtual void AddEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) = 0;
    virtual void RemoveEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) = 0;
    virtual void SetEditorMode(bool editorMode) = 0;
    virtual bool GetEditorMode() = 0;
    // The core's dispatcher (never null): engine code raises editor notifications through it.
    virtual IEditorModeListner* GetEditorModeListener() = 0;

    virtual std::shared_ptr<IGfxRenderer> GetRenderer() = 0;
    virtual std::shared_ptr<IJSONManager> GetJSONManager() = 0;
    virtual bool HasEditor() = 0;
    virtual void SetPlatformServices(const std::shared_ptr<IPlatformServices>& services) = 0;
    virtual std::shared_ptr<IPlatformServices> GetPlatformServices() = 0;

    // Message handlers, in order of addition (the same handler may be added twice).
    virtual void AddMessageHandler(const std::shared_ptr<IMessageHandler>& handler) = 0;
    // Removes every entry of the handler.
    virtual void RemoveMessageHandler(const std::shared_ptr<IMessageHandler>& handler) = 0;
    // Every handler gets OnMessage; then HandleMessage is asked in order until one
    // consumes the message. True when one did. Handlers may add or remove
    // handlers meanwhile: the message travels over the list as it was.
    virtual bool DispatchMessage(uint32_t message) = 0;

    virtual std::shared_ptr<ILoadInfo> GetLoadInfo() = 0;
    virtual std::shared_ptr<IAudioDevice> GetAudioDevice() = 0;
};

// The process-wide service slots. Start-up fills them and shutdown empties them
// (all but the JSON manager, which lives until the process ends). Not locked:
// they change only while the core lock is held at start-up and shutdown.
struct SKelmServiceSlots
{
    std::shared_ptr<IFileSystem> fileSystem;
    std::shared_ptr<ILocaleSystem> localeSystem;
    std::shared_ptr<IConfig> config;
    std::shared_ptr<IInput> input;
    std::shared_ptr<ICursor> cursor;
    std::shared_ptr<ICurveManager> curveManager;
    std::shared_ptr<IIOManager> ioManager;
    std::shared_ptr<ITextureInformationManager> textureInformationManager;
    std::shared_ptr<IResourceInformationManager> resourceInformationManager;
    std::shared_ptr<ISoundManager> soundManager;
    std::shared_ptr<IKelmAtlasManager> atlasManager;
    std::shared_ptr<IJSONManager> jsonManager;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<IAudioDevice> audioDevice;
};

class CKelm : public IKelm
{
public:
    // ---- The current core
    // The current core, or null with the error "Try to get IKelm before
    // initialization" when none exists. Callable from any thread.
    static IKelm* Kelm();
    // The current core without a message (null when none exists).
    static CKelm* GetCurrent();
    // Makes a new core and makes it the current one. When a core exists already,
    // logs an error and returns null (the existing core stays).
    static CKelm* CreateCore();
    // Deletes the current core (its destructor reports unfreed objects) and
    // clears the current-core pointer. Nothing happens without a core.
    static void DestroyCore();

    // ---- Process-wide state that lives outside the core object
    static SKelmServiceSlots& GetServiceSlots();
    // Empties every slot but the JSON manager's.
    static void ReleaseServiceSlots();
    // The host that IKelm::GetHost returns.
    static void SetHost(IHost* host);
    // The lock that start-up and shutdown hold (recursive).
    static void LockCore();
    static void UnlockCore();

    // ---- Object registry (every operation takes the registry lock itself)
    // Enters a weak pointer to the object under the GUID, replacing an earlier
    // entry of that GUID. (The form that takes the GUID from the object itself
    // comes with the reflected object base class.)
    static void RegisterObject(const KELM_GUID& guid, const std::shared_ptr<CRttiClass>& object);
    // Removes the entry of the GUID, whatever object it names.
    static void UnregisterObject(const KELM_GUID& guid);
    // True when the registry has an entry for the GUID, live, gone or reserved.
    static bool IsObjectRegistered(const KELM_GUID& guid);
    // Makes sure the registry has an entry for the GUID and empties it.
    static void ReserveObjectId(const KELM_GUID& guid);
    // A new GUID (scope word 0).
    static void CreateGuid(KELM_GUID& out);
    // Hold the registry lock around a sequence of look-ups and reservations that
    // must be one step (with or without a core).
    static void LockObjectRegistry();
    static void UnlockObjectRegistry();

    // ---- Finalize callbacks: plain functions that release process-wide caches.
    // Appends the function (null is refused with an error).
    static void AddFinalizeCallback(void (*callback)());
    // Calls every callback in registration order (also those added meanwhile),
    // then forgets them all. Shutdown calls it first.
    static void RunFinalizeCallbacks();

    // ---- Start-up status ("no_packs" when a required package is missing)
    static void SetStartupStatus(const std::string& status);
    static std::string GetStartupStatus();

    // ---- Named values: pointer-sized values under names, process-wide.
    // Stores the value under the name, replacing an earlier one; an empty name or
    // a null value changes nothing.
    virtual void RegisterNamedValue(const std::string& name, void* value);
    // The value stored under the name, or null.
    static void* FindNamedValue(const std::string& name);

    // ---- Live-object table: counts of live objects per class name, reported
    // by the core's destructor. The reflected object base class keeps it.
    static void ChangeLiveObjectCount(const std::string& className, int delta);
    static int GetLiveObjectCount(const std::string& className);

    // ---- Members that start-up sets
    void SetLoadInfo(const std::shared_ptr<ILoadInfo>& loadInfo) { m_loadInfo = loadInfo; }
    // True when the command line forced a device or a build.
    void SetForcedConfiguration(bool forced) { m_forcedConfiguration = forced; }
    bool IsForcedConfiguration() const { return m_forcedConfiguration; }

    // ---- IKelm
    void Reserved1(void* argument) override;
    std::shared_ptr<IFileSystem> GetFileSystem() override;
    std::shared_ptr<ILocaleSystem> GetLocaleSystem() override;
    std::shared_ptr<IConfig> GetConfig() override;
    std::shared_ptr<CDropDownList> CreateDropDownList(int valueType) override;
    std::shared_ptr<IKelmAtlasManager> GetAtlasManager() override;
    std::shared_ptr<CRttiClass> FindObject(const KELM_GUID& guid) override;
    std::shared_ptr<IInput> GetInput() override;
    std::shared_ptr<ICursor> GetCursor() override;
    std::shared_ptr<ICurveManager> GetCurveManager() override;
    std::shared_ptr<IIOManager> GetIOManager() override;
    std::shared_ptr<ITextureInformationManager> GetTextureInformationManager() override;
    std::shared_ptr<IResourceInformationManager> GetResourceInformationManager() override;
    std::vector<std::string> RegexFindAll(const std::string& pattern, const std::string& text) override;
    bool RegexMatch(const std::string& pattern, const std::string& text) override;
    std::string RegexReplace(const std::string& pattern, const std::string& text,
                             const std::string& replacement) override;
    IHost* GetHost() override;
    std::shared_ptr<ISoundManager> GetSoundManager() override;
    void AddRootPath(std::string path) override;
    void SetDeviceTypeInfo(const std::shared_ptr<IDeviceTypeInfo>& info) override;
    std::shared_ptr<IDeviceTypeInfo> GetDeviceTypeInfo() override;
    void AddEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) override;
    void RemoveEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) override;
    void SetEditorMode(bool editorMode) override;
    bool GetEditorMode() override;
    IEditorModeListner* GetEditorModeListener() override;
    std::shared_ptr<IGfxRenderer> GetRenderer() override;
    std::shared_ptr<IJSONManager> GetJSONManager() override;
    bool HasEditor() override;
    void SetPlatformServices(const std::shared_ptr<IPlatformServices>& services) override;
    std::shared_ptr<IPlatformServices> GetPlatformServices() override;
    void AddMessageHandler(const std::shared_ptr<IMessageHandler>& handler) override;
    void RemoveMessageHandler(const std::shared_ptr<IMessageHandler>& handler) override;
    bool DispatchMessage(uint32_t message) override;
    std::shared_ptr<ILoadInfo> GetLoadInfo() override;
    std::shared_ptr<IAudioDevice> GetAudioDevice() override;

    // Logs the report of unfreed objects and empties the live-object table.
    ~CKelm() override;

protected:
    CKelm();
    CKelm(const CKelm&) = delete;
    CKelm& operator=(const CKelm&) = delete;

private:
    std::shared_ptr<IDeviceTypeInfo> m_deviceTypeInfo;
    std::shared_ptr<IPlatformServices> m_platformServices;
    CEditorModeDispatcher m_editorModeDispatcher;
    bool m_hasEditor = false;
    bool m_forcedConfiguration = false;
    std::shared_ptr<ILoadInfo> m_loadInfo;
    std::vector<std::shared_ptr<IMessageHandler>> m_messageHandlers;
};
} // namespace Tarvo
