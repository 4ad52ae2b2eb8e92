// Reference handles: identity by GUID, a weak cache, the object registry.
#include "SampleClasses.h"

#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "values/ValueText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class References : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }
};

const char* const kInvalid = "Object pointed by weak_ptr in reference_ptr invalid! This may be a leak!";
} // namespace

TEST_F(References, ANullHandleFindsNothingQuietly)
{
    reference_ptr<CSampleBase> handle;
    EXPECT_TRUE(handle.IsNull());
    Tarvo::Test::LogCapture capture;
    EXPECT_FALSE(handle.lock());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(References, ALiveTargetIsCachedAfterTheFirstLookup)
{
    const auto target = CreateLive("CSampleBase", "t");
    reference_ptr<CSampleBase> handle(target->GetGUID());
    EXPECT_EQ(handle.lock(), target);
    ObjectRegistry::Unregister(target->GetGUID());
    EXPECT_EQ(handle.lock(), target) << "the second lock is served from the cache";

    reference_ptr<CSampleBase> copy = handle;
    EXPECT_EQ(copy.lock(), target) << "a copy shares the cache";

    handle.SetGuid(target->GetGUID());
    EXPECT_FALSE(handle.lock()) << "SetGuid drops the cache even for the same GUID";
}

TEST_F(References, ADestroyedTargetIsFoundAgainWhenMadeAnew)
{
    auto target = CreateLive("CSampleBase", "t");
    const KELM_GUID guid = target->GetGUID();
    reference_ptr<CSampleBase> handle(guid);
    ASSERT_TRUE(handle.lock());
    target.reset();
    EXPECT_FALSE(handle.lock());
    const auto again = CreateLive("CSampleBase", "t", guid);
    EXPECT_EQ(handle.lock(), again);
}

TEST_F(References, ATargetOutsideAHierarchyIsReportedAtEveryLock)
{
    const auto target = CreateLive("CSampleBase", "t");
    reference_ptr<CSampleBase> handle(target->GetGUID());
    ASSERT_EQ(handle.lock(), target);
    target->SetInstanceFlag(kInstanceInitialized, false);
    Tarvo::Test::LogCapture capture;
    EXPECT_EQ(handle.lock(), target) << "still registered: found again";
    EXPECT_EQ(handle.lock(), target);
    EXPECT_EQ(capture.Count(kInvalid), 2u);
    ObjectRegistry::Unregister(target->GetGUID());
    EXPECT_FALSE(handle.lock());
    EXPECT_EQ(capture.Count(kInvalid), 3u);
}

// The message of a target outside a hierarchy is filed as an error of level 1
// under the handle's own source and its lock, named with the handle's class.
TEST_F(References, TheInvalidTargetMessageIsFiledUnderTheHandleAndItsClass)
{
    const auto target = CreateLive("CSampleBase", "t");
    reference_ptr<CSampleBase> typed(target->GetGUID());
    reference_ptr<IHierarchyObject> any(target->GetGUID());
    ASSERT_TRUE(typed.lock());
    ASSERT_TRUE(any.lock());
    target->SetInstanceFlag(kInstanceInitialized, false);
    const LogCapture log{LogCapture::WithPrefix{}};
    typed.lock();
    any.lock();
    const std::vector<std::string> lines = log.With(kInvalid);
    ASSERT_EQ(lines.size(), 2u);
    const char* const functions[] = {"[Tarvo::reference_ptr<class Tarvo::CSampleBase>::lock",
                                     "[Tarvo::reference_ptr<class Tarvo::IHierarchyObject>::lock"};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].rfind("[Reference ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(functions[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(":E:1: Object pointed"), std::string::npos) << lines[i];
    }
}

TEST_F(References, AnObjectOfAnotherClassIsNotATarget)
{
    const auto widget = CreateLive("CSampleWidget", "w");
    reference_ptr<CSampleReceiver> receiver(widget->GetGUID());
    EXPECT_FALSE(receiver.lock());
    reference_ptr<CSampleBase> base(widget->GetGUID());
    EXPECT_EQ(base.lock(), widget);
    reference_ptr<IHierarchyObject> any(widget->GetGUID());
    EXPECT_EQ(any.lock(), widget);
}

TEST_F(References, TheScopeWordIsPartOfTheIdentity)
{
    const auto target = CreateLive("CSampleBase", "t");
    KELM_GUID scoped = target->GetGUID();
    scoped.scope = 1;
    const reference_ptr<CSampleBase> plain(target->GetGUID());
    reference_ptr<CSampleBase> other(scoped);
    EXPECT_FALSE(plain == other);
    EXPECT_FALSE(other.lock());
    EXPECT_EQ(other.GetGuidText(), plain.GetGuidText()) << "the text leaves the scope out";
}

TEST_F(References, GuidText)
{
    KELM_GUID guid = KELM_GUID::Create();
    guid.data1 = 4294967295u;
    reference_ptr<CSampleBase> handle(guid);
    const std::string text = handle.GetGuidText();
    EXPECT_EQ(text.rfind("-1:", 0), 0u);
    const reference_ptr<CSampleBase> back = MakeReferenceFromGuid<CSampleBase>(text + ":99 trailing");
    EXPECT_EQ(back.GetGuid(), guid);
    EXPECT_TRUE(MakeReferenceFromGuid<CSampleBase>("1:2:3:4:5:6:7:8:9:10").IsNull())
        << "ten numbers are too few";
    reference_ptr<CSampleBase> assigned;
    EXPECT_TRUE(AssignReferenceFromGuid(assigned, text));
    EXPECT_EQ(assigned.GetGuid(), guid);
    assigned.Reset();
    EXPECT_TRUE(assigned.IsNull());
}

// An untyped reference read from GUID text, as a zero-terminated string and
// as a string: eleven numbers give their GUID, any other text the null GUID.
TEST_F(References, UntypedReferenceFromGuidText)
{
    KELM_GUID guid = KELM_GUID::Create();
    guid.data1 = 4294967295u;
    const std::string text = reference_ptr<CSampleBase>(guid).GetGuidText();
    EXPECT_EQ(base_reference_ptr(text).GetGuid(), guid);
    EXPECT_EQ(base_reference_ptr(text.c_str()).GetGuid(), guid);
    EXPECT_EQ(base_reference_ptr(text).GetGuid().scope, 0u);

    struct SCase
    {
        const char* text;
        const char* why;
    };
    const SCase nulls[] = {
        {"0:0:0:0:0:0:0:0:0:0:0", "the null GUID's text"},
        {"", "an empty text"},
        {"1:2:3:4:5:6:7:8:9", "eight colons"},
        {"1:2:3:4:5:6:7:8:9:10", "nine colons"},
        {"12345", "no colon"},
    };
    for (const SCase& c : nulls)
    {
        EXPECT_TRUE(base_reference_ptr(c.text).IsNull()) << c.why;
        EXPECT_TRUE(base_reference_ptr(std::string(c.text)).IsNull()) << c.why;
    }
    EXPECT_TRUE(base_reference_ptr(static_cast<const char*>(nullptr)).IsNull()) << "a null pointer";
}

// GUIDs that differ in one word only (as hand-written files have them) and a
// mix of registrations, reservations and erasures in between: every entry
// left is found with its own object, every erased one is gone, and the count
// follows. Erasures in the middle of a run of neighbours must keep the later
// entries of the run reachable.
TEST_F(References, TheRegistryKeepsEveryEntryThroughErasuresAndGrowth)
{
    const size_t before = ObjectRegistry::Count();
    constexpr uint32_t kCount = 5000;
    std::vector<KELM_GUID> guids;
    std::vector<std::shared_ptr<CRttiClass>> objects;
    for (uint32_t i = 0; i < kCount; ++i)
    {
        KELM_GUID guid;
        guid.data1 = 0x5EED0000u + (i % 7 == 0 ? i << 12 : i);
        guid.data3 = uint16_t(i % 3);
        guid.scope = i % 2;
        guids.push_back(guid);
        objects.push_back(CreateLive("CSampleBase", "r" + std::to_string(i), guid));
        ASSERT_TRUE(objects.back());
    }
    ObjectRegistry::PrepareFor(kCount);
    ASSERT_EQ(ObjectRegistry::Count(), before + kCount);
    // Erase two of every three, in an order unrelated to the insertion.
    for (uint32_t step = 0; step < kCount; ++step)
    {
        const uint32_t i = (step * 2749u) % kCount;
        if (i % 3 != 0)
            ObjectRegistry::Unregister(guids[i]);
    }
    for (uint32_t i = 0; i < kCount; ++i)
    {
        if (i % 3 == 0)
            ASSERT_EQ(ObjectRegistry::Find(guids[i]), objects[i]) << "entry " << i;
        else
            ASSERT_FALSE(ObjectRegistry::IsRegistered(guids[i])) << "entry " << i;
    }
    // A reservation is an entry without an object.
    ObjectRegistry::Reserve(guids[1]);
    EXPECT_TRUE(ObjectRegistry::IsRegistered(guids[1]));
    EXPECT_FALSE(ObjectRegistry::Find(guids[1]));
    ObjectRegistry::Unregister(guids[1]);
    // Everything goes: the table shrinks on the way and still answers.
    for (uint32_t i = 0; i < kCount; i += 3)
    {
        ObjectRegistry::Unregister(guids[i]);
        for (uint32_t j = i + 3; j < kCount && j < i + 30; j += 3)
            ASSERT_EQ(ObjectRegistry::Find(guids[j]), objects[j]) << "entry " << j << " after " << i;
    }
    EXPECT_EQ(ObjectRegistry::Count(), before);
}

// A table of a big scene (several MiB of entries, kept in large pages) holds
// reservations and objects alike, and gives its room back as they go.
TEST_F(References, TheRegistryOfABigSceneAnswersAndShrinksBack)
{
    const size_t before = ObjectRegistry::Count();
    constexpr uint32_t kCount = 150000;
    ObjectRegistry::PrepareFor(kCount);
    std::vector<KELM_GUID> guids(kCount);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        guids[i].data1 = 0xB16C0000u + i;
        guids[i].data2 = uint16_t(i >> 3);
        ObjectRegistry::Reserve(guids[i]);
    }
    const std::shared_ptr<CRttiClass> object = CreateLive("CSampleBase", "big", guids[kCount / 2]);
    ASSERT_TRUE(object);
    ASSERT_EQ(ObjectRegistry::Count(), before + kCount);
    for (uint32_t i = 0; i < kCount; i += 7)
        ASSERT_TRUE(ObjectRegistry::IsRegistered(guids[i])) << "entry " << i;
    EXPECT_EQ(ObjectRegistry::Find(guids[kCount / 2]), object);
    for (uint32_t i = 0; i < kCount; ++i)
        ObjectRegistry::Unregister(guids[i]);
    EXPECT_EQ(ObjectRegistry::Count(), before);
    EXPECT_FALSE(ObjectRegistry::IsRegistered(guids[0]));
    EXPECT_FALSE(ObjectRegistry::IsRegistered(guids[kCount - 1]));
}

// Pairs of GUIDs that differ in a few bits, entered past several growths of
// the replacer (reserved or not): each maps to its own replacement, a later
// entry for a GUID wins, and GUIDs never entered stay themselves.
TEST(GuidReplacerTable, KeepsEveryPairThroughGrowth)
{
    constexpr uint32_t kCount = 3000;
    const auto original = [](uint32_t i)
    {
        KELM_GUID guid;
        guid.data1 = 0xC0DE0000u + (i & 0xFF);
        guid.data4[7] = uint8_t(i >> 8);
        guid.scope = i % 3;
        return guid;
    };
    const auto replacement = [](uint32_t i, uint32_t round)
    {
        KELM_GUID guid;
        guid.data1 = 0xFEED0000u + i;
        guid.data2 = uint16_t(round);
        return guid;
    };
    for (const bool reserved : {false, true})
    {
        SCOPED_TRACE(reserved ? "reserved" : "grown");
        CGuidReplacer replacer;
        if (reserved)
            replacer.Reserve(kCount);
        for (uint32_t i = 0; i < kCount; ++i)
            replacer.Add(original(i), replacement(i, 0));
        for (uint32_t i = 0; i < kCount; i += 2)
            replacer.Add(original(i), replacement(i, 1));
        for (uint32_t i = 0; i < kCount; ++i)
            ASSERT_EQ(replacer.Replace(original(i)), replacement(i, i % 2 == 0 ? 1 : 0)) << "entry " << i;
        for (uint32_t i = kCount; i < kCount + 100; ++i)
            EXPECT_EQ(replacer.Replace(original(i)), original(i)) << "entry " << i;
        EXPECT_EQ(replacer.Replace(replacement(5, 0)), replacement(5, 0));
    }
}
