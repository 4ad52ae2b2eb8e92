#include "app/StackWalker.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Tarvo
{
namespace
{
// The application's walker, recording what its symbol set-up was given.
class OptionsWalker final : public StackWalker
{
public:
    using StackWalker::StackWalker;

    int symbolsInitialized = 0;
    uint32_t options = 0;
    std::string searchPath;

protected:
    void OnSymbolsInitialized(const char* path, uint32_t symbolOptions) override
    {
        ++symbolsInitialized;
        options = symbolOptions;
        searchPath = path;
    }
};
} // namespace

// Made from a process alone, the application's walker takes every option and
// no search path, as the kernel's does, and reports under its own header.
TEST(AppStackWalkerTest, ProcessOnlyConstructorTakesEveryOption)
{
    Tarvo::Test::LogCapture log;
    OptionsWalker walker(0, nullptr);
    ASSERT_TRUE(walker.ShowCallstack());
    EXPECT_EQ(walker.symbolsInitialized, 1);
    EXPECT_EQ(walker.options, uint32_t(Internal::StackWalker::OptionsAll));
    EXPECT_EQ(walker.searchPath, "");
    EXPECT_EQ(log.Count("KelmCrash, callstack:"), 1u);
}
} // namespace Tarvo
