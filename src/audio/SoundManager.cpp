#include "audio/SoundManager.h"

#include "audio/AudioDevice.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
std::shared_ptr<CSoundManager>& Instance()
{
    static std::shared_ptr<CSoundManager> instance;
    return instance;
}

// The master volume every sound starts with.
constexpr float kDefaultMasterVolume = 0.7f;

// Containers nest at most this deep below the root (the XML reader's own limit).
constexpr int kMaxContainerDepth = 256;

bool IsContainerElement(const IXMLNode& node)
{
    return node.IsName("CSoundContainer") || node.IsName("CRandomContainer") ||
           node.IsName("CSequenceContainer");
}

// The name a sound file element's "FileName" settles to: its extension (the
// characters from the last '.', at most four of them) replaced by ".caf" when
// the file system has a file of that name, else the name as written.
std::string SettleFileName(const std::string& name, IFileSystem& fileSystem)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name;
    std::string caf = name;
    caf.replace(dot, std::min<size_t>(4, name.size() - dot), ".caf");
    return fileSystem.FileExists(caf) ? caf : name;
}

void CollectFileNames(const IXMLNode& container, int depth, IFileSystem& fileSystem,
                      std::vector<std::string>& files)
{
    if (depth > kMaxContainerDepth)
        return;
    for (uint32_t i = 0; i < container.GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> child = container.GetChild(i);
        if (!child)
            continue;
        if (child->IsName("CSample"))
        {
            for (uint32_t j = 0; j < child->GetChildCount(); ++j)
            {
                const std::shared_ptr<IXMLNode> file = child->GetChild(j);
                const char* fileName = file ? file->GetAttribute("FileName") : nullptr;
                if (fileName == nullptr || *fileName == '\0')
                    continue;
                files.push_back(SettleFileName(fileName, fileSystem));
            }
        }
        else if (IsContainerElement(*child))
        {
            CollectFileNames(*child, depth + 1, fileSystem, files);
        }
    }
}

// Sample files are shipped as ".caf" on iOS and on these two devices.
bool UsesCafSamples()
{
    if (IsPlatform(2))
        return true;
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IDeviceTypeInfo> device = core ? core->GetDeviceTypeInfo() : nullptr;
    const char* name = device ? device->GetName() : nullptr;
    return name != nullptr && (std::strcmp(name, "kindle_fire") == 0 || std::strcmp(name, "metro") == 0);
}

bool EndsWithWavNoCase(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    static const char kWav[] = ".wav";
    for (size_t i = 0; i < 4; ++i)
    {
        char c = name[name.size() - 4 + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kWav[i])
            return false;
    }
    return true;
}
} // namespace

ISoundManager::~ISoundManager() = default;

void CSoundManager::CreateInstance()
{
    if (!Instance())
        Instance() = std::make_shared<CSoundManager>();
}

std::shared_ptr<CSoundManager> CSoundManager::GetInstance()
{
    return Instance();
}

void CSoundManager::ReleaseInstance()
{
    Instance().reset();
}

CSoundManager::CSoundManager() = default;
CSoundManager::~CSoundManager() = default;

void CSoundManager::Disable()
{
    for (const std::shared_ptr<ISfxBase>& sound : m_playing)
        sound->Stop();
    m_playing.clear();
    m_disabled = true;
}

void CSoundManager::SetActive(bool active)
{
    if (m_paused == !active)
        return;
    m_paused = !active;
    for (const std::shared_ptr<ISfxBase>& sound : m_playing)
    {
        if (m_paused)
            sound->Pause();
        else if (sound->IsPaused())
            sound->Play();
    }
}

size_t CSoundManager::GetPlayingCount()
{
    size_t playing = 0;
    for (const std::shared_ptr<ISfxBase>& sound : m_playing)
        playing += sound->IsPlaying() || sound->IsPaused() ? 1 : 0;
    return playing;
}

bool CSoundManager::Play(const std::string& name)
{
    if (m_disabled || name.empty())
        return false;
    m_playing.erase(std::remove_if(m_playing.begin(), m_playing.end(),
                                   [](const std::shared_ptr<ISfxBase>& sound)
                                   { return !sound->IsPlaying() && !sound->IsPaused(); }),
                    m_playing.end());
    const std::shared_ptr<IAudioDevice> device = GetGlobalAudioDevice();
    std::vector<std::string> files;
    LoadSoundScript(name, files);
    bool played = false;
    for (const std::string& file : files)
    {
        const std::shared_ptr<ISoundLow> sound = device ? device->CreateSound() : nullptr;
        if (!sound || !sound->Load(file))
            continue;
        sound->SetVolume(kDefaultMasterVolume);
        if (!sound->Play())
            continue;
        TARVO_LOG_INFO(1, "Playing sound '%s' (%s, %f s)", name.c_str(), file.c_str(),
                       double(sound->GetDuration()));
        m_playing.push_back(sound);
        played = true;
    }
    if (!played)
        TARVO_LOG_WARNING(1, "Sound '%s' has nothing to play", name.c_str());
    return played;
}

bool CSoundManager::LoadSoundScript(const std::string& name, std::vector<std::string>& files)
{
    if (name.empty())
        return true;
    IKelm* core = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> fileSystem = core ? core->GetFileSystem() : nullptr;
    if (!fileSystem || !fileSystem->FileExists(name))
        return true;
    const std::shared_ptr<IStreamReader> reader = fileSystem->ReadStreamEx(name, false);
    if (!reader)
        return true;
    bool loaded = false;
    const std::shared_ptr<IXMLNode> root = LoadXML(reader, 0, &loaded);
    if (!loaded || !root)
    {
        TARVO_LOG_ERROR(1, "Failed to create xml for file %s", name.c_str());
        return true;
    }

    const size_t before = files.size();
    CollectFileNames(*root, 0, *fileSystem, files);
    if (UsesCafSamples())
    {
        for (size_t i = before; i < files.size(); ++i)
        {
            if (EndsWithWavNoCase(files[i]))
                files[i].replace(files[i].size() - 4, 4, ".caf");
        }
    }
    return true;
}
} // namespace Tarvo
