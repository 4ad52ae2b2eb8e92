#pragma once
// The package file format (extension ".kls"), shared by the package loader,
// the package creator and save games. All numbers are unsigned 32-bit
// little-endian.
//
//   0             268 bytes  header: "kls\0", "1.0\0", entry count N,
//                            "KELM data package.\0", zeros
//   268           ...        entries, in one of two layouts:
//                            table (N > 0): N entry records, then the data of
//                              every entry back to back in record order;
//                            chained (N = 0, save games): per entry its record
//                              directly followed by its data
//   size - 8      8 bytes    trailer: digest value and digest seed (desktop
//                            device types) or two marker words (mobile ones)
//
// An entry record is 264 bytes: the entry's bare file name NUL-terminated in
// 256 bytes (at most 255 name bytes, zero padding), the absolute offset of its
// data and its size. On desktop device types every byte before the trailer is
// XORed with one scramble byte; on mobile ones bytes are stored as they are.
// The digest is a keyed rolling 32-bit value over the stored bytes before the
// trailer.
//
// The scramble byte and the digest key are obfuscation, not protection: they
// hide content from a casual look and catch accidental damage, nothing more.
// Anyone with the engine can read and forge packages. Never rely on them to
// keep anything secret or to stop tampering.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
class IConfig;
class IStreamReader;

constexpr uint32_t kPackageHeaderSize = 268;
constexpr uint32_t kPackageRecordSize = 264;
constexpr uint32_t kPackageTrailerSize = 8;
constexpr uint32_t kPackageNameField = 256;
constexpr uint32_t kPackageMaxNameLength = 255;
// The extension of package files, without the dot.
inline constexpr const char* kPackageExtension = "kls";

// The settings "Packages.ScrambleByte" (a decimal number 0-255) and
// "Packages.DigestKey" (2 to 512 hexadecimal digits) replace the built-in
// obfuscation values (see the settings key table).

// The values that writer and reader must share.
struct SPackageKeys
{
    uint8_t scrambleByte = 0;
    std::vector<uint8_t> digestKey; // never empty; its length bounds the seed
    uint32_t digestInitial = 0;
    uint32_t digestDefaultSeed = 0;
    uint32_t digestAddend = 0;
    uint32_t mobileMarker[2] = {0, 0};
};

// The engine's own built-in values.
std::shared_ptr<const SPackageKeys> GetBuiltInPackageKeys();
// The built-in values with the two settings applied; an empty text keeps the
// built-in value, a malformed one is logged and ignored.
std::shared_ptr<const SPackageKeys> MakePackageKeys(const std::string& scrambleByteText,
                                                    const std::string& digestKeyText);

// How packages are written and read on one kind of device.
struct SPackageFormat
{
    bool mobile = false;                      // no scrambling, marker trailer, no digest
    std::shared_ptr<const SPackageKeys> keys; // never null
};

// The format of the device the engine runs as (desktop without a device
// description), with the keys from the core's settings when there is a core.
SPackageFormat GetCurrentPackageFormat();
// A format with the built-in keys.
SPackageFormat MakePackageFormat(bool mobile);
// A format with the keys of the given settings store (null: built-in keys).
SPackageFormat MakePackageFormat(bool mobile, IConfig* config);

// Scrambles or unscrambles bytes in place (XOR with the scramble byte); does
// nothing for a mobile format. The same call works in both directions and on
// any slice of a file.
void ScramblePackageData(uint8_t* data, size_t count, const SPackageFormat& format);
// Copies count bytes (the ranges must not overlap), scrambling or unscrambling
// them on the way; a plain copy for a mobile format.
void ScrambleCopyPackageData(uint8_t* to, const uint8_t* from, size_t count, const SPackageFormat& format);

// The keyed rolling digest of packages; other parts of the engine also use it
// for check values of their own records.
struct SPackageDigest
{
    // The current keys and their default seed.
    SPackageDigest();
    // The given keys (null: built-in) and their default seed.
    explicit SPackageDigest(std::shared_ptr<const SPackageKeys> keys);

    // Start index = key index = min(seed, key length - 1); value = initial value.
    void Init(uint32_t seed);
    // Init with a pseudo-random seed below the key length.
    void InitRandom();
    void UpdateByte(uint8_t byte);
    void Update(const uint8_t* data, size_t count);
    // The value's four bytes, lowest first.
    void UpdateU32(uint32_t value);
    // The string's bytes, without count or terminator.
    void UpdateString(const std::string& text);
    uint32_t GetValue() const { return m_value; }
    uint32_t GetSeed() const { return m_start; }

private:
    std::shared_ptr<const SPackageKeys> m_keys;
    uint32_t m_start = 0;
    uint32_t m_index = 0;
    uint32_t m_value = 0;
};

// ---- Headers and records (plain bytes, before scrambling)

// The 268-byte header with entry count n.
void BuildPackageHeader(uint8_t (&header)[kPackageHeaderSize], uint32_t entryCount);
uint32_t ReadPackageEntryCount(const uint8_t (&header)[kPackageHeaderSize]);

struct SPackageEntryRecord
{
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Writes the 264-byte record; false when the name is not a valid entry name.
bool EncodePackageRecord(const SPackageEntryRecord& record, uint8_t* out);
// Reads a 264-byte record. False (reason set) when the name has no
// terminator; whether the name is a valid entry name is the reader's check.
bool DecodePackageRecord(const uint8_t* in, SPackageEntryRecord& record, std::string& reason);

// An entry name is a bare file name of 1 to 255 bytes without "/", "\", ":",
// control bytes (below 32 and 127) and without "..". Names that pass can never
// reach outside a folder when joined to one.
bool IsValidPackageEntryName(std::string_view name, std::string* reason = nullptr);

// ---- Integrity

// Checks the trailer of a whole package file held in memory: the digest of the
// bytes before it (desktop) or the marker words (mobile).
bool CheckPackageIntegrity(const uint8_t* data, size_t size, const SPackageFormat& format);
// The same over a stream, read from its start in chunks; the stream's position
// is back at 0 afterwards.
bool CheckPackageIntegrity(const std::shared_ptr<IStreamReader>& package, const SPackageFormat& format);
bool CheckPackageIntegrity(const std::shared_ptr<IStreamReader>& package);
// The same over a file of size bytes read in chunks through readAt (up to
// count bytes at offset; the bytes read, -1 on an error).
bool CheckPackageIntegrity(const std::function<int64_t(void* buffer, int64_t count, uint64_t offset)>& readAt,
                           uint64_t size, const SPackageFormat& format);
} // namespace Tarvo
