/*
 * Drives LoggerImpl directly, without the process-wide logger, so each test picks its own paths,
 * sink configuration and streams. The static helpers (config parsing, line layout, number and
 * padding output, name shortening) are compared with expected values first. The later tests send
 * messages through LogTo, which supplies a constant source position, and then read back the files
 * in a temporary folder or the text gathered by a CollectingStream. Several of them read a file
 * while its logger is still alive, so they also rely on each message having reached the file when
 * Log returns.
 */
#include "kernel/LoggerImpl.h"

#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

using namespace Tarvo;

namespace
{
using Tarvo::Test::ReadFile;

void LogTo(LoggerImpl& logger, int kind, const char* format, ...) TARVO_PRINTF(3, 4);
void LogTo(LoggerImpl& logger, int kind, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logger.Log("src/kernel/Some.cpp", 12, "Tarvo::Some::Function", kind, 1, format, arguments);
    va_end(arguments);
}

// Joins the output of Write and Put in the order of the calls, so a test sees one text however the
// logger splits a line between them. Tests hold it by shared_ptr and can read it after the logger
// has let go of it.
struct CollectingStream : ILogStream
{
    void Write(const char* text) override { written += text; }
    void Put(char c) override { written += c; }
    std::string written;
};

// The HTML path is filled in even when that sink is off, so a test can check that no such file
// appears. A null config leaves the default sinks.
LoggerOptions OptionsIn(const ::Tarvo::Test::TempDir& dir, const char* config = nullptr)
{
    LoggerOptions options;
    options.textPath = dir / "log.txt";
    options.htmlPath = dir / "log.html";
    options.config = config;
    return options;
}
} // namespace

TEST(LoggerConfig, TokensSetAndClearSinks)
{
    struct Case
    {
        const char* config;
        bool console;
        // The mask is a sum of file 1, html 2, debug 4, stream 8, console 16 and stdout 32. The
        // default 13 is file, debug and stream.
        uint32_t expected;
    };
    // Tokens apply from left to right, so "+all -all +html" ends at 2. Unknown names, a missing
    // sign and a lone sign are skipped without stopping the rest: "+stdout +bogus -" still gives
    // 13 + 32 = 45.
    const Case cases[] = {
        {nullptr, false, 13},
        {"", false, 13},
        {"+html -debug", true, 13 + 16 + 2 - 4},
        {"+html -debug", false, 11},
        {"html", false, 13},                 // no sign
        {"+File", false, 13},                // names are case-sensitive
        {"+console", false, 13},             // no console: skipped
        {"+console", true, 29},
        {"-all +file", false, 1},
        {"  \t+stdout   -stream\r\n", false, 13 + 32 - 8},
        {"+stdout +bogus -", false, 45},
        {"+all -all +html", false, 2},
    };
    for (const Case& c : cases)
    {
        // With a console its bit is already in the starting mask, 13 + 16 = 29, so "+html -debug"
        // gives 29 + 2 - 4 = 27.
        const uint32_t start = c.console ? 29u : 13u;
        EXPECT_EQ(LoggerImpl::ReadConfig(start, c.config, c.console), c.expected)
            << "config \"" << (c.config ? c.config : "(unset)") << "\"";
    }
}

TEST(LoggerFormat, LineLayout)
{
    std::string line;
    size_t prefix = 0;
    // The folder is cut at the last slash of either sort. The name's 10 characters plus 25 spaces
    // fill 35 columns, the function's 24 plus 21 fill 45. The time is in milliseconds: 4504560 is
    // 75 minutes, 4 seconds and 56 hundredths.
    LoggerImpl::FormatLine(line, "C:/game/src\\kernel\\Logger.cpp", 7, "Tarvo::LoggerImpl::Write", LogKindWarning, 3,
                           "hello", 75u * 60000u + 4u * 1000u + 560u, &prefix);
    const std::string expected = std::string("[Logger.cpp") + std::string(25, ' ') + "][   7][Tarvo::LoggerImpl::Write" +
                                 std::string(21, ' ') + "][ 75:04.56]:W:3: hello";
    EXPECT_EQ(line, expected);
    // The offset handed back points at the bracket that opens the time, where the shorter line for
    // plain streams begins.
    EXPECT_EQ(line.substr(prefix), "[ 75:04.56]:W:3: hello");
}

TEST(LoggerFormat, WidthsAreMinimumsAndKindsHaveLetters)
{
    const std::string longName(50, 'f');
    std::string line;
    // Each value here is wider than its column (5 digits in 4, 50 letters in 45, 4 minute digits
    // in 3) and must push the line out, not be cut. Kind 99 has no letter and gives a space, and
    // the offset pointer may be null.
    LoggerImpl::FormatLine(line, "plain", 12345, longName.c_str(), 99, -2, "m", 1000u * 60000u, nullptr);
    EXPECT_EQ(line, "[plain" + std::string(30, ' ') + "][12345][" + longName + "][1000:00.00]: :-2: m");

    const std::pair<int, const char*> letters[] = {{0, ":E:"}, {1, ":W:"}, {2, ":I:"}, {3, ":D:"}, {4, ":#:"}};
    for (const auto& [kind, letter] : letters)
    {
        LoggerImpl::FormatLine(line, "f", 1, "g", kind, 0, "x", 0, nullptr);
        EXPECT_NE(line.find(letter), std::string::npos) << kind;
    }
}

// The hand-made number and padding forms of the line agree with printf's.
TEST(LoggerFormat, NumbersAndPaddingMatchPrintf)
{
    // INT32_MIN is the edge case: its magnitude 2147483648 does not fit in an int, so negating it
    // needs the wider type. For -7 the zero-padded form is "-07", with the sign first and counted
    // in the width.
    const int64_t values[] = {0, 7, -7, 42, -42, 999, -999, 1000, 123456789, INT32_MIN, INT32_MAX};
    for (const int64_t value : values)
    {
        char expected[64];
        std::string got;
        std::snprintf(expected, sizeof(expected), "%4d", int(value));
        LoggerImpl::AppendNumber(got, value, 4, ' ');
        EXPECT_EQ(got, expected) << value;
        got.clear();
        std::snprintf(expected, sizeof(expected), "%03d", int(value));
        LoggerImpl::AppendNumber(got, value, 3, '0');
        EXPECT_EQ(got, expected) << value;
        got.clear();
        std::snprintf(expected, sizeof(expected), "%d", int(value));
        LoggerImpl::AppendNumber(got, value, 0, ' ');
        EXPECT_EQ(got, expected) << value;
    }
    // "exactly-five" has 12 characters and so gets no padding; the longer name must come out
    // whole.
    for (const char* text : {"", "a", "exactly-five", "a name longer than the width"})
    {
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%-12s", text);
        // Starting from "x" shows that the text is appended and that the width counts from the
        // appended text, not from the start of the string.
        std::string got = "x";
        LoggerImpl::AppendPadded(got, text, 12);
        EXPECT_EQ(got, std::string("x") + expected) << text;
    }
}

TEST(LoggerFormat, FunctionNamesAreShortened)
{
    // Cutting at the first space would fail on the std::map case, whose return type has spaces
    // inside its template arguments, and cutting at the last one would fail on the trailing
    // "const". Names without a parameter list pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"bool Tarvo::Internal::StackWalker::ShowCallstack(void*)", "Tarvo::Internal::StackWalker::ShowCallstack"},
        {"static void Tarvo::Profiler::Report()", "Tarvo::Profiler::Report"},
        {"std::map<int, std::basic_string<char> > Tarvo::X::Get(int) const", "Tarvo::X::Get"},
        {"ProfilerDetails::ProfilerImpl::ReportImpl", "ProfilerDetails::ProfilerImpl::ReportImpl"},
        {"main", "main"},
        {"Tarvo::Foo::Foo()", "Tarvo::Foo::Foo"},
    };
    for (const auto& [full, expected] : cases)
        EXPECT_EQ(LoggerImpl::ShortFunctionName(full), expected);
}

TEST(LoggerFiles, TextFileStartsWithByteOrderMarkAndHoldsLines)
{
    ::Tarvo::Test::TempDir dir;
    {
        LoggerImpl logger(OptionsIn(dir, "-debug"));
        LogTo(logger, LogKindInfo, "first %d", 1);
        LogTo(logger, LogKindError, "second");
    }
    const std::string text = ReadFile(dir / "log.txt");
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("]:I:1: first 1\n"), std::string::npos);
    EXPECT_NE(text.find("]:E:1: second\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "log.html")) << "html is off by default";
}

TEST(LoggerFiles, MissingFolderSilencesTheFileForTheWholeRun)
{
    ::Tarvo::Test::TempDir dir;
    LoggerOptions options;
    options.textPath = dir / "out/log.txt";
    options.htmlPath = dir / "out/log.html";
    options.config = "+html";
    LoggerImpl logger(options);
    auto stream = std::make_shared<CollectingStream>();
    logger.AddStream(stream);
    LogTo(logger, LogKindInfo, "before");
    std::filesystem::create_directory(dir / "out");
    // The folder exists by now, yet the files must stay absent: the failed attempt at the first
    // message is remembered and not repeated.
    LogTo(logger, LogKindInfo, "after");
    EXPECT_FALSE(std::filesystem::exists(dir / "out/log.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/log.html"));
    EXPECT_NE(stream->written.find("after"), std::string::npos) << "other sinks go on";
}

TEST(LoggerFiles, HtmlIsCompleteAfterEveryMessage)
{
    ::Tarvo::Test::TempDir dir;
    LoggerImpl logger(OptionsIn(dir, "+html -file"));
    const std::string close = LoggerImpl::kHtmlClose;
    for (int i = 0; i < 3; ++i)
    {
        LogTo(logger, i == 2 ? LogKindDebug : LogKindWarning, "row %d <b>&\"", i);
        const std::string html = ReadFile(dir / "log.html");
        ASSERT_GE(html.size(), close.size());
        EXPECT_EQ(html.substr(html.size() - close.size()), close);
        // The first match being the one at the end proves that each new row replaces the previous
        // closing text instead of following it.
        EXPECT_EQ(html.find(close), html.size() - close.size()) << "the closing text appears once";
        size_t rows = 0;
        for (size_t at = html.find("<tr>"); at != std::string::npos; at = html.find("<tr>", at + 1))
            ++rows;
        EXPECT_EQ(rows, size_t(i + 1));
    }
    const std::string html = ReadFile(dir / "log.html");
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 0), 0u);
    EXPECT_NE(html.find("Toggle Details"), std::string::npos);
    EXPECT_NE(html.find("row 0 &lt;b&gt;&amp;&quot;"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"kind-debug\">#</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"message-warning\">"), std::string::npos);
    EXPECT_EQ(html.find('\n'), std::string::npos) << "no line breaks anywhere in the file";
    EXPECT_FALSE(std::filesystem::exists(dir / "log.txt"));
}

TEST(LoggerMessages, LongMessagesArriveWholeAndBadFormatsDoNotLoop)
{
    ::Tarvo::Test::TempDir dir;
    LoggerImpl logger(OptionsIn(dir, "-file -debug"));
    auto stream = std::make_shared<CollectingStream>();
    logger.AddStream(stream);

    // 1023 characters and the terminating zero just fill 1024 bytes, 1024 is the first length that
    // does not fit there, and 5000 is far beyond.
    for (size_t length : {size_t(1023), size_t(1024), size_t(1025), size_t(5000)})
    {
        stream->written.clear();
        const std::string text(length, 'x');
        LogTo(logger, LogKindInfo, "%s", text.c_str());
        const std::string tail = "]:I:1: " + text + "\n";
        ASSERT_GE(stream->written.size(), tail.size());
        EXPECT_EQ(stream->written.substr(stream->written.size() - tail.size()), tail) << length;
        EXPECT_EQ(stream->written[0], '[') << "stream lines begin with the time stamp";
    }

    // glibc refuses a wide string argument it cannot convert: the format is logged instead.
    stream->written.clear();
    // 0xD800 is a surrogate and not a character, so formatting returns a negative number and no
    // needed length. Code that took this for "buffer too small" would grow the buffer for ever.
    const wchar_t bad[] = {wchar_t(0xD800), 0};
    LogTo(logger, LogKindError, "broken %ls", bad);
    EXPECT_NE(stream->written.find("[format error] broken %ls"), std::string::npos) << stream->written;
}

TEST(LoggerMessages, TextIsUtf8AndStreamsGetLinesWithoutPrefix)
{
    ::Tarvo::Test::TempDir dir;
    LoggerImpl logger(OptionsIn(dir, "-debug +html"));
    auto stream = std::make_shared<CollectingStream>();
    logger.AddStream(stream);
    logger.AddStream(stream); // added twice: written twice

    LogTo(logger, LogKindInfo, "caf\xC3\xA9 \xE2\x82\xAC");   // valid UTF-8 passes unchanged
    // 0xEF would open a three-byte UTF-8 sequence, but "v" cannot continue one. The text is
    // therefore not valid UTF-8 and gets converted.
    LogTo(logger, LogKindInfo, "na\xEFve \x8A");           // Windows-1250 bytes are converted
    // One removal takes out both entries of the stream, since the next message must not arrive
    // even once.
    logger.RemoveStream(stream);
    LogTo(logger, LogKindInfo, "not streamed");

    EXPECT_EQ(stream->written.find(".cpp"), std::string::npos) << "streams get no file/line/function prefix";
    EXPECT_EQ(stream->written.find("not streamed"), std::string::npos);
    size_t copies = 0;
    for (size_t at = stream->written.find("]:I:1: caf\xC3\xA9 \xE2\x82\xAC\n"); at != std::string::npos;
         at = stream->written.find("]:I:1: caf", at + 1))
        ++copies;
    EXPECT_EQ(copies, 2u) << "the stream attached twice gets each line twice";

    const std::string text = ReadFile(dir / "log.txt");
    EXPECT_NE(text.find("caf\xC3\xA9 \xE2\x82\xAC\n"), std::string::npos);
    EXPECT_EQ(text.find("\xC3\x83\xC2\xA9"), std::string::npos) << "UTF-8 must not be encoded twice";
    // 0xEF is d with caron (U+010F) in Windows-1250, 0x8A is S with caron (U+0160).
    EXPECT_NE(text.find("na\xC4\x8Fve \xC5\xA0\n"), std::string::npos);
    const std::string html = ReadFile(dir / "log.html");
    // The HTML file writes characters beyond ASCII as decimal references: 233 is e with acute,
    // 8364 the euro sign.
    EXPECT_NE(html.find(">caf&#233; &#8364;</td>"), std::string::npos);
    EXPECT_NE(html.find(">na&#271;ve &#352;</td>"), std::string::npos) << "the HTML file converts them too";
}

// A message holding line ends (a text from content or a file) never makes a
// line without its head: every line of it is a whole line in the text sinks,
// and the HTML file keeps no line break (its cell holds them as references).
TEST(LoggerMessages, LineEndsInAMessageGiveWholeLines)
{
    struct Case
    {
        const char* message;
        std::vector<std::string> lines;
        const char* htmlMessage;
    };
    // "\r\n" counts as one line end and a lone "\r" as one too. A line end that closes the message
    // adds no empty line, while leading ones do give empty lines. The HTML cell keeps every
    // character, so "\r\n" becomes two references there.
    const Case cases[] = {
        {"one\ntwo", {"one", "two"}, ">one&#10;two</td>"},
        {"one\r\ntwo\rthree", {"one", "two", "three"}, ">one&#13;&#10;two&#13;three</td>"},
        {"closed by a line end\n", {"closed by a line end"}, ">closed by a line end&#10;</td>"},
        {"\n\nafter two", {"", "", "after two"}, ">&#10;&#10;after two</td>"},
        {"no line end", {"no line end"}, ">no line end</td>"},
    };
    // 8 + 27 fills the 35 columns of the file name and 21 + 24 the 45 of the function. The text
    // stops after the bracket that opens the time, because the time differs from run to run.
    const std::string head = "[Some.cpp" + std::string(27, ' ') + "][  12][Tarvo::Some::Function" +
                             std::string(24, ' ') + "][";
    const std::string kindAndLevel = "]:W:1: ";
    for (const Case& c : cases)
    {
        ::Tarvo::Test::TempDir dir;
        LoggerImpl logger(OptionsIn(dir, "-debug +html"));
        auto plain = std::make_shared<CollectingStream>();
        auto prefixed = std::make_shared<CollectingStream>();
        logger.AddStream(plain);
        logger.AddPrefixedStream(prefixed);
        LogTo(logger, LogKindWarning, "%s", c.message);

        const std::string text = ReadFile(dir / "log.txt");
        ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        const auto linesOf = [](const std::string& all)
        {
            std::vector<std::string> lines;
            std::istringstream in(all);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        };
        const std::vector<std::string> fileLines = linesOf(text.substr(3));
        const std::vector<std::string> plainLines = linesOf(plain->written);
        ASSERT_EQ(fileLines.size(), c.lines.size()) << c.message;
        ASSERT_EQ(plainLines.size(), c.lines.size()) << c.message;
        EXPECT_EQ(prefixed->written, text.substr(3)) << "prefixed streams get the lines as the file has them";
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            const std::string& line = fileLines[i];
            EXPECT_EQ(line.rfind(head, 0), 0u) << line;
            const std::string tail = kindAndLevel + c.lines[i];
            ASSERT_GE(line.size(), tail.size());
            EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
            // One less than the head's size steps back onto the bracket before the time, which
            // plain streams do receive.
            EXPECT_EQ(plainLines[i], line.substr(head.size() - 1)) << "streams get the line from its time on";
        }

        const std::string html = ReadFile(dir / "log.html");
        EXPECT_EQ(html.find_first_of("\r\n"), std::string::npos) << c.message;
        EXPECT_NE(html.find(c.htmlMessage), std::string::npos) << html.substr(html.rfind("<tr>"));
    }
}

// A prefixed stream gets each line as the text file has it, with the file,
// line and function, until it is removed.
TEST(LoggerMessages, PrefixedStreamsGetTheLinesAsTheFileHasThem)
{
    ::Tarvo::Test::TempDir dir;
    LoggerImpl logger(OptionsIn(dir, "-debug"));
    auto plain = std::make_shared<CollectingStream>();
    auto prefixed = std::make_shared<CollectingStream>();
    logger.AddStream(plain);
    logger.AddPrefixedStream(prefixed);
    LogTo(logger, LogKindWarning, "turned %d", 3);
    logger.RemoveStream(prefixed);
    LogTo(logger, LogKindWarning, "not prefixed");

    const std::string text = ReadFile(dir / "log.txt");
    const size_t first = text.find("[Some.cpp");
    ASSERT_NE(first, std::string::npos) << text;
    const std::string line = text.substr(first, text.find('\n', first) + 1 - first);
    EXPECT_NE(line.find("Tarvo::Some::Function"), std::string::npos) << line;
    EXPECT_EQ(prefixed->written, line);
    EXPECT_EQ(plain->written.find("Some.cpp"), std::string::npos) << plain->written;
    EXPECT_NE(plain->written.find("not prefixed"), std::string::npos);
}

TEST(LoggerMessages, SinkMaskFunctions)
{
    ::Tarvo::Test::TempDir dir;
    LoggerImpl logger(OptionsIn(dir));
    EXPECT_EQ(logger.GetSinks(), 13u);
    // The high bits must be dropped: 13 + 32 = 45 remains. Below, 0x100 is ignored likewise and
    // only the file bit goes, 45 - 1 = 44.
    logger.EnableSinks(0xFFFFFF00u | LogSinkStdout);
    EXPECT_EQ(logger.GetSinks(), 45u) << "only the low six bits count";
    logger.DisableSinks(LogSinkFile | 0x100u);
    EXPECT_EQ(logger.GetSinks(), 44u);
}

TEST(LoggerFiles, CrashReportsCanWriteToTheTextFileDescriptor)
{
    ::Tarvo::Test::TempDir dir;
    {
        LoggerImpl logger(OptionsIn(dir, "-debug"));
        // Asked for before any message, the descriptor is already valid, so the file gets opened
        // by then at the latest.
        const int fd = logger.GetTextFileDescriptor();
        ASSERT_GE(fd, 0);
        LogTo(logger, LogKindInfo, "before");
        const char report[] = "KelmCrash, callstack:\n";
        // This write goes around the logger. It lands after "before" only if the logger keeps no
        // text back in a buffer of its own. The size leaves out the terminating zero.
        ASSERT_EQ(::write(fd, report, sizeof(report) - 1), ssize_t(sizeof(report) - 1));
    }
    const std::string text = ReadFile(dir / "log.txt");
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("]:I:1: before\nKelmCrash, callstack:\n"), std::string::npos);

    ::Tarvo::Test::TempDir other;
    LoggerImpl withoutFile(OptionsIn(other, "-file"));
    EXPECT_EQ(withoutFile.GetTextFileDescriptor(), -1);
}

// The log files can move to another folder until the first line is written;
// after that they stay where they are.
TEST(LoggerFiles, FolderMovesOnlyBeforeTheFirstLine)
{
    ::Tarvo::Test::TempDir dir;
    LoggerOptions options;
    options.textPath = "out/log_a.txt";
    options.htmlPath = "out/log_a.html";
    options.config = "+html";
    LoggerImpl logger(options);
    const std::string folder = dir.Path().string() + "/";
    // Only the folder part of each path is replaced: "out/log_a.txt" keeps its name and becomes
    // folder + "log_a.txt". The folder is passed with its closing slash.
    ASSERT_TRUE(logger.SetFolder(folder));
    EXPECT_EQ(logger.GetTextPath(), folder + "log_a.txt");
    EXPECT_EQ(logger.GetHtmlPath(), folder + "log_a.html");
    LogTo(logger, LogKindInfo, "first");
    EXPECT_NE(ReadFile(dir.Path() / "log_a.txt").find("first"), std::string::npos);
    EXPECT_NE(ReadFile(dir.Path() / "log_a.html").find("first"), std::string::npos);

    ::Tarvo::Test::TempDir other;
    // A refused move returns false and leaves the path as it was, so the second message still
    // joins the first in the same file.
    EXPECT_FALSE(logger.SetFolder(other.Path().string() + "/"));
    EXPECT_EQ(logger.GetTextPath(), folder + "log_a.txt");
    LogTo(logger, LogKindInfo, "second");
    EXPECT_NE(ReadFile(dir.Path() / "log_a.txt").find("second"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(other.Path()));
}
