#include "platform/win32/CursorDevice.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace Tarvo::Os
{
namespace
{
// SDL has no query of the system cursor size; the common 32 x 32 keeps
// larger images on the software cursor.
constexpr int kMaxCursorSize = 32;

// Without video (no window yet, or after shutdown) SDL has no cursors; asking
// it anyway only leaves an error text behind.
bool HasVideo()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

class SdlCursorDevice final : public ICursorDevice
{
public:
    ~SdlCursorDevice() override
    {
        for (SDL_Cursor* cursor : m_system)
            if (cursor != nullptr && HasVideo())
                SDL_FreeCursor(cursor);
    }

    CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) override
    {
        if (pixels == nullptr || width <= 0 || height <= 0 || !HasVideo())
            return 0;
        // 0xAABBGGRR words are R, G, B, A bytes in memory on a little-endian
        // machine; build the bytes explicitly so the order holds everywhere.
        std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4u);
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        {
            bytes[4 * i + 0] = uint8_t(pixels[i]);
            bytes[4 * i + 1] = uint8_t(pixels[i] >> 8);
            bytes[4 * i + 2] = uint8_t(pixels[i] >> 16);
            bytes[4 * i + 3] = uint8_t(pixels[i] >> 24);
        }
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width, height, 32, width * 4,
                                                                  SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr)
            return 0;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, std::clamp(hotX, 0, width - 1),
                                                   std::clamp(hotY, 0, height - 1));
        SDL_FreeSurface(surface);
        return reinterpret_cast<CursorHandle>(cursor);
    }

    void FreeCursor(CursorHandle handle) override
    {
        if (handle != 0 && HasVideo())
            SDL_FreeCursor(reinterpret_cast<SDL_Cursor*>(handle));
    }

    CursorHandle GetSystemCursor(SystemCursor kind) override
    {
        const size_t index = kind == SystemCursor::Hand ? 1 : 0;
        if (m_system[index] == nullptr && HasVideo())
            m_system[index] = SDL_CreateSystemCursor(kind == SystemCursor::Hand ? SDL_SYSTEM_CURSOR_HAND
                                                                                : SDL_SYSTEM_CURSOR_ARROW);
        return reinterpret_cast<CursorHandle>(m_system[index]);
    }

    void InstallCursor(CursorHandle handle) override
    {
        if (handle != 0 && HasVideo())
            SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(handle));
    }

    int GetMaxCursorWidth() override { return kMaxCursorSize; }
    int GetMaxCursorHeight() override { return kMaxCursorSize; }

private:
    SDL_Cursor* m_system[2] = {nullptr, nullptr};
};
} // namespace

std::shared_ptr<ICursorDevice> CreateSdlCursorDevice()
{
    return std::make_shared<SdlCursorDevice>();
}
} // namespace Tarvo::Os
