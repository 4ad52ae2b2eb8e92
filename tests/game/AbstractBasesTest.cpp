// The abstract bases of the engine's families carry the class flag that
// keeps them out of the editor's class lists (their subclasses are offered);
// the classes made from content do not.
#include "game/actions/ActionTestSupport.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"

#include <gtest/gtest.h>

namespace AbstractBasesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class AbstractBasesTest : public ActionFixture
{
};

TEST_F(AbstractBasesTest, TheAbstractBasesAreHiddenFromTheClassListsAndTheirSubclassesAreNot)
{
    const struct
    {
        const char* className;
        bool hidden;
    } cases[] = {
        {"CHierarchyObject2D", true},      {"CBaseScene2D", true}, {"CBaseLabel", true},
        {"CWidgetComponent", true},        {"CHOItemBase", true},  {"CLabel", false},
        {"CWidgetHitmapComponent", false}, {"CHOItem", false},
    };
    for (const auto& c : cases)
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(c.className);
        ASSERT_NE(type, nullptr) << c.className;
        EXPECT_EQ((type->GetClassFlags() & kClassHiddenInLists) != 0, c.hidden) << c.className;
    }
}
} // namespace AbstractBasesTests
