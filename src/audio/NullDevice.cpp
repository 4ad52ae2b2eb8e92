/*
 * Lets callers take their usual audio path without output: one stateless class serves as both
 * sound and music, and loading ignores the file name.
 */
#include "audio/NullDevice.h"

#include <cmath>

namespace Tarvo
{
bool CNullSound::Load(const std::string& /*fileName*/)
{
    return true;
}

bool CNullSound::PlayFrom(float /*seconds*/)
{
    return true;
}

bool CNullDevice::Initialize(const std::shared_ptr<IFileSystem>& /*fileSystem*/)
{
    return true;
}

std::shared_ptr<ISoundLow> CNullDevice::CreateSound()
{
    return std::make_shared<CNullSound>();
}

std::shared_ptr<IMusicLow> CNullDevice::CreateMusic()
{
    return std::make_shared<CNullSound>();
}

void CNullDevice::SetVolume(float volume)
{
    // NaN or infinity leaves the previous volume in place.
    if (std::isfinite(volume))
        m_volume = volume;
}
} // namespace Tarvo
