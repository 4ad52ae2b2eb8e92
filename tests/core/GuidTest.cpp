// GUID binary form, order and replacement.
#include "values/Guid.h"
#include "reflection/GuidReplacer.h"
#include "io/ValueStreams.h"
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Tarvo;

namespace
{
// Bytes the list does not give stay zero, so tests can spell out just the beginning. The list must
// not be longer than kBinarySize, because the copy does not check.
KELM_GUID FromByteList(const std::vector<uint8_t>& list)
{
    uint8_t bytes[KELM_GUID::kBinarySize] = {};
    std::copy(list.begin(), list.end(), bytes);
    return KELM_GUID::FromBytes(bytes);
}

KELM_GUID WithFirstPart(uint32_t data1, uint32_t scope = 0)
{
    KELM_GUID guid;
    guid.data1 = data1;
    guid.scope = scope;
    return guid;
}
} // namespace

TEST(Guid, BinaryFormIsLittleEndianPartByPart)
{
    KELM_GUID guid;
    guid.data1 = 0x01020304;
    guid.data2 = 0x0506;
    guid.data3 = 0x0708;
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = uint8_t(0x09 + i);

    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    // The layout is 4 + 2 + 2 + 8 + 4 = 20 bytes. The three number parts are reversed, so
    // 0x01020304 gives 04 03 02 01. The eight bytes of data4 keep their order, and the scope,
    // still zero, comes last.
    const std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x08, 0x07, 0x09, 0x0A,
                                           0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof(bytes)), expected);
    EXPECT_EQ(KELM_GUID::FromBytes(bytes), guid);

    CMemoryStreamWriter writer;
    EXPECT_EQ(WriteGuidBytes(writer, guid), 20);
    EXPECT_EQ(writer.GetBytes(), expected);
}

TEST(Guid, ShortReadChangesOnlyTheBytesDelivered)
{
    // Six bytes fill data1 (four) and data2 (two) and nothing more. The GUID starts out as 0xEE
    // throughout, so untouched parts can be recognised. The returned count is how a caller notices
    // a short read.
    const uint8_t six[] = {0x04, 0x03, 0x02, 0x01, 0x06, 0x05};
    CMemoryStreamReader reader(six, sizeof(six), "six");
    KELM_GUID guid = FromByteList(std::vector<uint8_t>(20, 0xEE));
    EXPECT_EQ(ReadGuidBytes(reader, guid), 6);
    EXPECT_EQ(guid.data1, 0x01020304u);
    EXPECT_EQ(guid.data2, 0x0506);
    EXPECT_EQ(guid.data3, 0xEEEE);
    EXPECT_EQ(guid.scope, 0xEEEEEEEEu);
}

TEST(Guid, OrderFollowsTheBytesOfTheBinaryForm)
{
    // The lowest byte of the first part is compared first.
    EXPECT_TRUE(WithFirstPart(256) < WithFirstPart(1));
    // As stored bytes, 256 is 00 01 00 00 and 1 is 01 00 00 00. The first byte decides, so 256
    // sorts before 1, the opposite of the numeric order.
    EXPECT_FALSE(WithFirstPart(1) < WithFirstPart(256));
    // The scope word takes part in equality and order, byte by byte.
    EXPECT_NE(WithFirstPart(7, 0), WithFirstPart(7, 1));
    EXPECT_TRUE(WithFirstPart(7, 0) < WithFirstPart(7, 1));
    EXPECT_TRUE(WithFirstPart(7, 0x100) < WithFirstPart(7, 1));
    // The last part is compared in stored order after the 16-bit parts.
    const KELM_GUID a = FromByteList({0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    // The lists differ at index 8 and 9, the first two bytes of data4. "b" has 0 where "a" has 1,
    // so its larger ninth index no longer matters.
    const KELM_GUID b = FromByteList({0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    EXPECT_TRUE(b < a);
    // A GUID must not be less than itself: std::map relies on a strict order and treats two keys
    // as equal when neither is less.
    EXPECT_FALSE(a < a);

    std::map<KELM_GUID, int> map = {
        {WithFirstPart(1), 1}, {WithFirstPart(256), 256}, {KELM_GUID::GetNull(), 0}};
    std::vector<int> order;
    for (const auto& [guid, value] : map)
        order.push_back(value);
    EXPECT_EQ(order, (std::vector<int>{0, 256, 1}));

    // Every byte of the binary form outranks every later one.
    for (size_t first = 0; first < KELM_GUID::kBinarySize; ++first)
        for (size_t later = first + 1; later < KELM_GUID::kBinarySize; ++later)
        {
            // Bytes outside the pair are equal and cannot decide. The later byte is set against
            // the expected result (0xFF in low, 0 in high), so an order that looked at it first
            // would fail. This covers 190 pairs.
            std::vector<uint8_t> low(KELM_GUID::kBinarySize, 0x80);
            std::vector<uint8_t> high = low;
            low[first] = 1;
            low[later] = 0xFF;
            high[first] = 2;
            high[later] = 0;
            EXPECT_TRUE(FromByteList(low) < FromByteList(high)) << first << " before " << later;
            EXPECT_FALSE(FromByteList(high) < FromByteList(low)) << first << " before " << later;
        }
}

TEST(Guid, CreateGivesDistinctUnscopedGuids)
{
    const KELM_GUID a = KELM_GUID::Create();
    const KELM_GUID b = KELM_GUID::Create();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.IsNull());
    EXPECT_FALSE(b.IsNull());
    EXPECT_EQ(a.scope, 0u);
    EXPECT_EQ(b.scope, 0u);
    EXPECT_TRUE(KELM_GUID::GetNull().IsNull());
}

TEST(GuidReplacer, ReplacesOnlyWhatWasEntered)
{
    const KELM_GUID a = WithFirstPart(1);
    const KELM_GUID b = WithFirstPart(2);
    const KELM_GUID c = WithFirstPart(3);
    CGuidReplacer replacer;
    // A GUID without an entry comes back unchanged, so callers can pass any GUID through.
    EXPECT_EQ(replacer.Replace(a), a);
    replacer.Add(a, b);
    EXPECT_EQ(replacer.Replace(a), b);
    EXPECT_EQ(replacer.Replace(b), b) << "a replacement is not replaced again";
    EXPECT_EQ(replacer.Replace(c), c);
    EXPECT_EQ(replacer.Replace(WithFirstPart(1, 1)), WithFirstPart(1, 1)) << "another scope is another GUID";
    replacer.Add(a, c);
    // Adding the same GUID again overwrites its replacement.
    EXPECT_EQ(replacer.Replace(a), c);
}
