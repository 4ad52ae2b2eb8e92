#include "values/Guid.h"
#include "core/Kelm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace ObjectRegistryTests
{

using namespace Tarvo;

namespace
{
// The registry holds reflected objects, but it needs only their identity and
// lifetime: a shared pointer that owns a plain block and points at it stands
// in for an object here (it is never dereferenced).
std::shared_ptr<CRttiClass> MakeObject()
{
    auto block = std::make_shared<std::max_align_t>();
    return std::shared_ptr<CRttiClass>(block, reinterpret_cast<CRttiClass*>(block.get()));
}

KELM_GUID NewGuid()
{
    KELM_GUID guid;
    CKelm::CreateGuid(guid);
    return guid;
}

class ObjectRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CKelm::CreateCore();
        core = CKelm::GetCurrent();
        ASSERT_NE(core, nullptr);
    }
    void TearDown() override { CKelm::DestroyCore(); }

    CKelm* core = nullptr;
};

TEST_F(ObjectRegistryTest, ReservedGuidIsKnownButNotFound)
{
    const KELM_GUID guid = NewGuid();
    EXPECT_FALSE(CKelm::IsObjectRegistered(guid));

    CKelm::ReserveObjectId(guid);
    EXPECT_TRUE(CKelm::IsObjectRegistered(guid));
    EXPECT_EQ(core->FindObject(guid), nullptr);

    // Registering fills the reserved entry; reserving again empties it.
    const auto object = MakeObject();
    CKelm::RegisterObject(guid, object);
    EXPECT_EQ(core->FindObject(guid), object);
    CKelm::ReserveObjectId(guid);
    EXPECT_TRUE(CKelm::IsObjectRegistered(guid));
    EXPECT_EQ(core->FindObject(guid), nullptr);

    CKelm::UnregisterObject(guid);
    EXPECT_FALSE(CKelm::IsObjectRegistered(guid));
}

TEST_F(ObjectRegistryTest, RegistryDoesNotKeepObjectsAlive)
{
    const KELM_GUID guid = NewGuid();
    auto object = MakeObject();
    CKelm::RegisterObject(guid, object);
    EXPECT_EQ(object.use_count(), 1);
    EXPECT_EQ(core->FindObject(guid), object);

    object.reset();
    // The entry stays, but the object is gone.
    EXPECT_TRUE(CKelm::IsObjectRegistered(guid));
    EXPECT_EQ(core->FindObject(guid), nullptr);
    CKelm::UnregisterObject(guid);
}

TEST_F(ObjectRegistryTest, RegisterReplacesAndUnregisterRemovesWhateverTheGuidNames)
{
    const KELM_GUID guid = NewGuid();
    const auto first = MakeObject();
    const auto second = MakeObject();
    CKelm::RegisterObject(guid, first);
    CKelm::RegisterObject(guid, second);
    EXPECT_EQ(core->FindObject(guid), second);

    CKelm::UnregisterObject(guid);
    EXPECT_FALSE(CKelm::IsObjectRegistered(guid));
    EXPECT_EQ(core->FindObject(guid), nullptr);
    // Unregistering an absent GUID changes nothing.
    CKelm::UnregisterObject(guid);
    EXPECT_FALSE(CKelm::IsObjectRegistered(guid));
}

TEST_F(ObjectRegistryTest, ScopeWordMakesADifferentKey)
{
    KELM_GUID guid = NewGuid();
    KELM_GUID scoped = guid;
    scoped.scope = 1;
    const auto object = MakeObject();
    CKelm::RegisterObject(guid, object);
    EXPECT_EQ(core->FindObject(guid), object);
    EXPECT_FALSE(CKelm::IsObjectRegistered(scoped));
    EXPECT_EQ(core->FindObject(scoped), nullptr);
    CKelm::UnregisterObject(guid);
}

TEST_F(ObjectRegistryTest, NewGuidsAreDistinctAndNotNull)
{
    const KELM_GUID a = NewGuid();
    const KELM_GUID b = NewGuid();
    EXPECT_FALSE(a.IsNull());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.scope, 0u);
}

// A loader thread registers and unregisters objects while the main thread looks
// them up, and a third thread reserves a table of GUIDs under the registry lock.
TEST_F(ObjectRegistryTest, ConcurrentRegisterAndFind)
{
    constexpr size_t kCount = 2000;
    std::vector<KELM_GUID> guids(kCount);
    std::vector<std::shared_ptr<CRttiClass>> objects(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        guids[i] = NewGuid();
        objects[i] = MakeObject();
    }
    std::vector<KELM_GUID> table(200);
    for (KELM_GUID& guid : table)
        guid = NewGuid();

    std::atomic<bool> start{false};
    std::thread loader(
        [&]
        {
            while (!start.load())
                std::this_thread::yield();
            for (size_t i = 0; i < kCount; ++i)
                CKelm::RegisterObject(guids[i], objects[i]);
            for (size_t i = 0; i < kCount; i += 2)
                CKelm::UnregisterObject(guids[i]);
        });
    std::thread tableReader(
        [&]
        {
            while (!start.load())
                std::this_thread::yield();
            CKelm::LockObjectRegistry();
            for (const KELM_GUID& guid : table)
            {
                if (!CKelm::IsObjectRegistered(guid))
                    CKelm::ReserveObjectId(guid);
            }
            CKelm::UnlockObjectRegistry();
        });

    IKelm* const kelm = core;
    size_t wrong = 0;
    start.store(true);
    for (int pass = 0; pass < 3; ++pass)
    {
        for (size_t i = 0; i < kCount; ++i)
        {
            const auto found = kelm->FindObject(guids[i]);
            if (found && found != objects[i])
                ++wrong;
        }
    }
    loader.join();
    tableReader.join();

    EXPECT_EQ(wrong, 0u);
    for (size_t i = 0; i < kCount; ++i)
    {
        if (i % 2 == 0)
            EXPECT_FALSE(CKelm::IsObjectRegistered(guids[i]));
        else
            EXPECT_EQ(kelm->FindObject(guids[i]), objects[i]);
    }
    for (const KELM_GUID& guid : table)
    {
        EXPECT_TRUE(CKelm::IsObjectRegistered(guid));
        EXPECT_EQ(kelm->FindObject(guid), nullptr);
    }

    for (size_t i = 1; i < kCount; i += 2)
        CKelm::UnregisterObject(guids[i]);
    for (const KELM_GUID& guid : table)
        CKelm::UnregisterObject(guid);
}

// The registry lock works without a core, and it is recursive: a holder may
// call the registry operations, which take it again.
TEST(ObjectRegistryLock, WorksWithoutACoreAndIsRecursive)
{
    ASSERT_EQ(CKelm::GetCurrent(), nullptr);
    const KELM_GUID guid = NewGuid();
    CKelm::LockObjectRegistry();
    CKelm::ReserveObjectId(guid);
    EXPECT_TRUE(CKelm::IsObjectRegistered(guid));
    CKelm::UnlockObjectRegistry();

    // Another thread can take the lock once it is released.
    bool registered = false;
    std::thread other(
        [&]
        {
            CKelm::LockObjectRegistry();
            registered = CKelm::IsObjectRegistered(guid);
            CKelm::UnregisterObject(guid);
            CKelm::UnlockObjectRegistry();
        });
    other.join();
    EXPECT_TRUE(registered);
    EXPECT_FALSE(CKelm::IsObjectRegistered(guid));
}
} // namespace
} // namespace ObjectRegistryTests
