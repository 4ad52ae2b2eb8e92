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
// Largest picture side a movie may declare.
constexpr uint64_t kMaxMovieSide = 16384;
// The decode deadline passed to libvpx (real time).
constexpr long kRealTimeDeadline = 1;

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

// Stops the parser after the first element: valid when it is an EBML header.
class CHeaderCheck : public webm::Callback
{
public:
    bool valid = false;

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override
    {
        if (m_first && metadata.id != webm::Id::kEbml)
            return webm::Status(webm::Status::kInvalidElementId);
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
    bool m_first = true;
};

// Collects the first video track and the first frame of each of its blocks.
class CIndexBuilder : public webm::Callback
{
public:
    explicit CIndexBuilder(std::vector<CWebmDecoder::SBlock>& index) : m_index(index) {}

    bool haveVideo = false;
    uint64_t width = 0;
    uint64_t height = 0;
    std::string codec;

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override
    {
        m_scale = info.timecode_scale.value();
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
    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader,
                         std::uint64_t* remaining) override
    {
        if (m_inVideoBlock && m_framesInBlock++ == 0)
        {
            // Time in ms from the time-code scale (ns per tick), kept in range.
            const double ticks = static_cast<double>(m_clusterTime) + m_blockTime;
            const double ms = std::floor(ticks * static_cast<double>(m_scale) / 1e6);
            const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
            m_index.push_back({static_cast<int64_t>(std::clamp(ms, -limit, limit)), metadata.position, metadata.size});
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
    webm::Status BlockBegin(const webm::Block& block, webm::Action* action)
    {
        m_inVideoBlock = haveVideo && block.track_number == m_track;
        m_blockTime = block.timecode;
        m_framesInBlock = 0;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    std::vector<CWebmDecoder::SBlock>& m_index;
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
    CHeaderCheck check;
    webm::WebmParser parser;
    parser.Feed(&check, &reader);
    return check.valid;
}

void CodecError(vpx_codec_ctx_t& codec, const char* message)
{
    const char* detail = vpx_codec_error_detail(&codec);
    const char* text = vpx_codec_error(&codec);
    if (detail)
        TARVO_RENDERER_LOG(3, "CWebmDecoder error: %s, %s (%s)", message, text ? text : "", detail);
    else
        TARVO_RENDERER_LOG(3, "CWebmDecoder error: %s, %s", message, text ? text : "");
}
} // namespace

struct CWebmDecoder::SSide
{
    MkvReader reader;
    std::vector<SBlock> index;
    std::vector<unsigned char> bytes;
    vpx_codec_ctx_t codec{};
    bool codecReady = false;
    vpx_image_t* image = nullptr;
    long last = -1; // index of the last decoded entry
    uint64_t width = 0;
    uint64_t height = 0;
};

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
    CStreamReader reader(*stream);
    CIndexBuilder builder(side.index);
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&builder, &reader);
    if (!status.completed_ok())
    {
        TARVO_RENDERER_LOG(3, "WebM %s cannot be read (container error %d)", path.c_str(),
                           static_cast<int>(status.code));
        side.index.clear();
        return false;
    }
    if (!builder.haveVideo)
    {
        TARVO_RENDERER_LOG(3, "WebM %s has no video track", path.c_str());
        return false;
    }
    if (builder.codec != "V_VP8")
    {
        TARVO_RENDERER_LOG(3, "WebM %s: video codec %s is not VP8", path.c_str(), builder.codec.c_str());
        side.index.clear();
        return false;
    }
    if (builder.width < 1 || builder.height < 1 || builder.width > kMaxMovieSide || builder.height > kMaxMovieSide)
    {
        TARVO_RENDERER_LOG(3, "WebM %s: unusable picture size %llux%llu", path.c_str(),
                           static_cast<unsigned long long>(builder.width),
                           static_cast<unsigned long long>(builder.height));
        side.index.clear();
        return false;
    }
    side.width = builder.width;
    side.height = builder.height;
    if (!colour && (side.width != m_colour->width || side.height != m_colour->height))
        return true; // the caller ignores the companion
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

bool CWebmDecoder::DecodeFrame(SSide& side, size_t entry, bool& gavePicture)
{
    gavePicture = false;
    const SBlock& block = side.index[entry];
    int64_t total = 0;
    side.reader.Length(&total, nullptr);
    if (block.size == 0 || block.size > static_cast<uint64_t>(total))
        return false;
    side.bytes.resize(block.size);
    if (side.reader.Read(static_cast<int64_t>(block.position), static_cast<long>(block.size), side.bytes.data()) != 0)
        return false;
    if (vpx_codec_decode(&side.codec, side.bytes.data(), static_cast<unsigned int>(block.size), nullptr,
                         kRealTimeDeadline) != VPX_CODEC_OK)
    {
        CodecError(side.codec, "Failed to decode frame");
        return false;
    }
    vpx_codec_iter_t iterator = nullptr;
    while (vpx_image_t* image = vpx_codec_get_frame(&side.codec, &iterator))
    {
        side.image = image;
        gavePicture = true;
    }
    return true;
}

bool CWebmDecoder::DecodeUpTo(SSide& side, size_t target)
{
    bool gavePicture = true;
    for (size_t i = static_cast<size_t>(side.last + 1); i <= target; ++i)
    {
        if (!DecodeFrame(side, i, gavePicture))
            return false;
        side.last = static_cast<long>(i);
    }
    // A block without a picture (alternate reference) is followed by the frame
    // that shows at its time: decode on until a picture comes.
    while (!gavePicture && static_cast<size_t>(side.last + 1) < side.index.size())
    {
        if (!DecodeFrame(side, static_cast<size_t>(side.last + 1), gavePicture))
            return false;
        ++side.last;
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
    if (target >= static_cast<float>(std::numeric_limits<int32_t>::max() / 1000))
        return false;
    const int32_t targetMs = static_cast<int32_t>(target * 1000.0f);
    auto find = [targetMs](const std::vector<SBlock>& index) {
        return static_cast<size_t>(std::lower_bound(index.begin(), index.end(), targetMs,
                                                    [](const SBlock& b, int32_t t) { return b.timeMs < t; }) -
                                   index.begin());
    };
    const size_t k = find(m_colour->index);
    if (k >= m_colour->index.size())
        return false;
    // A time already reached decodes nothing.
    if (static_cast<long>(k) > m_colour->last && !DecodeUpTo(*m_colour, k))
        return false;
    if (!m_hasAlpha)
        return true;
    const size_t a = find(m_alpha->index);
    if (a >= m_alpha->index.size())
        return false;
    return static_cast<long>(a) <= m_alpha->last || DecodeUpTo(*m_alpha, a);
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
