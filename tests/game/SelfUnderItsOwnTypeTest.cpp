// The game classes that hand themselves to others give themselves out under
// their own type: the very object a shared pointer holds, and nothing for an
// object no shared pointer holds.
#include "game/achievements/BasicAchievement.h"
#include "game/actions/ActionTestSupport.h"
#include "game/diary/DiaryTab.h"
#include "game/hints/HintSystem.h"
#include "game/items/ItemBox.h"
#include "game/items2/ItemOwner.h"
#include "support/OwnTypeSelf.h"

#include <gtest/gtest.h>

#include <memory>

namespace SelfUnderItsOwnTypeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class SelfUnderItsOwnTypeTest : public ActionFixture
{
};

TEST_F(SelfUnderItsOwnTypeTest, EachClassGivesItselfUnderItsOwnType)
{
    const SelfCase cases[] = {OwnTypeSelfCase<CDiaryTab>("CDiaryTab"),
                              OwnTypeSelfCase<CEventAchievement>("CEventAchievement"),
                              OwnTypeSelfCase<CHintSystem>("CHintSystem"), OwnTypeSelfCase<CItemBox>("CItemBox"),
                              OwnTypeSelfCase<CItemV2Owner>("CItemV2Owner")};
    for (const SelfCase& c : cases)
    {
        const std::shared_ptr<CHierarchyObject> object = Make(c.className, c.className);
        ASSERT_NE(object, nullptr) << c.className;
        EXPECT_TRUE(c.made(object)) << "the registry made another class for " << c.className;
        EXPECT_TRUE(c.loose()) << "an object of " << c.className << " no shared pointer holds gave a self";
    }
}
} // namespace SelfUnderItsOwnTypeTests
