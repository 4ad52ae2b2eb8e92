// Values (text forms, list editing) and variants (the conversion rules). A
// refused operation must leave its output exactly as it was.
#include "SampleClasses.h"

#include "reflection/GuidReplacer.h"
#include "reflection/ValueImpl.h"
#include "reflection/VariantImpl.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Wraps a value in a variant that holds its own value, so the result does not depend on a variable
// in the test. T is deduced from the argument, which picks the source type: Var(-1) is an int
// variant, Var(2.5) a double and Var(0.5f) a float. Text has to be passed as std::string, because
// a bare literal would deduce a char array.
template <class T> std::shared_ptr<IVariant> Var(const T& value)
{
    return std::make_shared<CVariantValImpl<T>>(value);
}

KELM_GUID SampleGuid(uint32_t scope)
{
    // The first word has its top bit set, so it reads as -2 when taken as a signed 32-bit number;
    // the text form must show that sign. The scope is a parameter because the text form leaves it
    // out, and tests compare GUIDs that differ in nothing else.
    KELM_GUID guid;
    guid.data1 = 0xFFFFFFFEu;
    guid.data2 = 4660;
    guid.data3 = 22136;
    const uint8_t bytes[8] = {154, 188, 222, 240, 18, 52, 86, 120};
    std::copy(bytes, bytes + 8, guid.data4);
    guid.scope = scope;
    return guid;
}
// SampleGuid in its text form: data1 as a signed number, data2, data3, then the eight bytes of
// data4 in decimal, eleven parts joined by colons. It has to be changed together with SampleGuid.
const char* const kSampleGuidText = "-2:4660:22136:154:188:222:240:18:52:86:120";

template <class T> std::string TextOf(const T& value)
{
    // The result of ToString is ignored on purpose: a type without a text form leaves the marker
    // in place, so a refusal shows up as "untouched" in the comparison.
    std::string text = "untouched";
    CSimpleValue<T>(value).ToString(text);
    return text;
}

template <class T> T Read(const std::string& text)
{
    // Starts from a default value and reads with scope 0. The returned value is what the parser
    // made of the text, including the fallback it picks for malformed input.
    CSimpleValue<T> value;
    EXPECT_TRUE(value.FromString(text, 0)) << "malformed text is read, not refused: " << text;
    return value.Get();
}
} // namespace

// ---- Values: text forms

TEST(Values, TextFormsOfEveryType)
{
    struct Case
    {
        std::string written;
        std::string expected;
    };
    // Unsigned numbers are written through their signed form, so 4294967295 becomes "-1". Floats
    // carry six significant digits: 0.1f gives "0.1", and 1234567 is rounded to 1.23457e+06.
    // Vector and colour parts are joined by colons.
    const Case cases[] = {
        {TextOf(true), "1"},
        {TextOf(false), "0"},
        {TextOf(-12), "-12"},
        {TextOf(4294967295u), "-1"},
        {TextOf(0.1f), "0.1"},
        {TextOf(1234567.0f), "1.23457e+06"},
        {TextOf(std::string("a b")), "a b"},
        {TextOf(vec2(0.5f, 12.0f)), "0.5:12"},
        {TextOf(vec3(0.0f, 1.0f, -2.5f)), "0:1:-2.5"},
        {TextOf(color(1.0f, 0.5f, 0.0f, 1.0f)), "1:0.5:0:1"},
        {TextOf(reference_ptr<CSampleBase>(SampleGuid(7))), kSampleGuidText},
        {TextOf(quaternion(1, 2, 3, 4)), "untouched"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected);
    // ToString takes its output by reference, so a plain temporary would not bind. The
    // dereferenced pointer gives an lvalue that lives until the end of the statement.
    EXPECT_FALSE(CSimpleValue<quaternion>().ToString(*std::make_unique<std::string>()));
}

TEST(Values, ReadingText)
{
    EXPECT_TRUE(Read<bool>("TRUE"));
    EXPECT_TRUE(Read<bool>("1"));
    EXPECT_FALSE(Read<bool>("yes"));
    // The blank is not trimmed, so " 1" is neither of the accepted spellings and reads as false.
    EXPECT_FALSE(Read<bool>(" 1"));
    // The counterpart of the signed text form: "-1" wraps to 4294967295, so an unsigned value
    // above the int range survives being written and read back.
    EXPECT_EQ(Read<unsigned int>("-1"), 4294967295u);
    // Number parsing takes the leading number and ignores what follows; with no leading number the
    // result is 0.
    EXPECT_EQ(Read<int>("12abc"), 12);
    EXPECT_EQ(Read<int>("abc"), 0);
    // Writing and reading a float can lose digits: 1234567 is written as 1.23457e+06, which comes
    // back as 1234570.
    EXPECT_EQ(Read<float>("1.23457e+06"), 1234570.0f);
    EXPECT_EQ(Read<vec2>("1.5:2"), vec2(1.5f, 2.0f));
    // Too few parts zero the whole vector: "1.5" gives (0, 0), not (1.5, 0). Surplus parts are
    // dropped instead, so "1:2:3" still gives (1, 2).
    EXPECT_EQ(Read<vec2>("1.5"), vec2(0.0f, 0.0f));
    EXPECT_EQ(Read<vec2>("1:2:3"), vec2(1.0f, 2.0f));
    EXPECT_EQ(Read<vec3>("1:2"), vec3());
    EXPECT_EQ(Read<color>("1:0.5:0:1"), color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(Read<color>("1:0.5:0"), color(0.0f, 0.0f, 0.0f, 0.0f)) << "no default alpha";

    // Starts from a non-default value, so a refused read that reset the quaternion would be
    // noticed.
    CSimpleValue<quaternion> rotation(quaternion(1, 2, 3, 4));
    EXPECT_FALSE(rotation.FromString("1:2:3:4", 0));
    EXPECT_EQ(rotation.Get(), quaternion(1, 2, 3, 4));
}

TEST(Values, ReferencesTakeTheScopeAndRemapTheirGuid)
{
    CSimpleValue<reference_ptr<CSampleBase>> reference;
    // The text carries no scope, so the second argument supplies it: the same text read with 3
    // equals SampleGuid(3).
    ASSERT_TRUE(reference.FromString(kSampleGuidText, 3));
    EXPECT_EQ(reference.Get().GetGuid(), SampleGuid(3));
    std::string text;
    ASSERT_TRUE(reference.ToString(text));
    EXPECT_EQ(text, kSampleGuidText) << "the scope word is not written";

    CGuidReplacer replacer;
    const KELM_GUID other = KELM_GUID::Create();
    // The replacer first knows just an unrelated GUID, which separates "not found, keep the old
    // one" from the real replacement below.
    replacer.Add(other, KELM_GUID::Create());
    reference.RemapGuids(replacer);
    EXPECT_EQ(reference.Get().GetGuid(), SampleGuid(3)) << "a GUID the replacer does not know stays";
    const KELM_GUID fresh = KELM_GUID::Create();
    // Registered under the GUID the reference holds at this point, scope 3 included. The same
    // replacer then changes the reference on the second pass.
    replacer.Add(SampleGuid(3), fresh);
    reference.RemapGuids(replacer);
    EXPECT_EQ(reference.Get().GetGuid(), fresh);

    const reference_ptr<CSampleBase> raw(SampleGuid(0));
    // The scope argument overrides the one in the raw value: a reference with scope 0 goes in and
    // comes out with scope 1.
    ASSERT_TRUE(reference.SetRaw(&raw, 1));
    EXPECT_EQ(reference.Get().GetGuid(), SampleGuid(1));
}

TEST(Values, ClonesAreIndependent)
{
    CSimpleValue<std::string> original(std::string("a"));
    const std::shared_ptr<IValue> copy = original.Clone();
    // Get gives access to the stored string itself, so this changes the original in place. A clone
    // sharing that storage would now read "b".
    original.Get() = "b";
    std::string text;
    copy->ToString(text);
    EXPECT_EQ(text, "a");
    // The static_cast is not checked at run time, so it has to name the type the value was created
    // with.
    EXPECT_EQ(*static_cast<const std::string*>(copy->GetRaw()), "a");
    EXPECT_FALSE(copy->PushBackFromString("x")) << "a single value has no elements";
    EXPECT_EQ(copy->GetElementCount(), 0u);
}

// ---- Values: lists

TEST(ListValues, TextFormSplitsAtBarsAndDropsEmptyPieces)
{
    CVectorValue<int> numbers;
    // The pieces are 1, 2, empty, 3 and empty. The two empty ones are skipped rather than read as
    // 0, so three numbers remain and the text written back is shorter than the input.
    ASSERT_TRUE(numbers.FromString("1|2||3|", 0));
    EXPECT_EQ(numbers.Get(), (std::vector<int>{1, 2, 3}));
    std::string text;
    ASSERT_TRUE(numbers.ToString(text));
    EXPECT_EQ(text, "1|2|3");
    // Reading replaces the previous contents instead of appending: the three numbers are gone
    // after an empty text.
    ASSERT_TRUE(numbers.FromString("", 0));
    EXPECT_TRUE(numbers.Get().empty());
    ASSERT_TRUE(numbers.ToString(text));
    EXPECT_EQ(text, "");

    // Bars are not escaped when written, so the one-element list {"a|b"} and the two-element list
    // {"a", "b"} have the same text, and reading yields the latter.
    CVectorValue<std::string> words(std::vector<std::string>{"a|b"});
    ASSERT_TRUE(words.ToString(text));
    EXPECT_EQ(text, "a|b");
    ASSERT_TRUE(words.FromString(text, 0));
    EXPECT_EQ(words.Get(), (std::vector<std::string>{"a", "b"}))
        << "a bar inside an element does not survive";
}

TEST(ListValues, AReferenceListKeepsAnEmptyPieceAsANullReferenceInItsPlace)
{
    // Each row: the text, then for each element whether it names the sample
    // GUID (true) or is a null reference (false).
    const std::string g = kSampleGuidText;
    // Unlike the number list above, position counts here. Non-empty text gives one element more
    // than it has bars, so "|" is two null references, while empty text is an empty list and not
    // one null reference.
    const struct
    {
        std::string text;
        std::vector<bool> named;
    } cases[] = {
        {"", {}},
        {g, {true}},
        {"|" + g, {false, true}},
        {g + "||" + g, {true, false, true}},
        {g + "|", {true, false}},
        {"|", {false, false}},
    };
    for (const auto& c : cases)
    {
        CVectorValue<reference_ptr<CSampleBase>> links;
        ASSERT_TRUE(links.FromString(c.text, 0)) << c.text;
        // A size mismatch has to end the test here, because the loop below indexes the list by the
        // expected length.
        ASSERT_EQ(links.GetElementCount(), c.named.size()) << c.text;
        for (size_t i = 0; i < c.named.size(); ++i)
            EXPECT_EQ(links.Get()[i].GetGuid().IsNull(), !c.named[i]) << c.text << " element " << i;
    }
}

TEST(ListValues, ElementEditing)
{
    CVectorValue<int> v(std::vector<int>{5, 6});
    // Inserting places the new element before the given index: at 1, the 6 moves to position 2.
    ASSERT_TRUE(v.InsertDefault(1));
    EXPECT_EQ(v.Get(), (std::vector<int>{5, 0, 6}));
    // An index equal to the element count is valid for inserting and appends; here the list has
    // three elements.
    ASSERT_TRUE(v.InsertDefault(3));
    EXPECT_EQ(v.Get(), (std::vector<int>{5, 0, 6, 0}));
    ASSERT_TRUE(v.InsertFromString(0, "9"));
    EXPECT_EQ(v.Get(), (std::vector<int>{9, 5, 0, 6, 0}));
    // Removing index 1 takes out the 5 and leaves {9, 0, 6, 0}; shrinking to three then drops the
    // last element.
    ASSERT_TRUE(v.RemoveAt(1));
    ASSERT_TRUE(v.Resize(3));
    EXPECT_EQ(v.Get(), (std::vector<int>{9, 0, 6}));

    // Down means toward the higher index and up toward the lower one, so the last element cannot
    // go down and the first cannot go up. A refused move does not wrap around.
    EXPECT_FALSE(v.MoveElementDown(2));
    EXPECT_FALSE(v.MoveElementUp(0));
    EXPECT_EQ(v.Get(), (std::vector<int>{9, 0, 6}));
    // A move swaps two neighbours: moving index 2 up exchanges the 6 with the 0 before it.
    ASSERT_TRUE(v.MoveElementUp(2));
    EXPECT_EQ(v.Get(), (std::vector<int>{9, 6, 0}));
    ASSERT_TRUE(v.MoveElementDown(0));
    EXPECT_EQ(v.Get(), (std::vector<int>{6, 9, 0}));

    int element = 0;
    ASSERT_TRUE(v.GetElement(1, &element));
    EXPECT_EQ(element, 9);
    std::string text;
    ASSERT_TRUE(v.ElementToString(0, text));
    EXPECT_EQ(text, "6");

    CVectorValue<int> empty;
    // Popping an empty list counts as success and does nothing, unlike the refused index
    // operations below.
    EXPECT_TRUE(empty.PopBack());
    EXPECT_EQ(empty.GetElementCount(), 0u);

    // Indexes out of range are refused and change nothing.
    EXPECT_FALSE(v.RemoveAt(3));
    // With three elements, 3 would still be a valid insert position, so 4 is the first one
    // refused. Removing, setting and getting need an existing element and already refuse 3.
    EXPECT_FALSE(v.InsertDefault(4));
    EXPECT_FALSE(v.SetElementFromString(3, "1"));
    element = 77;
    EXPECT_FALSE(v.GetElement(3, &element));
    EXPECT_EQ(element, 77);
    EXPECT_EQ(v.Get(), (std::vector<int>{6, 9, 0}));
}

TEST(ListValues, ReferenceElementsAndListsWithoutTextForm)
{
    CVectorValue<reference_ptr<CSampleBase>> links;
    // The scope argument of FromString applies to the elements it reads, here scope 1; the element
    // pushed from text afterwards gets 0, so one list can hold mixed scopes.
    ASSERT_TRUE(links.FromString(std::string(kSampleGuidText) + "|" + kSampleGuidText, 1));
    ASSERT_EQ(links.GetElementCount(), 2u);
    EXPECT_EQ(links.Get()[1].GetGuid(), SampleGuid(1));
    ASSERT_TRUE(links.PushBackFromString(kSampleGuidText));
    EXPECT_EQ(links.Get()[2].GetGuid(), SampleGuid(0)) << "elements made from text alone have scope 0";

    // Two null object pointers, an element type that has no text form.
    CVectorValue<std::shared_ptr<CRttiClass>> objects(std::vector<std::shared_ptr<CRttiClass>>(2));
    std::string text = "untouched";
    EXPECT_FALSE(objects.ToString(text));
    EXPECT_FALSE(objects.FromString("x", 0));
    EXPECT_FALSE(objects.PushBackFromString("x"));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(objects.GetElementCount(), 2u) << "a refused text operation changes nothing";
    // Inserting a default element involves no text, so it works even for a list that refuses the
    // text operations.
    EXPECT_TRUE(objects.InsertDefault(0));
}

// ---- Variants

namespace
{
// Runs a conversion on an output preset to a marker; checks the result and,
// on refusal, that the marker is still there.
template <class T>
void ExpectCast(const std::shared_ptr<IVariant>& variant, bool (ICastInterface::*cast)(T&) const, bool ok,
                const T& expected, const T& marker, const char* what)
{
    // When success is expected, the marker must differ from the expected value; otherwise a
    // conversion that returned true without writing would pass. T is deduced from several
    // arguments at once, so callers cast byte values to unsigned char to make the types agree.
    T out = marker;
    EXPECT_EQ(((*variant).*cast)(out), ok) << what;
    // On an expected refusal the expected argument is not compared, so callers may pass any value
    // of the right type there.
    EXPECT_EQ(out, ok ? expected : marker) << what;
}
} // namespace

namespace
{
// Which of the thirteen conversions a variant makes, in their order (Reference,
// Guid, Color, Quaternion, Vec3, Vec2, Byte, String, Bool, Double, Float, UInt,
// Int): 'y' converted, '-' refused. Every refused conversion must have left
// its output as it was.
std::string ConversionsMade(const ICastInterface& variant)
{
    std::string made;
    const auto note = [&made](bool ok, bool untouched)
    {
        // Appended before the check below, so the position in the message counts from 1: a fault
        // in the Color conversion is reported as position 3.
        made += ok ? 'y' : '-';
        EXPECT_TRUE(ok || untouched) << "a refused conversion wrote its output (position " << made.size()
                                     << ")";
    };
    const KELM_GUID marker = KELM_GUID::Create();
    base_reference_ptr reference(marker);
    note(variant.CastToReference(reference), reference.GetGuid() == marker);
    KELM_GUID guid = marker;
    note(variant.CastToGuid(guid), guid == marker);
    color tint(9, 9, 9, 9);
    note(variant.CastToColor(tint), tint == color(9, 9, 9, 9));
    quaternion turn(9, 9, 9, 9);
    note(variant.CastToQuaternion(turn), turn == quaternion(9, 9, 9, 9));
    vec3 point3(9, 9, 9);
    note(variant.CastToVec3(point3), point3 == vec3(9, 9, 9));
    vec2 point2(9, 9);
    note(variant.CastToVec2(point2), point2 == vec2(9, 9));
    unsigned char byte = 99;
    note(variant.CastToByte(byte), byte == 99);
    std::string text = "untouched";
    note(variant.CastToString(text), text == "untouched");
    bool flag = true;
    note(variant.CastToBool(flag), flag);
    double real = 99.5;
    note(variant.CastToDouble(real), real == 99.5);
    float single = 99.5f;
    note(variant.CastToFloat(single), single == 99.5f);
    unsigned int number = 99u;
    note(variant.CastToUInt(number), number == 99u);
    int integer = 99;
    note(variant.CastToInt(integer), integer == 99);
    return made;
}
} // namespace

TEST(Variants, EverySourceTypeMakesExactlyItsConversions)
{
    // The view and flag rows keep pointers to these variables, so they are declared before the
    // table and outlive it.
    int viewedInt = -1;
    std::string viewedText = "12";
    unsigned int word32 = 4;
    unsigned short word16 = 4;
    unsigned char word8 = 4;
    const reference_ptr<CSampleBase> reference(SampleGuid(3));

    // Read each pattern against the column order: "-----y-y-----" for vec2 means position 6, Vec2,
    // and position 8, String. A string converts to everything but Quaternion and Byte. Flag views
    // convert for a 32-bit word, while the 16-bit and 8-bit ones refuse all thirteen.
    const struct
    {
        const char* source;
        std::shared_ptr<const ICastInterface> variant;
        const char* made;
    } rows[] = {
        // Reference, Guid, Color, Quaternion, Vec3, Vec2, Byte, String, Bool, Double, Float, UInt, Int
        {"bool", Var(true), "-------yy----"},
        {"int", Var(-1), "------yyyyyyy"},
        {"int view", std::make_shared<CVariantImpl<int>>(&viewedInt), "------yyyyyyy"},
        {"unsigned int", Var(4294967295u), "------yyyyyyy"},
        {"float", Var(-3.9f), "------yyyyyyy"},
        {"double", Var(2.5), "------yyyyyyy"},
        {"string", Var(std::string("abc")), "yyy-yy-yyyyyy"},
        {"string view", std::make_shared<CVariantImpl<std::string>>(&viewedText), "yyy-yy-yyyyyy"},
        {"vec2", Var(vec2(1, 2)), "-----y-y-----"},
        {"vec3", Var(vec3(1, 2, 3)), "----y--y-----"},
        {"color", Var(color(1, 2, 3, 4)), "--y----y-----"},
        {"quaternion", Var(quaternion(1, 2, 3, 4)), "---y---------"},
        {"GUID", Var(SampleGuid(5)), "yy-----y-----"},
        {"reference", Var(reference), "yy-----y-----"},
        {"flag of a 32-bit word", std::make_shared<CFlagVariantImpl<unsigned int>>(&word32, 4u), "------yyyyyyy"},
        {"flag of a 16-bit word", std::make_shared<CFlagVariantImpl<unsigned short>>(&word16, (unsigned short)4), "-------------"},
        {"flag of an 8-bit word", std::make_shared<CFlagVariantImpl<unsigned char>>(&word8, (unsigned char)4), "-------------"},
    };
    // Whole patterns are compared, so a conversion that is newly accepted fails the test just as
    // one that is lost.
    for (const auto& row : rows)
        EXPECT_EQ(ConversionsMade(*row.variant), row.made) << row.source;
}

TEST(Variants, NumericConversions)
{
    // Pointers to the conversion methods, so each line below names its source, target and outcome
    // in one call. The type of the method also fixes the type of the output.
    const auto i = &ICastInterface::CastToInt;
    const auto u = &ICastInterface::CastToUInt;
    const auto b = &ICastInterface::CastToByte;
    const auto f = &ICastInterface::CastToFloat;
    const auto d = &ICastInterface::CastToDouble;
    const auto t = &ICastInterface::CastToBool;

    // A bool is not treated as a number: it converts to bool and text, but not to 0 or 1 in a
    // numeric type.
    ExpectCast(Var(true), i, false, 0, 77, "bool -> int refused");
    ExpectCast(Var(true), d, false, 0.0, 7.5, "bool -> double refused");
    ExpectCast(Var(true), t, true, true, false, "bool -> bool");

    ExpectCast(Var(-1), u, true, 4294967295u, 7u, "int -> uint keeps the bits");
    ExpectCast(Var(-1), b, true, (unsigned char)255, (unsigned char)7, "int -> byte low byte");
    // 300 is 256 + 44, so the low byte is 44; the value is cut, not clamped to 255.
    ExpectCast(Var(300), b, true, (unsigned char)44, (unsigned char)7, "int 300 -> byte");
    ExpectCast(Var(-1), t, true, true, false, "int -> bool nonzero");
    ExpectCast(Var(0), t, true, false, true, "int 0 -> bool");
    // 16777217 is 2^24 + 1, one more than a float's 24-bit mantissa can hold exactly; the tie
    // rounds to the even neighbour, 2^24.
    ExpectCast(Var(16777217), f, true, 16777216.0f, 7.0f, "int -> nearest float");

    ExpectCast(Var(4294967295u), i, true, -1, 7, "uint -> int keeps the bits");
    // The numeric conversion keeps the unsigned meaning, although the text form of the same value
    // is "-1".
    ExpectCast(Var(4294967295u), d, true, 4294967295.0, 7.0, "uint -> double as unsigned");

    // The negative case tells truncation from rounding down, which would give -4.
    ExpectCast(Var(-3.9f), i, true, -3, 7, "float truncates toward zero");
    ExpectCast(Var(3.9f), i, true, 3, 7, "float truncates toward zero");
    ExpectCast(Var(-1.0f), u, true, 4294967295u, 7u, "float -1 -> uint");
    // A plain C++ cast has no defined result for a value out of range, so the outcome is pinned
    // here: INT_MIN, not the low 32 bits of 1e10.
    ExpectCast(Var(1e10f), i, true, INT_MIN, 7, "float beyond the int range");
    ExpectCast(Var(-1.0f), b, true, (unsigned char)255, (unsigned char)7, "float -1 -> byte");
    // Conversion to unsigned behaves differently from the int case above: it keeps the low 32
    // bits, and those of 2^32 are zero.
    ExpectCast(Var(4294967296.0), u, true, 0u, 7u, "double 2^32 -> uint low bits");
    ExpectCast(Var(0.1), f, true, 0.1f, 7.0f, "double -> nearest float");
    ExpectCast(Var(0.5f), d, true, 0.5, 7.0, "float -> double exact");

    ExpectCast(Var(vec2(1, 2)), i, false, 0, 77, "vec2 -> int refused");
    ExpectCast(Var(std::string("12abc")), i, true, 12, 77, "string -> int");
    // Success does not prove that the text held a number: "abc" and "0" give the same result, and
    // a caller has to check the text itself to tell them apart.
    ExpectCast(Var(std::string("abc")), i, true, 0, 77, "string without a number -> 0, not refused");
    ExpectCast(Var(std::string("-1")), u, true, 4294967295u, 7u, "string -> uint");
    // Numeric sources convert to a byte, but a string does not, even when it holds a small number.
    ExpectCast(Var(std::string("7")), b, false, (unsigned char)0, (unsigned char)9, "string -> byte refused");
}

TEST(Variants, TextConversions)
{
    const auto s = &ICastInterface::CastToString;
    const std::string marker = "untouched";
    ExpectCast(Var(true), s, true, std::string("1"), marker, "bool");
    ExpectCast(Var(-1), s, true, std::string("-1"), marker, "int");
    ExpectCast(Var(4294967295u), s, true, std::string("-1"), marker, "uint");
    ExpectCast(Var(0.25f), s, true, std::string("0.25"), marker, "float");
    ExpectCast(Var(1e-05), s, true, std::string("1e-05"), marker, "double");
    ExpectCast(Var(vec2(0.5f, 12)), s, true, std::string("0.5:12"), marker, "vec2");
    ExpectCast(Var(vec3(0, 1, -2.5f)), s, true, std::string("0:1:-2.5"), marker, "vec3");
    ExpectCast(Var(color(1, 0.5f, 0, 1)), s, true, std::string("1:0.5:0:1"), marker, "color");
    // The scope 5 is lost in the text, which equals that of the same GUID with any other scope.
    ExpectCast(Var(SampleGuid(5)), s, true, std::string(kSampleGuidText), marker, "GUID without scope");
    ExpectCast(Var(reference_ptr<CSampleBase>(SampleGuid(5))), s, true, std::string(kSampleGuidText), marker,
               "reference");
    ExpectCast(Var(quaternion(1, 2, 3, 4)), s, false, std::string(), marker, "quaternion has no text");
}

TEST(Variants, ParsingStrings)
{
    // The markers are the opposite of the expected flags, so a conversion that wrote nothing would
    // be caught.
    ExpectCast(Var(std::string("TRUE")), &ICastInterface::CastToBool, true, true, false, "TRUE");
    ExpectCast(Var(std::string("yes")), &ICastInterface::CastToBool, true, false, true, "yes");
    ExpectCast(Var(std::string(" 1")), &ICastInterface::CastToBool, true, false, true, "1 with a blank");
    ExpectCast(Var(std::string("1:2")), &ICastInterface::CastToVec2, true, vec2(1, 2), vec2(9, 9), "1:2");
    // Too few parts count as a successful conversion to zeros, not as a refusal, so the marker is
    // overwritten here and in the colour case below.
    ExpectCast(Var(std::string("7")), &ICastInterface::CastToVec2, true, vec2(0, 0), vec2(9, 9), "7");
    ExpectCast(Var(std::string("1:0:0")), &ICastInterface::CastToColor, true, color(0, 0, 0, 0),
               color(9, 9, 9, 9), "three parts of four");
    ExpectCast(Var(std::string("1:2:3")), &ICastInterface::CastToVec3, true, vec3(1, 2, 3), vec3(9, 9, 9),
               "vec3");
    ExpectCast(Var(std::string("1:2:3:4")), &ICastInterface::CastToQuaternion, false, quaternion(),
               quaternion(9, 9, 9, 9), "no quaternion text");
    ExpectCast(Var(std::string(kSampleGuidText)), &ICastInterface::CastToGuid, true, SampleGuid(0),
               SampleGuid(9), "GUID text gives scope 0");
    // Incomplete text discards the parts that were present: 1, 2 and 3 do not end up in the GUID.
    ExpectCast(Var(std::string("1:2:3")), &ICastInterface::CastToGuid, true, KELM_GUID(), SampleGuid(9),
               "short GUID text gives the null GUID");
}

TEST(Variants, VectorsColoursAndGuidsConvertOnlyToThemselves)
{
    ExpectCast(Var(vec2(1, 2)), &ICastInterface::CastToVec2, true, vec2(1, 2), vec2(), "vec2 copy");
    // There is no widening or narrowing between vector types: no third component is made up here,
    // and none is dropped in the next case.
    ExpectCast(Var(vec2(1, 2)), &ICastInterface::CastToVec3, false, vec3(), vec3(9, 9, 9), "vec2 -> vec3");
    ExpectCast(Var(vec3(1, 2, 3)), &ICastInterface::CastToVec2, false, vec2(), vec2(9, 9), "vec3 -> vec2");
    ExpectCast(Var(color(1, 2, 3, 4)), &ICastInterface::CastToColor, true, color(1, 2, 3, 4), color(),
               "color");
    ExpectCast(Var(color(1, 2, 3, 4)), &ICastInterface::CastToQuaternion, false, quaternion(),
               quaternion(9, 9, 9, 9), "color -> quaternion");
    ExpectCast(Var(quaternion(1, 2, 3, 4)), &ICastInterface::CastToQuaternion, true, quaternion(1, 2, 3, 4),
               quaternion(), "quaternion copy");
    // Copying a GUID directly keeps scope 5, whereas a detour through text would bring it back as
    // 0.
    ExpectCast(Var(SampleGuid(5)), &ICastInterface::CastToGuid, true, SampleGuid(5), KELM_GUID(),
               "GUID copy keeps the scope");
    ExpectCast(Var(reference_ptr<CSampleBase>(SampleGuid(5))), &ICastInterface::CastToGuid, true,
               SampleGuid(5), KELM_GUID(), "reference -> GUID");
    ExpectCast(Var(SampleGuid(5)), &ICastInterface::CastToInt, false, 0, 77, "GUID -> int");
}

TEST(Variants, ConvertingIntoAReferenceWritesOnlyItsGuid)
{
    const std::shared_ptr<CRttiClass> target = CreateLive("CSampleBase", "target");
    reference_ptr<CSampleBase> reference(target->GetGUID());
    // The first lock resolves the GUID and caches the target. Without it there would be nothing
    // cached for the conversion below to leave in place.
    ASSERT_EQ(reference.lock(), target);

    // From here GUID and cache disagree: the reference names SampleGuid(2) but still locks to the
    // old object. Code that needs the new target has to drop the cache after converting.
    ASSERT_TRUE(Var(SampleGuid(2))->CastToReference(reference));
    EXPECT_EQ(reference.GetGuid(), SampleGuid(2));
    EXPECT_EQ(reference.lock(), target) << "the cached target is left as it was";
    // The next lock has to resolve the new GUID, and no object with it exists in this test, so the
    // result is null.
    reference.DropCache();
    EXPECT_FALSE(reference.lock());

    base_reference_ptr untouched(SampleGuid(4));
    EXPECT_FALSE(Var(7)->CastToReference(untouched));
    EXPECT_EQ(untouched.GetGuid(), SampleGuid(4));
}

TEST(Variants, FlagViews)
{
    // 6 is binary 110, so the bit with value 4 is set and the bit with value 8 is clear.
    unsigned int word = 6;
    CFlagVariantImpl<unsigned int> set(&word, 4u);
    CFlagVariantImpl<unsigned int> clear(&word, 8u);
    int number = 7;
    std::string text;
    ASSERT_TRUE(set.CastToInt(number));
    // A set flag converts to 1, not to the masked value 4.
    EXPECT_EQ(number, 1);
    ASSERT_TRUE(set.CastToString(text));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(clear.CastToInt(number));
    EXPECT_EQ(number, 0);
    ASSERT_TRUE(clear.CastToString(text));
    EXPECT_EQ(text, "0");
    double real = 7.0;
    ASSERT_TRUE(set.CastToDouble(real));
    EXPECT_EQ(real, 1.0);
    vec2 point(9, 9);
    EXPECT_FALSE(set.CastToVec2(point));
    EXPECT_EQ(point, vec2(9, 9));

    // The clone has to be taken before the word is cleared; it stores the state of the flag and no
    // longer looks at the word.
    const std::shared_ptr<IVariant> copy = set.Clone();
    word = 0;
    bool flag = false;
    ASSERT_TRUE(copy->CastToBool(flag));
    EXPECT_TRUE(flag) << "the clone keeps the value it was taken with";
    ASSERT_TRUE(set.CastToBool(flag));
    EXPECT_FALSE(flag) << "the view reads the word at each call";

    unsigned char narrow = 1;
    CFlagVariantImpl<unsigned char> narrowView(&narrow, 1);
    // The refusal leaves flag false from the check above, so the true seen after the next
    // conversion can only come from the clone.
    EXPECT_FALSE(narrowView.CastToBool(flag));
    // The view on an 8-bit word refuses the conversion, but its clone makes it, so cloning changes
    // which conversions are available as well as detaching the value.
    ASSERT_TRUE(narrowView.Clone()->CastToBool(flag));
    EXPECT_TRUE(flag);
}

TEST(Variants, ViewsReadTheMemberAtEachCallClonesDoNot)
{
    int member = 1;
    // The view keeps the address of the member, which therefore has to outlive it.
    CVariantImpl<int> view(&member);
    const std::shared_ptr<IVariant> before = view.Clone();
    member = 2;
    int out = 0;
    ASSERT_TRUE(view.CastToInt(out));
    EXPECT_EQ(out, 2);
    // The output still holds 2 from the view, so reading 1 shows that the clone wrote its own
    // stored value.
    ASSERT_TRUE(before->CastToInt(out));
    EXPECT_EQ(out, 1);
}
