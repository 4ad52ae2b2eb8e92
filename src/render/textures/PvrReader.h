#pragma once
// Readers of PVR (legacy 52-byte header; the older 44-byte header with a
// warning) and PKM (ETC1) texture files: the size, a pixel format code and the
// pixel bytes of the top level, the compressed kinds optionally decoded on the
// CPU (TexelCodecs.h).
//
// PVR format codes: 0 RGBA 4444, 1 RGBA 5551, 2 RGBA 8888, 3 RGB 565, 4 RGB 555,
// 5 RGB 888, 6 intensity 8, 7 alpha-intensity 88, 8 PVRTC 2 bpp, 9 PVRTC 4 bpp;
// decoded PVRTC is reported as 2 (4 bytes per pixel, red, green, blue, alpha).
// PKM format codes: 0 decoded pixels (red, green, blue, alpha 255), 1 the ETC1
// blocks as stored.
//
// Safety: sides must be 1..maxSide, PKM sides multiples of 4; the source must
// hold the whole top level (checked before any memory is taken for it), and a
// short read fails. Failures answer false with outputs partly written. With
// quiet set, the messages of files that are not of the format (or of a kind
// the reader does not take) are not logged; a recognised file that is damaged
// (too large, shorter than its data) is always logged, and so is the
// old-header warning.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxStream;
class IStreamReader;
class ITextureSource;

// Largest side the readers accept unless the caller gives its device's.
constexpr int kMaxTextureFileSide = 16384;

bool LoadPVRImpl(ITextureSource& source, int& width, int& height, int& format, bool* hasAlpha,
                 std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadPVR(const void* data, size_t size, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadPVR(const std::shared_ptr<IStreamReader>& reader, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadPVR(const std::shared_ptr<CGfxStream>& stream, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
// Opens the file (renderer file access, not preloaded); false when it cannot.
bool LoadPVR(const std::string& name, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
// Reads the header at the stream's position and seeks back; true, with the
// size (each output may be null), when the reader would accept the header.
bool ProbePvrSize(const std::shared_ptr<CGfxStream>& stream, int* width, int* height);

bool LoadETCImpl(ITextureSource& source, int& width, int& height, int& format, bool* hasAlpha,
                 std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadETC(const void* data, size_t size, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadETC(const std::shared_ptr<IStreamReader>& reader, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadETC(const std::shared_ptr<CGfxStream>& stream, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool LoadETC(const std::string& name, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide = kMaxTextureFileSide);
bool ProbePkmSize(const std::shared_ptr<CGfxStream>& stream, int* width, int* height);

// Bytes per pixel of the uncompressed PVR codes 0..7; 0 for the others.
uint32_t PvrBytesPerPixel(int format);
// Bytes of the top level of a PVR image of the code (uncompressed or PVRTC).
uint64_t PvrLevelBytes(int format, uint32_t width, uint32_t height);
} // namespace Tarvo
