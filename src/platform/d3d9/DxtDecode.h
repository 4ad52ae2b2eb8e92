#pragma once
// CPU decoding of DXT1/DXT2/DXT3/DXT5 blocks, used when OpenGL offers no S3TC
// (and by tests). The output is 4 bytes per texel in the order B, G, R, A (the
// memory order of A8R8G8B8), rows top-first.
#include <cstddef>
#include <cstdint>

namespace Tarvo::D3d9
{
enum class DxtKind
{
    Dxt1, // 8-byte blocks; colour 3 of the three-colour mode is transparent black
    Dxt3, // 16-byte blocks: 4-bit explicit alpha, then a four-colour block (also DXT2)
    Dxt5, // 16-byte blocks: interpolated alpha, then a four-colour block
};

// Bytes of one 4x4 block.
inline size_t DxtBlockBytes(DxtKind kind)
{
    return kind == DxtKind::Dxt1 ? 8 : 16;
}

// Decodes one block into 16 texels (64 bytes, B, G, R, A, row by row).
void DecodeDxtBlock(DxtKind kind, const uint8_t* block, uint8_t* texels);

// Decodes a width x height level whose blocks are packed row of blocks after
// row of blocks ((width + 3) / 4 blocks per row, (height + 3) / 4 rows) into
// out (width x height x 4 bytes). Texels of partial blocks beyond the level are
// dropped.
void DecodeDxtLevel(DxtKind kind, const uint8_t* blocks, size_t width, size_t height, uint8_t* out);
} // namespace Tarvo::D3d9
