// Movie playback at 1280 x 720: the engine's decoders (file access, container,
// decoding, colour conversion and upload into a texture) against a bare loop
// calling libvpx or libtheora on the same compressed frames, and the
// table-driven colour converter against a plain floating-point conversion.
//
// The clips are made in a scratch folder with the libraries' own encoders
// (libvpx's VP8 encoder with a minimal WebM writer, libtheoraenc with libogg).
//
// The bare loops convert every decoded picture with the engine's table
// converter into a texel buffer, so both sides do decoding and conversion.
//
// Counters ("ratio", the median of interleaved rounds, BenchTiming.h): the
// engine's time / the bare loop's for the same frames (goal <= 1.25, a frame
// rate of at least 0.8 of the bare loop's); table conversion time / float
// conversion time (goal <= 1/3, a speed-up of at least 3).
#include "BenchTiming.h"
#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/MovieTestSupport.h"
#include "render/movie/MovieDecoder.h"
#include "render/movie/YuvConvert.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <theora/theoraenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Bytes = std::vector<uint8_t>;
// Both sides are even, so the 4:2:0 chroma planes are exactly half as wide and high. Both are also
// multiples of 16 (80 and 45 blocks), which Theora requires of its coded frame size. 60 frames at
// 30 per second make a clip of two seconds.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 60;
constexpr int kFps = 30;

// Frame t of a moving pattern with some texture, so that decoding has work.
void FillFrame(int t, uint8_t* y, int yStride, uint8_t* u, uint8_t* v, int cStride)
{
    // The seed depends on the frame number alone, so the VP8 and the Theora encoder get identical
    // pictures and every run encodes the same clip.
    uint32_t noise = 12345u + uint32_t(t);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
        {
            // A linear congruential generator on wrapping unsigned arithmetic. Only the top four
            // bits are used below, since the low bits of such a generator repeat after short
            // periods.
            noise = noise * 1664525u + 1013904223u;
            // The ramp gives 0 to 127, the offset 40 and the noise 0 to 15, so luma stays within
            // 40 to 182 and the cast to a byte cannot wrap.
            y[size_t(row) * yStride + x] = uint8_t(((x + 2 * row + 6 * t) & 255) / 2 + 40 + (noise >> 28));
        }
    for (int row = 0; row < kHeight / 2; ++row)
        for (int x = 0; x < kWidth / 2; ++x)
        {
            u[size_t(row) * cStride + x] = uint8_t(128 + 60 * std::sin((x + t * 4) * 0.02));
            v[size_t(row) * cStride + x] = uint8_t(128 + 60 * std::cos((row - t * 3) * 0.03));
        }
}

// --- A minimal WebM writer (sizes always 8-byte coded) ---
void PutId(Bytes& out, uint32_t id)
{
    // Writes the id big-endian without its leading zero bytes: 0x4286 becomes 42 86, 0xA3 a single
    // byte. The test looks at the whole shifted value, so a zero byte inside an id would still be
    // written.
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0)
            out.push_back(uint8_t(id >> shift));
}
Bytes Element(uint32_t id, const Bytes& payload)
{
    Bytes out;
    PutId(out, id);
    // The first byte 0x01 announces a size field of eight bytes, and the other seven carry the
    // size big-endian. A payload of 300 bytes is written as 01 00 00 00 00 00 01 2C. With a fixed
    // width, parents can be built from finished children without working out size lengths.
    out.push_back(0x01);
    for (int shift = 48; shift >= 0; shift -= 8)
        out.push_back(uint8_t(uint64_t(payload.size()) >> shift));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
// The value takes eight bytes whatever its size. EBML allows leading zeros in unsigned integers,
// so a reader gets the same number.
Bytes UInt(uint32_t id, uint64_t value)
{
    Bytes payload;
    for (int shift = 56; shift >= 0; shift -= 8)
        payload.push_back(uint8_t(value >> shift));
    return Element(id, payload);
}
Bytes Text(uint32_t id, const std::string& text)
{
    return Element(id, Bytes(text.begin(), text.end()));
}
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The same compressed frames twice: bare for BareVp8, and wrapped in a WebM file for the engine's
// decoder. Both stay empty when the encoder cannot be set up, and MoviePipeline then skips the
// benchmark because the bare loop returns no pictures.
struct SVp8Clip
{
    std::vector<Bytes> frames;
    Bytes file;
};

SVp8Clip MakeVp8Clip()
{
    SVp8Clip clip;
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return clip;
    config.g_w = kWidth;
    config.g_h = kHeight;
    // One tick is one frame, so the encode calls below pass the frame number as time stamp and 1
    // as duration.
    config.g_timebase = {1, kFps};
    config.rc_target_bitrate = 3000;
    // Without look-ahead the encoder does not hold pictures back to study later ones.
    config.g_lag_in_frames = 0;
    vpx_codec_ctx_t encoder;
    if (vpx_codec_enc_init(&encoder, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return clip;
    vpx_codec_control(&encoder, VP8E_SET_CPUUSED, 8);
    vpx_image_t image;
    vpx_img_alloc(&image, VPX_IMG_FMT_I420, kWidth, kHeight, 16);
    // Runs parallel to clip.frames, one entry for each packet, and supplies the key frame flag of
    // the blocks written further down.
    std::vector<bool> keys;
    auto drain = [&] {
        // A null iterator starts a new walk over the packets of the latest encode call. The walk
        // has to finish before the next encode call, which may reuse the packet memory; that is
        // why the bytes are copied into clip.frames.
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder, &iterator))
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT)
            {
                const auto* data = static_cast<const uint8_t*>(packet->data.frame.buf);
                clip.frames.emplace_back(data, data + packet->data.frame.sz);
                keys.push_back((packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0);
            }
    };
    for (int t = 0; t < kFrames; ++t)
    {
        // The rows of the image are aligned to 16 bytes and may be longer than the picture, so its
        // own strides are passed on. The two chroma planes share one stride.
        FillFrame(t, image.planes[0], image.stride[0], image.planes[1], image.planes[2], image.stride[1]);
        vpx_codec_encode(&encoder, &image, t, 1, 0, VPX_DL_REALTIME);
        drain();
    }
    // A null picture tells the encoder that the input has ended, and the drain after it collects
    // whatever was still pending.
    vpx_codec_encode(&encoder, nullptr, kFrames, 1, 0, VPX_DL_REALTIME);
    drain();
    vpx_img_free(&image);
    vpx_codec_destroy(&encoder);

    Bytes blocks = UInt(0xE7, 0); // cluster time code
    for (size_t i = 0; i < clip.frames.size(); ++i)
    {
        // Milliseconds from the start of the cluster: frame 1 gets 33, frame 59 gets 1966. The
        // field is a signed 16-bit number, so a single cluster holds frames up to index 983 (32766
        // ms); a longer clip would need further clusters with their own time codes.
        const int16_t time = int16_t(i * 1000 / kFps);
        // The block header is the track number in EBML size coding (0x81 is track 1, the number
        // given in the track entry below), the time in two bytes with the high byte first, and the
        // flags, where 0x80 marks a key frame.
        Bytes block = {0x81, uint8_t(uint16_t(time) >> 8), uint8_t(time), uint8_t(keys[i] ? 0x80 : 0x00)};
        block.insert(block.end(), clip.frames[i].begin(), clip.frames[i].end());
        const Bytes simple = Element(0xA3, block);
        blocks.insert(blocks.end(), simple.begin(), simple.end());
    }
    const Bytes ebml = Element(0x1A45DFA3, Join({UInt(0x4286, 1), UInt(0x42F7, 1), UInt(0x42F2, 4), UInt(0x42F3, 8),
                                                 Text(0x4282, "webm"), UInt(0x4287, 2), UInt(0x4285, 2)}));
    // The time scale is in nanoseconds per tick. 1000000 makes a tick one millisecond, the unit of
    // the block times above, so the two must change together.
    const Bytes info = Element(0x1549A966, Join({UInt(0x2AD7B1, 1000000), Text(0x4D80, "bench"), Text(0x5741, "bench")}));
    const Bytes video = Element(0xE0, Join({UInt(0xB0, kWidth), UInt(0xBA, kHeight)}));
    const Bytes tracks = Element(
        0x1654AE6B,
        Element(0xAE, Join({UInt(0xD7, 1), UInt(0x73C5, 1), UInt(0x83, 1), Text(0x86, "V_VP8"), video})));
    // Elements nest by value, so the file is put together from the inside out: the blocks go into
    // the cluster, and the cluster follows the info and the tracks in the segment, where a reader
    // meets the track description before the first frame.
    clip.file = Join({ebml, Element(0x18538067, Join({info, tracks, Element(0x1F43B675, blocks)}))});
    return clip;
}

// Returns the whole Ogg file in memory, or no bytes when the encoder refuses the settings. Packets
// go from the encoder into the Ogg stream, which groups them into pages that the write helper
// appends to the file.
Bytes MakeTheoraClip()
{
    Bytes file;
    th_info info;
    th_info_init(&info);
    info.frame_width = kWidth;
    info.frame_height = kHeight;
    info.pic_width = kWidth;
    info.pic_height = kHeight;
    info.fps_numerator = kFps;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.quality = 40;
    // The low six bits of a granule position count the frames since the last key frame, so key
    // frames can be at most 64 frames apart.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // The encoder keeps its own copy of the settings, so they can be cleared at once, also on the
    // path where the allocation failed.
    th_info_clear(&info);
    if (!encoder)
        return file;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    // With flush set, everything pending is forced out, even as a short page. Without it, only
    // pages that libogg considers full enough are written, which keeps the container overhead low.
    auto write = [&](bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        {
            file.insert(file.end(), page.header, page.header + page.header_len);
            file.insert(file.end(), page.body, page.body + page.body_len);
        }
    };
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            write(true); // the identification header alone on the first page
        first = false;
    }
    // Ends the page after the remaining headers, so that the first video packet begins on a fresh
    // page, as the Ogg mapping of Theora asks.
    write(true);
    th_comment_clear(&comment);
    Bytes y(size_t(kWidth) * kHeight), u(size_t(kWidth / 2) * (kHeight / 2)), v(u.size());
    th_ycbcr_buffer buffer;
    // The planes come in the order Y, Cb, Cr, each as width, height, stride and data. The entries
    // point into the three vectors, which must not be resized while the encoder reads from them.
    buffer[0] = {kWidth, kHeight, kWidth, y.data()};
    buffer[1] = {kWidth / 2, kHeight / 2, kWidth / 2, u.data()};
    buffer[2] = {kWidth / 2, kHeight / 2, kWidth / 2, v.data()};
    for (int t = 0; t < kFrames; ++t)
    {
        FillFrame(t, y.data(), kWidth, u.data(), v.data(), kWidth / 2);
        th_encode_ycbcr_in(encoder, buffer);
        // The second argument is true for the last frame only and makes the encoder mark its final
        // packet as the end of the stream.
        while (th_encode_packetout(encoder, t == kFrames - 1, &packet) > 0)
        {
            ogg_stream_packetin(&stream, &packet);
            write(false);
        }
    }
    write(true);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return file;
}

// The clips on disk, read through the renderer's file access.
struct SClips
{
    // Declared first, so the folder exists before anything is written to it and is destroyed after
    // the other members.
    Test::TempDir dir;
    SVp8Clip vp8;
    Bytes theora;
    std::shared_ptr<IFileSystem> fileSystem;
    std::shared_ptr<CGfxFileSystem> gfxFileSystem;

    SClips() : vp8(MakeVp8Clip()), theora(MakeTheoraClip())
    {
        // The stream is a temporary that closes at the end of the statement, so the clip is
        // completely on disk before the file system is created.
        std::ofstream(dir / "clip.webm", std::ios::binary)
            .write(reinterpret_cast<const char*>(vp8.file.data()), std::streamsize(vp8.file.size()));
        std::ofstream(dir / "clip.ogv", std::ios::binary)
            .write(reinterpret_cast<const char*>(theora.data()), std::streamsize(theora.size()));
        fileSystem = Test::MakeFileSystem(dir.Path().string());
        auto source = fileSystem;
        // The lambda holds its own shared pointer rather than this, so the file system lives as
        // long as the installed instance can ask for it.
        gfxFileSystem = std::make_shared<CGfxFileSystem>([source] { return source; });
        CGfxFileSystem::SetInstance(gfxFileSystem);
    }
};

// Encodes both clips on the first call and keeps them for the rest of the process. That call also
// installs the file system, so it has to come before a movie decoder is created.
SClips& Clips()
{
    static SClips clips;
    return clips;
}

// Plays the whole clip through the engine's decoder: frames rendered.
int PlayEngine(CMovieDecoder& decoder, Test::CRecordingTexture& texture, float offset)
{
    // Every pass starts from the first frame, so the same decoder can be played any number of
    // times by the timing loops.
    decoder.Rewind();
    int rendered = 0;
    for (int i = 0; i < kFrames; ++i)
        if (decoder.Update((float(i) + offset) / kFps, true) && decoder.Render(std::shared_ptr<ITexture>(
                                                                    std::shared_ptr<ITexture>(), &texture)))
            ++rendered;
    return rendered;
}

// The texels the bare loops convert each decoded picture into (blue-first,
// as the engine's textures), with the engine's table converter.
Bytes& BareTexels()
{
    // Allocated once and shared by both bare loops, so that no repetition pays for the buffer
    // again.
    static Bytes texels(size_t(kWidth) * kHeight * 4);
    return texels;
}

void BareConvert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width, int height, int yStride,
                 int chromaStride)
{
    // The size is capped to the buffer's, so a larger decoded picture is cropped instead of
    // written past the end. The row pitch stays that of the full buffer.
    yuv420_2_rgb8888(BareTexels().data(), y, cb, cr, std::min(width, kWidth), std::min(height, kHeight),
                     yStride, chromaStride, kWidth * 4, GetYuvConversionTable(), false, false);
}

// Each call sets up a new decoder, because the clip has to start again from its key frame without
// older state. Returns the number of pictures converted, 0 when the decoder cannot be created.
int BareVp8(const SVp8Clip& clip)
{
    vpx_codec_ctx_t codec;
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        return 0;
    int pictures = 0;
    for (const Bytes& frame : clip.frames)
    {
        vpx_codec_decode(&codec, frame.data(), unsigned(frame.size()), nullptr, 0);
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_image_t* image = vpx_codec_get_frame(&codec, &iterator))
        {
            // The planes belong to the decoder and hold only until the next decode call, so they
            // are converted at once. d_w and d_h are the visible size, without the padding of the
            // stored image.
            BareConvert(image->planes[VPX_PLANE_Y], image->planes[VPX_PLANE_U], image->planes[VPX_PLANE_V],
                        int(image->d_w), int(image->d_h), image->stride[VPX_PLANE_Y],
                        image->stride[VPX_PLANE_U]);
            ++pictures;
        }
    }
    vpx_codec_destroy(&codec);
    return pictures;
}

int BareTheora(const Bytes& file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file is handed over in one piece, so the page loop below runs until the data is
    // used up and never has to ask for more.
    char* buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_stream_state stream;
    bool streamReady = false;
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* context = nullptr;
    int pictures = 0;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        if (!streamReady)
        {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamReady = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1)
        {
            if (!context)
            {
                // A positive result means that a header was consumed. The first video packet gives
                // 0 and falls through: the decoder is created from the collected headers, and the
                // same packet is then decoded, so the first frame is not lost.
                if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                    continue;
                context = th_decode_alloc(&info, setup);
                // Level 0 turns libtheora's post-processing off, so the loop measures decoding and
                // conversion alone.
                int level = 0;
                th_decode_ctl(context, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
            }
            ogg_int64_t granule = 0;
            // Only 0 stands for a new picture. A repeated frame gives a positive code and an error
            // a negative one; neither is converted or counted.
            if (th_decode_packetin(context, &packet, &granule) == 0)
            {
                th_ycbcr_buffer picture;
                th_decode_ycbcr_out(context, picture);
                BareConvert(picture[0].data, picture[1].data, picture[2].data, picture[0].width,
                            picture[0].height, picture[0].stride, picture[1].stride);
                ++pictures;
            }
        }
    }
    th_decode_free(context);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (streamReady)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return pictures;
}

void MoviePipeline(benchmark::State& state, const char* name, float offset)
{
    // Must come before the decoder is created: the call writes the clips and installs the file
    // system through which the name is found.
    SClips& clips = Clips();
    auto decoder = CreateMovieDecoder(name);
    if (!decoder || !decoder->DoLoad())
    {
        state.SkipWithError("the clip does not load");
        return;
    }
    int w = 0, h = 0;
    decoder->GetTextureSize(w, h);
    Test::CRecordingTexture texture(w, h);
    const bool vp8 = std::string(name).find(".webm") != std::string::npos;
    auto bare = [&] { return vp8 ? BareVp8(clips.vp8) : BareTheora(clips.theora); };
    const int frames = PlayEngine(*decoder, texture, offset);
    // A trial run of both sides before any timing. At least 59 of the 60 frames must appear on
    // each, so that the ratio does not compare a decoder that stopped early with one that did all
    // the work.
    if (frames < kFrames - 1 || bare() < kFrames - 1)
    {
        state.SkipWithError("the clip does not play");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayEngine(*decoder, texture, offset));
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
    state.counters["file_KB"] = double(vp8 ? clips.vp8.file.size() : clips.theora.size()) / 1024.0;
    // The engine is the first callable and the bare loop the second, so a ratio above 1 means the
    // engine is slower. These rounds are separate from the timing loop above, which gives the
    // engine's time alone.
    Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(PlayEngine(*decoder, texture, offset)); },
        [&] { benchmark::DoNotOptimize(bare()); })
        .Report(state, "ratio",
                vp8 ? "bare libvpx loop with the table colour conversion"
                    : "bare libtheora loop with the table colour conversion",
                1.25);
}

void BM_WebmVp8_720p(benchmark::State& state)
{
    MoviePipeline(state, "clip.webm", 0.0f);
}
BENCHMARK(BM_WebmVp8_720p)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_OggTheora_720p(benchmark::State& state)
{
    MoviePipeline(state, "clip.ogv", 0.5f);
}
BENCHMARK(BM_OggTheora_720p)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BareLibvpx_720p(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BareVp8(Clips().vp8));
    // Uses the nominal 60 frames of the clip, while MoviePipeline uses the number it saw rendered.
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_BareLibvpx_720p)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BareLibtheora_720p(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BareTheora(Clips().theora));
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_BareLibtheora_720p)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// --- The converter alone ---
struct SPlanes
{
    Bytes y, u, v, out;
    // The sizes of the other planes are taken from y, which therefore has to stay the first
    // member. For 921600 luma samples there are 230400 in each chroma plane and four output bytes
    // per pixel.
    SPlanes() : y(size_t(kWidth) * kHeight), u(y.size() / 4), v(y.size() / 4), out(y.size() * 4)
    {
        // The fixed seed gives both converters the same samples in every run. The values cover the
        // whole byte range, including colours outside RGB, so the clamping is exercised too.
        std::mt19937 random(3);
        for (Bytes* plane : {&y, &u, &v})
            for (uint8_t& s : *plane)
                s = uint8_t(random());
    }
};

int TableConvert(SPlanes& p)
{
    yuv420_2_rgb8888(p.out.data(), p.y.data(), p.u.data(), p.v.data(), kWidth, kHeight, kWidth, kWidth / 2,
                     kWidth * 4, GetYuvConversionTable(), false, false);
    // Any output byte would do; returning one gives the caller a result to pass to DoNotOptimize.
    // FloatConvert returns the same one.
    return p.out[100];
}

uint8_t ClampByte(float value)
{
    // Adding 0.5 before the cast rounds to the nearest value, and clamping comes first because
    // converting an out-of-range float to a byte is undefined. 99.6 gives 100, -3 gives 0 and 300
    // gives 255.
    return uint8_t(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

// The plain per-pixel floating-point BT.601 conversion.
int FloatConvert(SPlanes& p)
{
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
        {
            // Video range luma is stretched to the full range: 16 becomes 0 and 235 becomes about
            // 254.9, which rounds to 255.
            const float l = 1.164f * (float(p.y[size_t(row) * kWidth + x]) - 16.0f);
            // Each chroma sample serves a block of 2 x 2 pixels. Row 3, column 5 reads index 1 *
            // 640 + 2 = 642, as do its neighbours in rows 2 and 3, columns 4 and 5.
            const size_t c = size_t(row / 2) * (kWidth / 2) + size_t(x / 2);
            const float u = float(p.u[c]) - 128.0f, v = float(p.v[c]) - 128.0f;
            uint8_t* texel = &p.out[(size_t(row) * kWidth + x) * 4];
            // Blue comes first, the byte order that BareTexels describes for the engine's
            // textures.
            texel[0] = ClampByte(l + 1.976f * u);
            texel[1] = ClampByte(l - 0.383f * u - 0.813f * v);
            texel[2] = ClampByte(l + 1.596f * v);
            texel[3] = 255;
        }
    return p.out[100];
}

void BM_ConvertTable_720p(benchmark::State& state)
{
    SPlanes planes;
    for (auto _ : state)
        benchmark::DoNotOptimize(TableConvert(planes));
    // Throughput is counted in bytes of RGB output, 3686400 per picture, in both converter
    // benchmarks, so their rates can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(planes.out.size()));
    Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(TableConvert(planes)); },
        [&] { benchmark::DoNotOptimize(FloatConvert(planes)); }, {Bench::Timer::ThreadCpu})
        .Report(state, "ratio", "plain per-pixel floating-point conversion", 1.0 / 3.0);
}
BENCHMARK(BM_ConvertTable_720p)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ConvertFloat_720p(benchmark::State& state)
{
    SPlanes planes;
    for (auto _ : state)
        benchmark::DoNotOptimize(FloatConvert(planes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(planes.out.size()));
}
BENCHMARK(BM_ConvertFloat_720p)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace
} // namespace Tarvo
