// Named options of a command line.
#include "core/ArgumentList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tarvo;

TEST(CommandLineArgs, ListValueIsSplitAndTrimmed)
{
    const CCommandLineArgs args({"game", "-LANGUAGES", "en; de,fr"});
    std::vector<std::string> list = {"old"};
    EXPECT_TRUE(args.GetOptionList("LANGUAGES", list));
    EXPECT_EQ(list, (std::vector<std::string>{"en", "de", "fr"}));
    EXPECT_TRUE(args.HasOption("-LANGUAGES"));
    EXPECT_TRUE(args.HasOption("LANGUAGES"));
    EXPECT_FALSE(args.HasOption("--LANGUAGES"));
}

TEST(CommandLineArgs, OptionWithoutValue)
{
    const CCommandLineArgs args({"game", "-BUILD_CACHE"});
    EXPECT_TRUE(args.HasOption("BUILD_CACHE"));
    bool flag = true;
    EXPECT_FALSE(args.GetOptionBool("BUILD_CACHE", flag));
    EXPECT_TRUE(flag) << "the output is left alone";
    std::string value = "kept";
    EXPECT_FALSE(args.GetOption("BUILD_CACHE", value));
    EXPECT_EQ(value, "kept");
    int number = 9;
    EXPECT_FALSE(args.GetOptionInt("MISSING", number));
    EXPECT_EQ(number, 9);
}

TEST(CommandLineArgs, ValueIsTheNextEntryWhateverItLooksLike)
{
    const CCommandLineArgs args({"game", "-BUILD_CACHE", "-FINAL_QUALITY"});
    std::string value;
    EXPECT_TRUE(args.GetOption("BUILD_CACHE", value));
    EXPECT_EQ(value, "-FINAL_QUALITY");
}

TEST(CommandLineArgs, BareFormIsSearchedFirst)
{
    // The bare match X is the last entry, so there is no value; -X is not tried.
    const CCommandLineArgs lastBare({"game", "-X", "1", "X"});
    std::string value = "kept";
    EXPECT_FALSE(lastBare.GetOption("X", value));
    EXPECT_EQ(value, "kept");

    const CCommandLineArgs both({"game", "-X", "dash", "X", "bare"});
    EXPECT_TRUE(both.GetOption("X", value));
    EXPECT_EQ(value, "bare");
    EXPECT_TRUE(both.GetOption("-X", value));
    EXPECT_EQ(value, "dash");

    const CCommandLineArgs first({"game", "-N", "1", "-N", "2"});
    EXPECT_TRUE(first.GetOption("N", value));
    EXPECT_EQ(value, "1") << "the first match counts";
}

TEST(CommandLineArgs, LetterCaseCounts)
{
    const CCommandLineArgs args({"game", "-build_cache", "1"});
    EXPECT_FALSE(args.HasOption("BUILD_CACHE"));
    bool flag = false;
    EXPECT_TRUE(args.GetOptionBool("build_cache", flag));
    EXPECT_TRUE(flag);
}

TEST(CommandLineArgs, TypedValues)
{
    const CCommandLineArgs args(
        {"game", "-A", "12abc", "-B", "abc", "-C", "TRUE", "-D", "yes", "-E", "-2147483649"});
    struct IntRow
    {
        const char* name;
        int expected;
    };
    for (const IntRow& row : {IntRow{"A", 12}, IntRow{"B", 0}, IntRow{"E", -2147483647 - 1}})
    {
        int number = 77;
        EXPECT_TRUE(args.GetOptionInt(row.name, number)) << row.name;
        EXPECT_EQ(number, row.expected) << row.name;
    }
    bool flag = false;
    EXPECT_TRUE(args.GetOptionBool("C", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(args.GetOptionBool("D", flag));
    EXPECT_FALSE(flag) << "only 1 and true are true";
}

TEST(CommandLineArgs, ArgumentsAndBadInput)
{
    const CCommandLineArgs alone({"game"});
    EXPECT_EQ(alone.GetFirstArgument(), "");
    EXPECT_EQ(alone.GetArgument(0), "game");
    EXPECT_EQ(alone.GetArgument(1), "") << "an index beyond the list is empty";
    EXPECT_EQ(alone.GetArgument(-1), "");

    const CCommandLineArgs withNull({"game", nullptr, "-A", nullptr});
    EXPECT_EQ(withNull.GetFirstArgument(), "");
    EXPECT_FALSE(withNull.HasOption(nullptr));
    std::string value = "kept";
    EXPECT_FALSE(withNull.GetOption(nullptr, value));
    EXPECT_TRUE(withNull.GetOption("A", value));
    EXPECT_EQ(value, "") << "a null entry reads as empty";

    const char* argv[] = {"prog", "first", "-Q", "v"};
    const CCommandLineArgs fromMain(4, argv);
    EXPECT_EQ(fromMain.GetFirstArgument(), "first");
    EXPECT_TRUE(fromMain.GetOption("Q", value));
    EXPECT_EQ(value, "v");
    EXPECT_EQ(CCommandLineArgs(0, nullptr).GetCount(), 0u);
}
