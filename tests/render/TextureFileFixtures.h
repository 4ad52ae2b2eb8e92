#pragma once
// Texture files made by hand for the texture tests: DDS, PVR (legacy header),
// PKM and hand-made compressed blocks, laid out from the published formats
// field by field (independently of the engine's readers), and a renderer file
// access over a scratch folder.
#include "io/FileSystem.h"
#include "render/GfxFileSystem.h"
#include "support/FileSystem.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
using Bytes = std::vector<uint8_t>;

inline void PutLE32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}
inline uint32_t GetLE32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
inline void PutBE16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
inline void Append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// A DDS file: fourCC "DXT1"/"DXT3"/"DXT5", or empty for 32-bit A8R8G8B8 pixels
// (flags 0x41 and the exact masks). The top level's data size is given (linear
// size for blocks, pitch for pixels); mipCount > 0 sets the mipmap-count flag.
inline Bytes MakeDds(uint32_t width, uint32_t height, const std::string& fourCC, const Bytes& data,
                     uint32_t mipCount = 0)
{
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    PutLE32(b, 4, 124);
    const bool blocks = !fourCC.empty();
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (blocks ? 0x80000 : 0x8);
    if (mipCount > 0)
        flags |= 0x20000;
    PutLE32(b, 8, flags);
    PutLE32(b, 12, height);
    PutLE32(b, 16, width);
    const uint32_t blockBytes = fourCC == "DXT1" ? 8 : 16;
    PutLE32(b, 20, blocks ? ((width + 3) / 4) * ((height + 3) / 4) * blockBytes : width * 4);
    PutLE32(b, 28, mipCount);
    PutLE32(b, 76, 32); // pixel format size
    if (blocks)
    {
        PutLE32(b, 80, 0x4);
        std::memcpy(b.data() + 84, fourCC.data(), 4);
    }
    else
    {
        PutLE32(b, 80, 0x41);
        PutLE32(b, 88, 32);
        PutLE32(b, 92, 0x00ff0000);
        PutLE32(b, 96, 0x0000ff00);
        PutLE32(b, 100, 0x000000ff);
        PutLE32(b, 104, 0xff000000);
    }
    PutLE32(b, 108, 0x1000 | (mipCount > 0 ? 0x400008 : 0));
    Append(b, data);
    return b;
}

// A PVR file with the 52-byte legacy header: pixel type 0x10..0x19 in the low
// byte of the flags, one surface.
inline Bytes MakePvr(uint32_t width, uint32_t height, uint32_t type, const Bytes& data, uint32_t alphaMask = 0,
                     uint32_t extraFlags = 0, uint32_t bitCount = 0)
{
    Bytes b(52, 0);
    PutLE32(b, 0, 52);
    PutLE32(b, 4, height);
    PutLE32(b, 8, width);
    PutLE32(b, 16, type | extraFlags);
    PutLE32(b, 20, uint32_t(data.size()));
    PutLE32(b, 24, bitCount);
    PutLE32(b, 40, alphaMask);
    std::memcpy(b.data() + 44, "PVR!", 4);
    PutLE32(b, 48, 1);
    Append(b, data);
    return b;
}

// A PKM file: "PKM ", version "10", type 0, extended and original sizes.
inline Bytes MakePkm(uint16_t width, uint16_t height, const Bytes& blocks, uint16_t originalWidth = 0,
                     uint16_t originalHeight = 0)
{
    Bytes b(16, 0);
    std::memcpy(b.data(), "PKM 10", 6);
    PutBE16(b, 6, 0);
    PutBE16(b, 8, width);
    PutBE16(b, 10, height);
    PutBE16(b, 12, originalWidth ? originalWidth : width);
    PutBE16(b, 14, originalHeight ? originalHeight : height);
    Append(b, blocks);
    return b;
}

// count copies of the bytes.
inline Bytes Repeat(const Bytes& unit, size_t count)
{
    Bytes b;
    for (size_t i = 0; i < count; ++i)
        Append(b, unit);
    return b;
}

// An ETC1 block from its two big-endian words.
inline Bytes Etc1Block(uint32_t high, uint32_t low)
{
    return {uint8_t(high >> 24), uint8_t(high >> 16), uint8_t(high >> 8), uint8_t(high),
            uint8_t(low >> 24),  uint8_t(low >> 16),  uint8_t(low >> 8),  uint8_t(low)};
}

// A PVRTC block: the modulation word, then the colour word (little-endian).
inline Bytes PvrtcBlock(uint32_t modulation, uint32_t colours)
{
    Bytes b(8, 0);
    PutLE32(b, 0, modulation);
    PutLE32(b, 4, colours);
    return b;
}

// A DXT1 block: two 565 colours, then 2-bit indices, row by row, low bits first.
inline Bytes Dxt1Block(uint16_t colour0, uint16_t colour1, uint32_t indices)
{
    Bytes b(8, 0);
    b[0] = uint8_t(colour0);
    b[1] = uint8_t(colour0 >> 8);
    b[2] = uint8_t(colour1);
    b[3] = uint8_t(colour1 >> 8);
    PutLE32(b, 4, indices);
    return b;
}

// The engine's file system that counts the files opened through it.
class OpenCountingFileSystem : public CFileSystem
{
public:
    std::shared_ptr<IStreamReader> ReadStreamEx(const std::string& name, bool inMemory) override
    {
        ++m_opens;
        return CFileSystem::ReadStreamEx(name, inMemory);
    }
    std::shared_ptr<IStreamReader> ReadStream(const std::string& name) override
    {
        ++m_opens;
        return CFileSystem::ReadStream(name);
    }
    int Opens() const { return m_opens; }
    void ResetOpens() { m_opens = 0; }

private:
    std::atomic<int> m_opens{0};
};

// A scratch folder served as the renderer's file access: Put the files, then
// Mount (the file system lists the folder when it starts). Opens() counts the
// files opened since the last ResetOpens().
class TextureFolder
{
public:
    void Put(const std::string& name, const Bytes& bytes)
    {
        WriteFile(m_dir.Path() / name, std::string(bytes.begin(), bytes.end()));
    }
    bool Mount()
    {
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        config->SetString("FileSystem.RootPaths", m_dir.Path().string());
        m_fileSystem = std::make_shared<OpenCountingFileSystem>();
        m_fileSystem->SetServices({config, nullptr, nullptr});
        if (!m_fileSystem->Initialize(false, false))
            m_fileSystem.reset();
        auto fileSystem = m_fileSystem;
        m_files = std::make_shared<CGfxFileSystem>([fileSystem] { return std::shared_ptr<IFileSystem>(fileSystem); });
        CGfxFileSystem::SetInstance(m_files);
        return m_fileSystem != nullptr;
    }
    int Opens() const { return m_fileSystem ? m_fileSystem->Opens() : 0; }
    void ResetOpens()
    {
        if (m_fileSystem)
            m_fileSystem->ResetOpens();
    }

private:
    TempDir m_dir;
    std::shared_ptr<OpenCountingFileSystem> m_fileSystem;
    std::shared_ptr<CGfxFileSystem> m_files;
};
} // namespace Tarvo::Test
