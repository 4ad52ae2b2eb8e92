/*
 * Runs the shared side of sound playback. CreateSound and DuplicateSound put buffers on an owning
 * list, AddPlaying puts started ones on a second, weak list, and Update walks both to refill, stop
 * and free them. Update runs from the worker thread or from Pump, under the audio lock either way.
 * The level sent to the buffers is master volume times fade factor. Initialize builds everything
 * under the lock and publishes the system last; Finalize tears down under the lock and joins the
 * worker after letting it go.
 */
#include "audio/AudioSystem.h"

#include "audio/AudioCrashReport.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioFileAccess.h"
#include "audio/DSSoundBuffer.h"
#include "audio/SoundControler.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "platform/dsound/DSound.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <exception>
#include <mutex>

namespace Tarvo
{
namespace
{
// The source and function the audio system's messages are filed under.
const char* const kLogSource = "Source/Audio2/AudioSystem";
const char* const kLogFunction = "Tarvo::cAudioSystem::Log";

// The current audio system, set by a successful Initialize and cleared by Finalize.
std::mutex g_currentLock;
std::weak_ptr<cAudioSystem> g_current;

void SetCurrent(const std::weak_ptr<cAudioSystem>& system)
{
    std::lock_guard<std::mutex> lock(g_currentLock);
    g_current = system;
}

// During destruction the weak pointer has already expired, so an expired entry is cleared as well
// as an exact match. A different live system stays current, so finalizing a system that never
// became current does not unseat the one that did.
void ClearCurrentIf(const cAudioSystem* system)
{
    std::lock_guard<std::mutex> lock(g_currentLock);
    const std::shared_ptr<cAudioSystem> current = g_current.lock();
    if (!current || current.get() == system)
        g_current.reset();
}

} // namespace

IAudioSystem::~IAudioSystem() = default;

cAudioSystem::cAudioSystem()
{
    m_workerWake.Create(false, false);
}

// The worker holds no reference to the system: Finalize waits for it to end
// before the system can go. A pass that fails writes the crash report and ends
// the worker; what is already playing goes on.
uint32_t cAudioSystem::AudioWorkerMain(void* argument, Thread* /*thread*/)
{
    cAudioSystem& system = *static_cast<cAudioSystem*>(argument);
    try
    {
        while (!system.m_stopWorker.load(std::memory_order_acquire))
        {
            {
                ScopedLock lock(GetAudioLock());
                // The flag is read again under the lock because Finalize may have run while this
                // thread waited for it.
                if (system.m_stopWorker.load(std::memory_order_acquire) || !system.IsValid())
                    break;
                system.Update();
            }
            // The wait lies outside the lock's scope, so controllers and volume calls get their
            // turn between passes. StopWorker sets the event to cut the wait short.
            system.m_workerWake.Wait(kWorkerPeriodMs);
        }
    }
    catch (const std::exception& error)
    {
        WriteAudioCrashReport(error.what());
    }
    catch (...)
    {
        WriteAudioCrashReport("unknown exception");
    }
    return 0;
}
cAudioSystem::~cAudioSystem() = default;

void cAudioSystem::SetSelf(cAudioSystem* system, const std::weak_ptr<cAudioSystem>& self)
{
    // The factory hands the pointer in after construction; the comparison refuses one meant for
    // another system. Initialize and StartWorker refuse to run while m_self is expired.
    if (system == this)
        m_self = self;
}

void cAudioSystem::Log(int level, const char* format, ...)
{
    if (level < 0 || level > 3)
        return;
    va_list arguments;
    va_start(arguments, format);
    // The text is formatted once here and passed on through "%s", so a percent sign in a file name
    // is not taken for a format directive further down.
    const std::string text = Util::FormatV(format, arguments);
    va_end(arguments);
    switch (level)
    {
    case 0:
        LogInfo(kLogSource, __LINE__, kLogFunction, 0, "%s", text.c_str());
        break;
    case 1:
        LogWarning(kLogSource, __LINE__, kLogFunction, 0, "%s", text.c_str());
        break;
    case 2:
        LogError(kLogSource, __LINE__, kLogFunction, 0, "%s", text.c_str());
        break;
    default:
        LogError(kLogSource, __LINE__, kLogFunction, 0, "!!! CRITICAL !!! %s", text.c_str());
        break;
    }
}

void cAudioSystem::Update()
{
    // The index advances only when the entry stays, because an erase slides the next entry into
    // the same place: with the middle one of three erased, index 1 holds the former third.
    for (size_t i = 0; i < m_playing.size();)
    {
        const std::shared_ptr<cSoundBuffer> buffer = m_playing[i].lock();
        if (!buffer)
        {
            m_playing.erase(m_playing.begin() + std::ptrdiff_t(i));
            continue;
        }
        bool playing = buffer->UpdateStatus();
        if (playing && buffer->IsStreamed())
        {
            // The ring of a streamed sound keeps looping past the sound's end
            // (turning hardware looping off would cut its last half short), so
            // Stream stops it there itself: see that in the same pass.
            buffer->Stream();
            playing = buffer->UpdateStatus();
        }
        if (playing)
        {
            ++i;
            continue;
        }
        buffer->Stop();
        m_playing.erase(m_playing.begin() + std::ptrdiff_t(i));
        // AddPlaying ignores a buffer that is still marked, so without this a sound played again
        // would never be serviced.
        buffer->SetListed(false);
    }

    for (size_t i = 0; i < m_buffers.size();)
    {
        // A count of 1 means this list is the last holder, since the weak pointers in m_playing do
        // not count. A buffer whose other holders are gone is therefore released even in mid-play.
        if (m_buffers[i].use_count() == 1)
        {
            m_buffers[i]->Release();
            m_buffers.erase(m_buffers.begin() + std::ptrdiff_t(i));
        }
        else
        {
            ++i;
        }
    }

    if (m_fadeTarget == m_fadeFactor || m_fadeRate == 0.0f)
        return;
    // A fade of 2 seconds has rate 0.5 and a step of 0.5 * 0.004 = 0.002, so 1 to 0 takes about
    // 500 passes. The time base is the nominal period, not measured time, so slow passes stretch
    // the fade. min and max land the last step exactly on the target, which lets the equality test
    // above end it.
    const float step = m_fadeRate * (float(kWorkerPeriodMs) / 1000.0f);
    if (m_fadeTarget > m_fadeFactor)
        m_fadeFactor = std::min(m_fadeTarget, m_fadeFactor + step);
    else
        m_fadeFactor = std::max(m_fadeTarget, m_fadeFactor - step);
    SetVolume(m_masterVolume);
}

void cAudioSystem::ApplyVolume(float level)
{
    // The level is stored before the loop; giving each buffer its own volume back then re-applies
    // it without changing what the sound asked for.
    SetEffectiveMasterLevel(level);
    for (const std::shared_ptr<cSoundBuffer>& buffer : m_buffers)
        buffer->SetVolume(buffer->GetVolume());
}

std::shared_ptr<ISoundControler> cAudioSystem::CreateSound(const char* name, bool streamLarge)
{
    if (name == nullptr || !m_fileSystem || GetDirectSound() == nullptr)
        return nullptr;
    ScopedLock lock(GetAudioLock());
    auto buffer = std::make_shared<cDSSoundBuffer>();
    if (!buffer->Load(name, streamLarge))
    {
        Log(1, "Can't load audio file '%s'", name);
        return nullptr;
    }
    // Listed after a successful load, so a failed buffer dies with the local pointer. The
    // controller below takes the second reference that keeps Update from freeing it.
    m_buffers.push_back(buffer);
    return std::make_shared<cSoundControler>(buffer);
}

std::shared_ptr<ISoundControler> cAudioSystem::DuplicateSound(const std::shared_ptr<ISoundControler>& sound)
{
    ScopedLock lock(GetAudioLock());
    // The cast yields null for an empty pointer as well as for a controller of another class.
    const auto* controler = dynamic_cast<const cSoundControler*>(sound.get());
    if (controler == nullptr || !controler->GetBuffer())
        return nullptr;
    const std::shared_ptr<cSoundBuffer> duplicate = controler->GetBuffer()->Duplicate(this);
    if (!duplicate)
        return nullptr;
    m_buffers.push_back(duplicate);
    return std::make_shared<cSoundControler>(duplicate);
}

void cAudioSystem::SetFileSystem(const std::shared_ptr<IAudioFileSystem>& fileSystem)
{
    ScopedLock lock(GetAudioLock());
    m_fileSystem = fileSystem;
}

void cAudioSystem::AddDecoder(const std::shared_ptr<IDecoder>& decoder)
{
    if (!decoder)
        return;
    ScopedLock lock(GetAudioLock());
    m_decoders.push_back(decoder);
}

void cAudioSystem::SetVolume(float volume)
{
    // std::clamp would let a NaN through, so such a value is dropped here and the previous volume
    // stays.
    if (!std::isfinite(volume))
        return;
    ScopedLock lock(GetAudioLock());
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
    // Master 0.5 with fade factor 0.5 gives the level 0.25, while GetVolume still answers 0.5.
    ApplyVolume(m_masterVolume * m_fadeFactor);
}

void cAudioSystem::FadeTo(float target, float seconds)
{
    ScopedLock lock(GetAudioLock());
    m_fadeTarget = target;
    // Also catches a time that is not a number.
    if (!(seconds > 0.0f))
    {
        m_fadeFactor = target;
        m_fadeRate = 1.0f;
        SetVolume(m_masterVolume);
        return;
    }
    // An endless fade has rate 0 and never moves.
    m_fadeRate = 1.0f / seconds;
}

void cAudioSystem::FadeOut(float seconds)
{
    FadeTo(0.0f, seconds);
}

void cAudioSystem::FadeIn(float seconds)
{
    FadeTo(1.0f, seconds);
}

float cAudioSystem::GetFadeFactor()
{
    ScopedLock lock(GetAudioLock());
    return m_fadeFactor;
}

void cAudioSystem::AddPlaying(const std::shared_ptr<cSoundBuffer>& buffer)
{
    // The mark on the buffer replaces a search of the list and keeps a sound restarted while still
    // listed from being serviced twice in a pass.
    if (!buffer || buffer->IsListed())
        return;
    m_playing.push_back(buffer);
    buffer->SetListed(true);
}

std::shared_ptr<IDecoder> cAudioSystem::FindDecoder(const std::shared_ptr<IAudioFile>& file)
{
    if (!file)
        return nullptr;
    for (const std::shared_ptr<IDecoder>& decoder : m_decoders)
    {
        // The first prototype to accept wins, and the listed object itself is returned, not a
        // clone.
        if (decoder->CanDecode(file))
            return decoder;
    }
    Log(1, "Can't find decoder for file '%s'", file->GetName());
    return nullptr;
}

std::shared_ptr<IAudioFile> cAudioSystem::OpenFile(const char* name)
{
    if (name == nullptr || !m_fileSystem)
        return nullptr;
    return m_fileSystem->Open(name);
}

void cAudioSystem::Pump()
{
    ScopedLock lock(GetAudioLock());
    if (IsValid())
        Update();
}

size_t cAudioSystem::GetBufferCount()
{
    ScopedLock lock(GetAudioLock());
    return m_buffers.size();
}

size_t cAudioSystem::GetPlayingCount()
{
    ScopedLock lock(GetAudioLock());
    return m_playing.size();
}

void cAudioSystem::StopWorker()
{
    if (!m_worker.IsCreated())
        return;
    // The flag goes up before the event: a worker woken first could miss it, make another pass and
    // wait again.
    m_stopWorker.store(true, std::memory_order_release);
    m_workerWake.Set();
    // A thread that joined itself would never return.
    if (Thread::GetCurrentId() != m_worker.GetId())
        m_worker.Join();
    m_worker.Close();
}

cDSAudioSystem::cDSAudioSystem() = default;

cDSAudioSystem::~cDSAudioSystem()
{
    // Runs here and not in the base destructor, because the teardown needs IsValid and the device,
    // which belong to this class, and the worker must have ended before the base members go.
    Finalize();
}

bool cDSAudioSystem::Initialize(void* window)
{
    ScopedLock lock(GetAudioLock());
    // Refuses while a system is current, this one included, and for an object without a self
    // pointer, as SetCurrent would then publish nothing.
    if (GetCurrentAudioSystem() || m_self.expired())
        return false;
    if (window == nullptr)
    {
        Log(2, "Invalid handle passed to 'Initialize' function");
        return false;
    }
    Log(0, "Initialize of Direct Sound audio system ...");
    if (m_directSound != nullptr)
        return true;
    DSound::IDirectSound* directSound = nullptr;
    if (DSound::FAILED(DSound::DirectSoundCreate(nullptr, &directSound, nullptr)) || directSound == nullptr)
    {
        // A machine without a sound output runs the game silent: a warning,
        // not an error, so that a clean run's log holds no error.
        Log(1, "Can't create Direct Sound object (no sound output could be opened)");
        return false;
    }
    Log(0, "Direct Sound object created ... OK");
    if (DSound::FAILED(directSound->SetCooperativeLevel(window, DSound::DSSCL_PRIORITY)))
    {
        Log(2, "Can't set cooperative level");
        // Until m_directSound is assigned the local pointer owns the device, so this path releases
        // it by hand.
        directSound->Release();
        return false;
    }
    Log(0, "Cooperative level set ... OK");
    m_directSound = directSound;
    m_fileSystem = std::make_shared<cAudioFileSystem>();
    for (const std::shared_ptr<IDecoder>& decoder : CreateDecoderPrototypes())
        AddDecoder(decoder);
    // The device must be stored before this, as the worker quits once IsValid is false. A started
    // worker blocks on the audio lock held here until Initialize returns, so its first pass meets
    // a finished system.
    if (!StartWorker())
    {
        Log(2, "Can't create working thread");
        Finalize();
        return false;
    }
    Log(0, "Working thread created ... OK");
    // The level of an earlier system does not carry over.
    SetEffectiveMasterLevel(m_masterVolume * m_fadeFactor);
    SetCurrent(m_self);
    return true;
}

bool cDSAudioSystem::StartWorker()
{
    if (m_self.expired())
        return false;
    // A manual-pump device advances only when its caller renders: the caller
    // runs the worker's passes too (Pump).
    if (m_directSound != nullptr && m_directSound->IsManualPump())
        return true;
    // An earlier StopWorker leaves the flag true, and a new worker would quit before its first
    // pass.
    m_stopWorker.store(false, std::memory_order_release);
    if (!m_worker.Start(&cAudioSystem::AudioWorkerMain, 0x10000, this))
        return false;
    m_worker.SetName("Audio worker");
    return true;
}

bool cDSAudioSystem::Finalize()
{
    {
        ScopedLock lock(GetAudioLock());
        for (const std::shared_ptr<IDecoder>& decoder : m_decoders)
            decoder->Close();
        m_decoders.clear();
        m_playing.clear();
        // Controllers may still hold buffers and keep the objects alive past the clear, so each is
        // released explicitly, and before the device below.
        for (const std::shared_ptr<cSoundBuffer>& buffer : m_buffers)
            buffer->Release();
        m_buffers.clear();
        // Only a system that was running says it ended: the destructor's
        // call after an explicit Finalize, or of a system that never
        // started, is silent.
        const bool wasRunning = m_directSound != nullptr;
        if (m_directSound != nullptr)
        {
            m_directSound->Release();
            m_directSound = nullptr;
        }
        ClearCurrentIf(this);
        if (wasRunning)
            Log(0, "Deinitialize of Direct Sound audio system ... OK");
    }
    // The worker may be waiting for the lock: it sees the system invalid and ends.
    StopWorker();
    return true;
}

std::shared_ptr<cAudioSystem> CreateAudioSystem()
{
    std::shared_ptr<cAudioSystem> system = std::make_shared<cDSAudioSystem>();
    system->SetSelf(system.get(), system);
    return system;
}

std::shared_ptr<cAudioSystem> GetCurrentAudioSystem()
{
    std::lock_guard<std::mutex> lock(g_currentLock);
    return g_current.lock();
}
} // namespace Tarvo
