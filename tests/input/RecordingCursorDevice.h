#pragma once
// A cursor device that builds nothing real: it hands out numbered handles,
// keeps the pixels and hot spot of every cursor it was asked to build, and
// writes down which cursor the window shows and which handles were freed.
#include "platform/win32/CursorDevice.h"

#include <set>
#include <vector>

namespace Tarvo::Test
{
class RecordingCursorDevice : public Os::ICursorDevice
{
public:
    static constexpr Os::CursorHandle kArrow = 1;
    static constexpr Os::CursorHandle kHand = 2;

    struct SBuilt
    {
        Os::CursorHandle handle = 0;
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        int hotX = 0;
        int hotY = 0;
    };

    Os::CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) override
    {
        if (failBuilds)
            return 0;
        SBuilt cursor;
        cursor.handle = m_next++;
        cursor.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
        cursor.width = width;
        cursor.height = height;
        cursor.hotX = hotX;
        cursor.hotY = hotY;
        built.push_back(cursor);
        live.insert(cursor.handle);
        return cursor.handle;
    }
    void FreeCursor(Os::CursorHandle handle) override
    {
        freed.push_back(handle);
        live.erase(handle);
    }
    Os::CursorHandle GetSystemCursor(Os::SystemCursor kind) override
    {
        return kind == Os::SystemCursor::Hand ? kHand : kArrow;
    }
    void InstallCursor(Os::CursorHandle handle) override
    {
        if (handle != 0)
            installed = handle;
    }
    int GetMaxCursorWidth() override { return 32; }
    int GetMaxCursorHeight() override { return 32; }

    // Built cursors other than the blank 4 x 4 one of a hidden pointer.
    std::vector<SBuilt> Images() const
    {
        std::vector<SBuilt> images;
        for (const SBuilt& cursor : built)
            if (cursor.width != 4 || cursor.height != 4)
                images.push_back(cursor);
        return images;
    }

    std::vector<SBuilt> built;
    std::vector<Os::CursorHandle> freed;
    std::set<Os::CursorHandle> live;
    Os::CursorHandle installed = 0;
    bool failBuilds = false;

private:
    Os::CursorHandle m_next = 100;
};
} // namespace Tarvo::Test
