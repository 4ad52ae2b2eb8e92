#pragma once
// Converters that write the engine's texture container (Ttex.h) from a DDS,
// PVR or PKM (ETC1) stream, read from the stream's current position. Each
// writes one level, LZ4-compressed when asked; on success out holds exactly
// the container, on failure out is unchanged.
//
// - DDSToTtex: DXT1, DXT3, DXT5 blocks or A8R8G8B8 pixels (exact masks) of
//   the top level. Another FourCC or other masks log "Unsupported DDS format";
//   sides are 1..16384 and the level is read whole (a short file fails):
//   nothing is ever cut to fit.
// - PVRToTtex, ETCToTtex: the top level as the PVR / PKM reader gives it
//   undecoded (quietly failing on files that are not theirs).
// - ConvertToTtex: false for an empty source; tries DDS, PVR, then PKM, seeking
//   the source back to where it started before each further try and after
//   the last failure.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxStream;
class IStreamReader;

bool DDSToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out);
bool PVRToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out);
bool ETCToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out);
bool ConvertToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out);
// Wraps the reader in a renderer stream (not preloaded).
bool ConvertReaderToTtex(const std::shared_ptr<IStreamReader>& reader, bool compress, std::vector<uint8_t>& out);
// Opens the file (preloaded); false when it cannot be opened.
bool ConvertFileToTtex(const std::string& name, bool compress, std::vector<uint8_t>& out);
} // namespace Tarvo
