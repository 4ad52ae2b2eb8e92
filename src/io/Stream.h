#pragma once
// The two byte streams every load and save of the engine goes through.
//
// Binary encoding shared by every implementation: 8-bit values as they are;
// 16- and 32-bit integers, floats and doubles little-endian (IEEE 754 for the
// floating-point ones); bool one byte, 0 or 1; a string is a 32-bit byte count
// followed by that many bytes, without terminator or padding. Text writes put
// only the characters.
//
// Every transfer returns the number of bytes it actually moved; a caller
// compares it with the value's width. A typed read that moves fewer bytes than
// its width overwrites only those (low-order) bytes of the caller's variable.
// Streams are handed around as shared pointers; one stream is used by one
// thread at a time.
#include <cstdint>
#include <string>

namespace Tarvo
{
class IStreamReader
{
public:
    virtual ~IStreamReader();

    virtual int ReadU32(uint32_t& value);
    virtual int ReadU16(uint16_t& value);
    virtual int ReadU8(uint8_t& value);
    virtual int ReadS8(int8_t& value);
    // Reads the 32-bit count, then that many bytes into value; returns 4 plus
    // the bytes read. A count of 0 empties value. A count larger than the bytes
    // left is an error (logged): only the bytes left are read, and value holds
    // exactly the bytes read. A count cut short by the end of the stream
    // empties value and returns the bytes of the count that were read.
    virtual int ReadString(std::string& value);
    virtual int ReadDouble(double& value);
    virtual int ReadFloat(float& value);
    virtual int ReadS32(int32_t& value);
    // Any non-zero byte reads as true.
    virtual int ReadBool(bool& value);

    // Reads up to count raw bytes at the current position; returns the number
    // read (0 at the end).
    virtual int Read(void* buffer, uint32_t count) = 0;
    // Moves the position by count (backwards when negative), kept within
    // [0, GetSize()].
    virtual void Skip(int32_t count) = 0;
    // Sets the position, counted from the start; beyond the end means the end.
    virtual void Seek(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    // True when the position is at the end of the stream.
    virtual bool IsEOF() = 0;
    virtual uint32_t GetSize() = 0;
    // The file name, entry name or the name given to a memory stream.
    virtual const std::string& GetName() = 0;

    // Bytes between the position and the end.
    uint32_t GetRemaining();
};

class IStreamWriter
{
public:
    virtual ~IStreamWriter();

    // Writes the 32-bit byte count, then the bytes; returns 4 plus the bytes
    // written (4 for an empty string). Stops after the count when that was not
    // written whole. A string of 4 GiB or more is refused (logged, 0).
    virtual int WriteString(const std::string& value);
    virtual int WriteDouble(double value);
    virtual int WriteFloat(float value);
    virtual int WriteU8(uint8_t value);
    virtual int WriteU16(uint16_t value);
    virtual int WriteU32(uint32_t value);
    virtual int WriteS32(int32_t value);
    virtual int WriteBool(bool value);
    // Writes count raw bytes at the current position; returns the number
    // written (negative when the stream cannot be written at all).
    virtual int Write(const void* data, uint32_t count) = 0;
    // The characters without count or terminator; a null text writes nothing.
    virtual int WriteText(const char* text);
    virtual int WriteText(const std::string& text);
    // The current write position (for a memory writer: the bytes written).
    virtual uint32_t GetPosition() = 0;
    // Overwrites count bytes at an earlier position without moving the current
    // write position (chunked formats patch their size fields so). Returns the
    // number of bytes written; a range outside what was written is refused
    // (logged, 0).
    virtual int WriteAt(const void* data, uint32_t count, uint32_t position) = 0;

    // Completes the stream: flushes what is buffered and releases the target.
    // False (logged) when any write came up short or the final flush failed,
    // so a saver learns that its file is incomplete. Later writes fail.
    // Calling it again returns the same answer.
    virtual bool Close() = 0;
    // Gives the stream up after a failure of the caller's own (serialisation,
    // a short source): a stream that replaces a file leaves the previous file
    // as it was, and Close afterwards returns false. A stream that writes in
    // place cannot take back what it wrote; this default completes it as
    // Close does.
    virtual void Discard();
};
} // namespace Tarvo
