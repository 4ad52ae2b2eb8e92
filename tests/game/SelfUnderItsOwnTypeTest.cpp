// The game classes that hand themselves to others give themselves out under
// their own type: the very object a shared pointer holds, and nothing for an
// object no shared pointer holds.
#include "game/achievements/BasicAchievement.h"
#include "game/actions/ActionTestSupport.h"
#include "game/diary/DiaryTab.h"
#include "game/hints/HintSystem.h"
#include "game/items/ItemBox.h"
#include "game/items2/ItemOwner.h"

#include <gtest/gtest.h>

#include <memory>

namespace SelfUnderItsOwnTypeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class SelfUnderItsOwnTypeTest : public ActionFixture
{
};

struct SelfCase
{
    const char* className;
    // Checks the object the registry made; false when it is not of the class.
    bool (*made)(const std::shared_ptr<CHierarchyObject>& object);
    // Checks an object of the class that no shared pointer holds.
    bool (*loose)();
};

template <class T> SelfCase Case(const char* className)
{
    return {className,
            [](const std::shared_ptr<CHierarchyObject>& object)
            {
                const std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
                if (!typed)
                    return false;
                const std::shared_ptr<T> self = typed->GetSelf();
                EXPECT_EQ(self, typed);
                return true;
            },
            []
            {
                const std::unique_ptr<T> loose = std::make_unique<T>();
                return loose->GetSelf() == nullptr;
            }};
}

TEST_F(SelfUnderItsOwnTypeTest, EachClassGivesItselfUnderItsOwnType)
{
    const SelfCase cases[] = {Case<CDiaryTab>("CDiaryTab"), Case<CEventAchievement>("CEventAchievement"),
                              Case<CHintSystem>("CHintSystem"), Case<CItemBox>("CItemBox"),
                              Case<CItemV2Owner>("CItemV2Owner")};
    for (const SelfCase& c : cases)
    {
        const std::shared_ptr<CHierarchyObject> object = Make(c.className, c.className);
        ASSERT_NE(object, nullptr) << c.className;
        EXPECT_TRUE(c.made(object)) << "the registry made another class for " << c.className;
        EXPECT_TRUE(c.loose()) << "an object of " << c.className << " no shared pointer holds gave a self";
    }
}
} // namespace SelfUnderItsOwnTypeTests
