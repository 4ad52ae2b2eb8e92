#include "gfx/GfxFontInstance.h"

#include "core/FontRegistry.h"
#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Tarvo
{
namespace FontHelpers2
{
struct sLib
{
    FT_Library library = nullptr;
    ~sLib()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

struct sStreamRec
{
    // Reads are served from a window of the file so that FreeType's many
    // small reads do not each reach the file.
    static constexpr uint32_t kWindow = 64 * 1024;

    FT_StreamRec record{};
    std::shared_ptr<CGfxStream> stream;
    std::vector<uint8_t> window;
    uint64_t windowStart = 0;
};

struct sFace
{
    FT_Face face = nullptr;
    // Released after the face is closed: the face reads through the stream
    // and belongs to the library.
    std::shared_ptr<sLib> library;
    std::shared_ptr<sStreamRec> stream;
    ~sFace()
    {
        if (face)
            FT_Done_Face(face);
    }
};

namespace
{
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* rec = static_cast<sStreamRec*>(stream->descriptor.pointer);
    CGfxStream* source = rec ? rec->stream.get() : nullptr;
    if (!source)
        return count == 0 ? 1 : 0;
    if (offset > UINT32_MAX)
        return count == 0 ? 1 : 0;
    if (count == 0)
        return offset <= source->GetSize() ? 0 : 1; // a seek past the end is an error for FreeType
    if (offset >= rec->windowStart && offset + count <= rec->windowStart + rec->window.size())
    {
        std::memcpy(buffer, rec->window.data() + (offset - rec->windowStart), count);
        return count;
    }
    if (source->GetPosition() != offset && !source->Seek(static_cast<uint32_t>(offset)))
        return 0;
    if (count >= sStreamRec::kWindow)
        return source->Read(buffer, count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count));
    rec->window.resize(sStreamRec::kWindow);
    rec->windowStart = offset;
    rec->window.resize(source->Read(rec->window.data(), sStreamRec::kWindow));
    const unsigned long copied = std::min<unsigned long>(count, rec->window.size());
    std::memcpy(buffer, rec->window.data(), copied);
    return copied;
}

void CloseStream(FT_Stream stream)
{
    auto* rec = static_cast<sStreamRec*>(stream->descriptor.pointer);
    if (rec)
        rec->stream.reset();
}
} // namespace

std::shared_ptr<sLib> OpenLib()
{
    auto lib = std::make_shared<sLib>();
    if (FT_Init_FreeType(&lib->library) != 0)
    {
        lib->library = nullptr;
        return nullptr;
    }
    static std::atomic<bool> s_logged{false};
    if (!s_logged.exchange(true))
    {
        FT_Int major = 0, minor = 0, patch = 0;
        FT_Library_Version(lib->library, &major, &minor, &patch);
        TARVO_RENDERER_LOG(1, "Loaded FreeType %d.%d.%d", major, minor, patch);
    }
    return lib;
}

std::shared_ptr<sStreamRec> OpenStream(const std::string& name)
{
    std::shared_ptr<CGfxFileSystem> fileSystem = CGfxFileSystem::GetInstance();
    // Font files are read whole when they fit the renderer's preload limit
    // (FreeType reads glyph data all over the file, and a small read each
    // time costs far more than the rendering); larger ones are read through
    // a window of the file.
    std::shared_ptr<CGfxStream> stream = fileSystem ? fileSystem->Open(name, true) : nullptr;
    if (!stream)
        return nullptr;
    auto rec = std::make_shared<sStreamRec>();
    rec->stream = stream;
    rec->record.base = const_cast<unsigned char*>(stream->GetData()); // FreeType only reads it
    rec->record.size = stream->GetSize();
    rec->record.pos = 0;
    rec->record.descriptor.pointer = rec.get();
    rec->record.pathname.pointer = nullptr;
    rec->record.read = rec->record.base ? nullptr : ReadStream;
    rec->record.close = CloseStream;
    return rec;
}

std::shared_ptr<sFace> OpenFace(const std::shared_ptr<sLib>& library, const std::shared_ptr<sStreamRec>& stream)
{
    if (!library || !library->library || !stream || !stream->stream)
        return nullptr;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream->record;
    auto face = std::make_shared<sFace>();
    face->library = library;
    face->stream = stream;
    if (FT_Open_Face(library->library, &args, 0, &face->face) != 0)
    {
        face->face = nullptr;
        return nullptr;
    }
    return face;
}
} // namespace FontHelpers2

namespace
{
using namespace FontHelpers2;

FT_Int32 LoadFlags(int genSize)
{
    return genSize >= 8 ? FT_LOAD_RENDER : (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
}

// Loads a glyph for measuring: its outline first, rendered with the flags'
// target only when the outline's box could fit a page (the rendered bitmap
// is at most a pixel or two larger on each side). At a large generation size
// a glyph that fits no page is so never rendered: FreeType would draw a
// bitmap of hundreds of megabytes only for it to be refused. False when the
// glyph cannot be loaded or rendered; fits tells whether it was rendered.
bool LoadGlyphForPage(FT_Face face, FT_UInt index, FT_Int32 flags, int maxPageSize, bool& fits)
{
    fits = false;
    if (FT_Load_Glyph(face, index, flags & ~FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const int64_t slack = 2 * 64;
        if (int64_t(box.xMax) - box.xMin > int64_t(maxPageSize) * 64 + slack ||
            int64_t(box.yMax) - box.yMin > int64_t(maxPageSize) * 64 + slack)
            return true;
    }
    if (FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(flags))) != 0)
        return false;
    fits = true;
    return true;
}

int NextPow2(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Opens stream, library and face of a font file and sets the generation size.
std::shared_ptr<sFace> OpenSizedFace(const std::string& source, int genSize)
{
    std::shared_ptr<sStreamRec> stream = OpenStream(source);
    std::shared_ptr<sLib> library = stream ? OpenLib() : nullptr;
    std::shared_ptr<sFace> face = library ? OpenFace(library, stream) : nullptr;
    if (!face || FT_Set_Char_Size(face->face, 0, FT_F26Dot6(genSize) * 64, 96, 96) != 0)
        return nullptr;
    return face;
}

// Copies the rendered bitmap of the face's glyph slot into the coverage
// buffer (rows pitch bytes apart, rows x pitch bytes in all) at the cell
// (x, y, cellWidth, cellHeight), clipped to the cell and to the buffer.
// False for a pixel mode that is neither gray nor monochrome.
bool CopyBitmap(const FT_Bitmap& bitmap, uint8_t* coverage, int pitch, int rows, int x, int y, int cellWidth,
                int cellHeight)
{
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    if (!bitmap.buffer)
        return true;
    const int width = std::min({int(bitmap.width), cellWidth, pitch - x});
    const int height = std::min({int(bitmap.rows), cellHeight, rows - y});
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return true;
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        uint8_t* target = coverage + size_t(y + row) * size_t(pitch) + size_t(x);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            std::memcpy(target, source, size_t(width));
        else
            for (int col = 0; col < width; ++col)
                target[col] = (source[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
    }
    return true;
}

struct SReplacement
{
    uint32_t missing;
    uint32_t replacement;
};
constexpr SReplacement kReplacements[] = {
    {0x201C, 0x22}, {0x201D, 0x22}, {0x201E, 0x22}, {0x201F, 0x22}, {0x2033, 0x22}, {0x2036, 0x22},
    {0x2018, 0x27}, {0x2019, 0x27}, {0x201A, 0x27}, {0x201B, 0x27}, {0x2032, 0x27}, {0x2035, 0x27},
    {0x2010, 0x2D}, {0x2011, 0x2D}, {0x2012, 0x2D}, {0x2013, 0x2D}, {0x2014, 0x2D}, {0x2015, 0x2D},
};

int16_t ReadI16(const uint8_t* p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
float ReadF32(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

CGfxFontInstance::CGfxFontInstance() = default;
CGfxFontInstance::~CGfxFontInstance() = default;

bool CGfxFontInstance::Generate(const SFontDesc& desc, const std::set<int>& characters,
                                const std::shared_ptr<IRenderer>& device)
{
    m_ready = false;
    if (characters.empty() || desc.genSize < 1 || desc.genSize > INT16_MAX || !device)
        return false;
    std::shared_ptr<CGfxFileSystem> fileSystem = CGfxFileSystem::GetInstance();
    if (!fileSystem || !fileSystem->FileExists(desc.source))
        return false;
    const bool nonPow2 = device->SupportsNonPow2Textures();

    m_source = desc.source;
    m_genSize = int16_t(desc.genSize);
    m_maxTop = 0;
    m_minBottom = 0;
    std::shared_ptr<sFace> face = OpenSizedFace(m_source, m_genSize);
    if (!face)
        return false;
    const FT_Size_Metrics& metrics = face->face->size->metrics;
    m_ascender = int16_t(metrics.ascender >> 6);
    m_descender = int16_t(metrics.descender >> 6);
    m_lineHeight = int16_t(metrics.height >> 6);

    // Measure every character, keeping the rendered bitmap and its placement
    // metrics so that the glyph is rendered only once here.
    struct SMeasured
    {
        std::vector<uint8_t> coverage;
        int16_t left = 0, top = 0, advance = 0;
    };
    std::map<uint32_t, SMeasured> measured;
    const FT_Int32 flags = LoadFlags(m_genSize);
    m_glyphs.clear();
    m_pages.clear();
    m_keptCoverage.clear();
    int64_t totalWidth = 0;
    int greatestWidth = 0;
    for (int code : characters)
    {
        if (code < 0)
            continue;
        SGlyph glyph;
        const FT_UInt index = FT_Get_Char_Index(face->face, FT_ULong(code));
        bool fits = false;
        if (index == 0 || !LoadGlyphForPage(face->face, index, flags, kMaxPageSize, fits))
            glyph.state = GlyphState::Missing;
        else
        {
            const FT_GlyphSlot slot = face->face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int width = bitmap.buffer ? int(bitmap.width) : 0;
            const int height = bitmap.buffer ? int(bitmap.rows) : 0;
            if (!fits || width > kMaxPageSize || height > kMaxPageSize)
                glyph.state = GlyphState::Missing; // fits no page
            else
            {
                glyph.width = int16_t(width);
                glyph.height = int16_t(height);
                SMeasured& m = measured[uint32_t(code)];
                m.left = int16_t(slot->bitmap_left);
                m.top = int16_t(slot->bitmap_top);
                m.advance = int16_t(slot->advance.x >> 6);
                if (width > 0 && height > 0)
                {
                    // The page is first drawn from this coverage, so the
                    // glyph's cell stays empty and is named here.
                    m.coverage.assign(size_t(width) * size_t(height), 0);
                    if (!CopyBitmap(bitmap, m.coverage.data(), width, height, 0, 0, width, height))
                        TARVO_RENDERER_LOG(2, "Unsupported glyph bitmap format for char %x in font %s",
                                           unsigned(code), m_source.c_str());
                }
                totalWidth += width;
                greatestWidth = std::max(greatestWidth, width);
            }
        }
        m_glyphs[uint32_t(code)] = glyph;
    }

    // Queue the glyphs by ascending height; equal heights keep character order.
    // (Map nodes stay put, so the queue and the page lists hold pointers.)
    using SQueued = std::pair<uint32_t, SGlyph*>;
    std::vector<SQueued> queue;
    for (auto& [code, glyph] : m_glyphs)
        if (glyph.state != GlyphState::Missing)
            queue.emplace_back(code, &glyph);
    std::stable_sort(queue.begin(), queue.end(),
                     [](const SQueued& a, const SQueued& b) { return a.second->height < b.second->height; });

    const int64_t averageWidth = totalWidth / int64_t(characters.size());
    while (!queue.empty())
    {
        int b = 1;
        while (size_t(b) * size_t(b) < queue.size())
            ++b;
        int width = NextPow2(int(std::min<int64_t>(int64_t(b) * averageWidth, kMaxPageSize)));
        if (width < greatestWidth)
            width = NextPow2(greatestWidth);
        width = std::clamp(width, kMinPageWidth, kMaxPageSize);

        const int32_t pageIndex = int32_t(m_pages.size());
        std::vector<SQueued> placed;
        int penX = 0;
        int pageHeight = 0;
        for (;;)
        {
            if (queue.empty())
                break;
            auto chosen = std::find_if(queue.begin(), queue.end(),
                                       [&](const SQueued& q) { return penX + q.second->width < width; });
            if (chosen == queue.end())
            {
                chosen = queue.begin();
                penX = 0;
            }
            SGlyph& glyph = *chosen->second;
            int y = 0;
            for (const SQueued& other : placed)
            {
                const SGlyph& o = *other.second;
                if (o.x <= penX + glyph.width && penX < o.x + o.width)
                    y = std::max(y, o.y + o.height);
            }
            if (y > 0)
                ++y;
            if (y + glyph.height > kMaxPageSize)
                break; // the page is full
            glyph.state = GlyphState::Placed;
            glyph.x = int16_t(penX);
            glyph.y = int16_t(y);
            placed.push_back(*chosen);
            queue.erase(chosen);
            penX += glyph.width + 1;
            pageHeight = std::max(pageHeight, y + glyph.height);
        }
        const int height = nonPow2 ? pageHeight : NextPow2(pageHeight);

        // Complete the placed glyphs and draw their kept bitmaps into the page.
        std::vector<uint8_t> coverage(size_t(width) * size_t(height), 0);
        const float rw = 1.0f / float(width);
        const float rh = height > 0 ? 1.0f / float(height) : 0.0f;
        for (const auto& [code, glyphPointer] : placed)
        {
            SGlyph& glyph = *glyphPointer;
            const SMeasured& m = measured[code];
            glyph.left = m.left;
            glyph.top = m.top;
            glyph.advance = m.advance;
            glyph.u0 = float(glyph.x) * rw;
            glyph.v0 = float(glyph.y) * rh;
            glyph.u1 = float(glyph.x + glyph.width) * rw;
            glyph.v1 = float(glyph.y + glyph.height) * rh;
            glyph.page = pageIndex;
            glyph.state = GlyphState::Complete;
            m_minBottom = std::min<int16_t>(m_minBottom, int16_t(glyph.top - glyph.height));
            m_maxTop = std::max(m_maxTop, glyph.top);
            const int cellWidth = std::min<int>(glyph.width, width - glyph.x);
            const int cellHeight = std::min<int>(glyph.height, height - glyph.y);
            for (int row = 0; row < cellHeight; ++row)
                std::memcpy(&coverage[size_t(glyph.y + row) * size_t(width) + size_t(glyph.x)],
                            &m.coverage[size_t(row) * size_t(glyph.width)], size_t(std::max(cellWidth, 0)));
        }
        SFontPage page;
        page.width = int16_t(width);
        page.height = int16_t(height);
        m_pages.push_back(page);
        m_keptCoverage.push_back(std::move(coverage));
    }

    ApplyReplacements();
    SetDefaultGlyph();
    m_fixed = false;
    m_ready = true;
    return true;
}

void CGfxFontInstance::ApplyReplacements()
{
    for (auto it = m_glyphs.begin(); it != m_glyphs.end();)
    {
        if (it->second.state != GlyphState::Missing)
        {
            ++it;
            continue;
        }
        for (const SReplacement& entry : kReplacements)
        {
            if (entry.missing != it->first)
                continue;
            auto replacement = m_glyphs.find(entry.replacement);
            if (replacement == m_glyphs.end() || replacement->second.state != GlyphState::Complete)
                continue;
            it->second = replacement->second;
            it->second.state = GlyphState::Replaced;
            TARVO_RENDERER_LOG(2, "Glyph for character %x doesn't exist in font file %s! Replacing with %x \n",
                               unsigned(it->first), m_source.c_str(), unsigned(entry.replacement));
            break;
        }
        if (it->second.state == GlyphState::Missing)
            it = m_glyphs.erase(it); // drawn as the default glyph
        else
            ++it;
    }
}

void CGfxFontInstance::SetDefaultGlyph()
{
    const int c = m_ascender - m_descender;
    m_defaultGlyph = SGlyph();
    m_defaultGlyph.state = GlyphState::Placed;
    m_defaultGlyph.width = int16_t(c / 2);
    m_defaultGlyph.height = int16_t(c - 1);
    m_defaultGlyph.top = m_ascender;
    m_defaultGlyph.left = 0;
    m_defaultGlyph.advance = int16_t(c / 2 + 1);
    m_defaultGlyph.page = int32_t(m_pages.size());
    m_defaultGlyph.u0 = 0.0f;
    m_defaultGlyph.v0 = 0.0f;
    m_defaultGlyph.u1 = 1.0f;
    m_defaultGlyph.v1 = 1.0f;
}

bool CGfxFontInstance::LoadFixedData(const std::string& key, const std::shared_ptr<IRenderer>& device)
{
    m_ready = false;
    const std::string name = key + ".desc";
    std::shared_ptr<CGfxFileSystem> fileSystem = CGfxFileSystem::GetInstance();
    if (!fileSystem || !fileSystem->FileExists(name))
        return false;
    std::shared_ptr<CGfxStream> stream = fileSystem->Open(name, true);
    if (!stream || !ReadFixedData(stream->GetData(), stream->GetSize(), name))
        return false;
    if (device)
        CreateFixedFontTexture(device);
    return true;
}

bool CGfxFontInstance::ReadFixedData(const uint8_t* data, uint64_t size, const std::string& name)
{
    m_ready = false;
    if (!data || size < kDescHeaderSize)
    {
        TARVO_RENDERER_LOG(3, "Font data %s is too short (%llu bytes)", name.c_str(), (unsigned long long)size);
        return false;
    }
    const uint32_t count = ReadU32(data);
    if (uint64_t(kDescHeaderSize) + uint64_t(count) * kDescGlyphSize > size)
    {
        TARVO_RENDERER_LOG(3, "Font data %s announces %u glyphs but holds %llu", name.c_str(), count,
                           (unsigned long long)((size - kDescHeaderSize) / kDescGlyphSize));
        return false;
    }
    const char* textureName = reinterpret_cast<const char*>(data + 4);
    const void* terminator = std::memchr(textureName, 0, 256);
    if (!terminator)
    {
        TARVO_RENDERER_LOG(3, "Font data %s has a texture name without an end", name.c_str());
        return false;
    }

    m_source.assign(textureName, static_cast<const char*>(terminator));
    m_genSize = ReadI16(data + 260);
    m_ascender = ReadI16(data + 264);
    m_descender = ReadI16(data + 266);
    m_lineHeight = ReadI16(data + 268);
    m_maxTop = 0;
    m_minBottom = 0;
    m_glyphs.clear();
    m_pages.clear();
    m_keptCoverage.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + kDescHeaderSize + size_t(i) * kDescGlyphSize;
        SGlyph glyph;
        glyph.state = ReadI16(p + 4);
        glyph.width = ReadI16(p + 6);
        glyph.height = ReadI16(p + 8);
        glyph.top = ReadI16(p + 10);
        glyph.left = ReadI16(p + 12);
        glyph.advance = ReadI16(p + 14);
        glyph.x = ReadI16(p + 16);
        glyph.y = ReadI16(p + 18);
        glyph.page = int32_t(ReadU32(p + 20));
        glyph.u0 = ReadF32(p + 24);
        glyph.v0 = ReadF32(p + 28);
        glyph.u1 = ReadF32(p + 32);
        glyph.v1 = ReadF32(p + 36);
        m_minBottom = std::min<int16_t>(m_minBottom, int16_t(glyph.top - glyph.height));
        m_maxTop = std::max(m_maxTop, glyph.top);
        m_glyphs[ReadU32(p)] = glyph;
    }
    m_pages.emplace_back();
    m_fixed = true;
    SetDefaultGlyph();
    m_ready = true;
    return true;
}

bool CGfxFontInstance::CreateFixedFontTexture(const std::shared_ptr<IRenderer>& device)
{
    if (!device || m_pages.empty())
        return false;
    std::shared_ptr<ITexture> texture = device->GetTexture(m_source);
    if (!texture)
    {
        TARVO_RENDERER_LOG(3, "Failed to load texture %s.", m_source.c_str());
        return false;
    }
    m_pages[0].texture = texture;
    m_pages[0].width = int16_t(texture->GetWidth());
    m_pages[0].height = int16_t(texture->GetHeight());
    return true;
}

bool CGfxFontInstance::DrawPageCoverage(size_t page, std::vector<uint8_t>& coverage)
{
    const SFontPage& target = m_pages[page];
    const int width = target.width;
    const int height = target.height;
    coverage.assign(size_t(width) * size_t(height), 0);
    std::shared_ptr<sFace> face = OpenSizedFace(m_source, m_genSize);
    if (!face)
        return false;
    const FT_Int32 flags = LoadFlags(m_genSize);
    for (const auto& [code, glyph] : m_glyphs)
    {
        if (glyph.page != int32_t(page) || glyph.state == GlyphState::Replaced)
            continue;
        const FT_Error error = FT_Load_Char(face->face, code, flags);
        if (error != 0)
        {
            TARVO_RENDERER_LOG(2, "Error %d loading glyph for char %x in font %s", int(error), unsigned(code),
                               m_source.c_str());
            continue;
        }
        if (!CopyBitmap(face->face->glyph->bitmap, coverage.data(), width, height, glyph.x, glyph.y, glyph.width,
                        glyph.height))
            TARVO_RENDERER_LOG(2, "Unsupported glyph bitmap format for char %x in font %s", unsigned(code),
                               m_source.c_str());
    }
    return true;
}

std::vector<uint32_t> CGfxFontInstance::BuildPagePixels(size_t page)
{
    std::vector<uint32_t> pixels;
    if (m_fixed || page >= m_pages.size() || m_pages[page].width <= 0 || m_pages[page].height <= 0)
        return pixels;
    std::vector<uint8_t> coverage;
    if (page < m_keptCoverage.size() && !m_keptCoverage[page].empty())
        coverage.swap(m_keptCoverage[page]);
    else if (!DrawPageCoverage(page, coverage))
        return pixels;
    pixels.resize(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i)
        pixels[i] = (uint32_t(coverage[i]) << 24) | 0x00FFFFFFu;
    return pixels;
}

bool CGfxFontInstance::CreateFontTexture(const std::shared_ptr<IRenderer>& device)
{
    if (m_fixed)
        return CreateFixedFontTexture(device);
    if (!device)
        return false;
    for (size_t page = 0; page < m_pages.size(); ++page)
    {
        SFontPage& target = m_pages[page];
        if (target.width <= 0 || target.height <= 0)
            continue;
        std::vector<uint32_t> pixels = BuildPagePixels(page);
        if (pixels.empty())
            return false;
        target.texture = device->CreateTexture(target.width, target.height, pixels.data(), 0);
    }
    m_keptCoverage.clear();
    return true;
}

std::shared_ptr<CGfxFontInstance> CGfxFontInstance::GetTextureHandle(const std::shared_ptr<IRenderer>& device)
{
    if (std::shared_ptr<CGfxFontInstance> handle = m_textureHandle.lock())
        return handle;
    CreateFontTexture(device);
    // The handle owns a holder of the instance (so the instance outlives
    // every handle) whose end drops the page textures; the instance itself
    // keeps only a weak reference, so nothing holds itself.
    struct STextureHold
    {
        explicit STextureHold(std::shared_ptr<CGfxFontInstance> held) : instance(std::move(held)) {}
        STextureHold(const STextureHold&) = delete;
        STextureHold& operator=(const STextureHold&) = delete;
        ~STextureHold() { instance->DropPageTextures(); }
        std::shared_ptr<CGfxFontInstance> instance;
    };
    auto hold = std::make_shared<STextureHold>(shared_from_this());
    std::shared_ptr<CGfxFontInstance> handle(hold, hold->instance.get());
    m_textureHandle = handle;
    return handle;
}

void CGfxFontInstance::DropPageTextures()
{
    for (SFontPage& page : m_pages)
        page.texture.reset();
}

const SGlyph& CGfxFontInstance::GetGlyph(uint32_t code) const
{
    if (code == 0xA0)
        code = 0x20;
    auto it = m_glyphs.find(code);
    return it != m_glyphs.end() ? it->second : m_defaultGlyph;
}

std::shared_ptr<ITexture> CGfxFontInstance::GetPageTexture(size_t page) const
{
    return page < m_pages.size() ? m_pages[page].texture : nullptr;
}
} // namespace Tarvo
