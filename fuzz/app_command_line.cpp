// Fuzzes the game's command-line options: the input is cut into arguments at
// every line feed and parsed. Every value the options keep came from an
// argument; the number reader agrees with a plain reading of the same text.
#include "FuzzSupport.h"
#include "app/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
bool IsArgument(const std::vector<std::string>& arguments, const std::string& text)
{
    // An option that was never given stays empty, so empty text passes without a matching
    // argument.
    return text.empty() || std::find(arguments.begin(), arguments.end(), text) != arguments.end();
}

// The decimal reading written out plainly: blanks, a sign, digits; nothing
// more than 32 bits holds.
bool PlainDecimal(const std::string& text, int32_t& out)
{
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    // Text of blanks alone has no digits to read and gives 0 with success, not a failure.
    if (i == std::string::npos)
        i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Stops at the first character that is not a digit and ignores the rest: "12abc" gives 12, and
    // "+-5" gives 0 because only one sign is taken.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Leaving early keeps a long run of digits from overflowing value. The limit is one above
        // INT32_MAX so that "-2147483648" gets through; the range test below then refuses the same
        // digits without the minus.
        if (value > 2147483648LL)
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = int32_t(value);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const std::vector<std::string> arguments = Fuzz::SplitLines(data, size, 256);
    CommandLineOptions options;
    ParseCommandLine(arguments, options);
    for (const std::string* text :
         {&options.forcedLocation, &options.language, &options.rendererName, &options.rootPaths,
          &options.deviceName, &options.buildName, &options.fixedFrameStep, &options.frameLimit,
          &options.screenshotFrames, &options.clickFrames, &options.keyFrames, &options.dragFrames,
          &options.holdKeys})
        Check(IsArgument(arguments, *text));
    Check(options.lowResourceMode >= 0 && options.lowResourceMode <= 2);
    Check(options.deviceOrBuildForced == (!options.deviceName.empty() || !options.buildName.empty()));

    for (const std::string& argument : arguments)
    {
        // A marker value: a refused argument must leave it untouched.
        int32_t value = 12345;
        const bool read = ParseIntArgument(argument, value);
        Check(read || value == 12345);
        Check(!argument.empty() || !read);
        // At least one digit must follow the prefix. "0x" alone and "0x1G" do not count as hex and
        // are compared as decimals, where the plain reading stops at the x and gives 0.
        const bool hex = argument.size() > 2 && argument[0] == '0' && (argument[1] == 'x' || argument[1] == 'X') &&
                         argument.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
        // Hex is left out because the plain reading would give 0 for "0x1F". Empty text is left
        // out because the plain reading accepts it as 0, while the parser must refuse it.
        if (!argument.empty() && !hex)
        {
            int32_t plain = 0;
            Check(PlainDecimal(argument, plain) == read);
            Check(!read || plain == value);
        }
        Check(ParseIntArgumentOr(argument, -7) == (read ? value : -7));
    }
    const SStartupParameters parameters = MakeStartupParameters(options, nullptr);
    // Must hold even when no device name was among the arguments.
    Check(parameters.deviceName != nullptr);
    return 0;
}
