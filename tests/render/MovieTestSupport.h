#pragma once
// Shared pieces of the movie tests: a texture that keeps the bytes written
// into it while locked (the null device's textures keep no pixels), and the
// layout of the movie fixtures (tests/fixtures/movies/make_movies.py).
#include "render/IRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class CRecordingTexture : public ITexture
{
public:
    // Pixels start as the fill byte so untouched texels can be told apart.
    CRecordingTexture(int width, int height, int format = 0, bool blueFirst = true, int pitch = 0,
                      uint8_t fill = 0xCD)
        : m_width(width), m_height(height), m_format(format), m_blueFirst(blueFirst),
          m_pitch(pitch ? pitch : width * 4), m_pixels(size_t(m_pitch) * size_t(height), fill)
    {
    }

    void Release() override {}
    bool IsManaged() override { return true; }
    int GetType() override { return 0; }
    int GetFormat() override { return m_format; }
    uint16_t GetWidth() override { return uint16_t(m_width); }
    uint16_t GetHeight() override { return uint16_t(m_height); }
    void* Lock(uint16_t& pitch) override
    {
        ++locks;
        if (!lockable || locked)
            return nullptr;
        locked = true;
        pitch = uint16_t(m_pitch);
        return m_pixels.data();
    }
    bool Unlock() override
    {
        const bool was = locked;
        locked = false;
        return was;
    }
    int GetMemorySize() override { return int(m_pixels.size()); }
    bool IsLoaded() override { return true; }
    const std::string& GetName() override { return m_name; }
    bool GetAuxFlag() override { return m_blueFirst; }

    const uint8_t* Texel(int x, int y) const { return &m_pixels[size_t(y) * size_t(m_pitch) + size_t(x) * 4]; }
    // Red, green, blue, alpha of a texel of a colour texture, whatever its byte order.
    uint32_t Rgba(int x, int y) const
    {
        const uint8_t* t = Texel(x, y);
        const uint8_t r = m_blueFirst ? t[2] : t[0];
        const uint8_t b = m_blueFirst ? t[0] : t[2];
        return uint32_t(r) << 24 | uint32_t(t[1]) << 16 | uint32_t(b) << 8 | t[3];
    }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

    int locks = 0;
    bool lockable = true;
    bool locked = false;

private:
    int m_width;
    int m_height;
    int m_format;
    bool m_blueFirst;
    int m_pitch;
    std::vector<uint8_t> m_pixels;
    std::string m_name = "movie";
};

// The fixtures' frame layout: two block digits at (8, 8), cells of 6 pixels,
// digits 24 pixels apart; the field colour of frame n is kMovieColours[n % 6].
namespace MovieFixture
{
constexpr int kCell = 6;
constexpr int kOrigin = 8;
constexpr int kDigitStep = 24;
inline const char* const kGlyphs[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}};
// Y', Cb, Cr of the field colours.
constexpr int kColours[6][3] = {{180, 60, 200}, {150, 200, 60}, {200, 100, 100},
                                {120, 180, 180}, {210, 128, 128}, {160, 80, 90}};
constexpr int kAlphaLuma[4] = {40, 100, 160, 220};
} // namespace MovieFixture
} // namespace Tarvo::Test
