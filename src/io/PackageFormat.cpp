#include "io/PackageFormat.h"

#include "io/EngineHost.h"
#include "io/SettingsKeys.h"
#include "io/Config.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TARVO_DIGEST_WIDE 1
#else
#define TARVO_DIGEST_WIDE 0
#endif

namespace Tarvo
{
namespace
{
// The built-in obfuscation values (see the header: not protection).
constexpr uint8_t kBuiltInScrambleByte = 0xA7;
constexpr uint8_t kBuiltInDigestKey[] = {
    0x3C, 0x91, 0x5E, 0x07, 0xD2, 0x6A, 0xB8, 0x14, 0xF3, 0x29, 0x8D, 0x40, 0xC6, 0x7B, 0x1F, 0xE5,
    0x52, 0xAE, 0x09, 0x97, 0x34, 0xDB, 0x68, 0xF0, 0x1B, 0x83, 0x4D, 0xBA, 0x26, 0xCF, 0x75, 0x0E,
    0xE9, 0x3F, 0x94, 0x61, 0xA5, 0x18, 0x7C, 0xD7, 0x02, 0x5B, 0xC1, 0x8A, 0x37, 0xF6, 0x4E, 0x99,
    0x6D, 0x21, 0xB4, 0x0C, 0xE2, 0x79, 0x16, 0xAB, 0x58, 0xCD, 0x33, 0x87, 0xFA, 0x45, 0x9E, 0x60,
};
constexpr uint32_t kBuiltInDigestInitial = 0x6D2B79F5u;
constexpr uint32_t kBuiltInDigestDefaultSeed = 7u;
constexpr uint32_t kBuiltInDigestAddend = 0x9E3779B9u;
constexpr uint32_t kBuiltInMobileMarker0 = 0x4B4C534Du;
constexpr uint32_t kBuiltInMobileMarker1 = 0x21444E45u;

constexpr size_t kMaxDigestKeyBytes = 256;
constexpr uint32_t kIntegrityChunk = 64 * 1024;

const char kMagic[4] = {'k', 'l', 's', '\0'};
const char kVersion[4] = {'1', '.', '0', '\0'};
const char kDescription[] = "KELM data package.";

uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void StoreU32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The XOR of every byte with the key, 64 bytes a step in four 16-byte vector
// registers (plain word loops leave most of the time in this per-byte work),
// then the tail byte by byte. Vectors are loaded and stored through memcpy, so
// any alignment of either side is fine; the loops are written out explicitly
// so the speed does not hang on the optimisation level.
using XorVector = uint8_t __attribute__((vector_size(16)));

XorVector SplatKey(uint8_t key)
{
    XorVector wide;
    for (int i = 0; i < 16; ++i)
        wide[i] = key;
    return wide;
}

void XorCopyBytes(uint8_t* to, const uint8_t* from, size_t count, uint8_t key)
{
    const XorVector wide = SplatKey(key);
    size_t i = 0;
    for (; i + 64 <= count; i += 64)
    {
        XorVector a, b, c, d;
        std::memcpy(&a, from + i, 16);
        std::memcpy(&b, from + i + 16, 16);
        std::memcpy(&c, from + i + 32, 16);
        std::memcpy(&d, from + i + 48, 16);
        a ^= wide;
        b ^= wide;
        c ^= wide;
        d ^= wide;
        std::memcpy(to + i, &a, 16);
        std::memcpy(to + i + 16, &b, 16);
        std::memcpy(to + i + 32, &c, 16);
        std::memcpy(to + i + 48, &d, 16);
    }
    for (; i + 16 <= count; i += 16)
    {
        XorVector a;
        std::memcpy(&a, from + i, 16);
        a ^= wide;
        std::memcpy(to + i, &a, 16);
    }
    for (; i < count; ++i)
        to[i] = uint8_t(from[i] ^ key);
}

// In place: the same loop with the same pointer on both sides (each step loads
// before it stores).
void XorBytes(uint8_t* data, size_t count, uint8_t key)
{
    XorCopyBytes(data, data, count, key);
}

IConfig* CurrentConfig()
{
    IEngineHost* host = EngineHost::Get();
    return host != nullptr && host->IsRunning() ? host->GetConfig().get() : nullptr;
}
} // namespace

std::shared_ptr<const SPackageKeys> GetBuiltInPackageKeys()
{
    static const std::shared_ptr<const SPackageKeys> keys = []
    {
        auto built = std::make_shared<SPackageKeys>();
        built->scrambleByte = kBuiltInScrambleByte;
        built->digestKey.assign(std::begin(kBuiltInDigestKey), std::end(kBuiltInDigestKey));
        built->digestInitial = kBuiltInDigestInitial;
        built->digestDefaultSeed = kBuiltInDigestDefaultSeed;
        built->digestAddend = kBuiltInDigestAddend;
        built->mobileMarker[0] = kBuiltInMobileMarker0;
        built->mobileMarker[1] = kBuiltInMobileMarker1;
        return std::shared_ptr<const SPackageKeys>(std::move(built));
    }();
    return keys;
}

std::shared_ptr<const SPackageKeys> MakePackageKeys(const std::string& scrambleByteText,
                                                    const std::string& digestKeyText)
{
    const auto builtIn = GetBuiltInPackageKeys();
    if (scrambleByteText.empty() && digestKeyText.empty())
        return builtIn;
    auto keys = std::make_shared<SPackageKeys>(*builtIn);
    if (!scrambleByteText.empty())
    {
        unsigned value = 0;
        bool ok = scrambleByteText.size() <= 3;
        for (char c : scrambleByteText)
        {
            ok = ok && c >= '0' && c <= '9';
            value = value * 10 + unsigned(c - '0');
        }
        if (ok && value <= 255)
            keys->scrambleByte = uint8_t(value);
        else
            TARVO_LOG_ERROR(
                1, "Setting %s must be a number from 0 to 255, not \"%s\"; the built-in value is used.",
                SettingName(ESettingKey::PackageScrambleByte), scrambleByteText.c_str());
    }
    if (!digestKeyText.empty())
    {
        std::vector<uint8_t> key;
        bool ok = digestKeyText.size() % 2 == 0 && digestKeyText.size() / 2 <= kMaxDigestKeyBytes;
        for (size_t i = 0; ok && i < digestKeyText.size(); i += 2)
        {
            const int high = HexDigit(digestKeyText[i]);
            const int low = HexDigit(digestKeyText[i + 1]);
            ok = high >= 0 && low >= 0;
            key.push_back(uint8_t(high * 16 + low));
        }
        if (ok && !key.empty())
            keys->digestKey = std::move(key);
        else
            TARVO_LOG_ERROR(
                1, "Setting %s must hold 2 to %zu hexadecimal digits in pairs; the built-in key is used.",
                SettingName(ESettingKey::PackageDigestKey), kMaxDigestKeyBytes * 2);
    }
    return keys;
}

SPackageFormat MakePackageFormat(bool mobile)
{
    return SPackageFormat{mobile, GetBuiltInPackageKeys()};
}

SPackageFormat MakePackageFormat(bool mobile, IConfig* config)
{
    if (config == nullptr)
        return MakePackageFormat(mobile);
    std::string scramble;
    std::string key;
    config->GetString(SettingName(ESettingKey::PackageScrambleByte), scramble);
    config->GetString(SettingName(ESettingKey::PackageDigestKey), key);
    return SPackageFormat{mobile, MakePackageKeys(scramble, key)};
}

SPackageFormat GetCurrentPackageFormat()
{
    IEngineHost* host = EngineHost::Get();
    return MakePackageFormat(host != nullptr && host->IsMobileDevice(), CurrentConfig());
}

void ScramblePackageData(uint8_t* data, size_t count, const SPackageFormat& format)
{
    if (format.mobile || data == nullptr || count == 0)
        return;
    const Profiler::Scope section("Encrypt");
    const uint8_t key = format.keys ? format.keys->scrambleByte : GetBuiltInPackageKeys()->scrambleByte;
    XorBytes(data, count, key);
}

void ScrambleCopyPackageData(uint8_t* to, const uint8_t* from, size_t count, const SPackageFormat& format)
{
    if (to == nullptr || from == nullptr || count == 0)
        return;
    const Profiler::Scope section("Encrypt");
    // A mobile format copies through the same loop (XOR with 0): on large
    // blocks it is as fast as memcpy here and keeps the data in the cache.
    const uint8_t key =
        format.mobile ? 0 : (format.keys ? format.keys->scrambleByte : GetBuiltInPackageKeys()->scrambleByte);
    XorCopyBytes(to, from, count, key);
}

// ---- SPackageDigest

SPackageDigest::SPackageDigest() : SPackageDigest(GetCurrentPackageFormat().keys) {}

SPackageDigest::SPackageDigest(std::shared_ptr<const SPackageKeys> keys)
    : m_keys(keys ? std::move(keys) : GetBuiltInPackageKeys())
{
    Init(m_keys->digestDefaultSeed);
}

void SPackageDigest::Init(uint32_t seed)
{
    const uint32_t last = uint32_t(m_keys->digestKey.size()) - 1;
    m_start = m_index = std::min(seed, last);
    m_value = m_keys->digestInitial;
}

void SPackageDigest::InitRandom()
{
    static std::atomic<uint64_t> counter{0};
    uint64_t mix = Platform::GetPerformanceCounter() + counter.fetch_add(0x9E3779B97F4A7C15ull);
    mix ^= mix >> 33;
    mix *= 0xFF51AFD7ED558CCDull;
    mix ^= mix >> 33;
    Init(uint32_t(mix % m_keys->digestKey.size()));
}

void SPackageDigest::UpdateByte(uint8_t byte)
{
    Update(&byte, 1);
}

namespace PackageDigestDetail
{
#if TARVO_DIGEST_WIDE
// The longest run the wide loops take at once from a repeated key, and the
// shortest data that is worth it.
constexpr size_t kRepeatedKeyRun = 4096;
constexpr size_t kRepeatedKeyFrom = 256;

bool DigestWideAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

// The digest's loop eight bytes at a time (see SPackageDigest::Update): the
// turns of the eight bytes are summed in the lanes, each lane mixes its own
// word into its part of the value, and the parts are joined at the end (an
// exclusive or does not care for the order). Returns the bytes it took (a
// multiple of eight); key holds the key bytes of data's bytes.
__attribute__((target("avx2"))) size_t DigestWide(const uint8_t* data, const uint8_t* key, size_t count,
                                                 uint32_t position, uint32_t addend, uint32_t& carried,
                                                 uint32_t& turned)
{
    const __m256i mask = _mm256_set1_epi32(31);
    const __m256i thirtyTwo = _mm256_set1_epi32(32);
    const __m256i added = _mm256_set1_epi32(int(addend));
    const __m256i lastLane = _mm256_set1_epi32(7);
    __m256i positions = _mm256_add_epi32(_mm256_set1_epi32(int(position)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i sum = _mm256_set1_epi32(int(turned));
    __m256i parts = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i bytes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i)));
        const __m256i keys = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(key + i)));
        const __m256i mixed = _mm256_xor_si256(bytes, keys);
        const __m256i low = _mm256_and_si256(bytes, mask);
        const __m256i turns = _mm256_add_epi32(low, _mm256_and_si256(_mm256_srli_epi32(mixed, 3), mask));
        // The turns up to and with each lane.
        __m256i upTo = _mm256_add_epi32(turns, _mm256_slli_si256(turns, 4));
        upTo = _mm256_add_epi32(upTo, _mm256_slli_si256(upTo, 8));
        upTo = _mm256_add_epi32(upTo, _mm256_shuffle_epi32(_mm256_permute2x128_si256(upTo, upTo, 0x08), 0xFF));
        // The sum before each lane's byte, and its word's turn.
        const __m256i before = _mm256_add_epi32(sum, _mm256_sub_epi32(upTo, turns));
        const __m256i turn = _mm256_and_si256(_mm256_sub_epi32(_mm256_sub_epi32(positions, before), low), mask);
        const __m256i word = _mm256_add_epi32(mixed, added);
        const __m256i rotated = _mm256_or_si256(_mm256_sllv_epi32(word, turn),
                                                _mm256_srlv_epi32(word, _mm256_sub_epi32(thirtyTwo, turn)));
        parts = _mm256_xor_si256(parts, rotated);
        sum = _mm256_add_epi32(sum, _mm256_permutevar8x32_epi32(upTo, lastLane));
        positions = _mm256_add_epi32(positions, _mm256_set1_epi32(8));
    }
    __m128i joined = _mm_xor_si128(_mm256_castsi256_si128(parts), _mm256_extracti128_si256(parts, 1));
    joined = _mm_xor_si128(joined, _mm_shuffle_epi32(joined, 0x4E));
    joined = _mm_xor_si128(joined, _mm_shuffle_epi32(joined, 0xB1));
    carried ^= uint32_t(_mm_cvtsi128_si32(joined));
    turned = uint32_t(_mm256_cvtsi256_si32(sum));
    return i;
}

bool DigestWide16Available()
{
    static const bool available = __builtin_cpu_supports("avx512f");
    return available;
}

// The same loop sixteen bytes at a time, where the processor has the wider
// registers (and their rotation by a count per lane). Returns the bytes it
// took (a multiple of sixteen).
__attribute__((target("avx512f"))) size_t DigestWide16(const uint8_t* data, const uint8_t* key, size_t count,
                                                      uint32_t position, uint32_t addend, uint32_t& carried,
                                                      uint32_t& turned)
{
    // Every intrinsic in its zero-masked form with all lanes kept: the plain
    // forms start from an undefined register, which the compiler warns of.
    constexpr __mmask16 kAll = 0xFFFF;
    constexpr __mmask8 kAll8 = 0xFF;
    const __m512i mask = _mm512_set1_epi32(31);
    const __m512i added = _mm512_set1_epi32(int(addend));
    const __m512i lastLane = _mm512_set1_epi32(15);
    const __m512i zero = _mm512_setzero_si512();
    __m512i positions = _mm512_add_epi32(_mm512_set1_epi32(int(position)),
                                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    __m512i sum = _mm512_set1_epi32(int(turned));
    __m512i parts = _mm512_setzero_si512();
    size_t i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m512i bytes =
            _mm512_maskz_cvtepu8_epi32(kAll, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
        const __m512i keys =
            _mm512_maskz_cvtepu8_epi32(kAll, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i)));
        const __m512i mixed = _mm512_xor_si512(bytes, keys);
        const __m512i low = _mm512_and_si512(bytes, mask);
        const __m512i turns = _mm512_add_epi32(low, _mm512_and_si512(_mm512_maskz_srli_epi32(kAll, mixed, 3), mask));
        // The turns up to and with each lane: each step adds the lanes 1, 2,
        // 4 and 8 below (zeros below the first).
        __m512i upTo = _mm512_add_epi32(turns, _mm512_maskz_alignr_epi32(kAll, turns, zero, 15));
        upTo = _mm512_add_epi32(upTo, _mm512_maskz_alignr_epi32(kAll, upTo, zero, 14));
        upTo = _mm512_add_epi32(upTo, _mm512_maskz_alignr_epi32(kAll, upTo, zero, 12));
        upTo = _mm512_add_epi32(upTo, _mm512_maskz_alignr_epi32(kAll, upTo, zero, 8));
        // The sum before each lane's byte, and its word's turn.
        const __m512i before = _mm512_add_epi32(sum, _mm512_sub_epi32(upTo, turns));
        const __m512i turn = _mm512_and_si512(_mm512_sub_epi32(_mm512_sub_epi32(positions, before), low), mask);
        const __m512i word = _mm512_add_epi32(mixed, added);
        parts = _mm512_xor_si512(parts, _mm512_maskz_rolv_epi32(kAll, word, turn));
        sum = _mm512_add_epi32(sum, _mm512_maskz_permutexvar_epi32(kAll, lastLane, upTo));
        positions = _mm512_add_epi32(positions, _mm512_set1_epi32(16));
    }
    // The parts joined by exclusive or: halves, quarters, then within each.
    parts = _mm512_xor_si512(parts, _mm512_maskz_shuffle_i64x2(kAll8, parts, parts, 0x4E));
    parts = _mm512_xor_si512(parts, _mm512_maskz_shuffle_i64x2(kAll8, parts, parts, 0xB1));
    parts = _mm512_xor_si512(parts, _mm512_maskz_shuffle_epi32(kAll, parts, _MM_PERM_BADC));
    parts = _mm512_xor_si512(parts, _mm512_maskz_shuffle_epi32(kAll, parts, _MM_PERM_CDAB));
    carried ^= uint32_t(_mm512_cvtsi512_si32(parts));
    turned = uint32_t(_mm512_cvtsi512_si32(sum));
    return i;
}
#endif
} // namespace PackageDigestDetail

void SPackageDigest::Update(const uint8_t* data, size_t count)
{
    if (data == nullptr || count == 0)
        return;
    // Byte by byte the value is turned left by the byte's low five bits, mixed
    // with rotl(mixed + addend, index) (mixed = byte ^ key[index]) and turned
    // left by mixed's bits 3-7. The mixing word does not depend on the value,
    // so a byte is value' = rotl(value, r) ^ rotl(word, s) with both turns
    // known up front. The loop carries the value turned back by the sum of the
    // turns so far (t): one exclusive or per byte, and one turn at the end.
    using namespace PackageDigestDetail;
    const uint8_t* const key = m_keys->digestKey.data();
    const uint32_t length = uint32_t(m_keys->digestKey.size());
    const uint32_t addend = m_keys->digestAddend;
    uint32_t carried = m_value;
    uint32_t turned = 0;
    uint32_t index = m_index;
#if TARVO_DIGEST_WIDE
    // A key whose length is a multiple of 32 lets the wide loops run on past
    // its end: only a position's low five bits enter a turn, and those go on
    // as if the index did not wrap. The key's bytes come from a copy of it
    // repeated (kept per thread for the key last used).
    if (length % 32 == 0 && count >= kRepeatedKeyFrom && (DigestWide16Available() || DigestWideAvailable()))
    {
        thread_local std::vector<uint8_t> repeated;
        thread_local std::vector<uint8_t> repeatedOf;
        if (repeatedOf != m_keys->digestKey)
        {
            repeatedOf = m_keys->digestKey;
            repeated.clear();
            while (repeated.size() < kRepeatedKeyRun + length)
                repeated.insert(repeated.end(), repeatedOf.begin(), repeatedOf.end());
        }
        while (count >= 16)
        {
            const size_t run = std::min<size_t>(count, kRepeatedKeyRun);
            size_t i = 0;
            if (DigestWide16Available())
                i = DigestWide16(data, repeated.data() + index, run, index, addend, carried, turned);
            if (run - i >= 8 && DigestWideAvailable())
                i += DigestWide(data + i, repeated.data() + index + i, run - i, index + uint32_t(i), addend, carried,
                                turned);
            // turned counts on from the run's start; the index wraps.
            data += i;
            count -= i;
            index = uint32_t((index + i) % length);
            if (i < run)
                break;
        }
    }
#endif
    while (count > 0)
    {
        // Up to the end of the key: no wrap inside the loop.
        const size_t run = std::min<size_t>(count, size_t(length - index));
        size_t i = 0;
#if TARVO_DIGEST_WIDE
        if (run >= 16 && DigestWide16Available())
            i = DigestWide16(data, key + index, run, index, addend, carried, turned);
        if (run - i >= 8 && DigestWideAvailable())
            i += DigestWide(data + i, key + index + i, run - i, index + uint32_t(i), addend, carried, turned);
#endif
        for (; i < run; ++i)
        {
            const uint32_t byte = data[i];
            const uint32_t position = index + uint32_t(i);
            const uint32_t mixed = byte ^ key[position];
            const uint32_t low = byte & 31u;
            carried ^= std::rotl(mixed + addend, int((position - turned - low) & 31u));
            turned += low + ((mixed >> 3) & 31u);
        }
        data += run;
        count -= run;
        index += uint32_t(run);
        if (index >= length)
            index = 0;
    }
    m_value = std::rotl(carried, int(turned & 31u));
    m_index = index;
}

void SPackageDigest::UpdateU32(uint32_t value)
{
    uint8_t bytes[4];
    StoreU32(bytes, value);
    Update(bytes, 4);
}

void SPackageDigest::UpdateString(const std::string& text)
{
    Update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// ---- Headers and records

void BuildPackageHeader(uint8_t (&header)[kPackageHeaderSize], uint32_t entryCount)
{
    std::memset(header, 0, sizeof(header));
    std::memcpy(header, kMagic, 4);
    std::memcpy(header + 4, kVersion, 4);
    StoreU32(header + 8, entryCount);
    std::memcpy(header + 12, kDescription, sizeof(kDescription));
}

uint32_t ReadPackageEntryCount(const uint8_t (&header)[kPackageHeaderSize])
{
    return LoadU32(header + 8);
}

bool IsValidPackageEntryName(std::string_view name, std::string* reason)
{
    auto refuse = [reason](const char* why)
    {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    if (name.empty())
        return refuse("the name is empty");
    if (name.size() > kPackageMaxNameLength)
        return refuse("the name is longer than 255 bytes");
    for (char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return refuse("the name holds a control byte");
        if (c == '/' || c == '\\' || c == ':')
            return refuse("the name holds a folder or drive separator");
    }
    if (name.find("..") != std::string_view::npos)
        return refuse("the name holds \"..\"");
    return true;
}

bool EncodePackageRecord(const SPackageEntryRecord& record, uint8_t* out)
{
    if (out == nullptr || !IsValidPackageEntryName(record.name))
        return false;
    std::memset(out, 0, kPackageRecordSize);
    std::memcpy(out, record.name.data(), record.name.size());
    StoreU32(out + kPackageNameField, record.offset);
    StoreU32(out + kPackageNameField + 4, record.size);
    return true;
}

bool DecodePackageRecord(const uint8_t* in, SPackageEntryRecord& record, std::string& reason)
{
    const void* terminator = std::memchr(in, 0, kPackageNameField);
    if (terminator == nullptr)
    {
        reason = "an entry name has no terminator";
        return false;
    }
    const size_t length = size_t(static_cast<const uint8_t*>(terminator) - in);
    record.name.assign(reinterpret_cast<const char*>(in), length);
    record.offset = LoadU32(in + kPackageNameField);
    record.size = LoadU32(in + kPackageNameField + 4);
    return true;
}

// ---- Integrity

namespace
{
bool CheckTrailer(const uint8_t* trailer, const SPackageDigest& digest, const SPackageFormat& format)
{
    const uint32_t first = LoadU32(trailer);
    const uint32_t second = LoadU32(trailer + 4);
    if (format.mobile)
        return first == format.keys->mobileMarker[0] && second == format.keys->mobileMarker[1];
    return first == digest.GetValue();
}
} // namespace

bool CheckPackageIntegrity(const uint8_t* data, size_t size, const SPackageFormat& format)
{
    if (data == nullptr || size < kPackageTrailerSize)
        return false;
    const uint8_t* trailer = data + size - kPackageTrailerSize;
    SPackageDigest digest(format.keys);
    if (!format.mobile)
    {
        digest.Init(LoadU32(trailer + 4));
        digest.Update(data, size - kPackageTrailerSize);
    }
    return CheckTrailer(trailer, digest, format);
}

bool CheckPackageIntegrity(const std::function<int64_t(void* buffer, int64_t count, uint64_t offset)>& readAt,
                           uint64_t size, const SPackageFormat& format)
{
    if (!readAt || size < kPackageTrailerSize)
        return false;
    uint8_t trailer[kPackageTrailerSize];
    const uint64_t body = size - kPackageTrailerSize;
    if (readAt(trailer, kPackageTrailerSize, body) != int64_t(kPackageTrailerSize))
        return false;
    SPackageDigest digest(format.keys);
    if (!format.mobile)
    {
        digest.Init(LoadU32(trailer + 4));
        std::vector<uint8_t> chunk(kIntegrityChunk);
        for (uint64_t done = 0; done < body;)
        {
            const int64_t want = int64_t(std::min<uint64_t>(body - done, kIntegrityChunk));
            if (readAt(chunk.data(), want, done) != want)
                return false;
            digest.Update(chunk.data(), size_t(want));
            done += uint64_t(want);
        }
    }
    return CheckTrailer(trailer, digest, format);
}

bool CheckPackageIntegrity(const std::shared_ptr<IStreamReader>& package, const SPackageFormat& format)
{
    if (!package)
        return false;
    IStreamReader& stream = *package;
    const auto readAt = [&stream](void* buffer, int64_t count, uint64_t offset) -> int64_t
    {
        stream.Seek(uint32_t(offset));
        return stream.Read(buffer, uint32_t(count));
    };
    const bool sound = CheckPackageIntegrity(readAt, package->GetSize(), format);
    package->Seek(0);
    return sound;
}

bool CheckPackageIntegrity(const std::shared_ptr<IStreamReader>& package)
{
    return CheckPackageIntegrity(package, GetCurrentPackageFormat());
}
} // namespace Tarvo
