/*
 * Serves a Vorbis stream as a flat range of PCM bytes, so that callers may read and seek at any
 * byte although vorbisfile delivers whole frames only. Open checks the stream, fixes its format
 * and decoded length, and hands both the file and the vorbisfile state to the decoder; Read and
 * Seek work only between a successful Open and Close. The stream's own position, m_position and
 * the held frame must stay in step: Read advances them together, and Seek realigns them.
 * vorbisfile reaches the file through the callbacks below, which hold a bare pointer to it.
 */
#include "audio/VorbisDecoder.h"

#include "audio/AudioFileAccess.h"
#include "kernel/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tarvo
{
namespace
{
// vorbisfile's callbacks over an audio file (the data source).
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    const size_t bytes = size * count;
    // Dividing back detects a product that wrapped around size_t.
    if (size != 0 && bytes / size != count)
        return 0;
    const int got = static_cast<IAudioFile*>(source)->Read(buffer, int(std::min<size_t>(bytes, INT_MAX)));
    // vorbisfile reads with an item size of 1, so the byte count is also the item count it
    // expects. An error from the file becomes 0, which means no more data.
    return got > 0 ? size_t(got) : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    // The file seeks by int; a wider offset is refused, as narrowing it would land somewhere else.
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    return static_cast<IAudioFile*>(source)->Seek(int(offset), whence);
}

int CloseCallback(void*)
{
    return 0; // the decoder owns the file
}

long TellCallback(void* source)
{
    return static_cast<IAudioFile*>(source)->Tell();
}

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

bool StartsWithOgg(IAudioFile& file)
{
    char magic[4];
    return file.SeekTo(0) == 0 && file.Read(magic, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0;
}
} // namespace

struct cVorbisDecoder::SState
{
    OggVorbis_File file;
};

cVorbisDecoder::cVorbisDecoder() = default;

cVorbisDecoder::~cVorbisDecoder()
{
    Close();
}

std::shared_ptr<IDecoder> cVorbisDecoder::Clone()
{
    return std::make_shared<cVorbisDecoder>();
}

bool cVorbisDecoder::CanDecode(const std::shared_ptr<IAudioFile>& file)
{
    if (!file || !file->IsOpen())
        return false;
    // The caller's read position is put back on every path from here, so that probing leaves the
    // file where it was.
    const int position = file->Tell();
    bool accepted = false;
    if (StartsWithOgg(*file) && file->SeekTo(0) == 0)
    {
        OggVorbis_File test;
        const int result = ov_test_callbacks(file.get(), &test, nullptr, 0, kCallbacks);
        if (result == 0)
        {
            accepted = true;
            // A successful test leaves a partly opened stream that must be released; after a
            // failed one vorbisfile has already cleaned up.
            ov_clear(&test);
        }
        else
            TARVO_LOG_ERROR(0, "Ogg file '%s' holds no Vorbis stream (%d)", file->GetName(), result);
    }
    file->SeekTo(position);
    return accepted;
}

bool cVorbisDecoder::Open(const std::shared_ptr<IAudioFile>& file)
{
    // An open decoder refuses a second Open; Close must come first. The members are set only after
    // all checks, so a failed Open leaves the decoder closed.
    if (m_opened || !file || !file->IsOpen() || file->GetSize() == 0)
        return false;
    const int position = file->Tell();
    const char* name = file->GetName();
    if (!StartsWithOgg(*file) || file->SeekTo(0) == -1)
    {
        file->SeekTo(position);
        return false;
    }
    auto state = std::make_unique<SState>();
    const int result = ov_open_callbacks(file.get(), &state->file, nullptr, 0, kCallbacks);
    if (result != 0)
    {
        TARVO_LOG_ERROR(0, "Ogg file '%s' cannot be opened as Vorbis (%d)", name, result);
        file->SeekTo(position);
        return false;
    }
    // From here on the stream state is cleared on every failure.
    auto fail = [&](const char* why) {
        TARVO_LOG_ERROR(0, "Ogg Vorbis file '%s': %s", name, why);
        ov_clear(&state->file);
        file->SeekTo(position);
        return false;
    };
    const vorbis_info* info = ov_info(&state->file, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1)
        return fail("no stream information");
    if (ov_seekable(&state->file) == 0)
        return fail("the stream is not seekable");
    const long links = ov_streams(&state->file);
    // One m_format describes the whole sound, so a later link that differed would be played with
    // the wrong layout or speed.
    for (long link = 1; link < links; ++link)
    {
        const vorbis_info* other = ov_info(&state->file, int(link));
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate)
            return fail("chained streams change their channels or rate");
    }
    const uint64_t align = uint64_t(info->channels) * 2;
    const ogg_int64_t frames = ov_pcm_total(&state->file, -1);
    if (frames <= 0)
        return fail("no samples");
    // Sizes and positions are 32-bit byte counts, and one frame must fit m_frame. In stereo a
    // frame is 4 bytes, which allows 1073741823 frames, about 6.7 hours at 44100 Hz.
    if (uint64_t(frames) * align > 0xFFFFFFFFu || align > sizeof(m_frame) || uint64_t(info->rate) * align > 0xFFFFFFFFu)
        return fail("the decoded sound would be too large");

    m_format = WAVEFORMATEX();
    m_format.wFormatTag = 1;
    m_format.nChannels = uint16_t(info->channels);
    m_format.nSamplesPerSec = uint32_t(info->rate);
    m_format.wBitsPerSample = 16;
    m_format.nBlockAlign = uint16_t(align);
    m_format.nAvgBytesPerSec = uint32_t(uint64_t(info->rate) * align);
    m_totalLength = uint32_t(uint64_t(frames) * align);
    m_position = 0;
    m_frameHeld = false;
    // Keeps the file alive for as long as the stream state points to it.
    m_file = file;
    m_state = std::move(state);
    m_opened = true;
    return true;
}

void cVorbisDecoder::Close()
{
    // The stream state holds memory of vorbisfile's own that deleting SState would not free, so it
    // is cleared first. Closing a decoder that is not open is harmless.
    if (m_opened)
        ov_clear(&m_state->file);
    m_state.reset();
    m_opened = false;
    m_file.reset();
    m_format = WAVEFORMATEX();
    m_totalLength = 0;
    m_position = 0;
    m_frameHeld = false;
}

bool cVorbisDecoder::DecodeFrames(char* out, uint32_t bytes, uint32_t& done)
{
    // ov_read delivers whole frames only, as many as fit.
    while (done < bytes)
    {
        int section = 0;
        const int chunk = int(std::min<uint32_t>(bytes - done, INT_MAX));
        // The arguments after the size ask for little-endian, 2-byte, signed samples. One call may
        // return less than asked, hence the loop.
        const long got = ov_read(&m_state->file, out + done, chunk, 0, 2, 1, &section);
        if (got < 0)
        {
            TARVO_LOG_ERROR(0, "Ogg Vorbis file '%s' is damaged near byte %u of its sound (%ld)", m_file->GetName(),
                            m_position + done, got);
            return false;
        }
        // The end of the stream is no error here; callers compare done with what they asked for.
        if (got == 0)
            break;
        done += uint32_t(got);
    }
    return true;
}

bool cVorbisDecoder::Read(void* destination, uint32_t bytes, uint32_t* delivered)
{
    if (delivered != nullptr)
        *delivered = 0;
    if (!m_opened || destination == nullptr)
        return false;
    if (bytes == 0)
        return true;
    if (m_position >= m_totalLength)
        return false;
    const uint32_t align = m_format.nBlockAlign;
    // A request past the end is shortened and still succeeds: with 100 bytes left, asking for 400
    // delivers 100 and returns true, and the next Read returns false.
    const uint32_t wanted = std::min(bytes, m_totalLength - m_position);
    char* out = static_cast<char*>(destination);
    uint32_t done = 0;
    bool ok = true;
    // The rest of a frame begun by an earlier read or a seek inside it.
    if (m_position % align != 0)
    {
        // After a Seek into a frame nothing is held yet, and the stream stands at that frame's
        // start, so it is decoded now.
        ok = m_frameHeld || DecodeHeldFrame();
        if (ok)
        {
            const uint32_t offset = m_position % align;
            done = std::min(wanted, align - offset);
            std::memcpy(out, m_frame + offset, done);
            // Still inside the held frame when the request ended in it.
            m_frameHeld = offset + done < align;
        }
    }
    // Whole frames straight into the destination.
    if (ok && done < wanted)
    {
        // Rounds down to whole frames. With 4-byte frames, position 6 and 9 bytes wanted, the held
        // frame gives 2 bytes, whole becomes 6 and one frame is decoded directly; the last 3 bytes
        // come from a newly held frame, whose fourth byte starts the next Read at position 15.
        const uint32_t whole = done + (wanted - done) / align * align;
        ok = DecodeFrames(out, whole, done);
        // The start of a frame that the request ends inside.
        if (ok && done == whole && done < wanted)
        {
            ok = DecodeHeldFrame();
            if (ok)
            {
                std::memcpy(out + done, m_frame, wanted - done);
                done = wanted;
            }
        }
    }
    // Bytes delivered before a failure still count, so the position moves by done even when the
    // result is false.
    m_position += done;
    if (delivered != nullptr)
        *delivered = done;
    return ok && done == wanted;
}

bool cVorbisDecoder::DecodeHeldFrame()
{
    uint32_t got = 0;
    if (!DecodeFrames(reinterpret_cast<char*>(m_frame), m_format.nBlockAlign, got) || got != m_format.nBlockAlign)
        return false;
    m_frameHeld = true;
    return true;
}

bool cVorbisDecoder::Seek(uint32_t position)
{
    // The end itself is a valid position: a stream that has played to its
    // end is reopened there, and refusing it would fail that reopening.
    if (!m_opened || position > m_totalLength)
        return false;
    // The stream can only stand at a frame's start. Position 10 with 4-byte frames seeks to frame
    // 2, and the next Read skips the first 2 bytes of it.
    const uint32_t frame = position / m_format.nBlockAlign;
    if (ov_pcm_seek(&m_state->file, frame) != 0)
        return false;
    m_position = position;
    // A frame held from the old position would otherwise be served at the new one.
    m_frameHeld = false;
    return true;
}

uint32_t cVorbisDecoder::GetSize() const
{
    return m_totalLength;
}

WAVEFORMATEX cVorbisDecoder::GetFormat() const
{
    return m_format;
}

const char* cVorbisDecoder::GetName() const
{
    return "OGG Vorbis Decoder";
}
} // namespace Tarvo
