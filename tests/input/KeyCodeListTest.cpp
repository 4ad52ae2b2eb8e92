// The editor's key-code list: which codes it offers, in which order, and the
// names it shows for them.
#include "core/Kelm.h"
#include "input/Input.h"
#include "reflection/DropDownList.h"
#include "support/LogCapture.h"
#include "support/NullInput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Gives each test a core of its own, since the input service is read from the core's slots. The
// helpers flatten a list into codes in item order, or into a lookup from code to name.
class KeyCodeListTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(CKelm::CreateCore(), nullptr); }
    void TearDown() override
    {
        // Tests leave their input service in the slots, so these are released while the core still
        // exists.
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    static std::vector<int> Values(const CDropDownList& list)
    {
        std::vector<int> values;
        for (int i = 0; i < list.GetItemCount(); ++i)
            values.push_back(list.GetItemIntValue(i));
        return values;
    }
    // Keyed by code, so a code offered twice would collapse into one entry. Values keeps order and
    // duplicates and is the one to use for checking which codes are offered.
    static std::map<int, std::string> Names(const CDropDownList& list)
    {
        std::map<int, std::string> names;
        for (int i = 0; i < list.GetItemCount(); ++i)
            names[list.GetItemIntValue(i)] = list.GetItemName(i);
        return names;
    }
};

// The expected codes: 1 to 105 and then 131 to 134, which is 105 + 4 = 109 items, the count the
// first test asks for.
std::vector<int> OfferedCodes()
{
    std::vector<int> codes;
    for (int code = 1; code <= 105; ++code)
        codes.push_back(code);
    for (int code = 131; code <= 134; ++code)
        codes.push_back(code);
    return codes;
}

// An input service whose names tell which code they were asked for.
class NumberingInput : public Tarvo::Test::NullInput
{
public:
    std::string GetKeyName(int code, unsigned) override { return "key #" + std::to_string(code); }
};
} // namespace

TEST_F(KeyCodeListTest, OffersTheNamedCodeRangesInAscendingOrderWithTheInputsNames)
{
    CKelm::GetServiceSlots().input = CNewInput::Create();
    std::shared_ptr<CDropDownList> list;
    FillKeyCodeList(list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), 7);
    EXPECT_EQ(list->GetItemCount(), 109);
    EXPECT_EQ(Values(*list), OfferedCodes());

    const std::map<int, std::string> names = Names(*list);
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {1, "Left Mouse Button"},
        {9, "Unknown input key code"}, // offered although it has no name
        {36, "A key"},
        {105, "F24 key"},
        {131, "Device Home key"},
        {132, "Device Back key"},
        {133, "Device Menu key"},
        {134, "Device Search key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.at(c.code), c.name) << c.code;
}

TEST_F(KeyCodeListTest, EveryItemIsNamedByTheCoresInputService)
{
    CKelm::GetServiceSlots().input = std::make_shared<NumberingInput>();
    std::shared_ptr<CDropDownList> list;
    FillKeyCodeList(list);
    ASSERT_NE(list, nullptr);
    for (const auto& [code, name] : Names(*list))
        EXPECT_EQ(name, "key #" + std::to_string(code));

    // Without an input service every code is offered under the unknown name.
    CKelm::GetServiceSlots().input.reset();
    // The list still holds the items of the first fill. Values must again equal the 109 offered
    // codes, so a second fill may not append to them, which would give 218.
    FillKeyCodeList(list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Values(*list), OfferedCodes());
    for (const auto& [code, name] : Names(*list))
        EXPECT_EQ(name, "Unknown input key code") << code;
}

// Uses no fixture, so no core is created here. The list starts out non-null, which makes the final
// check prove that FillKeyCodeList clears the pointer instead of leaving it untouched.
TEST(KeyCodeListWithoutCore, MakesNoList)
{
    Tarvo::Test::LogCapture log;
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(7);
    FillKeyCodeList(list);
    EXPECT_EQ(list, nullptr);
}
