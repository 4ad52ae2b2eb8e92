// The engine core's operations beyond start-up and shutdown: documents and
// projects, external libraries, focus and audio, fonts, devices, and the
// questions about resources by name (movie choice, resource file lists, sound
// scripts, image sizes).
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "core/KelmState.h"
#include "core/LoadInfo.h"
#include "effects/ParticleEffectFiles.h"
#include "core/PortingManager.h"
#include "values/TextUtils.h"
#include "values/ValueText.h"
#include "effects/EffectInstance.h"
#include "effects/EffectManager.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/LowLevelInputSource.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "io/XmlSax.h"
#include "kernel/Log.h"
#include "objects/RenderWindow.h"
#include "render/IRenderer.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/PropertySelection.h"
#include "reflection/RttiSystem.h"
#include "resources/BuildSystem.h"
#include "resources/KelmAtlasManager.h"
#include "resources/KelmImageParser.h"
#include "resources/MovieDescription.h"
#include "resources/ResourceInformationManager.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyHost.h"
#include "scene/ObjectCollection.h"
#include "widgets/LipsyncFiles.h"

#include <cmath>

namespace Tarvo
{
using Detail::State;

// ---- Documents and objects

std::shared_ptr<IHierarchy> CKelm::CreateHierarchy(bool editor)
{
    // The Tarvo:: qualifier is required: inside the member, the plain name would find the member
    // itself and the call would recurse without end.
    return Tarvo::CreateHierarchy(editor);
}

// A null reader and a document that fails to load both end in a newly created node, so a null test
// on the result cannot tell the caller that reading failed.
std::shared_ptr<IXMLNode> CKelm::LoadXML(const std::shared_ptr<IStreamReader>& reader)
{
    std::shared_ptr<IXMLNode> node = reader ? Tarvo::LoadXML(reader) : nullptr;
    return node ? node : Tarvo::CreateXMLNode();
}

std::shared_ptr<IXMLNode> CKelm::CreateXMLNode()
{
    return Tarvo::CreateXMLNode();
}

// Unlike LoadXML, failure shows here as null: the parser is handed out only after Open has
// accepted the reader.
std::shared_ptr<CXMLSaxParser> CKelm::CreateXMLSaxParser(const std::shared_ptr<IStreamReader>& reader)
{
    auto parser = std::make_shared<CXMLSaxParser>();
    if (!reader || !parser->Open(reader))
        return nullptr;
    return parser;
}

std::shared_ptr<CClassTypeInfo> CKelm::GetClassTypeInfo(const std::string& className)
{
    return FindType(className);
}

std::shared_ptr<CSchemaSelection> CKelm::CreateSchemaSelection()
{
    // The selection's weak self pointer is set by make_shared.
    return CSchemaSelection::Create();
}

// Loads a project and hands it out only if the hierarchy's root is a CProject and no other one
// exists in it. The binary twin beside the file is taken whenever it exists; preferBinary goes
// only to CreateHierarchy and has no part in that choice. Null is the answer to every failure
// checked here.
std::shared_ptr<CProject> CKelm::LoadProject(const std::string& fileName, bool guidScope, bool preferBinary)
{
    static const char* const kFunction = "CKelm::LoadProject";
    const std::shared_ptr<IHierarchy> hierarchy = CreateHierarchy(preferBinary);
    if (!hierarchy)
        return nullptr;
    // Set before either load call, so that the objects are read with the scope already in place.
    // The project gets the same flag separately, after the checks.
    hierarchy->SetGuidScope(guidScope ? 1 : 0);

    // The last seven characters are cut by length, without comparing them, so fileName is expected
    // to end in "project". "maps/game.project" has 17 characters: the first 10, "maps/game.", stay
    // and the twin is "maps/game.binproj". A name shorter than seven characters gets no twin and
    // goes straight to Load.
    constexpr size_t kSuffix = 7; // "project" becomes "binproj"
    std::string twin;
    if (fileName.size() >= kSuffix)
        twin = fileName.substr(0, fileName.size() - kSuffix) + "binproj";
    const std::shared_ptr<IFileSystem> fileSystem = GetFileSystem();
    if (!twin.empty() && fileSystem && fileSystem->FileExists(twin))
    {
        LogInfo(__FILE__, __LINE__, kFunction, 3, "Loading binary project file");
        hierarchy->LoadFromStream(twin, true);
    }
    else
    {
        hierarchy->Load(fileName, true);
    }

    // HasRoot is asked first, so GetRoot is not called on an empty hierarchy. Casting a null root
    // gives null again, so a missing root and a root of another class leave by the same exit
    // below.
    const std::shared_ptr<IHierarchyObject> root = hierarchy->HasRoot() ? hierarchy->GetRoot() : nullptr;
    std::shared_ptr<CProject> project = std::dynamic_pointer_cast<CProject>(root);
    if (!project)
    {
        // The hierarchy has been through a load by now, so the failure exits from here on finalize
        // it before dropping it. A new exit must do the same.
        hierarchy->Finalize();
        return nullptr;
    }
    const std::shared_ptr<IHierarchyObjectCollection> projects =
        hierarchy->FindObjectsOfType(CProject::GetStaticTypeInfo());
    // The root is already known to be a project, so a count of 1 means it is the only one. A
    // second project nested deeper makes the count 2 and rejects the whole load; a null collection
    // is rejected too.
    if (!projects || projects->GetCount() != 1)
    {
        LogError(__FILE__, __LINE__, kFunction, 1,
                 "Project loading error. More than one CProject object in project hierarchy.");
        hierarchy->Finalize();
        return nullptr;
    }
    project->SetGuidScope(guidScope);
    return project;
}

// Registers a library that is already linked in. The list keeps a shared reference, so the library
// lives at least as long as its entry. Null is ignored; a library passed twice gets two entries,
// as nothing looks for an existing one.
void CKelm::LoadExternalObjectsStaticLibrary(const std::shared_ptr<IObjectLibrary>& library)
{
    static const char* const kFunction = "CKelm::LoadExternalObjectsStaticLibrary";
    if (!library)
        return;
    LogInfo(__FILE__, __LINE__, kFunction, 1, "Objects static library loaded %s!", library->GetName().c_str());
    {
        // The inner braces limit the lock to the change of the list, so the log calls around it
        // run without it. The mutex is recursive: a thread that already holds it can come through
        // here without blocking itself.
        Detail::CoreState& state = State();
        std::lock_guard<std::recursive_mutex> lock(state.coreLock);
        state.externalLibraries.push_back(library);
    }
    LogInfo(__FILE__, __LINE__, kFunction, 3, "Refresh BuildClasses");
    LogInfo(__FILE__, __LINE__, kFunction, 3, "Refresh BuildClasses Done");
}

// ---- Focus, audio and renderer

void CKelm::SetActive(bool active)
{
    // The music, the sounds and the cursor are tested separately, so a missing one does not keep
    // the others from following the focus change.
    if (const std::shared_ptr<IMusicManager> music = CMusicManager::GetInstance())
        music->SetActive(active);
    if (const std::shared_ptr<ISoundManager> sounds = GetSoundManager())
        sounds->SetActive(active);
    // Both directions address the same cursor layer, so a change of the layer number must hold for
    // gaining and losing focus alike.
    if (const std::shared_ptr<ICursor> cursor = GetCursor())
        cursor->SetLayerCursor(650000, active ? std::string() : std::string("system"));
}

// Without an audio device the request is dropped; nothing here remembers it for a device that is
// made later. FadeInAudio behaves the same way.
void CKelm::FadeOutAudio(float seconds)
{
    if (const std::shared_ptr<IAudioDevice> audio = GetAudioDevice())
        audio->FadeOut(seconds);
}

void CKelm::FadeInAudio(float seconds)
{
    if (const std::shared_ptr<IAudioDevice> audio = GetAudioDevice())
        audio->FadeIn(seconds);
}

void CKelm::FreeRendererBuffers()
{
    if (const std::shared_ptr<IGfxRenderer> renderer = GetRenderer())
        renderer->FreeUnreferenced(true);
}

// ---- Services made on demand

std::shared_ptr<IProfileManager> CKelm::GetProfileManager()
{
    return CProfileManager::GetInstance();
}

// Makes a separate object on each call. The core keeps no reference, so it lives only as long as
// somebody outside holds it; CreateImageParser and CreateBuildSystem work the same way.
std::shared_ptr<CNewResourceInformationManager> CKelm::CreateNewResourceInformationManager()
{
    return std::make_shared<CNewResourceInformationManager>();
}

std::shared_ptr<IKelmImageParser> CKelm::CreateImageParser()
{
    return std::make_shared<CKelmImageParser>();
}

std::shared_ptr<IBuildSystem> CKelm::CreateBuildSystem()
{
    return std::make_shared<CBuildSystem>();
}

// The first call makes the manager and later calls return that same object. The creation takes no
// lock, so first calls from different threads must not overlap.
std::shared_ptr<IPortingManager> CKelm::GetPortingManager()
{
    if (!m_portingManager)
        m_portingManager = std::make_shared<CPortingManager>();
    return m_portingManager;
}

// The argument goes unread to the window's Initialize. A window that fails there is released on
// return and does not enter the core's list.
std::shared_ptr<CRenderWindow> CKelm::CreateRenderWindow(void* argument)
{
    auto window = std::make_shared<CRenderWindow>();
    if (!window->Initialize(argument))
        return nullptr;
    // The core holds its own reference from here on, so a caller that drops the returned pointer
    // does not destroy the window.
    m_renderWindows.push_back(window);
    return window;
}

// ---- Settings, device and language

bool CKelm::IsAtlasUsed()
{
    // This question can change the configuration: when "UseAtlas" is not found, false is stored
    // under that key, so the setting exists from then on. Without a configuration the answer is
    // false and nothing is stored.
    const std::shared_ptr<IConfig> config = GetConfig();
    if (!config)
        return false;
    bool used = false;
    // The return value tells whether the setting was found, and its value arrives in used. Testing
    // used alone would confuse a stored false with a missing entry.
    if (config->GetBool("UseAtlas", used))
        return used;
    config->SetBool("UseAtlas", false);
    return false;
}

// A forced configuration answers from the device description, so the real screen is not asked: a
// "DPI" property of "160" gives 160. Otherwise the low-level input source answers. 96 stands in
// wherever the chosen source is missing.
float CKelm::GetDPI()
{
    if (m_forcedConfiguration)
    {
        const char* dpi = m_deviceTypeInfo ? m_deviceTypeInfo->GetProperty("DPI") : nullptr;
        return dpi ? ParseFloat(dpi) : 96.0f;
    }
    const std::shared_ptr<IInput> input = GetInput();
    const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr;
    return source ? source->GetDPI() : 96.0f;
}

// Device types are numbered from 0, so -1 cannot be mistaken for one of them.
int CKelm::GetDeviceType()
{
    return m_deviceTypeInfo ? m_deviceTypeInfo->GetDeviceType() : -1;
}

std::string CKelm::GetLanguage()
{
    const std::shared_ptr<IFileSystem> fileSystem = GetFileSystem();
    return fileSystem ? fileSystem->GetLanguage() : std::string();
}

// ---- Fonts

void CKelm::LoadFonts(const std::string& script, const std::string& language, float factor)
{
    // The font members use m_fonts without a null test, so the registry must exist before any of
    // them is called. MakeFontKey is the exception: it calls a static function and needs no
    // registry.
    m_fonts->LoadFonts(script, language, factor);
}
bool CKelm::ScaleFontScript(const std::string& fileName, const std::string& folder, float factor)
{
    return m_fonts->ScaleFontScript(fileName, folder, factor);
}
std::vector<std::string> CKelm::GetFontNames()
{
    return m_fonts->GetFontNames();
}
bool CKelm::GetFontDesc(const std::string& name, SFontDesc& out)
{
    return m_fonts->GetFontDesc(name, out);
}
bool CKelm::RemoveFont(const std::string& name)
{
    return m_fonts->RemoveFont(name);
}
bool CKelm::UpdateFont(const std::string& name, const SFontDesc& desc)
{
    return m_fonts->UpdateFont(name, desc);
}
bool CKelm::AddFont(const std::string& name, const SFontDesc& desc)
{
    return m_fonts->AddFont(name, desc);
}
bool CKelm::GetFontCharacters(const std::string& fontFile, int genSize, std::set<int>& out)
{
    return m_fonts->GetFontCharacters(fontFile, genSize, out);
}
std::string CKelm::MakeFontKey(const SFontDesc& desc)
{
    return CFontRegistry::MakeFontKey(desc);
}

// ---- Movies and resources by name

namespace
{
// The text after the last '.', or empty.
std::string TextAfterLastDot(const std::string& name)
{
    // The whole path is searched, not just the file name: "movies/intro.snd" gives "snd", but
    // "v1.2/intro" gives "2/intro". The case is kept, so callers that compare the result match
    // lower-case extensions only.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
} // namespace

// Finds the movie file behind a name in one of two ways: by swapping the extension when load
// information is present and the description file is absent, or by letting ChooseMovieFile pick
// from the description's content.
bool CKelm::ResolveMovieFile(const std::string& name, std::string& out, int selector)
{
    const std::shared_ptr<IFileSystem> fileSystem = GetFileSystem();
    if (!fileSystem)
        return false;
    // The file test stands last, so the file system is asked only when the cheaper conditions
    // hold. If the description does exist, it takes precedence over the load information.
    if (m_loadInfo && m_loadInfo->IsLoaded() && TextAfterLastDot(name) == "tarvomovie" &&
        !fileSystem->FileExists(name))
    {
        // With the video extension "ogv", "intro.tarvomovie" becomes "intro.ogv". out is assigned
        // before the file is looked for, so it holds the tried name even when the result is false;
        // callers must go by the return value.
        out = Util::RemoveExtension(name) + "." + m_loadInfo->GetVideoExtension();
        return fileSystem->FileExists(out);
    }
    const std::string description = GetMovieDescriptionName(name);
    if (description.empty() || !fileSystem->FileExists(description))
        return false;
    // Without a device no override applies; with one, by its name or by quality.
    const char* device = nullptr;
    // A device without a name passes an empty text instead of null, which keeps it distinct from
    // having no device at all.
    if (m_deviceTypeInfo)
        device = m_deviceTypeInfo->GetName() != nullptr ? m_deviceTypeInfo->GetName() : "";
    return ChooseMovieFile(fileSystem->ReadStreamEx(description, false), device, selector, out);
}

// Appends the files a resource depends on; entries already in the list stay. The kind is
// recognized by its extension appearing anywhere in the lower-cased name, so the order of the
// tests decides for a name that contains two. Every false return comes before the first append and
// leaves the list as it was.
bool CKelm::GetResourceFiles(const std::string& name, std::vector<std::string>& files)
{
    std::string lower = name;
    Util::ToLowerAscii(lower);
    if (lower.find(".kelmimage") != std::string::npos)
    {
        const std::shared_ptr<IKelmImageParser> parser = CreateImageParser();
        if (!parser || !parser->Parse(lower))
            return false;
        // The source file of every frame, in frame order.
        const std::vector<std::string>& sources = parser->GetSources();
        // A source shared by several frames is listed once per frame. With two sources and frames
        // pointing at 0, 0, 1 and 5, three entries are added: the first source twice and the
        // second once, while 5 is out of range and skipped. Callers that need unique files must
        // remove the repeats.
        for (const SImageFrame& frame : parser->GetFrames())
        {
            if (frame.source >= 0 && size_t(frame.source) < sources.size())
                files.push_back(sources[size_t(frame.source)]);
        }
        return true;
    }
    if (lower.find(".tarvoeffect") != std::string::npos || lower.find(".kelm_effect") != std::string::npos)
    {
        const std::shared_ptr<CEffectManager> effects = CEffectManager::GetInstance();
        // The effect is looked up under the name as given, whereas the image and movie branches
        // work with the lower-cased copy.
        const std::shared_ptr<CEffectInstance2D> instance = effects ? effects->GetEffectInstance(name, true) : nullptr;
        // A missing or damaged effect has no emitters: nothing to list.
        if (!instance || instance->GetEmitterCount() == 0)
            return false;
        // The texture of every emitter, in emitter order.
        for (uint32_t i = 0; i < instance->GetEmitterCount(); ++i)
            if (!instance->GetEmitter(i).texture.empty())
                files.push_back(instance->GetEmitter(i).texture);
        // True means that the effect was found and has emitters; the list may still have gained
        // nothing if none of them names a texture.
        return true;
    }
    if (lower.find(".tarvomovie") != std::string::npos)
    {
        // The choice goes into a local first, because ResolveMovieFile can write its output and
        // still fail. That way a failed name does not reach the list.
        std::string chosen;
        if (!ResolveMovieFile(lower, chosen, 6))
            return false;
        files.push_back(chosen);
        return true;
    }
    // A plain movie file is its own only dependency. It is listed in lower case and without a test
    // that it exists.
    if (lower.find(".ogv") != std::string::npos || lower.find(".webm") != std::string::npos)
    {
        files.push_back(lower);
        return true;
    }
    return false;
}

// The extension must be exactly "snd" in lower case, unlike the kinds in GetResourceFiles, which
// ignore case.
bool CKelm::LoadSoundScript(const std::string& name, std::vector<std::string>& files)
{
    const std::shared_ptr<ISoundManager> sounds = GetSoundManager();
    if (!sounds || TextAfterLastDot(name) != "snd")
        return false;
    // No result is taken from the manager, so the true below means that the script was passed on,
    // not that it yielded files.
    sounds->LoadSoundScript(name, files);
    return true;
}

// Without an atlas manager the answer is no. The texture count is asked only when HasImage denies
// the name, and no other count than 3 is accepted.
bool CKelm::IsAtlasImage(const std::string& name)
{
    const std::shared_ptr<IKelmAtlasManager> atlases = GetAtlasManager();
    return atlases && (atlases->HasImage(name) || atlases->GetTextureCount(name) == 3);
}

// The default is the reverse of IsAtlasImage: without a resource information manager, any name
// counts as listed, so nothing is ruled out for lack of information.
bool CKelm::IsResourceListed(const std::string& name)
{
    const std::shared_ptr<IResourceInformationManager> resources = GetResourceInformationManager();
    return !resources || resources->GetResourceState(name) == kResourceUsed;
}

// Asks the renderer's existing image first and makes a temporary one only if that gives no usable
// size. On false, width and height are left untouched.
bool CKelm::GetImageSize(const std::string& name, int& width, int& height)
{
    const std::shared_ptr<IGfxRenderer> renderer = GetRenderer();
    if (!renderer)
        return false;
    if (const std::shared_ptr<IGfxImage> image = renderer->FindImage(name))
    {
        // A found image with a zero side does not count as an answer; the code then falls through
        // to the temporary image.
        if (image->GetWidth() != 0 && image->GetHeight() != 0)
        {
            width = image->GetWidth();
            height = image->GetHeight();
            return true;
        }
    }
    const std::shared_ptr<IGfxImage2D> temporary = renderer->CreateImage2D();
    if (!temporary)
        return false;
    // The name must be set before Initialize, which otherwise would have no image to work on.
    temporary->SetImageName(name);
    temporary->Initialize();
    // Adding 0.5 and taking the floor rounds to the nearest whole number, halves upward: 127.4
    // gives 127 and 127.5 gives 128. A plain cast would cut both to 127. The result is not tested
    // for zero, so true does not promise a non-empty size.
    width = static_cast<int>(std::floor(double(temporary->GetWidth()) + 0.5));
    height = static_cast<int>(std::floor(double(temporary->GetHeight()) + 0.5));
    return true;
}

// ---- Particle effect files

std::shared_ptr<IHierarchy> CKelm::CreateParticleSystem(const std::string& folder, const std::string& fileName,
                                                        int mode)
{
    // This and the other particle members only forward to ParticleEffectFiles. They use no state
    // of the core, so changes to how effects are read or written belong there.
    return ParticleEffectFiles::CreateParticleSystem(folder, fileName, mode);
}

std::shared_ptr<IHierarchy> CKelm::LoadParticleEffectFromStream(const std::shared_ptr<IStreamReader>& reader,
                                                                bool guidScope, bool preferBinary)
{
    return ParticleEffectFiles::LoadFromStream(reader, guidScope, preferBinary);
}

std::shared_ptr<IHierarchy> CKelm::LoadParticleEffect(const std::string& fileName, bool guidScope,
                                                      bool preferBinary)
{
    return ParticleEffectFiles::Load(fileName, guidScope, preferBinary);
}

void CKelm::SaveParticleEffectToStream(const std::shared_ptr<IHierarchy>& hierarchy,
                                       const std::shared_ptr<IStreamWriter>& writer)
{
    ParticleEffectFiles::SaveToStream(hierarchy, writer);
}

void CKelm::SaveParticleEffect(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
                               const std::string& fileName)
{
    ParticleEffectFiles::Save(hierarchy, folder, fileName);
}

void CKelm::CollectParticleObjects(std::vector<std::shared_ptr<IHierarchyObject>>& list,
                                   const std::shared_ptr<IHierarchyObject>& object)
{
    ParticleEffectFiles::CollectParticleObjects(list, object);
}

// ---- The scene documents' frame host

namespace
{
// The frame pass over the current core's renderer and input.
class CCoreHierarchyHost final : public IHierarchyHost
{
public:
    bool HasRenderer() override { return Renderer() != nullptr; }
    void SetNextDrawId(int id) override
    {
        if (const std::shared_ptr<IGfxRenderer> renderer = Renderer())
            renderer->SetNextId(id);
    }
    void RenderFrame() override
    {
        if (const std::shared_ptr<IGfxRenderer> renderer = Renderer())
            renderer->Render();
    }
    // The draws of the device's last frame: the pass takes the count right
    // after the one frame it drew.
    int32_t TakeDrawCount() override
    {
        // The frame counters belong to the device renderer, which is reached through the concrete
        // CGfxRenderer. With no renderer, or another implementation of the interface, the cast
        // gives null and the count is 0.
        const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(Renderer());
        const std::shared_ptr<IRenderer> device = renderer ? renderer->GetDeviceRenderer() : nullptr;
        return device ? int32_t(device->GetFrameCounters().drawCalls) : 0;
    }
    // Without an input service (or its transformer) the pointer counts as
    // inside; without a cursor manager the system draws the cursor.
    bool WasPointerLastInside() override
    {
        CKelm* const core = CKelm::GetCurrent();
        const std::shared_ptr<IInput> input = core != nullptr ? core->GetInput() : nullptr;
        // The transformer comes as a plain pointer from the input service. The local shared
        // pointer keeps the service alive until the question is answered.
        const IInputPositionsTransformer* transformer = input ? input->GetPositionsTransformer() : nullptr;
        return transformer == nullptr || transformer->WasLastInside();
    }
    bool IsSystemCursorDrawn() override
    {
        CKelm* const core = CKelm::GetCurrent();
        const std::shared_ptr<ICursor> cursor = core != nullptr ? core->GetCursor() : nullptr;
        return !cursor || cursor->IsSystemDrawn();
    }
    void ResetInput(bool keepModifiers) override
    {
        CKelm* const core = CKelm::GetCurrent();
        if (const std::shared_ptr<IInput> input = core != nullptr ? core->GetInput() : nullptr)
            input->Reset(keepModifiers);
    }
    std::shared_ptr<ISoundInstance> PlaySound(const std::string& name) override
    {
        CKelm* const core = CKelm::GetCurrent();
        const std::shared_ptr<ISoundManager> sounds = core != nullptr ? core->GetSoundManager() : nullptr;
        // Play hands back a weak reference. Locking it gives the caller a share in the instance,
        // or null if the instance is already gone, so a null result does not by itself mean that
        // the sound manager is missing.
        return sounds ? sounds->Play(name).lock() : nullptr;
    }

private:
    // Looks up the current core on each call instead of keeping a renderer, so the host holds no
    // stale service when the core changes. Null covers both a missing core and a core without a
    // renderer.
    static std::shared_ptr<IGfxRenderer> Renderer()
    {
        CKelm* const core = CKelm::GetCurrent();
        return core != nullptr ? core->GetRenderer() : nullptr;
    }
};

// The host is registered by its plain address, so it needs static storage and must not become a
// local. It stands above the flag because initializers in one source file run in order of
// definition. The flag's value is of no interest: the comma expression exists to run Set.
CCoreHierarchyHost s_hierarchyHost;
// Installed with the core's code, before any core can exist.
[[maybe_unused]] const bool s_hierarchyHostInstalled = (HierarchyHost::Set(&s_hierarchyHost), true);
} // namespace

// ---- The resource builds' lip-sync conversions

namespace
{
// Converts lip texts and character definitions with the widgets' lip-sync
// files. The output is a build's file outside the file system's roots.
class CCoreLipsyncConverter final : public ILipsyncConverter
{
public:
    // Loading comes first and && stops at a failure, so a source that cannot be read leaves the
    // output unopened.
    bool ConvertToBinary(const std::string& name, bool character, const std::string& output) override
    {
        if (character)
        {
            LipsyncCharacterMap map;
            return LoadCharacterFile(name, map) && Write(output, [&](const auto& s) { return WriteCharacterBinary(s, map); });
        }
        LipsyncTrack track;
        // The track loader takes the name without its extension, while the character loader above
        // takes it whole.
        return LoadLipsyncTrack(StripExtension(name), track) &&
               Write(output, [&](const auto& s) { return WriteLipsyncBinary(s, track); });
    }
    bool ListCharacterFiles(const std::string& name, std::vector<std::string>& files) override
    {
        return ListCharacterImages(name, files);
    }

private:
    // Opens the output and lets the given function fill it; the function receives the writer and
    // reports success. Both conversions share this, so the handling of folders and failures exists
    // once.
    template <typename WriteBody>
    static bool Write(const std::string& output, WriteBody write)
    {
        CKelm* const core = CKelm::GetCurrent();
        const std::shared_ptr<IFileSystem> fileSystem = core != nullptr ? core->GetFileSystem() : nullptr;
        TARVO_FAIL_IF(!fileSystem, false, "No file system to write %s", output.c_str());
        // Splits the path for WriteStream, which takes name and folder apart:
        // "build/lips/anna.bin" gives the folder "build/lips" and the name "anna.bin". Without a
        // slash the folder is empty. Only '/' is recognized as a separator here.
        const size_t slash = output.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash);
        const std::shared_ptr<IStreamWriter> writer =
            fileSystem->WriteStream(Util::GetFileName(output), folder,
                                    WriteStreamFlags::OutsideRootdirs | WriteStreamFlags::AllowDuplicateInRoots);
        TARVO_FAIL_IF(!writer, false, "Cannot write %s", output.c_str());
        // A body that fails part-way has its output discarded, not closed as if it were complete.
        if (!write(writer))
        {
            writer->Discard();
            return false;
        }
        // The result of Close is the final word: true requires that the body was written and that
        // the writer closed successfully.
        return writer->Close();
    }
};

// Installed with the core's code, like the frame host.
[[maybe_unused]] const bool s_lipsyncConverterInstalled =
    (SetLipsyncConverter(std::make_shared<CCoreLipsyncConverter>()), true);
} // namespace
} // namespace Tarvo
