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
#include <set>
#include <string>
#include <vector>

#include "core/ObjectLibrary.h"
#include "scene/EditorModeListener.h"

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
class IPortingManager;
class IProfileManager;
class IKelmImageParser;
class IBuildSystem;
class CNewResourceInformationManager;
class CRenderWindow;
class CFontRegistry;
struct SFontDesc;
struct SKelmStartupParams;

// Scene documents, XML and streams.
class IHierarchy;
class IHierarchyObject;
class IXMLNode;
class CXMLSaxParser;
class IStreamReader;
class IStreamWriter;
class CClassTypeInfo;
class CSchemaSelection;
class CProject;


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
                        const std::shared_ptr<IHierarchy>& hierarchy) override;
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

    // ---- Documents and objects
    // A new scene document; editor documents never read binary twins.
    virtual std::shared_ptr<IHierarchy> CreateHierarchy(bool editor) = 0;
    // A document node read from the stream. After an XML error (logged) it
    // holds what was read before the error; it is empty when nothing was read.
    virtual std::shared_ptr<IXMLNode> LoadXML(const std::shared_ptr<IStreamReader>& reader) = 0;
    virtual std::shared_ptr<IXMLNode> CreateXMLNode() = 0;
    // A parser that has parsed the stream; empty when the stream does not parse.
    virtual std::shared_ptr<CXMLSaxParser> CreateXMLSaxParser(const std::shared_ptr<IStreamReader>& reader) = 0;
    // The registered class of that name; empty when unknown.
    virtual std::shared_ptr<CClassTypeInfo> GetClassTypeInfo(const std::string& className) = 0;
    virtual std::shared_ptr<CSchemaSelection> CreateSchemaSelection() = 0;
    // Loads a project file (or its binary twin, "binproj" in place of the
    // name's last seven characters, when the file system has it) into a new
    // document and returns its single CProject root; empty otherwise.
    virtual std::shared_ptr<CProject> LoadProject(const std::string& fileName, bool guidScope,
                                                  bool preferBinary) = 0;
    // Records an objects library; libraries are released in reverse order at shutdown.
    virtual void LoadExternalObjectsStaticLibrary(const std::shared_ptr<IObjectLibrary>& library) = 0;

    // ---- Focus, audio and renderer
    // The application gained (true) or lost the focus: music and sounds resume
    // or pause, and the top cursor layer shows the system arrow while inactive.
    virtual void SetActive(bool active) = 0;
    virtual void FadeOutAudio(float seconds) = 0;
    virtual void FadeInAudio(float seconds) = 0;
    // The renderer, when one exists, frees its unreferenced vertex and index
    // buffers and evicts its cached textures.
    virtual void FreeRendererBuffers() = 0;

    // ---- Services made on demand
    virtual std::shared_ptr<IProfileManager> GetProfileManager() = 0;
    virtual std::shared_ptr<CNewResourceInformationManager> CreateNewResourceInformationManager() = 0;
    virtual std::shared_ptr<IKelmImageParser> CreateImageParser() = 0;
    virtual std::shared_ptr<IBuildSystem> CreateBuildSystem() = 0;
    // Made on the first call and kept.
    virtual std::shared_ptr<IPortingManager> GetPortingManager() = 0;
    // A render window initialised with the argument and kept until the core
    // goes; empty when initialisation fails.
    virtual std::shared_ptr<CRenderWindow> CreateRenderWindow(void* argument) = 0;

    // ---- Device and language
    // The device type number, or -1 without a device description.
    virtual int GetDeviceType() = 0;
    // The file system's current language; empty without a file system.
    virtual std::string GetLanguage() = 0;

    // ---- Fonts (the core's font registry)
    virtual void LoadFonts(const std::string& script, const std::string& language, float factor) = 0;
    virtual bool ScaleFontScript(const std::string& fileName, const std::string& folder, float factor) = 0;
    virtual std::vector<std::string> GetFontNames() = 0;
    virtual bool GetFontDesc(const std::string& name, SFontDesc& out) = 0;
    virtual bool RemoveFont(const std::string& name) = 0;
    virtual bool UpdateFont(const std::string& name, const SFontDesc& desc) = 0;
    virtual bool AddFont(const std::string& name, const SFontDesc& desc) = 0;
    virtual bool GetFontCharacters(const std::string& fontFile, int genSize, std::set<int>& out) = 0;
    virtual std::string MakeFontKey(const SFontDesc& desc) = 0;

    // ---- Resources by name
    // The files that make up a resource (image descriptor frames, effect
    // images, the chosen movie file), lower-cased, appended to the list.
    virtual bool GetResourceFiles(const std::string& name, std::vector<std::string>& files) = 0;
    // Hands a ".snd" script to the sound manager, which appends its sound files.
    virtual bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) = 0;
    // An image's size in whole pixels (through the renderer).
    virtual bool GetImageSize(const std::string& name, int& width, int& height) = 0;

    // ---- Particle effect files
    virtual std::shared_ptr<IHierarchy> CreateParticleSystem(const std::string& folder, const std::string& fileName,
                                                             int mode) = 0;
    virtual std::shared_ptr<IHierarchy> LoadParticleEffectFromStream(const std::shared_ptr<IStreamReader>& reader,
                                                                     bool guidScope, bool preferBinary) = 0;
    virtual std::shared_ptr<IHierarchy> LoadParticleEffect(const std::string& fileName, bool guidScope,
                                                           bool preferBinary) = 0;
    virtual void SaveParticleEffectToStream(const std::shared_ptr<IHierarchy>& hierarchy,
                                            const std::shared_ptr<IStreamWriter>& writer) = 0;
    virtual void SaveParticleEffect(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
                                    const std::string& fileName) = 0;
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
    // ---- Start-up and shutdown
    // Brings the whole engine up (classes, device, settings, every service,
    // fonts, renderer, audio) and returns the core; null when the file system
    // could not start (GetStartupStatus tells why). A second call returns the
    // existing core.
    static IKelm* Initialize(const SKelmStartupParams& record);
    static IKelm* Create(IKelm*& out, const SKelmStartupParams& record);
    static IKelm* CreateWithDefaults(IKelm*& out, IHost* host);
    // Waits for running loads, saves and asynchronous tasks, runs the
    // finalize callbacks, releases every service in order, unloads the
    // external libraries in reverse order and deletes the core. A second call
    // only logs "Tarvo core is already finalized".
    static void Finalize();
    // Releases the external object libraries, last registered first.
    static void UnloadExternalLibraries();
    // The classes of every engine folder, in registration order (also run by Initialize).
    static void RegisterEngineClasses();
    // Gives the resource tools the 2D scenes' answers (which object is a
    // scene, its scene type and atlas downscale factor); Initialize runs it
    // and Finalize takes the answers back.
    static void InstallSceneQueries();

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

    // ---- Settings and devices
    // The "UseAtlas" setting; a missing key is stored as false.
    virtual bool IsAtlasUsed();
    // Screen dots per inch: the forced device's "DPI" property, else the
    // input source's; 96 when neither is known.
    float GetDPI();
    // The movie file to play for a movie name: by the device's video
    // extension, or through a ".tarvomovie" description with per-device
    // (selector 6) or per-quality overrides. False when no choice was made.
    bool ResolveMovieFile(const std::string& name, std::string& out, int selector);
    // Particle objects below a particle system root, depth first.
    static void CollectParticleObjects(std::vector<std::shared_ptr<IHierarchyObject>>& list,
                                       const std::shared_ptr<IHierarchyObject>& object);
    CFontRegistry& GetFontRegistry() { return *m_fonts; }
    const std::string& GetStoredPathText() const { return m_pathText; }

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
    std::shared_ptr<IHierarchy> CreateHierarchy(bool editor) override;
    std::shared_ptr<IXMLNode> LoadXML(const std::shared_ptr<IStreamReader>& reader) override;
    std::shared_ptr<IXMLNode> CreateXMLNode() override;
    std::shared_ptr<CXMLSaxParser> CreateXMLSaxParser(const std::shared_ptr<IStreamReader>& reader) override;
    std::shared_ptr<CClassTypeInfo> GetClassTypeInfo(const std::string& className) override;
    std::shared_ptr<CSchemaSelection> CreateSchemaSelection() override;
    std::shared_ptr<CProject> LoadProject(const std::string& fileName, bool guidScope, bool preferBinary) override;
    void LoadExternalObjectsStaticLibrary(const std::shared_ptr<IObjectLibrary>& library) override;
    void SetActive(bool active) override;
    void FadeOutAudio(float seconds) override;
    void FadeInAudio(float seconds) override;
    void FreeRendererBuffers() override;
    std::shared_ptr<IProfileManager> GetProfileManager() override;
    std::shared_ptr<CNewResourceInformationManager> CreateNewResourceInformationManager() override;
    std::shared_ptr<IKelmImageParser> CreateImageParser() override;
    std::shared_ptr<IBuildSystem> CreateBuildSystem() override;
    std::shared_ptr<IPortingManager> GetPortingManager() override;
    std::shared_ptr<CRenderWindow> CreateRenderWindow(void* argument) override;
    int GetDeviceType() override;
    std::string GetLanguage() override;
    void LoadFonts(const std::string& script, const std::string& language, float factor) override;
    bool ScaleFontScript(const std::string& fileName, const std::string& folder, float factor) override;
    std::vector<std::string> GetFontNames() override;
    bool GetFontDesc(const std::string& name, SFontDesc& out) override;
    bool RemoveFont(const std::string& name) override;
    bool UpdateFont(const std::string& name, const SFontDesc& desc) override;
    bool AddFont(const std::string& name, const SFontDesc& desc) override;
    bool GetFontCharacters(const std::string& fontFile, int genSize, std::set<int>& out) override;
    std::string MakeFontKey(const SFontDesc& desc) override;
    bool GetResourceFiles(const std::string& name, std::vector<std::string>& files) override;
    bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) override;
    // The atlases hold the image, or the pieces of a wide image of that name.
    bool IsAtlasImage(const std::string& name);
    // The resource information manager lists the name (its state is 0); true
    // without a manager.
    bool IsResourceListed(const std::string& name);
    bool GetImageSize(const std::string& name, int& width, int& height) override;
    std::shared_ptr<IHierarchy> CreateParticleSystem(const std::string& folder, const std::string& fileName,
                                                     int mode) override;
    std::shared_ptr<IHierarchy> LoadParticleEffectFromStream(const std::shared_ptr<IStreamReader>& reader,
                                                             bool guidScope, bool preferBinary) override;
    std::shared_ptr<IHierarchy> LoadParticleEffect(const std::string& fileName, bool guidScope,
                                                   bool preferBinary) override;
    void SaveParticleEffectToStream(const std::shared_ptr<IHierarchy>& hierarchy,
                                    const std::shared_ptr<IStreamWriter>& writer) override;
    void SaveParticleEffect(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
                            const std::string& fileName) override;

    // Logs the report of unfreed objects and empties the live-object table.
    ~CKelm() override;

protected:
    CKelm();
    CKelm(const CKelm&) = delete;
    CKelm& operator=(const CKelm&) = delete;

private:
    std::unique_ptr<CFontRegistry> m_fonts;
    std::vector<std::shared_ptr<CRenderWindow>> m_renderWindows;
    std::shared_ptr<IDeviceTypeInfo> m_deviceTypeInfo;
    std::shared_ptr<IPortingManager> m_portingManager;
    std::shared_ptr<IPlatformServices> m_platformServices;
    CEditorModeDispatcher m_editorModeDispatcher;
    std::string m_pathText;
    bool m_hasEditor = false;
    bool m_forcedConfiguration = false;
    std::shared_ptr<ILoadInfo> m_loadInfo;
    std::vector<std::shared_ptr<IMessageHandler>> m_messageHandlers;
};
} // namespace Tarvo
