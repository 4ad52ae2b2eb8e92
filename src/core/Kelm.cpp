/*
 * Implements the engine core, the process-wide state behind it and the dispatcher that passes
 * editor events to listeners. CreateCore publishes a single core through an atomic pointer, and
 * DestroyCore withdraws that pointer before deleting the object. Service getters read slots in the
 * process-wide state, while the device description, fonts, message handlers and editor listeners
 * are held by the core itself. An engine host installed during static initialisation serves io and
 * scene code by looking up the current core on each request, so it has an answer before, during
 * and after a core's life.
 */
#include "core/Kelm.h"

#include "core/FontRegistry.h"
#include "values/Guid.h"
#include "core/KelmState.h"
#include "core/PlatformServices.h"
#include "reflection/ObjectRegistry.h"
#include "core/RegexService.h"
#include "core/DeviceTypes.h"
#include "io/EngineHost.h"
#include "kernel/Log.h"
#include "reflection/DropDownList.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace Tarvo
{
using Detail::State;
using Detail::CoreState;

// ---- Editor-mode dispatcher

void CEditorModeDispatcher::PurgeExpired()
{
    // Listeners are held weakly, so one that is destroyed without being removed leaves a dead
    // entry; adding and removing are the moments when these are swept out.
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [](const std::weak_ptr<IEditorModeListner>& entry)
                                     { return entry.expired(); }),
                      m_listeners.end());
}

void CEditorModeDispatcher::AddListener(const std::shared_ptr<IEditorModeListner>& listener)
{
    PurgeExpired();
    if (!listener)
        return;
    // A listener is stored once however often it is added, so it receives each event once.
    for (const auto& entry : m_listeners)
    {
        if (entry.lock() == listener)
            return;
    }
    m_listeners.push_back(listener);
}

void CEditorModeDispatcher::RemoveListener(const std::shared_ptr<IEditorModeListner>& listener)
{
    PurgeExpired();
    // The sweep above has dropped the dead entries, so a null or unknown listener leaves the list
    // as it is.
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [&listener](const std::weak_ptr<IEditorModeListner>& entry)
                                     { return entry.lock() == listener; }),
                      m_listeners.end());
}

// Visits the entries by index, reading the size again after every call, so
// listeners may add or remove listeners while a notification travels. Each
// listener is held alive for its call.
template <typename Call> void CEditorModeDispatcher::Forward(bool always, const Call& call)
{
    // Editor mode silences events sent with always = false, which are events 1 to 7.
    if (m_editorMode && !always)
        return;
    // A listener appended by a call is reached in this same pass, because the size is read again.
    // Iterators would not do here: growing the vector during a call would invalidate them.
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        if (const std::shared_ptr<IEditorModeListner> listener = m_listeners[i].lock())
            call(*listener);
    }
}

// The dispatcher has the listener interface itself, so a sender needs only the one pointer from
// GetEditorModeListener to reach every registered listener.
void CEditorModeDispatcher::OnEditorEvent1(const std::shared_ptr<CRttiClass>& object)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent1(object); });
}

void CEditorModeDispatcher::OnEditorEvent2(const std::shared_ptr<CRttiClass>& object)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent2(object); });
}

void CEditorModeDispatcher::OnEditorEvent3(const std::shared_ptr<CRttiClass>& object,
                                           const std::shared_ptr<CRttiClass>& property)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent3(object, property); });
}

void CEditorModeDispatcher::OnEditorEvent4(const std::shared_ptr<CRttiClass>& object,
                                           const std::shared_ptr<CRttiClass>& parent,
                                           const std::shared_ptr<IHierarchy>& hierarchy)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent4(object, parent, hierarchy); });
}

void CEditorModeDispatcher::OnEditorEvent5(const std::shared_ptr<CRttiClass>& object)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent5(object); });
}

void CEditorModeDispatcher::OnEditorEvent6(const std::shared_ptr<CRttiClass>& object)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent6(object); });
}

void CEditorModeDispatcher::OnEditorEvent7(const std::shared_ptr<CRttiClass>& object)
{
    Forward(false, [&](IEditorModeListner& l) { l.OnEditorEvent7(object); });
}

void CEditorModeDispatcher::OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text)
{
    // Passes always = true, so this message reaches the listeners even while editor mode holds
    // back the other events.
    Forward(true, [&](IEditorModeListner& l) { l.OnEditorEvent8(kind, title, text); });
}

// ---- The engine host of the io and scene services

namespace
{
// Answers for the current core; empty while there is none.
class CCoreEngineHost final : public IEngineHost
{
public:
    bool IsRunning() override { return CKelm::GetCurrent() != nullptr; }
    std::shared_ptr<IConfig> GetConfig() override
    {
        // The slots belong to the process and not to the core, so they can still hold services
        // when no core exists; the running check keeps those from being handed out.
        return IsRunning() ? CKelm::GetServiceSlots().config : nullptr;
    }
    std::shared_ptr<IJSONManager> GetJsonManager() override
    {
        // The check matters most here, because ReleaseServiceSlots deliberately leaves the JSON
        // manager in its slot.
        return IsRunning() ? CKelm::GetServiceSlots().jsonManager : nullptr;
    }
    std::shared_ptr<ILoadInfo> GetLoadInfo() override
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr ? core->GetLoadInfo() : nullptr;
    }
    std::shared_ptr<IFileSystem> GetFileSystem() override
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr ? core->GetFileSystem() : nullptr;
    }
    std::shared_ptr<ILocaleSystem> GetLocaleSystem() override
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr ? core->GetLocaleSystem() : nullptr;
    }
    bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) override
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr && core->LoadSoundScript(name, files);
    }
    bool IsAtlasImage(const std::string& name) override
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr && core->IsAtlasImage(name);
    }
    bool IsResourceListed(const std::string& name) override
    {
        CKelm* core = CKelm::GetCurrent();
        // Unlike the other queries, this one answers true without a core: a resource counts as
        // listed until a core can say otherwise.
        return core == nullptr || core->IsResourceListed(name);
    }
    std::string GetDeviceName() override
    {
        const std::shared_ptr<IDeviceTypeInfo> device = Device();
        // The name may be null even when a device is set, and a std::string must not be built from
        // a null pointer, so both cases give an empty string.
        return device && device->GetName() != nullptr ? device->GetName() : std::string();
    }
    int GetDeviceType() override { return GetCurrentDeviceType(); }
    bool IsMobileDevice() override { return IsMobilePlatform(); }
    IEditorModeListner* GetEditorModeListener() override
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr ? core->GetEditorModeListener() : nullptr;
    }
    void SetStartupStatus(const std::string& status) override { CKelm::SetStartupStatus(status); }

private:
    static std::shared_ptr<IDeviceTypeInfo> Device()
    {
        CKelm* core = CKelm::GetCurrent();
        return core != nullptr ? core->GetDeviceTypeInfo() : nullptr;
    }
};

// Must have static lifetime, because its address is what gets installed. It is defined before the
// flag below, since objects in one source file are initialised in order of definition.
CCoreEngineHost s_engineHost;
// Installed with the core's code, before any core can exist.
[[maybe_unused]] const bool s_engineHostInstalled = (EngineHost::Set(&s_engineHost), true);
} // namespace

// ---- The current core

IKelm* CKelm::Kelm()
{
    // The acquire load pairs with the release store in CreateCore: a thread that sees the pointer
    // also sees the fully constructed core.
    CKelm* const core = State().core.load(std::memory_order_acquire);
    // The error is only logged; the caller still receives null and has to handle it.
    if (core == nullptr)
        LogError(__FILE__, __LINE__, "Tarvo::CKelm::Kelm", 1, "%s", "Try to get IKelm before initialization");
    return core;
}

CKelm* CKelm::GetCurrent()
{
    // The quiet counterpart of Kelm(), for callers to whom a missing core is an ordinary case.
    return State().core.load(std::memory_order_acquire);
}

CKelm* CKelm::CreateCore()
{
    CoreState& state = State();
    // Held across the check and the store, so two threads calling at once cannot both make a core.
    std::lock_guard<std::recursive_mutex> guard(state.coreLock);
    if (state.core.load(std::memory_order_acquire) != nullptr)
    {
        TARVO_LOG_ERROR(1, "%s", "The engine core exists already; a second one is not made.");
        return nullptr;
    }
    CKelm* const core = new CKelm;
    // Published only after construction, so GetCurrent returns null while the constructor runs.
    state.core.store(core, std::memory_order_release);
    return core;
}

void CKelm::DestroyCore()
{
    CoreState& state = State();
    // The mutex is recursive, so code that runs during this teardown may take the core lock again
    // on the same thread.
    std::lock_guard<std::recursive_mutex> guard(state.coreLock);
    // The external libraries belong to the core: a core deleted without its
    // finalisation lets them go too (last registered first, while it is still
    // the current core), so that none outlives it holding its address.
    if (state.core.load(std::memory_order_acquire))
        while (!state.externalLibraries.empty())
            state.externalLibraries.pop_back();
    // The pointer is cleared before the delete, so anything that runs inside the destructor finds
    // no current core. With no core the exchange gives null and the delete does nothing, which
    // makes a repeated call harmless.
    CKelm* const core = state.core.exchange(nullptr, std::memory_order_acq_rel);
    delete core;
}

CKelm::CKelm() : m_fonts(std::make_unique<CFontRegistry>()) {}

CKelm::~CKelm()
{
    static const char* const kFunction = "Tarvo::CKelm::~CKelm";
    LogWarning(__FILE__, __LINE__, kFunction, 2, "Destroying Tarvo core");
    LogInfo(__FILE__, __LINE__, kFunction, 2, "%s", "  List of unfreed objects:");
    {
        CoreState& state = State();
        std::lock_guard<std::mutex> guard(state.liveObjectsLock);
        // Counts are net values kept by ChangeLiveObjectCount: three objects made and two freed
        // leave 1, which is reported. A balanced class stays in the map with 0 and is skipped.
        for (const auto& [className, count] : state.liveObjects)
        {
            if (count != 0)
                LogError(__FILE__, __LINE__, kFunction, 2, "    %s\t %d objects was not freed",
                         className.c_str(), count);
        }
        // The map outlives the core, so it is emptied here to let a later core start counting from
        // zero.
        state.liveObjects.clear();
    }
    LogInfo(__FILE__, __LINE__, kFunction, 3, "%s", "Tarvo core destroying finished");
}

// ---- Process-wide state

SKelmServiceSlots& CKelm::GetServiceSlots()
{
    // Returns the slots themselves and not a copy: filling one through this reference changes what
    // the service getters return.
    return State().slots;
}

void CKelm::ReleaseServiceSlots()
{
    SKelmServiceSlots& slots = State().slots;
    // The JSON manager is moved out, all slots are reset, and then it is put back. The local
    // pointer keeps it alive meanwhile, though its slot reads as null while the other services are
    // being released. A service that has another owner survives the reset.
    std::shared_ptr<IJSONManager> json = std::move(slots.jsonManager);
    slots = SKelmServiceSlots();
    slots.jsonManager = std::move(json);
}

void CKelm::SetHost(IHost* host)
{
    // Only the address is stored and nothing here deletes it, so the host must outlive its use or
    // be replaced with null first.
    State().host.store(host, std::memory_order_release);
}

void CKelm::LockCore()
{
    // Keeps other threads from creating or destroying the core until UnlockCore. Calls may nest on
    // one thread, but each needs its own unlock from that same thread.
    State().coreLock.lock();
}

void CKelm::UnlockCore()
{
    State().coreLock.unlock();
}

// ---- Object registry

void CKelm::RegisterObject(const KELM_GUID& guid, const std::shared_ptr<CRttiClass>& object)
{
    ObjectRegistry::Register(guid, object);
}

void CKelm::UnregisterObject(const KELM_GUID& guid)
{
    ObjectRegistry::Unregister(guid);
}

bool CKelm::IsObjectRegistered(const KELM_GUID& guid)
{
    return ObjectRegistry::IsRegistered(guid);
}

void CKelm::ReserveObjectId(const KELM_GUID& guid)
{
    ObjectRegistry::Reserve(guid);
}

void CKelm::CreateGuid(KELM_GUID& out)
{
    out = KELM_GUID::Create();
}

void CKelm::LockObjectRegistry()
{
    ObjectRegistry::Lock();
}

void CKelm::UnlockObjectRegistry()
{
    ObjectRegistry::Unlock();
}

std::shared_ptr<CRttiClass> CKelm::FindObject(const KELM_GUID& guid)
{
    return ObjectRegistry::Find(guid);
}

// ---- Finalize callbacks

void CKelm::AddFinalizeCallback(void (*callback)())
{
    // Refused here because RunFinalizeCallbacks calls every entry without testing it. Duplicates
    // are accepted: a function added twice runs twice.
    if (callback == nullptr)
    {
        TARVO_LOG_ERROR(1, "%s", "A null finalize callback is refused.");
        return;
    }
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.finalizeLock);
    state.finalizeCallbacks.push_back(callback);
}

void CKelm::RunFinalizeCallbacks()
{
    CoreState& state = State();
    // The lock is not held during a call: a callback may register another one,
    // which then runs in this same pass.
    for (size_t i = 0;; ++i)
    {
        void (*callback)() = nullptr;
        {
            std::lock_guard<std::mutex> guard(state.finalizeLock);
            if (i >= state.finalizeCallbacks.size())
            {
                // Cleared under the same lock as the size check, so a callback registered from
                // another thread either runs in this pass or stays for the next one, and is never
                // wiped unseen.
                state.finalizeCallbacks.clear();
                return;
            }
            // Copied out under the lock, because a registration may reallocate the vector once the
            // lock is released.
            callback = state.finalizeCallbacks[i];
        }
        callback();
    }
}

// ---- Start-up status

void CKelm::SetStartupStatus(const std::string& status)
{
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.statusLock);
    state.startupStatus = status;
}

std::string CKelm::GetStartupStatus()
{
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.statusLock);
    // The returned copy is made before the guard is released, so another thread cannot change the
    // text halfway through.
    return state.startupStatus;
}

// ---- Named values and live objects

void CKelm::RegisterNamedValue(const std::string& name, void* value)
{
    // Null is never stored, so a null from FindNamedValue can only mean that the name is unknown.
    if (name.empty() || value == nullptr)
        return;
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.namedValuesLock);
    // Registering a name again replaces the earlier pointer. The map does not own what it points
    // to, so the value must stay alive for as long as it can be looked up.
    state.namedValues[name] = value;
}

void* CKelm::FindNamedValue(const std::string& name)
{
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.namedValuesLock);
    const auto it = state.namedValues.find(name);
    return it == state.namedValues.end() ? nullptr : it->second;
}

void CKelm::ChangeLiveObjectCount(const std::string& className, int delta)
{
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.liveObjectsLock);
    // The first change for a class creates its entry at 0 before adding delta, so +1, +1 and -1
    // leave 1.
    state.liveObjects[className] += delta;
}

int CKelm::GetLiveObjectCount(const std::string& className)
{
    CoreState& state = State();
    std::lock_guard<std::mutex> guard(state.liveObjectsLock);
    // Uses find and not the subscript operator, so asking about an unknown class adds no entry to
    // the map.
    const auto it = state.liveObjects.find(className);
    return it == state.liveObjects.end() ? 0 : it->second;
}

// ---- IKelm

void CKelm::Reserved1(void* /*argument*/) {}

std::shared_ptr<IFileSystem> CKelm::GetFileSystem()
{
    // Like the other slot getters, returns a shared reference that is null while the slot is
    // empty; the caller's copy keeps the service alive even if the slots are released afterwards.
    return State().slots.fileSystem;
}
std::shared_ptr<ILocaleSystem> CKelm::GetLocaleSystem()
{
    return State().slots.localeSystem;
}
std::shared_ptr<IConfig> CKelm::GetConfig()
{
    return State().slots.config;
}
std::shared_ptr<CDropDownList> CKelm::CreateDropDownList(int valueType)
{
    return CDropDownList::CreateShared(valueType);
}

std::shared_ptr<IKelmAtlasManager> CKelm::GetAtlasManager()
{
    return State().slots.atlasManager;
}
std::shared_ptr<IInput> CKelm::GetInput()
{
    return State().slots.input;
}
std::shared_ptr<ICursor> CKelm::GetCursor()
{
    return State().slots.cursor;
}
std::shared_ptr<ICurveManager> CKelm::GetCurveManager()
{
    return State().slots.curveManager;
}
std::shared_ptr<IIOManager> CKelm::GetIOManager()
{
    return State().slots.ioManager;
}
std::shared_ptr<ITextureInformationManager> CKelm::GetTextureInformationManager()
{
    return State().slots.textureInformationManager;
}
std::shared_ptr<IResourceInformationManager> CKelm::GetResourceInformationManager()
{
    return State().slots.resourceInformationManager;
}
std::shared_ptr<ISoundManager> CKelm::GetSoundManager()
{
    return State().slots.soundManager;
}
std::shared_ptr<IGfxRenderer> CKelm::GetRenderer()
{
    return State().slots.renderer;
}
std::shared_ptr<IJSONManager> CKelm::GetJSONManager()
{
    return State().slots.jsonManager;
}
std::shared_ptr<IAudioDevice> CKelm::GetAudioDevice()
{
    return State().slots.audioDevice;
}

std::vector<std::string> CKelm::RegexFindAll(const std::string& pattern, const std::string& text)
{
    // The namespace qualifier is required: the unqualified name would find this member first and
    // call itself without end. The same holds for the two methods below.
    return Tarvo::RegexFindAll(pattern, text);
}

bool CKelm::RegexMatch(const std::string& pattern, const std::string& text)
{
    return Tarvo::RegexMatch(pattern, text);
}

std::string CKelm::RegexReplace(const std::string& pattern, const std::string& text,
                                const std::string& replacement)
{
    return Tarvo::RegexReplace(pattern, text, replacement);
}

IHost* CKelm::GetHost()
{
    return State().host.load(std::memory_order_acquire);
}

void CKelm::AddRootPath(std::string /*path*/) {}

void CKelm::SetDeviceTypeInfo(const std::shared_ptr<IDeviceTypeInfo>& info)
{
    m_deviceTypeInfo = info;
}
std::shared_ptr<IDeviceTypeInfo> CKelm::GetDeviceTypeInfo()
{
    return m_deviceTypeInfo;
}

void CKelm::AddEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener)
{
    m_editorModeDispatcher.AddListener(listener);
    // Records that an editor has been attached at some time; removing the listener does not reset
    // it, so HasEditor then still returns true.
    m_hasEditor = true;
}

void CKelm::RemoveEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener)
{
    m_editorModeDispatcher.RemoveListener(listener);
}

void CKelm::SetEditorMode(bool editorMode)
{
    // Turning this on does not drop the listeners; it only stops the dispatcher from forwarding
    // events 1 to 7 until it is turned off.
    m_editorModeDispatcher.SetEditorMode(editorMode);
}
bool CKelm::GetEditorMode()
{
    return m_editorModeDispatcher.GetEditorMode();
}
IEditorModeListner* CKelm::GetEditorModeListener()
{
    // Points into the core object, so it must not be kept beyond the core's life.
    return &m_editorModeDispatcher;
}
bool CKelm::HasEditor()
{
    return m_hasEditor;
}

void CKelm::SetPlatformServices(const std::shared_ptr<IPlatformServices>& services)
{
    m_platformServices = services;
}
std::shared_ptr<IPlatformServices> CKelm::GetPlatformServices()
{
    return m_platformServices;
}

std::shared_ptr<IProgressReporter> CurrentProgressReporter()
{
    CKelm* const core = CKelm::GetCurrent();
    // Gives null when there is no core or no platform services; the local reference keeps the
    // services alive while the reporter is fetched.
    const std::shared_ptr<IPlatformServices> services = core ? core->GetPlatformServices() : nullptr;
    return services ? services->GetProgressReporter() : nullptr;
}

void CKelm::AddMessageHandler(const std::shared_ptr<IMessageHandler>& handler)
{
    // Null is dropped because DispatchMessage calls each handler unchecked. A handler added twice
    // is called twice.
    if (handler)
        m_messageHandlers.push_back(handler);
}

void CKelm::RemoveMessageHandler(const std::shared_ptr<IMessageHandler>& handler)
{
    // Erases every entry equal to the handler, so one call also undoes repeated additions.
    m_messageHandlers.erase(std::remove(m_messageHandlers.begin(), m_messageHandlers.end(), handler),
                            m_messageHandlers.end());
}

bool CKelm::DispatchMessage(uint32_t message)
{
    // Works on a copy, so handlers may add or remove handlers while a message is dispatched. Such
    // changes count from the next message on, and a handler removed meanwhile stays alive and is
    // still called for this one.
    const std::vector<std::shared_ptr<IMessageHandler>> handlers = m_messageHandlers;
    // Every handler is notified before any is asked to handle the message. With three handlers of
    // which the second returns true, OnMessage runs three times and HandleMessage twice.
    for (const auto& handler : handlers)
        handler->OnMessage(message);
    for (const auto& handler : handlers)
    {
        if (handler->HandleMessage(message))
            return true;
    }
    // Reached when no handler claimed the message, which includes having no handlers at all.
    return false;
}

std::shared_ptr<ILoadInfo> CKelm::GetLoadInfo()
{
    return m_loadInfo;
}
} // namespace Tarvo
