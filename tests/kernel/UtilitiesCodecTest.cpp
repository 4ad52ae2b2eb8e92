// Util: Base16, Base64, SHA-1 and the field-name hash.
#include "kernel/Utilities.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Tarvo;

namespace
{
// Hashes data by its size, so embedded zeros count, and gives the 20-byte digest as 40 hex digits.
// ToBase16 writes upper-case letters, so the expected digests below must be upper-case too, and a
// broken ToBase16 fails the SHA-1 tests as well.
std::string Sha1Hex(const std::string& data)
{
    const std::array<uint8_t, 20> digest = Util::Sha1(data.data(), data.size());
    return Util::ToBase16(digest.data(), digest.size());
}
} // namespace

// ---------------------------------------------------------------- Base16

TEST(UtilBase16, EncodesUpperCaseHighNibbleFirst)
{
    // 0x4A shows the nibble order, since low nibble first would give "A4"; 0x00 shows that both
    // digits are written even for a zero byte.
    const unsigned char bytes[] = {0x00, 0x4A, 0x6B, 0xF0, 0xFF};
    EXPECT_EQ(Util::ToBase16(bytes, sizeof(bytes)), "004A6BF0FF");
    EXPECT_EQ(Util::ToBase16(bytes, 0), "");
}

TEST(UtilBase16, DecodeCases)
{
    struct Case
    {
        const char* text;
        std::string expected;
        bool error;
    };
    // The result has half as many bytes as the text has characters, rounded down. The first pair
    // with a foreign character ends the decoding and leaves its own byte and those after it zero:
    // "4a6G" gives 4A 00, not 4A 60, and "zz4a" gives 00 00 although "4a" is valid. In "4a 6b" the
    // second pair is " 6" and the odd "b" is dropped.
    const Case cases[] = {
        {"4a6B", "\x4A\x6B", false},
        {"abc", "\xAB", false}, // a trailing odd character is ignored
        {"", "", false},
        {"00ff", std::string("\x00\xFF", 2), false},
        {"4G", std::string(1, '\0'), true},
        {"4a6G", std::string("\x4A\x00", 2), true},
        {"zz4a", std::string(2, '\0'), true},
        {"4a 6b", std::string("\x4A\x00", 2), true},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that a case is judged by its own messages.
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(Util::FromBase16(std::string(c.text)), c.expected) << c.text;
        EXPECT_EQ(log.Contains("Failed to decode base-16 string."), c.error) << c.text;
    }
}

// The std::string and (bytes, length) forms code every byte, a zero among them;
// the zero-terminated form stops at the first zero.
TEST(UtilBase16, EveryFormCodesAlike)
{
    // The explicit length is needed: built from the bare literal, the string would end at the zero
    // byte.
    const std::string bytes("\x4A\x00\x6B", 3);
    EXPECT_EQ(Util::ToBase16(bytes), "4A006B");
    EXPECT_EQ(Util::ToBase16(bytes.data(), bytes.size()), "4A006B");
    EXPECT_EQ(Util::ToBase16(bytes.c_str()), "4A");
    EXPECT_EQ(Util::ToBase16(static_cast<const char*>(nullptr)), "");

    EXPECT_EQ(Util::FromBase16("4a6B"), "\x4A\x6B");
    EXPECT_EQ(Util::FromBase16(static_cast<const char*>(nullptr)), "");
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(Util::FromBase16("4G"), std::string(1, '\0'));
    // The pairs are "4a" and zero with "6"; the fifth character is odd and ignored. The literal is
    // split because "\06" would be read as one octal escape.
    EXPECT_EQ(Util::FromBase16(std::string("4a\0" "6B", 5)), std::string("\x4A\x00", 2)) << "the zero is no digit";
    EXPECT_EQ(log.Count("Failed to decode base-16 string."), 2u);
}

TEST(UtilBase16, RoundTripOfEveryByte)
{
    std::string all;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const std::string text = Util::ToBase16(all.data(), all.size());
    EXPECT_EQ(Util::FromBase16(text), all);
    // The encoder writes upper case only, so a lower-case copy is needed to show that the decoder
    // takes a-f for every byte value.
    std::string lower = text;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Util::FromBase16(lower.data(), lower.size()), all);
}

// ---------------------------------------------------------------- Base64

TEST(UtilBase64, Rfc4648Vectors)
{
    struct Case
    {
        const char* data;
        const char* encoded;
    };
    // The lengths 0 to 6 pass twice through each remainder of three: one byte left over gives two
    // digits and "==", two give three digits and "=", none gives no padding.
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases)
    {
        const std::string data = c.data;
        EXPECT_EQ(Util::ToBase64(data.data(), data.size()), c.encoded) << c.data;
        EXPECT_EQ(Util::FromBase64(std::string(c.encoded)), data) << c.encoded;
    }
}

TEST(UtilBase64, EveryFormCodesAlike)
{
    // The bytes 66 6F 00 form the group "Zm8A" and the last 6F becomes "bw==". The zero-terminated
    // form sees just "fo" and gives "Zm8=".
    const std::string bytes("fo\0o", 4);
    EXPECT_EQ(Util::ToBase64(bytes), "Zm8Abw==");
    EXPECT_EQ(Util::ToBase64(bytes.data(), bytes.size()), "Zm8Abw==");
    EXPECT_EQ(Util::ToBase64(bytes.c_str()), "Zm8=");
    EXPECT_EQ(Util::ToBase64(static_cast<const char*>(nullptr)), "");

    EXPECT_EQ(Util::FromBase64("Zm8Abw=="), bytes);
    EXPECT_EQ(Util::FromBase64(std::string("Zm8=")), "fo");
    EXPECT_EQ(Util::FromBase64(static_cast<const char*>(nullptr)), "");
}

TEST(UtilBase64, DecodingStopsAtPaddingOrForeignCharacters)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Whole bytes are taken from the digits before the stop, six bits each: "Zm8" has 18 bits and
    // gives two bytes, "Z" has 6 and gives none, "Zm9vY" has 30 and gives three. Decoding does not
    // resume after the stop, so text wrapped over lines ends at its first line break.
    const Case cases[] = {
        {"Zm8", "fo"},     {"Zg", "f"},           {"Z", ""},          {"Zm9v!Zm9v", "foo"},
        {"Zm9vYg==Zm9v", "foob"}, {"Zm9v\nYmFy", "foo"}, {"=Zm9v", ""}, {"Zm9vY", "foo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::FromBase64(std::string(c.text)), c.expected) << c.text;
}

TEST(UtilBase64, RoundTripOfEveryByteAtEachRemainder)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(255 - b));
    // 256 leaves remainder 1 when divided by three, 255 leaves 0 and 254 leaves 2, so each padding
    // form is met.
    for (size_t cut : {256u, 255u, 254u})
    {
        const std::string data = all.substr(0, cut);
        const std::string text = Util::ToBase64(data.data(), data.size());
        // Padding fills the last group: 256 bytes give 344 characters, 255 and 254 both give 340.
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(Util::FromBase64(text.data(), text.size()), data);
    }
}

// ---------------------------------------------------------------- SHA-1

TEST(UtilSha1, PublishedVectors)
{
    EXPECT_EQ(Sha1Hex("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Sha1Hex(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    // These 56 bytes need a second block, because the padding byte and the 8-byte length bring
    // them to 65.
    EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
    // A million bytes are exactly 15625 blocks of 64, so the padding stands in a block of its own.
    EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
}

// SHA-1 appends at least nine bytes, 0x80 and a 64-bit length. 55 bytes are thus the most that fit
// one block (55 + 9 = 64), and 56 spill into a second. 119 and 120 are the same boundary one block
// later.
TEST(UtilSha1, LengthsAroundTheBlockBoundary)
{
    // Expected digests computed with Python's hashlib.sha1(b"a" * n).
    EXPECT_EQ(Sha1Hex(std::string(55, 'a')), "C1C8BBDC22796E28C0E15163D20899B65621D65A");
    EXPECT_EQ(Sha1Hex(std::string(56, 'a')), "C2DB330F6083854C99D4B5BFB6E8F29F201BE699");
    EXPECT_EQ(Sha1Hex(std::string(63, 'a')), "03F09F5B158A7A8CDAD920BDDC29B81C18A551F5");
    EXPECT_EQ(Sha1Hex(std::string(64, 'a')), "0098BA824B5C16427BD7A1122A5A442A25EC644D");
    EXPECT_EQ(Sha1Hex(std::string(65, 'a')), "11655326C708D70319BE2610E8A57D9A5B959D3B");
    EXPECT_EQ(Sha1Hex(std::string(119, 'a')), "EE971065AAA017E0632A8CA6C77BB3BF8B1DFC56");
    EXPECT_EQ(Sha1Hex(std::string(120, 'a')), "F34C1488385346A55709BA056DDD08280DD4C6D6");
}

// ---------------------------------------------------------------- HashString

TEST(UtilHashString, EmptyTextIsTheStartValue)
{
    EXPECT_EQ(Util::HashString("", true), 0x3F857D4Au);
    EXPECT_EQ(Util::HashString("", false), 0x3F857D4Au);
    EXPECT_EQ(Util::HashString(static_cast<const void*>(""), size_t(0)), 0x3F857D4Au);
}

TEST(UtilHashString, KnownValues)
{
    // Expected values computed with a separate Python script running the loop
    // r = (r + h) ^ (c - 0x21A4EC00); h = h * 33 + c + r + 3 (32-bit wrap),
    // h = 0xEEEEEEEE and r = 0x3F857D4A at the start.
    EXPECT_EQ(Util::HashString("a", true), 0xF02F7859u);
    // Traced for 'A': r + h wraps to 0x2E746C38, 0x41 - 0x21A4EC00 wraps to 0xDE5B1441, and their
    // XOR is 0xF02F7879. With 'a' (0x61) just bit 0x20 changes, giving 0xF02F7859.
    EXPECT_EQ(Util::HashString("a", false), 0xF02F7879u);
    EXPECT_EQ(Util::HashString("Name", true), 0xD77F12F6u);
    EXPECT_EQ(Util::HashString("name", true), 0xD77F1E56u);
    // With false the letters are hashed as upper case, so this equals the case-sensitive hash of
    // "NAME" below.
    EXPECT_EQ(Util::HashString("Name", false), 0xD77F1236u);
    EXPECT_EQ(Util::HashString("NAME", true), 0xD77F1236u);
    EXPECT_EQ(Util::HashString("m_Position", true), 0xF70D9736u);
    EXPECT_EQ(Util::HashString("m_Position", false), 0x7C76C4B6u);
    // Bytes above 0x7F count as unsigned values and are not case-mapped.
    EXPECT_EQ(Util::HashString("\xC3\xA9", true), 0x7370ABC3u);
    EXPECT_EQ(Util::HashString("\xC3\xA9", false), 0x7370ABC3u);
}

TEST(UtilHashString, LengthFormsAreCaseSensitiveAndStopAtLength)
{
    const char text[] = "NameXYZ";
    // The size_t cast picks the length form; a plain 4 would convert to the bool parameter just as
    // well.
    EXPECT_EQ(Util::HashString(text, size_t(4)), 0xD77F12F6u);
    EXPECT_EQ(Util::HashString(static_cast<const void*>(text), size_t(4)), 0xD77F12F6u);
    EXPECT_EQ(Util::HashString("name", size_t(4)), 0xD77F1E56u);
    // This array has no terminator, so the length alone bounds the read. A hash that ended at the
    // zero would equal that of "a".
    const char withZero[] = {'a', '\0', 'b'};
    EXPECT_NE(Util::HashString(withZero, size_t(3)), Util::HashString("a", true));
}
