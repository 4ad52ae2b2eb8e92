/*
 * Gives decoders one file interface over two sources, engine streams and plain files. Each file
 * system's open call builds a file object and returns it only when it is really open, otherwise
 * null. Both kinds of file send skips and absolute moves through their own Seek, which asks one
 * shared function for a target inside the file, so the same limits hold for both. Sizes and
 * positions are handed out as int, which is why both kinds refuse a file above INT_MAX bytes at
 * opening.
 */
#include "audio/AudioFileAccess.h"

#include "io/FileSystem.h"
#include "io/Stream.h"
#include "kernel/File.h"
#include "kernel/Log.h"

#include <climits>

namespace Tarvo
{
namespace
{
// The target of a seek from origin, or -1 for an unknown origin or a target
// outside 0..size (computed in 64 bits, so no offset overflows).
int64_t SeekTarget(int64_t position, int64_t size, int offset, int origin)
{
    int64_t base = 0;
    switch (origin)
    {
    case AudioSeekOrigin::Start:
        base = 0;
        break;
    case AudioSeekOrigin::Current:
        base = position;
        break;
    case AudioSeekOrigin::End:
        base = size;
        break;
    default:
        return -1;
    }
    // With position 100 and size 1000, an offset of -150 from Current gives -50 and is refused. An
    // offset of 0 from End gives 1000, which is allowed because the end is a valid position.
    const int64_t target = base + offset;
    return target < 0 || target > size ? -1 : target;
}
} // namespace

IAudioFile::~IAudioFile() = default;
IAudioFileSystem::~IAudioFileSystem() = default;

// --- engine streams

CAudio2File::CAudio2File(std::shared_ptr<IStreamReader> stream) : m_stream(std::move(stream))
{
    // The later casts of size and position to int rely on this check.
    if (m_stream && m_stream->GetSize() > uint32_t(INT_MAX))
    {
        TARVO_LOG_ERROR(0, "Audio file '%s' is too large (%u bytes)", m_stream->GetName().c_str(),
                        m_stream->GetSize());
        // Dropping the stream makes IsOpen false, which is how the refusal reaches the file
        // system, since a constructor returns nothing.
        m_stream.reset();
    }
}

CAudio2File::~CAudio2File() = default;

bool CAudio2File::IsOpen()
{
    return m_stream != nullptr;
}

int CAudio2File::GetSize()
{
    return m_stream ? int(m_stream->GetSize()) : 0;
}

int CAudio2File::Tell()
{
    return m_stream ? int(m_stream->GetPosition()) : 0;
}

const char* CAudio2File::GetName()
{
    return m_stream ? m_stream->GetName().c_str() : "";
}

int CAudio2File::Read(void* buffer, int bytes)
{
    // The sign is tested before the cast to unsigned, where -1 would become a request for
    // 4294967295 bytes.
    if (!m_stream || buffer == nullptr || bytes <= 0)
        return 0;
    return m_stream->Read(buffer, uint32_t(bytes));
}

bool CAudio2File::Skip(int bytes)
{
    // A negative count moves back. A skip that would leave the file is refused whole, with the
    // position unchanged, rather than stopping at the end.
    return Seek(bytes, AudioSeekOrigin::Current) == 0;
}

int CAudio2File::Seek(int offset, int origin)
{
    if (!m_stream)
        return -1;
    const int64_t target = SeekTarget(m_stream->GetPosition(), m_stream->GetSize(), offset, origin);
    if (target < 0)
        return -1;
    // The target lies between 0 and the size, so the cast loses nothing.
    m_stream->Seek(uint32_t(target));
    return 0;
}

int CAudio2File::SeekTo(int position)
{
    return Seek(position, AudioSeekOrigin::Start);
}

CAudio2FileSystem::CAudio2FileSystem(std::shared_ptr<IFileSystem> fileSystem) : m_fileSystem(std::move(fileSystem))
{
}

CAudio2FileSystem::~CAudio2FileSystem() = default;

std::shared_ptr<IAudioFile> CAudio2FileSystem::Open(const char* name)
{
    if (!m_fileSystem || name == nullptr)
        return nullptr;
    auto file = std::make_shared<CAudio2File>(m_fileSystem->ReadStreamEx(name, false));
    // Covers both a missing stream and one the constructor dropped for its size.
    if (!file->IsOpen())
        return nullptr;
    return file;
}

// --- plain files

cAudioFile::cAudioFile() = default;

cAudioFile::~cAudioFile()
{
    CloseFile();
}

bool cAudioFile::IsOpen()
{
    return m_file != nullptr;
}

int cAudioFile::GetSize()
{
    // This is the size noted at opening, so later growth of the file neither shows here nor widens
    // the seek range.
    return m_file ? m_size : 0;
}

int cAudioFile::Tell()
{
    return m_file ? int(m_file->Tell()) : 0;
}

const char* cAudioFile::GetName()
{
    return m_name.c_str();
}

int cAudioFile::Read(void* buffer, int bytes)
{
    if (!m_file || buffer == nullptr || bytes <= 0)
        return 0;
    return int(m_file->Read(buffer, bytes));
}

bool cAudioFile::Skip(int bytes)
{
    return Seek(bytes, AudioSeekOrigin::Current) == 0;
}

int cAudioFile::Seek(int offset, int origin)
{
    if (!m_file)
        return -1;
    // A target past the end is refused as in an engine stream: a decoder that
    // follows a chunk size beyond a truncated file hears of it at the seek
    // rather than reading nothing from there on.
    const int64_t target = SeekTarget(m_file->Tell(), m_size, offset, origin);
    // The target is absolute by now, whatever the origin was. A failing seek in the file itself
    // gives the same -1 as a refused target.
    if (target < 0 || !m_file->Seek(target, 0))
        return -1;
    return 0;
}

int cAudioFile::SeekTo(int position)
{
    return Seek(position, AudioSeekOrigin::Start);
}

bool cAudioFile::OpenFile(const char* name)
{
    // Closing first means a failed open leaves this object closed, not still on its previous file.
    CloseFile();
    if (name == nullptr)
        return false;
    // The file stays in a local until every check has passed; an early return destroys it and the
    // members keep their closed state.
    auto file = std::make_unique<File>();
    if (!file->Open(name, FileOpenMode::Read, FileOpenPolicy::Buffered))
        return false;
    const int64_t size = file->GetSize();
    // A size of exactly INT_MAX is still accepted.
    if (size < 0 || size > INT_MAX)
    {
        TARVO_LOG_ERROR(0, "Audio file '%s' is too large (%lld bytes)", name, static_cast<long long>(size));
        return false;
    }
    if (!file->Seek(0, 0))
        return false;
    m_file = std::move(file);
    m_size = int(size);
    m_name = name;
    return true;
}

void cAudioFile::CloseFile()
{
    // A closed object is accepted as well, so opening and destruction can call this without asking
    // first.
    if (m_file)
        m_file->Close();
    m_file.reset();
    m_name.clear();
    m_size = 0;
}

cAudioFileSystem::~cAudioFileSystem() = default;

std::shared_ptr<IAudioFile> cAudioFileSystem::Open(const char* name)
{
    auto file = std::make_shared<cAudioFile>();
    // A null name needs no check here, since OpenFile refuses it.
    if (!file->OpenFile(name))
        return nullptr;
    return file;
}
} // namespace Tarvo
