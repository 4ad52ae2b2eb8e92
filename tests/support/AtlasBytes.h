#pragma once
// Binary atlas descriptions written by hand for tests: nested chunks with a
// 6-byte header (tag, version, u32 size of the whole chunk).
#include "support/Bytes.h"

#include <initializer_list>

namespace Tarvo::Test
{
inline Bytes AtlasChunk(uint8_t tag, uint8_t version, const Bytes& body)
{
    Bytes out = {tag, version};
    PutS32(out, int32_t(body.size() + 6));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A TEXTURE chunk; version 2 carries the uni sizes.
inline Bytes AtlasImage(const std::string& name, float left, float right, float top, float bottom, bool flipped,
                        uint8_t version = 2, int32_t uniWidth = 0, int32_t uniHeight = 0)
{
    Bytes body;
    PutString(body, name);
    for (float value : {left, right, top, bottom})
        PutFloat(body, value);
    body.push_back(flipped ? 1 : 0);
    if (version == 2)
    {
        PutS32(body, uniWidth);
        PutS32(body, uniHeight);
    }
    return AtlasChunk(4, version, body);
}

// A chunk holding a count and the given children, with an optional prefix
// (the ATLASTEXTURE chunk puts its name and size before the count).
inline Bytes AtlasList(uint8_t tag, const std::vector<Bytes>& children, const Bytes& prefix = {},
                       uint8_t version = 1)
{
    Bytes body = prefix;
    PutS32(body, int32_t(children.size()));
    for (const Bytes& child : children)
        body.insert(body.end(), child.begin(), child.end());
    return AtlasChunk(tag, version, body);
}

inline Bytes AtlasTexture(const std::string& fileName, float width, float height, const std::vector<Bytes>& images)
{
    Bytes prefix;
    PutString(prefix, fileName);
    PutFloat(prefix, width);
    PutFloat(prefix, height);
    return AtlasList(3, images, prefix);
}

inline Bytes AtlasPack(const std::vector<Bytes>& textures)
{
    return AtlasList(2, textures);
}

inline Bytes AtlasFile(const std::vector<Bytes>& packs)
{
    return AtlasList(1, packs);
}
} // namespace Tarvo::Test
