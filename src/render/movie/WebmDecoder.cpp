#include "render/movie/WebmDecoder.h"

#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// The decode deadline passed to libvpx (real time).
constexpr long kRealTimeDeadline = 1;
// Bytes of a VP8 key frame's uncompressed header: the frame tag, the start code
// and the two 14-bit sides.
constexpr size_t kKeyFrameHeaderBytes = 10;
// The longest a clip may last, in seconds (the times are kept in this range).
constexpr double kLongestClip = std::numeric_limits<int32_t>::max() / 1000.0;

// Sequential reading of a stream for the container parser.
class CStreamReader : public webm::Reader
{
public:
    explicit CStreamReader(CGfxStream& stream) : m_stream(stream), m_size(stream.GetSize()) {}

    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* read) override
    {
        *read = 0;
        if (m_position >= m_size)
            return webm::Status(webm::Status::kEndOfFile);
        const uint64_t wanted = std::min<uint64_t>(count, m_size - m_position);
        if (m_stream.GetPosition() != m_position && !m_stream.Seek(static_cast<uint32_t>(m_position)))
            return webm::Status(webm::Status::kEndOfFile);
        const uint32_t got = m_stream.Read(buffer, static_cast<uint32_t>(wanted));
        m_position += got;
        *read = got;
        if (got == 0)
            return webm::Status(webm::Status::kEndOfFile);
        return webm::Status(got == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    webm::Status Skip(std::uint64_t count, std::uint64_t* skipped) override
    {
        *skipped = 0;
        if (m_position >= m_size)
            return webm::Status(webm::Status::kEndOfFile);
        const uint64_t step = std::min<uint64_t>(count, m_size - m_position);
        m_position += step;
        *skipped = step;
        return webm::Status(step == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    std::uint64_t Position() const override { return m_position; }

private:
    CGfxStream& m_stream;
    uint64_t m_size;
    uint64_t m_position = 0;
};

// Whether an element claims data past the end of the file. The parser reads
// most elements whole into memory, so such a claim would reserve whatever size
// it states; only the segment, its clusters and their blocks (whose frames are
// not read into memory) may run past a cut.
bool OverrunsFile(const webm::ElementMetadata& metadata, uint64_t fileSize)
{
    if (metadata.size == webm::kUnknownElementSize)
        return false;
    switch (metadata.id)
    {
    case webm::Id::kSegment:
    case webm::Id::kCluster:
    case webm::Id::kBlockGroup:
    case webm::Id::kBlock:
    case webm::Id::kSimpleBlock:
        return false;
    default:
        return metadata.position > fileSize || metadata.size > fileSize - metadata.position ||
               metadata.header_size > fileSize - metadata.position - metadata.size;
    }
}

// Stops the parser after the first element: valid when it is an EBML header.
class CHeaderCheck : public webm::Callback
{
public:
    explicit CHeaderCheck(uint64_t fileSize) : m_fileSize(fileSize) {}

    bool valid = false;

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override
    {
        if (m_first && metadata.id != webm::Id::kEbml)
            return webm::Status(webm::Status::kInvalidElementId);
        if (OverrunsFile(metadata, m_fileSize))
            return webm::Status(webm::Status::kEndOfFile);
        m_first = false;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnEbml(const webm::ElementMetadata&, const webm::Ebml&) override
    {
        valid = true;
        return webm::Status(webm::Status::kWouldBlock); // enough read
    }

private:
    uint64_t m_fileSize;
    bool m_first = true;
};

// Collects the first video track and the first frame of each of its blocks
// that the file holds whole, with the durations the file states.
class CIndexBuilder : public webm::Callback
{
public:
    CIndexBuilder(std::vector<CWebmDecoder::SBlock>& index, uint64_t fileSize) : m_index(index), m_fileSize(fileSize)
    {
    }

    bool haveVideo = false;
    uint64_t width = 0;
    uint64_t height = 0;
    std::string codec;
    double defaultDuration = 0.0;   // seconds a frame lasts by the track's word; 0 when unstated
    double containerDuration = 0.0; // seconds the segment lasts by its word; 0 when unstated

    // An element claiming data past the end of the file ends the parse as a cut.
    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override
    {
        if (OverrunsFile(metadata, m_fileSize))
            return webm::Status(webm::Status::kEndOfFile);
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override
    {
        m_scale = info.timecode_scale.value();
        if (info.duration.is_present())
            containerDuration = Seconds(info.duration.value());
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override
    {
        if (haveVideo || entry.track_type.value() != webm::TrackType::kVideo)
            return webm::Status(webm::Status::kOkCompleted);
        haveVideo = true;
        m_track = entry.track_number.value();
        width = entry.video.value().pixel_width.value();
        height = entry.video.value().pixel_height.value();
        codec = entry.codec_id.value();
        if (entry.default_duration.is_present())
            defaultDuration = Clamp(static_cast<double>(entry.default_duration.value()) / 1e9);
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override
    {
        m_clusterTime = cluster.timecode.value();
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override
    {
        return BlockBegin(block, action);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block, webm::Action* action) override
    {
        return BlockBegin(block, action);
    }
    webm::Status OnBlockGroupBegin(const webm::ElementMetadata&, webm::Action* action) override
    {
        m_groupFirstEntry = m_index.size();
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnBlockGroupEnd(const webm::ElementMetadata&, const webm::BlockGroup& group) override
    {
        // The group's block was indexed: it lasts as long as the group says.
        if (m_index.size() > m_groupFirstEntry && group.duration.is_present())
            m_index.back().duration = Seconds(static_cast<double>(group.duration.value()));
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader,
                         std::uint64_t* remaining) override
    {
        // Only a frame the file holds whole is indexed.
        if (m_inVideoBlock && m_framesInBlock++ == 0 && metadata.size > 0 && metadata.position <= m_fileSize &&
            metadata.size <= m_fileSize - metadata.position)
        {
            const double ticks = static_cast<double>(m_clusterTime) + m_blockTime;
            m_index.push_back({Seconds(ticks), metadata.position, metadata.size, 0.0});
        }
        while (*remaining > 0)
        {
            std::uint64_t skipped = 0;
            const webm::Status status = reader->Skip(*remaining, &skipped);
            *remaining -= skipped;
            if (!status.ok() || skipped == 0)
                return status.ok() ? webm::Status(webm::Status::kEndOfFile) : status;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

private:
    // Seconds of a count of ticks (the time-code scale is in ns per tick), kept
    // within the longest clip.
    double Seconds(double ticks) const { return Clamp(ticks * static_cast<double>(m_scale) / 1e9); }
    static double Clamp(double seconds)
    {
        return std::isfinite(seconds) ? std::clamp(seconds, -kLongestClip, kLongestClip) : 0.0;
    }

    webm::Status BlockBegin(const webm::Block& block, webm::Action* action)
    {
        m_inVideoBlock = haveVideo && block.track_number == m_track;
        m_blockTime = block.timecode;
        m_framesInBlock = 0;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    std::vector<CWebmDecoder::SBlock>& m_index;
    uint64_t m_fileSize;
    size_t m_groupFirstEntry = 0;
    uint64_t m_scale = 1000000;
    uint64_t m_track = 0;
    uint64_t m_clusterTime = 0;
    int m_blockTime = 0;
    bool m_inVideoBlock = false;
    int m_framesInBlock = 0;
};

bool HasEbmlHeader(CGfxStream& stream)
{
    CStreamReader reader(stream);
    CHeaderCheck check(stream.GetSize());
    webm::WebmParser parser;
    parser.Feed(&check, &reader);
    return check.valid;
}
} // namespace

void CWebmDecoder::CodecError(vpx_codec_ctx_t& codec, const char* message)
{
    const char* detail = vpx_codec_error_detail(&codec);
    const char* text = vpx_codec_error(&codec);
    if (detail)
        TARVO_RENDERER_LOG(3, "CWebmDecoder error: %s, %s (%s)", message, text ? text : "", detail);
    else
        TARVO_RENDERER_LOG(3, "CWebmDecoder error: %s, %s", message, text ? text : "");
}

struct CWebmDecoder::SSide
{
    MkvReader reader;
    std::string path;
    std::vector<SBlock> index;
    double end = 0.0; // seconds: the end of the last frame
    std::vector<unsigned char> bytes;
    vpx_codec_ctx_t codec{};
    bool codecReady = false;
    vpx_image_t* image = nullptr;
    long last = -1; // index of the last decoded entry
    uint64_t width = 0;
    uint64_t height = 0;
};

namespace
{
bool IsKeyFrame(const unsigned char* bytes, size_t size)
{
    return size > 0 && (bytes[0] & 1) == 0;
}

// A key frame is decoded only when its header is whole and declares its
// track's size: libvpx sizes its buffers by the frame, not by the track.
bool CheckKeyFrame(const CWebmDecoder::SSide& side, const unsigned char* bytes, size_t size)
{
    if (size < kKeyFrameHeaderBytes || bytes[3] != 0x9d || bytes[4] != 0x01 || bytes[5] != 0x2a)
    {
        TARVO_RENDERER_LOG(3, "WebM %s: damaged key frame header", side.path.c_str());
        return false;
    }
    const unsigned width = (bytes[6] | bytes[7] << 8) & 0x3fff;
    const unsigned height = (bytes[8] | bytes[9] << 8) & 0x3fff;
    if (width != side.width || height != side.height)
    {
        TARVO_RENDERER_LOG(3, "WebM %s: key frame of %ux%u does not match its track's %llux%llu; not decoded",
                           side.path.c_str(), width, height, static_cast<unsigned long long>(side.width),
                           static_cast<unsigned long long>(side.height));
        return false;
    }
    return true;
}

// Where the clip ends: the last frame's time plus its duration (its block's,
// else the track's default), else the container's duration when the file is
// whole and it lies past the last frame, else the last frame lasts as long as
// the one before it (a lone frame one millisecond).
double ClipEnd(const std::vector<CWebmDecoder::SBlock>& index, double defaultDuration, double containerDuration,
               bool whole)
{
    const CWebmDecoder::SBlock& last = index.back();
    const double duration = last.duration > 0.0 ? last.duration : defaultDuration;
    if (duration > 0.0)
        return std::min(last.time + duration, kLongestClip);
    if (whole && containerDuration > last.time)
        return containerDuration;
    for (size_t i = index.size() - 1; i-- > 0;)
        if (index[i].time < last.time)
            return last.time + (last.time - index[i].time);
    return last.time + 0.001;
}

// The entry on screen at a time: the last one at or before it, the first one
// before the first's time. Times are compared as the caller's floats.
size_t EntryAt(const std::vector<CWebmDecoder::SBlock>& index, float time)
{
    const auto after = std::upper_bound(index.begin(), index.end(), time, [](float t, const CWebmDecoder::SBlock& b)
                                        { return t < static_cast<float>(b.time); });
    return after == index.begin() ? 0 : static_cast<size_t>(after - index.begin()) - 1;
}

bool HasEnded(const CWebmDecoder::SSide& side, float time)
{
    return !(time < static_cast<float>(side.end));
}
} // namespace

bool CWebmDecoder::MkvReader::Open(const std::string& path)
{
    m_stream = OpenGfxStream(path, false);
    return m_stream != nullptr;
}

bool CWebmDecoder::MkvReader::Close()
{
    m_stream.reset();
    return true;
}

int CWebmDecoder::MkvReader::Read(int64_t position, long length, unsigned char* buffer)
{
    if (!m_stream || position < 0 || length < 0)
        return -1;
    if (length == 0)
        return 0;
    const uint64_t size = m_stream->GetSize();
    if (static_cast<uint64_t>(position) >= size || static_cast<uint64_t>(length) > size - position)
        return -1;
    if (!m_stream->Seek(static_cast<uint32_t>(position)))
        return -1;
    return m_stream->Read(buffer, static_cast<uint32_t>(length)) == static_cast<uint32_t>(length) ? 0 : -1;
}

int CWebmDecoder::MkvReader::Length(int64_t* total, int64_t* available)
{
    if (!m_stream)
        return -1;
    if (total)
        *total = m_stream->GetSize();
    if (available)
        *available = m_stream->GetSize();
    return 0;
}

CWebmDecoder::CWebmDecoder() : m_colour(std::make_unique<SSide>()), m_alpha(std::make_unique<SSide>()) {}

CWebmDecoder::~CWebmDecoder()
{
    UnloadSide(*m_colour);
    UnloadSide(*m_alpha);
}

bool CWebmDecoder::DoCreate(const std::string& path)
{
    m_path = path;
    if (path.empty() || !m_colour->reader.Open(path))
        return false;
    if (!HasEbmlHeader(*m_colour->reader.GetStream()))
    {
        m_colour->reader.Close();
        return false;
    }
    m_alphaPath = MakeAlphaCompanionPath(path);
    auto fileSystem = CGfxFileSystem::GetInstance();
    m_hasAlpha = fileSystem && fileSystem->FileExists(m_alphaPath);
    if (!m_hasAlpha)
        return true;
    if (!m_alpha->reader.Open(m_alphaPath))
        return false;
    if (!HasEbmlHeader(*m_alpha->reader.GetStream()))
    {
        m_alpha->reader.Close();
        return false;
    }
    return true;
}

bool CWebmDecoder::LoadSide(SSide& side, const std::string& path, bool colour)
{
    const auto& stream = side.reader.GetStream();
    if (!stream)
        return false;
    side.index.clear();
    side.last = -1;
    side.image = nullptr;
    side.path = path;
    side.end = 0.0;
    CStreamReader reader(*stream);
    CIndexBuilder builder(side.index, stream->GetSize());
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&builder, &reader);
    // A file cut short keeps the whole frames before the cut.
    const bool cut = status.code == webm::Status::kEndOfFile;
    if (!status.completed_ok() && !cut)
    {
        TARVO_RENDERER_LOG(3, "WebM %s cannot be read (container error %d)", path.c_str(),
                           static_cast<int>(status.code));
        side.index.clear();
        return false;
    }
    if (!builder.haveVideo)
    {
        TARVO_RENDERER_LOG(3, "WebM %s has no video track%s", path.c_str(), cut ? " (the file ends early)" : "");
        side.index.clear();
        return false;
    }
    if (builder.codec != "V_VP8")
    {
        TARVO_RENDERER_LOG(3, "WebM %s: video codec %s is not VP8", path.c_str(), builder.codec.c_str());
        side.index.clear();
        return false;
    }
    const uint64_t largest = static_cast<uint64_t>(kMaxMovieSide);
    if (builder.width < 1 || builder.height < 1 || builder.width > largest || builder.height > largest)
    {
        TARVO_RENDERER_LOG(3, "WebM %s: unusable picture size %llux%llu (sides of 1 to %d pixels)", path.c_str(),
                           static_cast<unsigned long long>(builder.width),
                           static_cast<unsigned long long>(builder.height), kMaxMovieSide);
        side.index.clear();
        return false;
    }
    if (side.index.empty())
    {
        TARVO_RENDERER_LOG(3, "WebM %s holds no frame of its video track%s", path.c_str(),
                           cut ? " (the file ends early)" : "");
        return false;
    }
    if (cut)
        TARVO_RENDERER_LOG(2, "WebM %s ends early: playing the %zu frames it holds", path.c_str(),
                           side.index.size());
    // Frames are decoded in file order; a time going back is taken as the one
    // before it, so the times stay ordered.
    for (size_t i = 1; i < side.index.size(); ++i)
        side.index[i].time = std::max(side.index[i].time, side.index[i - 1].time);
    side.end = ClipEnd(side.index, builder.defaultDuration, builder.containerDuration, !cut);
    side.width = builder.width;
    side.height = builder.height;
    if (!colour && (side.width != m_colour->width || side.height != m_colour->height))
        return true; // the caller ignores the companion
    // The first frame must be a key frame of the track's size.
    unsigned char header[kKeyFrameHeaderBytes] = {};
    const SBlock& first = side.index.front();
    const long headerBytes = static_cast<long>(std::min<uint64_t>(first.size, kKeyFrameHeaderBytes));
    if (side.reader.Read(static_cast<int64_t>(first.position), headerBytes, header) != 0 ||
        !IsKeyFrame(header, static_cast<size_t>(headerBytes)))
    {
        TARVO_RENDERER_LOG(3, "WebM %s does not start with a key frame", path.c_str());
        side.index.clear();
        return false;
    }
    if (!CheckKeyFrame(side, header, static_cast<size_t>(headerBytes)))
    {
        side.index.clear();
        return false;
    }
    if (vpx_codec_dec_init(&side.codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
    {
        CodecError(side.codec, "Failed to initialize decoder");
        side.index.clear();
        return false;
    }
    side.codecReady = true;
    return true;
}

void CWebmDecoder::UnloadSide(SSide& side)
{
    side.last = -1;
    side.index.clear();
    side.bytes.clear();
    side.image = nullptr;
    if (side.codecReady && vpx_codec_destroy(&side.codec) != VPX_CODEC_OK)
        CodecError(side.codec, "Failed to destroy codec");
    side.codecReady = false;
}

bool CWebmDecoder::DoLoad()
{
    GetAlphaExpansionTable();
    UnloadSide(*m_colour);
    UnloadSide(*m_alpha);
    m_time = 0.0f;
    if (!LoadSide(*m_colour, m_path, true))
        return false;
    m_width = static_cast<int32_t>(m_colour->width);
    m_height = static_cast<int32_t>(m_colour->height);
    if (!m_hasAlpha)
        return true;
    if (!LoadSide(*m_alpha, m_alphaPath, false))
    {
        UnloadSide(*m_colour);
        return false;
    }
    if (!m_alpha->codecReady)
    {
        TARVO_RENDERER_LOG(3, "Alpha source %s has other size than color source %s. Ignoring alpha!",
                           m_alphaPath.c_str(), m_path.c_str());
        UnloadSide(*m_alpha);
        m_alpha->reader.Close();
        m_hasAlpha = false;
    }
    return true;
}

bool CWebmDecoder::Unload()
{
    m_time = 0.0f;
    UnloadSide(*m_colour);
    UnloadSide(*m_alpha);
    return true;
}

bool CWebmDecoder::GetSize(int& width, int& height)
{
    width = m_width;
    height = m_height;
    return true;
}

bool CWebmDecoder::GetTextureSize(int& width, int& height)
{
    return GetSize(width, height);
}

bool CWebmDecoder::GetFrameCount(int& count)
{
    count = -1;
    return true;
}

float CWebmDecoder::GetTime()
{
    return m_time;
}

bool CWebmDecoder::Rewind()
{
    m_colour->last = -1;
    m_alpha->last = -1;
    m_time = 0.0f;
    return true;
}

bool CWebmDecoder::DecodeFrame(size_t entry)
{
    return DecodeSideFrame(*m_colour, entry);
}

bool CWebmDecoder::DecodeAlphaFrame(size_t entry)
{
    return m_hasAlpha && DecodeSideFrame(*m_alpha, entry);
}

bool CWebmDecoder::DecodeSideFrame(SSide& side, size_t entry)
{
    if (!side.codecReady || entry >= side.index.size())
        return false;
    const SBlock& block = side.index[entry];
    int64_t total = 0;
    side.reader.Length(&total, nullptr);
    if (block.size == 0 || block.size > static_cast<uint64_t>(total))
        return false;
    side.bytes.resize(block.size);
    if (side.reader.Read(static_cast<int64_t>(block.position), static_cast<long>(block.size), side.bytes.data()) != 0)
        return false;
    if (IsKeyFrame(side.bytes.data(), side.bytes.size()) && !CheckKeyFrame(side, side.bytes.data(), side.bytes.size()))
        return false;
    if (vpx_codec_decode(&side.codec, side.bytes.data(), static_cast<unsigned int>(block.size), nullptr,
                         kRealTimeDeadline) != VPX_CODEC_OK)
    {
        CodecError(side.codec, "Failed to decode frame");
        return false;
    }
    // A block without a picture (an alternate reference) keeps the one shown
    // and answers true: answering false would end the movie at its first
    // hidden frame, since callers take a false Update as the end.
    vpx_codec_iter_t iterator = nullptr;
    while (vpx_image_t* image = vpx_codec_get_frame(&side.codec, &iterator))
        side.image = image;
    return true;
}

bool CWebmDecoder::DecodeUpTo(SSide& side, size_t target)
{
    for (size_t i = static_cast<size_t>(side.last + 1); i <= target; ++i)
    {
        if (!(&side == m_alpha.get() ? DecodeAlphaFrame(i) : DecodeFrame(i)))
            return false;
        side.last = static_cast<long>(i);
    }
    return true;
}

bool CWebmDecoder::Update(float time, bool absolute)
{
    if (!m_colour->codecReady)
        return false;
    const float target = absolute ? time : m_time + time;
    if (std::isnan(target))
        return false;
    if (m_time > target)
        Rewind();
    m_time = target;
    // At the end the last frame is decoded, so that a caller that stops there
    // shows it, and the answer is false.
    const bool ended = HasEnded(*m_colour, target) || (m_hasAlpha && HasEnded(*m_alpha, target));
    if (!Advance(*m_colour, target))
        return false;
    if (m_hasAlpha && !Advance(*m_alpha, target))
        return false;
    return !ended;
}

bool CWebmDecoder::Advance(SSide& side, float time)
{
    const size_t k = HasEnded(side, time) ? side.index.size() - 1 : EntryAt(side.index, time);
    // A time already reached decodes nothing.
    return static_cast<long>(k) <= side.last || DecodeUpTo(side, k);
}

bool CWebmDecoder::Render(const std::shared_ptr<ITexture>& texture)
{
    const vpx_image_t* image = m_colour->image;
    if (!image || !texture)
        return false;
    if (image->fmt != VPX_IMG_FMT_I420)
        return false;
    SMoviePlane alpha;
    const vpx_image_t* alphaImage = m_hasAlpha ? m_alpha->image : nullptr;
    if (alphaImage && alphaImage->d_w == image->d_w && alphaImage->d_h == image->d_h)
        alpha = {alphaImage->planes[0], alphaImage->stride[0]};
    return UploadMovieFrame(*texture, {image->planes[0], image->stride[0]}, {image->planes[1], image->stride[1]},
                           {image->planes[2], image->stride[2]}, static_cast<int>(image->d_w),
                           static_cast<int>(image->d_h), alpha);
}
} // namespace Tarvo
