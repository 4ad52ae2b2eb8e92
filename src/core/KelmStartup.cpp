// Engine start-up and shutdown: the fixed order in which the engine core brings
// every service up and takes it down again.
#include "audio/AudioClasses.h"
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "core/KelmState.h"
#include "core/LoadInfo.h"
#include "core/PortingManager.h"
#include "core/StartupParams.h"
#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "effects/EffectsClasses.h"
#include "game/achievements/AchievementClasses.h"
#include "game/actions/ActionClasses.h"
#include "game/actions/ActivationActions.h"
#include "game/actions/SwitchActions.h"
#include "game/characters/CharacterClasses.h"
#include "game/conditions/ConditionClasses.h"
#include "game/cutscene/CutsceneClasses.h"
#include "game/dialogs/DialogClasses.h"
#include "game/diary/DiaryClasses.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/highlights/HighlightClasses.h"
#include "game/hints/HintsClasses.h"
#include "game/hud/HUDClasses.h"
#include "game/items/ItemClasses.h"
#include "game/items2/ItemV2Classes.h"
#include "game/logic/LogicClasses.h"
#include "game/map/MapClasses.h"
#include "game/zoom/ZoomClasses.h"
#include "game/zoom/ZoomSwitcher.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/Input.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/IOManager.h"
#include "io/Json.h"
#include "io/LocaleFiles.h"
#include "io/LocaleSystem.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/WorkerPool.h"
#include "objects/DebugConsole.h"
#include "objects/HitmapCache.h"
#include "objects/ObjectsClasses.h"
#include "platform/win32/CursorDevice.h"
#include "project/ProfileManager.h"
#include "project/ProjectClasses.h"
#include "reflection/FieldProperty.h"
#include "reflection/PropertyGroups.h"
#include "reflection/RttiSystem.h"
#include "render/movie/MovieDecoder.h"
#include "resources/BuildSystem.h"
#include "resources/KelmAtlasManager.h"
#include "resources/MovieDescription.h"
#include "resources/ResourceInformationManager.h"
#include "resources/TextureInformationManager.h"
#include "resources/buildsettings/BuildSettings.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Scene2DClasses.h"
#include "values/TextUtils.h"
#include "values/ValueText.h"
#include "widgets/Widget.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WidgetsInputManager.h"

#include <algorithm>
#include <mutex>

namespace Tarvo
{
using Detail::CoreState;
using Detail::State;

namespace
{
constexpr const char* kInitialize = "CKelm::Initialize";
constexpr const char* kFinalize = "CKelm::Finalize";

// One start-up or shutdown step as a profiler section.
using Step = Profiler::Scope;

// The activation actions' row for hidden-object items (after the game
// objects, edit boxes and slot-inventory owners): an item is switched by its
// own activation, which keeps its run's list in step, not by its input flag;
// naming one makes the action a game-play action, as a game object does.
// Added once per process.
void AddHiddenObjectActivationRow()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    SActivationKind kind;
    kind.order = 400;
    kind.gamePlay = true;
    kind.matches = [](CWidget& widget) { return dynamic_cast<CHOItemBase*>(&widget) != nullptr; };
    kind.apply = [](CWidget& widget, bool active)
    {
        auto& item = static_cast<CHOItemBase&>(widget);
        if (active)
            item.ActivateItem();
        else
            item.DeactivateItem();
    };
    AddActivationKind(kind);
}

// The switch action's row for close-up switchers (after the hierarchy
// switcher): opens the switcher's close-up. Added once per process.
void AddZoomSwitcherSwitchKind()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    AddSwitchKind(
        [](const std::shared_ptr<IHierarchyObject>& object)
        {
            const auto switcher = std::dynamic_pointer_cast<CZoomSwitcher>(object);
            if (!switcher)
                return false;
            switcher->OpenZoom();
            return true;
        });
}

// Renderer type numbers by the "RendererType" setting (names ignore ASCII case).
int RendererTypeFromName(const std::string& name)
{
    static const struct
    {
        const char* name;
        int type;
    } kTypes[] = {{"Direct3D11", 7}, {"Direct3D10", 6}, {"Direct3D9", 0}, {"Direct3D8", 2},
                  {"OpenGL", 1},     {"OpenGLSL", 5},   {"Null", -1}};
    for (const auto& entry : kTypes)
    {
        if (Util::EqualsNoCase(name, entry.name))
            return entry.type;
    }
    return 3;
}

int ConfiguredRendererType(const std::shared_ptr<IConfig>& config)
{
    std::string name;
    if (!config || !config->GetString("RendererType", name))
        return 3;
    return RendererTypeFromName(name);
}

void CopyRecordIntoSettings(const SKelmStartupParams& record, IConfig& config)
{
    if (record.language != nullptr)
        config.SetString("CURRENT_LANGUAGE", record.language);
    if (record.rendererName != nullptr)
        config.SetString("RendererType", record.rendererName);
    if (record.rootPaths != nullptr)
        config.SetString("FileSystem.RootPaths", record.rootPaths);
    const struct
    {
        const char* key;
        int32_t value;
    } switches[] = {{"USE_SAVE", record.useSave},
                    {"NO_MUSIC", record.noMusic},
                    {"NO_SOUND", record.noSound},
                    {"FAKE_DE", record.fakeDe},
                    {"UseAtlas", record.useAtlas}};
    for (const auto& entry : switches)
    {
        if (entry.value >= 0)
            config.SetInt(entry.key, entry.value);
    }
}

bool SettingIsOne(const std::shared_ptr<IConfig>& config, const char* key)
{
    int value = 0;
    return config && config->GetInt(key, value) && value == 1;
}

// Which of the platform groups of a multi-valued property applies: the
// porting manager's answer for the running core's device (-1 without a core).
int SelectPropertyGroup(const std::vector<std::string>& groups)
{
    CKelm* const core = CKelm::GetCurrent();
    if (core == nullptr)
        return -1;
    std::vector<const char*> candidates;
    candidates.reserve(groups.size());
    for (const std::string& group : groups)
        candidates.push_back(group.c_str());
    return core->GetPortingManager()->SelectPlatformGroupVariant(candidates);
}

// The porting manager's current device (when none was chosen there: the
// device the core was configured for), for the editor's per-device property
// views; empty without a core or a device.
// The resource tools' scene answers from the engine's 2D scenes.
class CEngineSceneQuery final : public IResourceSceneQuery
{
public:
    std::shared_ptr<IHierarchyObject> FindEnclosingScene(const std::shared_ptr<IHierarchyObject>& object) override
    {
        int depth = 0;
        for (std::shared_ptr<IHierarchyObject> current = object; current && depth <= kMaxHierarchyDepth;
             current = current->GetParent(), ++depth)
        {
            if (dynamic_cast<CBaseScene2D*>(current.get()) != nullptr)
                return current;
        }
        return nullptr;
    }
    int GetSceneType(IHierarchyObject& scene) override
    {
        const auto* scene2D = dynamic_cast<CBaseScene2D*>(&scene);
        return scene2D ? scene2D->GetSceneType() : 0;
    }
    float GetAtlasDownscaleFactor(IHierarchyObject& scene) override
    {
        const auto* scene2D = dynamic_cast<CBaseScene2D*>(&scene);
        return scene2D ? scene2D->GetAtlasDownscaleFactor() : 1.0f;
    }
};

std::string CurrentDeviceName()
{
    CKelm* const core = CKelm::GetCurrent();
    if (core == nullptr)
        return std::string();
    const std::shared_ptr<IPortingManager> porting = core->GetPortingManager();
    std::shared_ptr<IDeviceTypeInfo> device = porting ? porting->GetCurrentDevice() : nullptr;
    if (!device)
        device = core->GetDeviceTypeInfo();
    const char* const name = device ? device->GetName() : nullptr;
    return name ? std::string(name) : std::string();
}

// A movie's frame size for the resource tools: the WebM decoder, or the Ogg
// Theora one when that refuses the file, opened and closed again.
bool ReadMovieFrameSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    const std::shared_ptr<CMovieDecoder> decoder = CreateMovieDecoder(path);
    if (!decoder)
        return false;
    int w = 0;
    int h = 0;
    const bool read = decoder->DoLoad() && decoder->GetSize(w, h) && w > 0 && h > 0;
    decoder->Unload();
    if (!read)
        return false;
    width = uint32_t(w);
    height = uint32_t(h);
    return true;
}
} // namespace

void CKelm::RegisterEngineClasses()
{
    RegisterReflectionClasses();
    RegisterSceneClasses();
    RegisterScene2DClasses();
    RegisterWidgetBaseClasses();
    RegisterWidgetClasses();
    RegisterProjectClasses();
    RegisterObjectsClasses();
    RegisterEffectsClasses();
    RegisterBuildSettingsClasses();
    RegisterResourceSettingsClasses();
    RegisterAudioClasses();
    RegisterInputClasses();
    RegisterHighlightClasses();
    RegisterHUDClasses();
    RegisterZoomClasses();
    RegisterActionClasses();
    RegisterCutsceneClasses();
    RegisterCharacterClasses();
    RegisterHintsClasses();
    RegisterItemClasses();
    RegisterItemV2Classes();
    RegisterLogicClasses();
    RegisterGameDialogClasses();
    RegisterConditionClasses();
    RegisterAchievementClasses();
    RegisterHiddenObjectClasses();
    RegisterMapClasses();
    RegisterDiaryClasses();
    AddHiddenObjectActivationRow();
    AddZoomSwitcherSwitchKind();
    CRTTISystem::Get()._RegisterStaticTypes();
}

void CKelm::InstallSceneQueries()
{
    SetResourceSceneQuery(std::make_shared<CEngineSceneQuery>());
    CVideoResourceInfo::SetFrameSizeReader(&ReadMovieFrameSize);
}

IKelm* CKelm::Create(IKelm*& out, const SKelmStartupParams& record)
{
    out = Initialize(record);
    return out;
}

IKelm* CKelm::CreateWithDefaults(IKelm*& out, IHost* host)
{
    SKelmStartupParams record;
    record.host = host;
    return Create(out, record);
}

IKelm* CKelm::Initialize(const SKelmStartupParams& record)
{
    Step whole("CKelm::Initialize");
    HostInterface::SetHost(record.host);

    LogInfo(__FILE__, __LINE__, kInitialize, 3, "BuildClasses");
    {
        Step step("BuildClasses");
        RegisterEngineClasses();
        InstallSceneQueries();
    }
    LogInfo(__FILE__, __LINE__, kInitialize, 3, "BuildClasses Done");

    CoreState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.coreLock);
    if (CKelm* existing = state.core.load(std::memory_order_acquire))
    {
        LogWarning(__FILE__, __LINE__, kInitialize, 3, "Tarvo core is already initialized");
        return existing;
    }
    LogInfo(__FILE__, __LINE__, kInitialize, 1, "%s", "Tarvo initialization");

    CKelm* const core = CreateCore();
    SetHost(record.host);
    core->m_forcedConfiguration = record.deviceForced != 0;
    SKelmServiceSlots& slots = state.slots;

    // Device and low resources.
    {
        Step step("Device");
        const char* deviceName = record.deviceName ? record.deviceName : "windows";
        if (std::shared_ptr<IDeviceTypeInfo> device = core->GetPortingManager()->FindDeviceTypeInfo(deviceName))
        {
            LogInfo(__FILE__, __LINE__, kInitialize, 0, "Configuring for \"%s\" device.", device->GetName());
            core->SetDeviceTypeInfo(device);
        }
        else
        {
            LogError(__FILE__, __LINE__, kInitialize, 0, "Device does not match to any known configuration.");
        }
    }
    // Per-device values in the XML form of objects follow the core's device.
    SetPropertyGroupSelector(&SelectPropertyGroup);
    SetCurrentDeviceNameSource(&CurrentDeviceName);
    // Low resources: mode 1 on; mode 0 decides by the device's
    // "LowResourcesResolution" against the screen size; anything else off.
    const bool lowResources = DecideLowResources(record.lowResourceMode, core->m_deviceTypeInfo.get(),
                                                 record.screenWidth, record.screenHeight);

    // Settings, loading and saving, load information, game.json, files.
    {
        Step step("Settings");
        auto config = std::make_shared<CConfig>(record.configurationPath);
        CopyRecordIntoSettings(record, *config);
        slots.config = config;
    }
    // The worker pool that loads, saves, tasks and large reads run on; joined
    // again by Finalize.
    WorkerPool::Shared();
    slots.ioManager = CIOManager::GetInstance();
    core->m_loadInfo = std::make_shared<CLoadInfo>();
    {
        Step step("JSON");
        auto json = std::make_shared<CJSONManager>();
        json->SetLanguageSource(
            []
            {
                CKelm* current = CKelm::GetCurrent();
                return current ? current->GetLanguage() : std::string();
            });
        slots.jsonManager = json;
    }
    {
        Step step("FileSystem");
        auto fileSystem = std::make_shared<CFileSystem>();
        slots.fileSystem = fileSystem;
        if (!fileSystem->Initialize(true, lowResources))
        {
            LogError(__FILE__, __LINE__, kInitialize, 0, "The file system could not start (%s)",
                     GetStartupStatus().c_str());
            return nullptr;
        }
    }
    {
        std::string project;
        if (!slots.config->GetString("STARTUP_PROJECT", project) || project.empty())
            slots.config->SetString("STARTUP_PROJECT", slots.fileSystem->GetProjectName());
    }

    // Build simulation.
    if (record.buildName != nullptr)
    {
        Step step("Build simulation");
        const std::shared_ptr<IBuildSystem> builds = core->CreateBuildSystem();
        const std::shared_ptr<SBuildDescription> build =
            builds ? DescribeBuild(builds->FindBuild(record.buildName)) : nullptr;
        if (core->m_loadInfo->Apply(build, record.deviceName, record.language))
        {
            core->GetPortingManager()->SetBuildItems(core->m_loadInfo->GetBuildItems());
            LogInfo(__FILE__, __LINE__, kInitialize, 1, "Simulation of build %s enabled", record.buildName);
        }
        else
        {
            LogInfo(__FILE__, __LINE__, kInitialize, 1, "Simulation of build %s failed", record.buildName);
        }
    }

    // Input and cursor.
    slots.input = CNewInput::Create();
    InstallWidgetsInputManager(slots.input);
    // Widgets and particle emitters take their hit maps from the hit-map cache.
    InstallWidgetHitmapLoader();
    InstallParticleGenMapLoader();
    if (IsMobilePlatform() && slots.input)
        slots.input->SetEmulationMode(0x22);
    {
        // The cursor reads the emulation mode: touch emulation shows the system hand.
        auto cursor = std::make_shared<CCursor>(Os::CreateSdlCursorDevice(), IsMobilePlatform(),
                                                slots.input ? slots.input->GetEmulationMode() : 0u);
        const std::string streaming = slots.jsonManager ? slots.jsonManager->GetString("streaming") : std::string();
        cursor->SetStreaming(!streaming.empty() && StringToBool(streaming));
        slots.cursor = cursor;
    }

    // Curves, resource information, texts, effects, atlases.
    {
        Step step("Curves");
        slots.curveManager = CCurveManager::GetInstance();
        slots.curveManager->Load();
    }
    slots.textureInformationManager = CTextureInformationManager::GetInstance();
    slots.resourceInformationManager = CResourceInformationManager::Create();
    // The sound records read a sound script through the core's sound manager.
    CSoundResourceInfo::SetScriptReader(
        [](const std::string& script, std::vector<std::string>& files)
        {
            IKelm* const current = CKelm::Kelm();
            return current != nullptr && current->LoadSoundScript(script, files);
        });
    if (auto* resources = dynamic_cast<CResourceInformationManager*>(slots.resourceInformationManager.get()))
    {
        // A used movie description lists the file the current device plays.
        resources->SetMovieResolver(
            [](const std::string& name, std::string& resolved)
            {
                CKelm* const current = CKelm::GetCurrent();
                return current != nullptr && current->ResolveMovieFile(name, resolved, kMovieSelectDevice);
            });
    }
    {
        Step step("Locale");
        SLocaleServices services;
        services.files = std::make_shared<CFileSystemLocaleFiles>(slots.fileSystem);
        services.config = slots.config;
        services.json = slots.jsonManager;
        services.loadInfo = core->m_loadInfo;
        services.portingManager = core->GetPortingManager();
        slots.localeSystem = CLocaleSystem::Create(services);
    }
    CEffectManager::CreateInstance();
    {
        Step step("Atlases");
        auto atlases = std::make_shared<CKelmAtlasManager>();
        slots.atlasManager = atlases;
        atlases->Initialize();
    }

    // Root path names: the file system takes its roots from the settings, so
    // these change nothing.
    {
        std::vector<std::string> roots{"TarvoMinigames", "FeaturePack", "Game"};
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        if (record.extraText != nullptr)
            core->m_pathText = record.extraText;
        for (const std::string& root : roots)
            core->AddRootPath(root);
    }

    // Fonts.
    {
        Step step("Fonts");
        SFontServices services;
        services.files = std::make_shared<CFileSystemLocaleFiles>(slots.fileSystem);
        services.config = slots.config;
        services.localeSystem = slots.localeSystem;
        services.device = core->m_deviceTypeInfo;
        core->m_fonts->SetServices(services);
        if (core->m_loadInfo->IsLoaded())
            core->LoadFonts(core->m_loadInfo->GetFontScript(), slots.fileSystem->GetLanguage(), 1.0f);
        else
            core->LoadFonts(std::string(), std::string(), 1.0f);
    }

    // Renderer and the debug console.
    {
        Step step("Renderer");
        slots.renderer = CreateGfxRenderer(record.host, core, ConfiguredRendererType(slots.config));
        if (slots.renderer)
        {
            bool forceFonts = false;
            slots.config->GetBool("FORCE_GENERATE_FONTS", forceFonts);
            slots.renderer->SetRenderFlags(0x8000, forceFonts);
            if (const std::shared_ptr<CConsole> console = CConsole::GetInstance())
                console->Initialize(slots.renderer);
        }
    }

    // Audio, sounds, music, profiles.
    {
        Step step("Audio");
        CreateAudioDevice(slots.fileSystem, core, 0);
        slots.audioDevice = GetGlobalAudioDevice();
        CSoundManager::CreateInstance();
        slots.soundManager = CSoundManager::GetInstance();
        if (SettingIsOne(slots.config, "NO_SOUND") && CSoundManager::GetInstance())
            CSoundManager::GetInstance()->Disable();
        CMusicManager::CreateInstance();
        CProfileManager::CreateInstance();
        if (SettingIsOne(slots.config, "NO_MUSIC") && CMusicManager::GetInstance())
            CMusicManager::GetInstance()->Disable();
    }

    LogWarning(__FILE__, __LINE__, kInitialize, 3, "Tarvo core was created");
    return core;
}

void CKelm::Finalize()
{
    CoreState& state = State();
    {
        std::lock_guard<std::recursive_mutex> lock(state.coreLock);
        CKelm* const core = state.core.load(std::memory_order_acquire);
        if (core == nullptr)
        {
            LogWarning(__FILE__, __LINE__, kFinalize, 1, "Tarvo core is already finalized");
        }
        else
        {
            LogInfo(__FILE__, __LINE__, kFinalize, 1, "%s", "Tarvo finalization");
            SKelmServiceSlots& slots = state.slots;

            // A load, save or task still running would use the services below.
            // (Tasks first: a task may start a load.)
            CAsyncTask::WaitForOutstandingTasks();
            if (slots.ioManager)
                slots.ioManager->WaitForJob();
            // Nothing of the engine's runs on the workers any more.
            WorkerPool::ShutdownShared();

            RunFinalizeCallbacks();
            SetResourceSceneQuery(nullptr);
            // Documents still open (a failed load leaves one without a root)
            // go while the services their objects use are still there.
            FinalizeOpenHierarchies();

            slots.soundManager.reset();
            CSoundManager::ReleaseInstance();
            CMusicManager::ReleaseInstance();
            CProfileManager::ReleaseInstance();
            ReleaseAudioDevice();

            // The font registry's references go with the slots, so that the
            // settings store and the file system end here, not with the core.
            core->m_fonts->SetServices(SFontServices());
            slots.config.reset();
            slots.fileSystem.reset();
            slots.localeSystem.reset();
            slots.input.reset();
            slots.curveManager.reset();
            slots.textureInformationManager.reset();
            slots.resourceInformationManager.reset();
            slots.cursor.reset();

            CEffectManager::ReleaseInstance();
            CConsole::ReleaseInstance();

            LogInfo(__FILE__, __LINE__, kFinalize, 1, "Finalizing audio...");
            slots.audioDevice.reset();

            LogInfo(__FILE__, __LINE__, kFinalize, 1, "Finalizing renderer...");
            if (slots.renderer)
                slots.renderer->Finalize();
            slots.renderer.reset();

            LogInfo(__FILE__, __LINE__, kFinalize, 1, "Finalizing io...");
            slots.ioManager.reset();

            LogInfo(__FILE__, __LINE__, kFinalize, 1, "Finalizing atlases...");
            if (slots.atlasManager)
                slots.atlasManager->Clear();
            slots.atlasManager.reset();

            RemoveHitmapLoaders();
            CHitmapCache::ReleaseInstance();
            Profiler::Report();
            Profiler::Restart();

            SetHost(nullptr);
            UnloadExternalLibraries();
            DestroyCore();
        }
        // On both paths, before the core lock is released.
        HostInterface::SetHost(nullptr);
    }
}

void CKelm::UnloadExternalLibraries()
{
    CoreState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.coreLock);
    while (!state.externalLibraries.empty())
    {
        std::shared_ptr<IObjectLibrary> library = std::move(state.externalLibraries.back());
        state.externalLibraries.pop_back();
        library.reset();
    }
}
} // namespace Tarvo
