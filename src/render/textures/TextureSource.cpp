/*
 * Lets the texture readers pull bytes the same way from memory, an engine stream reader or a
 * renderer stream. A count below the request means the input ended or failed, which ReadExact
 * turns into false, so both stream kinds keep asking until the request is met or nothing more
 * comes.
 */
#include "render/textures/TextureSource.h"

#include "io/Stream.h"
#include "render/GfxFileSystem.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tarvo
{
size_t CTextureMemorySource::Read(void* destination, size_t count)
{
    const size_t left = m_size - m_position;
    const size_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(destination, m_data + m_position, n);
    m_position += n;
    return n;
}

size_t CTextureReaderSource::Read(void* destination, size_t count)
{
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(destination);
    while (m_reader && done < count)
    {
        // The reader answers a signed int, so a larger chunk's count could not be reported back.
        const size_t chunk = std::min<size_t>(count - done, std::numeric_limits<int32_t>::max());
        const int got = m_reader->Read(out + done, uint32_t(chunk));
        if (got <= 0)
            break;
        done += size_t(got);
    }
    return done;
}

uint64_t CTextureReaderSource::Remaining()
{
    return m_reader ? m_reader->GetRemaining() : 0;
}

size_t CTextureStreamSource::Read(void* destination, size_t count)
{
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(destination);
    while (m_stream && done < count)
    {
        const size_t chunk = std::min<size_t>(count - done, std::numeric_limits<uint32_t>::max());
        const uint32_t got = m_stream->Read(out + done, uint32_t(chunk));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

uint64_t CTextureStreamSource::Remaining()
{
    if (!m_stream)
        return 0;
    const uint32_t size = m_stream->GetSize();
    const uint32_t position = m_stream->GetPosition();
    // A position past the end counts as nothing left instead of wrapping to a huge size.
    return position < size ? size - position : 0;
}
} // namespace Tarvo
