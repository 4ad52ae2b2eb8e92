/*
 * Plays Ogg Theora movies, with an optional second file whose luma serves as alpha. Each file has
 * its own SSide, through which data flows from file chunks to pages, from pages to the stream with
 * their serial number, and from there as packets into the Theora context. DoCreate binds the
 * paths, DoLoad opens the files and reads the headers, Update decodes both sides up to the shared
 * m_time, and Render uploads what the contexts hold. Decoding only runs forward, so going back
 * means reading a file again from its start. A side without a chosen video stream has nothing to
 * play.
 */
#include "render/movie/OggDecoder.h"

#include "kernel/Log.h"
#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

// The Ogg player's messages are its own, filed under its source: the text as
// given, at the level given (errors at 3).
#define TARVO_OGG_LOG(entry, level, ...)                                                                       \
    ::Tarvo::entry("newrenderer/Source/Helpers/OggStreaming", __LINE__, __PRETTY_FUNCTION__, level, __VA_ARGS__)

namespace Tarvo
{
namespace
{
constexpr int kChunkBytes = 4096;
constexpr int kKindTheora = 1;
constexpr int kKindOther = 2;

// The Theora state of one stream.
struct STheoraDecoder
{
    th_info info;
    th_comment comment;
    // Filled by th_decode_headerin once the setup header has been read; a null value after header
    // reading therefore means that the headers are incomplete.
    th_setup_info* setup = nullptr;
    th_dec_ctx* context = nullptr;
    bool headerFailed = false;

    STheoraDecoder()
    {
        th_info_init(&info);
        th_comment_init(&comment);
    }
    // Setup and context are still null when the headers never got that far; both free calls accept
    // that.
    ~STheoraDecoder()
    {
        th_setup_free(setup);
        th_decode_free(context);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
    // A copy would free the same setup and context a second time.
    STheoraDecoder(const STheoraDecoder&) = delete;
    STheoraDecoder& operator=(const STheoraDecoder&) = delete;

    // Makes the decoder context with post-processing off; false without one.
    bool DoLoad()
    {
        // Needs the info and setup from all the headers, so it may run only after they have been
        // read.
        context = th_decode_alloc(&info, setup);
        if (!context)
        {
            TARVO_OGG_LOG(LogError, 3, "%s", "ctx == NULL");
            return false;
        }
        int maxLevel = 0;
        if (th_decode_ctl(context, TH_DECCTL_GET_PPLEVEL_MAX, &maxLevel, sizeof(maxLevel)) != 0)
            TARVO_OGG_LOG(LogError, 3, "%s", "th_decode_ctl failed");
        // Level 0 switches post-processing off. A refused request is only logged, because the
        // context can decode without it.
        int level = 0;
        if (th_decode_ctl(context, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level)) != 0)
            TARVO_OGG_LOG(LogError, 3, "%s", "th_decode_ctl failed");
        return true;
    }
};

// One logical stream of the file.
struct COggStream
{
    int32_t serial = -1;
    ogg_stream_state state{};
    // Guards the destructor, so that only a state that ogg_stream_init accepted is cleared.
    bool stateReady = false;
    int kind = kKindOther;
    // Cleared for streams that were not chosen; ReadPacket then drops their pages instead of
    // queuing packets nobody takes out.
    bool active = true;
    bool ended = false; // its last page (end of stream) was read
    // Made on demand while headers are probed, so a stream that turns out not to be Theora can own
    // one as well.
    std::shared_ptr<STheoraDecoder> theora;

    ~COggStream()
    {
        if (stateReady)
            ogg_stream_clear(&state);
    }
    STheoraDecoder& GetTheoraDecoder()
    {
        if (!theora)
            theora = std::make_shared<STheoraDecoder>();
        return *theora;
    }
};
} // namespace

// Everything needed to read and decode one file. Outside the header reading, a set video pointer
// implies a working decoder context: ReadHeadersAndChoose resets the pointer whenever a later
// check fails. FrameTime, DecodeTo and Render rely on this and do not test the context again.
struct COggDecoder::SSide
{
    std::map<int32_t, std::shared_ptr<COggStream>> streams;
    std::shared_ptr<COggStream> video;
    ogg_sync_state sync{};
    bool syncReady = false;
    std::string path;
    // Position of the last frame decoded, written by th_decode_packetin and turned into seconds by
    // FrameTime.
    int64_t granule = 0;
    std::shared_ptr<CGfxStream> file;
    // False from the header reading until a packet has gone into the decoder; DecodeTo uses it to
    // fetch the first frame whatever the time is.
    bool decoded = false;
    const char* suffix = ""; // "2" for the companion's messages
    // Damage already logged since the load (a looping clip tells it once).
    bool toldEarlyEnd = false;
    bool toldLoss = false;

    ~SSide()
    {
        streams.clear();
        video.reset();
        if (syncReady && ogg_sync_clear(&sync) != 0)
            TARVO_OGG_LOG(LogError, 3, "ogg_sync_clear%s failed", suffix);
    }

    // Also serves as a reset: bytes buffered from an earlier position are dropped, so they cannot
    // be joined to data read after a seek or from a newly opened file.
    bool InitSync()
    {
        if (syncReady)
            ogg_sync_clear(&sync);
        syncReady = ogg_sync_init(&sync) == 0;
        return syncReady;
    }

    // The next page of the file; false at its end (held pages come out first).
    bool ReadPage(ogg_page& page)
    {
        // Anything but 1 means no whole page is ready, either for lack of data or because bytes
        // were skipped to find the next page start; both cases read another chunk. The page only
        // points into the sync buffer, so it must reach a stream before the next call.
        while (ogg_sync_pageout(&sync, &page) != 1)
        {
            char* buffer = ogg_sync_buffer(&sync, kChunkBytes);
            if (!buffer || !file)
                return false;
            const uint32_t count = file->Read(buffer, kChunkBytes);
            ogg_sync_wrote(&sync, static_cast<long>(count));
            if (count == 0)
                return false;
        }
        return true;
    }

    // The next packet of the chosen stream; false at the end of the file once
    // every page held has been given to the stream. A stream that stops before
    // its last page, or loses packets on the way, is logged once per load.
    bool ReadPacket(ogg_packet& packet)
    {
        int result = 0;
        // A packet may span several pages, and a page may hold several packets: queued packets
        // come out first, and the file is read only when none is complete. A negative result marks
        // a gap in the stream.
        while ((result = ogg_stream_packetout(&video->state, &packet)) != 1)
        {
            if (result < 0)
                TellLoss();
            ogg_page page;
            if (!ReadPage(page))
            {
                if (!video->ended && !toldEarlyEnd)
                {
                    TARVO_OGG_LOG(LogWarning, 3, "OGV %s ends early: its video stream stops before its last page",
                                       path.c_str());
                    toldEarlyEnd = true;
                }
                return false;
            }
            // Pages of all streams are interleaved in the file; those of an unknown or unchosen
            // stream are skipped here.
            auto found = streams.find(ogg_page_serialno(&page));
            if (found == streams.end() || !found->second->active || !found->second->stateReady)
                continue;
            if (ogg_stream_pagein(&found->second->state, &page) != 0)
                TARVO_OGG_LOG(LogError, 3, "ogg_stream_pagein%s failed", suffix);
            else if (ogg_page_eos(&page))
                found->second->ended = true;
        }
        return true;
    }

    // Shared by gaps between packets and by packets the decoder rejects, so one damaged spot that
    // causes both gives one line.
    void TellLoss()
    {
        if (toldLoss)
            return;
        TARVO_OGG_LOG(LogWarning, 3, "OGV %s: its video stream is damaged; frames are lost", path.c_str());
        toldLoss = true;
    }

    // The granule time is the moment the frame ends, not when it starts: at 10 frames a second the
    // first frame gives 0.1. DecodeTo's comparison depends on this.
    float FrameTime() const { return static_cast<float>(th_granule_time(video->theora->context, granule)); }
};

// Both sides exist for the whole life of the decoder, even without a companion, so no method has
// to test these pointers.
COggDecoder::COggDecoder() : m_colour(std::make_unique<SSide>()), m_alpha(std::make_unique<SSide>())
{
    m_alpha->suffix = "2";
}

// Defined here because the owning pointers can delete an SSide only where its type is complete.
COggDecoder::~COggDecoder() = default;

bool COggDecoder::DoCreate(const std::string& path)
{
    m_time = 0.0f;
    m_colour->granule = 0;
    m_colour->path = path;
    if (!m_colour->InitSync() || path.empty())
    {
        TARVO_OGG_LOG(LogError, 3, "%s", "ogg_sync_init failed");
        return false;
    }
    const std::string companion = MakeAlphaCompanionPath(path);
    auto fileSystem = CGfxFileSystem::GetInstance();
    // Only existence is checked. Whether the companion can really be used is settled in DoLoad,
    // which may clear the flag.
    m_hasAlpha = fileSystem && fileSystem->FileExists(companion);
    if (m_hasAlpha)
    {
        TARVO_OGG_LOG(LogError, 1, "OGV %s has alpha!", path.c_str());
        m_alpha->granule = 0;
        m_alpha->path = companion;
        if (!m_alpha->InitSync())
        {
            TARVO_OGG_LOG(LogError, 3, "%s", "ogg_sync_init2 failed");
            return false;
        }
    }
    return true;
}

bool COggDecoder::OpenSide(SSide& side)
{
    side.file.reset();
    if (side.path.empty())
        return false;
    // Opened without a line of the player's own: the file system tells of a
    // file it cannot give.
    const std::shared_ptr<CGfxFileSystem> files = CGfxFileSystem::GetInstance();
    if (!files)
        return false;
    auto file = std::make_shared<CGfxStream>(side.path, false, files->GetFileSystem());
    if (!file->IsValid())
        return false;
    // Stored only once it has proved valid, so a set file pointer means an open file; Rewind
    // relies on that.
    side.file = std::move(file);
    return true;
}

// Expects the file at its start. It feeds pages to their streams until one stream delivers its
// first video packet, then picks the video stream, checks its format and creates the context. The
// result is kVideo when that worked, kNone when no Theora stream was found, and kDamaged for
// headers or a format that cannot be played.
COggDecoder::EChoice COggDecoder::ReadHeadersAndChoose(SSide& side)
{
    side.streams.clear();
    side.video.reset();
    side.granule = 0;
    side.decoded = false;
    side.InitSync();
    bool done = false;
    bool damaged = false;
    ogg_page page;
    while (!done && side.ReadPage(page))
    {
        const int32_t serial = ogg_page_serialno(&page);
        // A beginning-of-stream page announces a new logical stream, which must be registered
        // before its pages can be taken in. A repeated serial number replaces the earlier entry.
        if (ogg_page_bos(&page))
        {
            auto stream = std::make_shared<COggStream>();
            stream->serial = serial;
            stream->stateReady = ogg_stream_init(&stream->state, serial) == 0;
            if (!stream->stateReady)
                TARVO_OGG_LOG(LogError, 3, "ogg_stream_init%s failed", side.suffix);
            side.streams[serial] = stream;
        }
        auto found = side.streams.find(serial);
        if (found == side.streams.end() || !found->second->stateReady)
        {
            TARVO_OGG_LOG(LogError, 3, "Could not create ogg stream%s", side.suffix);
            continue;
        }
        COggStream& stream = *found->second;
        if (ogg_stream_pagein(&stream.state, &page) != 0)
            TARVO_OGG_LOG(LogError, 3, "ogg_stream_pagein%s failed", side.suffix);
        else if (ogg_page_eos(&page))
            stream.ended = true;
        ogg_packet packet;
        // Packets are peeked at, not taken, because only th_decode_headerin can tell whether one
        // is still a header. The first video packet must remain for ReadPacket, or the movie would
        // lose its opening key frame.
        while (ogg_stream_packetpeek(&stream.state, &packet) == 1)
        {
            STheoraDecoder& theora = stream.GetTheoraDecoder();
            const int result = th_decode_headerin(&theora.info, &theora.comment, &theora.setup, &packet);
            if (result == 0)
            {
                done = true; // the first video packet stays queued
                break;
            }
            // TH_ENOTFORMAT merely says that the packet belongs to another codec, such as an audio
            // track; other negative results mean a broken Theora header.
            if (result < 0 && result != TH_ENOTFORMAT)
            {
                TARVO_OGG_LOG(LogError, 3, "th_decode_headerin%s after header failed", side.suffix);
                theora.headerFailed = true;
                damaged = true;
                done = true;
                break;
            }
            if (result > 0)
                stream.kind = kKindTheora;
            // Peeking does not advance the stream, so the packet is removed here; otherwise the
            // loop would meet the same one forever.
            if (ogg_stream_packetout(&stream.state, &packet) != 1)
                TARVO_OGG_LOG(LogError, 3, "ogg_stream_packetout%s failed", side.suffix);
        }
    }
    if (damaged)
    {
        TARVO_OGG_LOG(LogError, 3, "OGV %s has a damaged Theora header", side.path.c_str());
        return EChoice::kDamaged;
    }
    // The map is ordered by serial number, so with several Theora streams the lowest number wins.
    for (auto& [serial, stream] : side.streams)
    {
        if (!side.video && stream->kind == kKindTheora)
            side.video = stream;
        else
            stream->active = false;
    }
    if (!side.video)
        return EChoice::kNone;
    // One accepted header is enough to mark a stream as Theora, so a file cut off between its
    // headers gets this far without a setup.
    if (!side.video->theora || !side.video->theora->setup)
    {
        TARVO_OGG_LOG(LogError, 3, "OGV %s ends early: its Theora headers are incomplete", side.path.c_str());
        side.video.reset();
        return EChoice::kDamaged;
    }
    const th_info& info = side.video->theora->info;
    // Refused before a decoder reserves the frame's memory.
    const uint32_t largest = static_cast<uint32_t>(kMaxMovieSide);
    if (info.frame_width < 1 || info.frame_height < 1 || info.frame_width > largest || info.frame_height > largest)
    {
        TARVO_OGG_LOG(LogError, 3, "OGV %s: unusable frame size %ux%u (sides of 1 to %d pixels)", side.path.c_str(),
                           info.frame_width, info.frame_height, kMaxMovieSide);
        side.video.reset();
        return EChoice::kDamaged;
    }
    // The upload halves chroma coordinates in both directions, which fits only 4:2:0 planes.
    if (info.pixel_fmt != TH_PF_420)
    {
        TARVO_OGG_LOG(LogError, 3, "OGV %s: pixel format %d is not supported (4:2:0 only)", side.path.c_str(),
                           static_cast<int>(info.pixel_fmt));
        side.video.reset();
        return EChoice::kDamaged;
    }
    if (!side.video->theora->DoLoad())
    {
        side.video.reset();
        return EChoice::kDamaged;
    }
    return EChoice::kVideo;
}

// Both sides must have a video stream. The encoded and the visible size both have to agree,
// because alpha is matched to colour sample by sample, without scaling.
bool COggDecoder::SameSize(const SSide& a, const SSide& b) const
{
    const th_info& x = a.video->theora->info;
    const th_info& y = b.video->theora->info;
    return x.frame_width == y.frame_width && x.frame_height == y.frame_height && x.pic_width == y.pic_width &&
           x.pic_height == y.pic_height;
}

bool COggDecoder::DoLoad()
{
    // Builds the table during loading, so the first frame shown does not have to.
    GetAlphaExpansionTable();
    if (!OpenSide(*m_colour))
        return false;
    m_time = 0.0f;
    // Cleared here and not in Rewind, so a loop stays quiet while a fresh load reports damage
    // again.
    for (SSide* side : {m_colour.get(), m_alpha.get()})
        side->toldEarlyEnd = side->toldLoss = false;
    // Only damage fails the load. With kNone it can still succeed, but GetSize, Update and Render
    // then return false, as there is no video stream.
    if (ReadHeadersAndChoose(*m_colour) == EChoice::kDamaged)
    {
        ResetSide(*m_colour);
        return false;
    }
    if (!m_hasAlpha)
        return true;
    // A companion that was found but cannot be opened fails the whole load, unlike one with
    // unsuitable content, which is dropped so that the movie plays opaque.
    if (!OpenSide(*m_alpha))
    {
        ResetSide(*m_colour);
        return false;
    }
    const EChoice choice = ReadHeadersAndChoose(*m_alpha);
    if (choice == EChoice::kVideo && m_colour->video && !SameSize(*m_alpha, *m_colour))
    {
        TARVO_RENDERER_LOG(3, "Alpha source %s has other size than color source %s. Ignoring alpha!",
                           m_alpha->path.c_str(), m_colour->path.c_str());
        ResetSide(*m_alpha);
        // Stays false until the next DoCreate, so unloading and loading again does not try the
        // rejected companion a second time.
        m_hasAlpha = false;
    }
    else if (choice != EChoice::kVideo || !m_colour->video)
    {
        TARVO_RENDERER_LOG(3, "Alpha source %s cannot be used with %s. Ignoring alpha!", m_alpha->path.c_str(),
                           m_colour->path.c_str());
        ResetSide(*m_alpha);
        m_hasAlpha = false;
    }
    return true;
}

// Releases streams, decoder and file but keeps the path, which is what lets DoLoad open the same
// movie again.
void COggDecoder::ResetSide(SSide& side)
{
    side.video.reset();
    side.streams.clear();
    side.file.reset();
    side.decoded = false;
    side.granule = 0;
    side.InitSync();
}

bool COggDecoder::Unload()
{
    ResetSide(*m_colour);
    ResetSide(*m_alpha);
    // The clock starts again, as the WebM decoder's does: a movie loaded again
    // shows its first frame, not the time it was unloaded at.
    m_time = 0.0f;
    return true;
}

bool COggDecoder::GetSize(int& width, int& height)
{
    if (!m_colour->video)
        return false;
    width = static_cast<int>(m_colour->video->theora->info.pic_width);
    height = static_cast<int>(m_colour->video->theora->info.pic_height);
    return true;
}

// The encoded frame, whose sides are multiples of 16, sets the texture size: a 1920 x 1080 picture
// is stored as 1920 x 1088, leaving 8 rows outside the picture.
bool COggDecoder::GetTextureSize(int& width, int& height)
{
    if (!m_colour->video)
        return false;
    width = static_cast<int>(m_colour->video->theora->info.frame_width);
    height = static_cast<int>(m_colour->video->theora->info.frame_height);
    return true;
}

bool COggDecoder::GetFrameCount(int& count)
{
    count = -1;
    return true;
}

// Gives the end of the frame last decoded, not the time passed to Update: at 10 frames a second,
// after Update to 0.25 it returns about 0.3.
float COggDecoder::GetTime()
{
    return m_colour->video ? m_colour->FrameTime() : 0.0f;
}

// Reading the headers again creates new streams and a new context, so no old reference frame
// survives. The outcome is not returned: if it fails, the side has no video and the next DecodeTo
// returns false.
bool COggDecoder::Rewind()
{
    for (SSide* side : {m_colour.get(), m_alpha.get()})
    {
        if (side == m_alpha.get() && !m_hasAlpha)
            break;
        // No file is open before DoLoad or after Unload; then only the clock is reset.
        if (side->file)
        {
            side->file->Seek(0);
            ReadHeadersAndChoose(*side);
        }
    }
    m_time = 0.0f;
    return true;
}

// Decodes every frame on the way, since later frames build on earlier ones. At 10 frames a second
// the third frame ends at 0.3: a time of 0.25 stops there, while 0.3 goes on to the fourth. If the
// current frame still covers the time, nothing is read.
bool COggDecoder::DecodeTo(SSide& side)
{
    if (!side.video)
        return false;
    // The frame on screen is the last one that starts at or before the time: a
    // frame that ends at or before it (the next one starts there) is passed.
    // The first frame shows from the start.
    while (!side.decoded || side.FrameTime() <= m_time)
    {
        ogg_packet packet;
        if (!side.ReadPacket(packet))
            return false;
        // A packet that carries its position sets the decoder's count, so the
        // frames after lost ones keep their times.
        if (packet.granulepos >= 0)
            th_decode_ctl(side.video->theora->context, TH_DECCTL_SET_GRANPOS, &packet.granulepos,
                          sizeof(packet.granulepos));
        const int result = th_decode_packetin(side.video->theora->context, &packet, &side.granule);
        // Only negative results are losses; a positive one reports a repeated frame. After a loss
        // the loop simply continues with the next packet.
        if (result < 0)
            side.TellLoss();
        side.decoded = true;
    }
    return true;
}

bool COggDecoder::Update(float time, bool absolute)
{
    if (!m_colour->video)
        return false;
    const float target = absolute ? time : m_time + time;
    // Worked out before any rewind, which sets m_time to zero and would spoil a relative step. NaN
    // is refused because it would stay in m_time and make every later comparison false.
    if (std::isnan(target))
        return false;
    if (m_time > target)
        Rewind();
    m_time = target;
    // Colour goes first; once it ends, the companion is left where it is. A companion that runs
    // out before the colour also ends the movie.
    if (!DecodeTo(*m_colour))
        return false;
    return !m_hasAlpha || DecodeTo(*m_alpha);
}

namespace
{
// The picture region of a decoded frame, cut to its planes. Only the picture
// goes up, not the whole encoded frame: the frame's border beyond the picture
// would bleed into the picture's edge when the texture is filtered, where the
// upload's padding repeats the edge instead.
struct SPicture
{
    // These point into the decoder's own buffers and own nothing, so they must be used before the
    // next packet is decoded.
    SMoviePlane y, cb, cr;
    // A zero size stands for no usable picture; UploadMovieFrame then returns without locking the
    // texture.
    int width = 0;
    int height = 0;
};

SPicture PictureOf(const th_info& info, const th_ycbcr_buffer& buffer)
{
    SPicture picture;
    const int x = static_cast<int>(info.pic_x);
    const int y = static_cast<int>(info.pic_y);
    if (x >= buffer[0].width || y >= buffer[0].height || !buffer[0].data || !buffer[1].data || !buffer[2].data)
        return picture;
    // Cuts the region to what the plane holds: with an offset of 8 in a plane 1920 wide, at most
    // 1912 columns remain.
    picture.width = std::min(static_cast<int>(info.pic_width), buffer[0].width - x);
    picture.height = std::min(static_cast<int>(info.pic_height), buffer[0].height - y);
    picture.y = {buffer[0].data + static_cast<ptrdiff_t>(y) * buffer[0].stride + x, buffer[0].stride};
    // Chroma planes have half the resolution, so an offset of 8, 4 in luma becomes 4, 2 here.
    picture.cb = {buffer[1].data + static_cast<ptrdiff_t>(y / 2) * buffer[1].stride + x / 2, buffer[1].stride};
    picture.cr = {buffer[2].data + static_cast<ptrdiff_t>(y / 2) * buffer[2].stride + x / 2, buffer[2].stride};
    return picture;
}
} // namespace

bool COggDecoder::Render(const std::shared_ptr<ITexture>& texture)
{
    // Update must have decoded a frame on each side in use; a colour frame is not shown while its
    // alpha is still outstanding.
    if (!texture || !m_colour->video || !m_colour->decoded || (m_hasAlpha && !m_alpha->decoded))
        return false;
    const int format = texture->GetFormat();
    if (format != kMovieTextureColour && format != kMovieTextureYCbCrA)
        return false;
    th_ycbcr_buffer colour;
    if (th_decode_ycbcr_out(m_colour->video->theora->context, colour) != 0)
    {
        // Nothing goes up: the planes were not filled, and uploading them
        // would read memory no frame was written to.
        TARVO_OGG_LOG(LogError, 3, "%s", "th_decode_ycbcr_out failed");
        return true;
    }
    const SPicture picture = PictureOf(m_colour->video->theora->info, colour);
    SMoviePlane alpha;
    if (m_hasAlpha && m_alpha->video)
    {
        th_ycbcr_buffer alphaBuffer;
        // On failure the alpha plane stays null, and the frame goes up opaque.
        if (th_decode_ycbcr_out(m_alpha->video->theora->context, alphaBuffer) != 0)
            TARVO_OGG_LOG(LogError, 3, "%s", "th_decode_ycbcr_out failed");
        else
        {
            const SPicture alphaPicture = PictureOf(m_alpha->video->theora->info, alphaBuffer);
            // SameSize does not compare the picture offsets, so the two regions may still be cut
            // differently. Reading a smaller alpha plane at the colour size would run past its
            // end.
            if (alphaPicture.width == picture.width && alphaPicture.height == picture.height)
                alpha = alphaPicture.y;
        }
    }
    return UploadMovieFrame(*texture, picture.y, picture.cb, picture.cr, picture.width, picture.height, alpha);
}
} // namespace Tarvo
