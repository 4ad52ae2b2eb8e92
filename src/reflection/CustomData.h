#pragma once
// Tagged pieces inside the custom data a class writes (CRttiClass::SaveCustomData):
// an 8-byte header, U32 size (what the writer passes when it closes the piece;
// classes pass the bytes written after the header) and U32 tag.
#include <cstdint>
#include <memory>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;

// Writes the header with size 0; returns the header's position.
uint32_t WriteChunkBegin(uint32_t tag, const std::shared_ptr<IStreamWriter>& writer);
// Writes size into the header at start; true when the writer took the bytes.
bool WriteChunkEnd(uint32_t start, uint32_t size, const std::shared_ptr<IStreamWriter>& writer);
// Reads a header: with the right tag the size (the reader stands after the
// header); otherwise 0 and the reader is back where it was.
uint32_t ReadChunkBegin(uint32_t tag, const std::shared_ptr<IStreamReader>& reader);
} // namespace Tarvo
