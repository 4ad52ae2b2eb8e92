// The whole logger in a process of its own: four threads log through the public
// entry points inside profiler sections, with the sinks set by TK_LOG_CONFIG
// ("+stdout -debug +html", set by the test registration), and the files the
// logger wrote are checked afterwards.
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace Tarvo;

namespace
{
constexpr int kThreads = 4;
constexpr int kMessages = 2000;

// Every character is the same letter, chosen by thread plus number: thread 3, message 107 gives
// 110 % 26 = 6, so 5000 times 'g'. The writer and the check both call this, so a cut line or a
// piece of another thread's text shows up as a difference.
std::string LongText(int thread, int number)
{
    return std::string(5000, char('a' + (thread + number) % 26));
}

// The argument points at an int owned by the starting thread, so it must stay in place until it
// has been read here; the test keeps one array slot per thread for this.
uint32_t LogNumbered(void* argument, Thread*)
{
    const int thread = *static_cast<int*>(argument);
    for (int number = 0; number < kMessages; ++number)
    {
        Profiler::PushQuery("Worker");
        // The two conditions never both hold, since a number ending in 07 does not end in 3. Of
        // 2000 messages 20 are long, 200 hold UTF-8 text and 1780 are short. The literal is split
        // before the "e" because a hex escape takes in every hex digit that follows it.
        if (number % 100 == 7)
            TARVO_LOG_INFO(1, "thread %d message %d long %s", thread, number, LongText(thread, number).c_str());
        else if (number % 10 == 3)
            TARVO_LOG_WARNING(0, "thread %d message %d gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", thread, number);
        else
            TARVO_LOG_INFO(2, "thread %d message %d", thread, number);
        Profiler::PopQuery();
    }
    return 0;
}

using Tarvo::Test::ReadFile;

std::filesystem::path FindOne(const std::filesystem::path& folder, const std::string& extension)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension)
            return entry.path();
    return {};
}
} // namespace

TEST(LoggerIsolated, FourThreadsLogCompleteOrderedLinesToEverySink)
{
    ASSERT_STREQ(std::getenv("TK_LOG_CONFIG"), "+stdout -debug +html");
    ::Tarvo::Test::TempDir dir;
    // The folder has to exist before the first log call: a logger that cannot open its files at
    // the first message goes without them for the whole run.
    std::filesystem::create_directory(dir.Path() / "out");
    const std::filesystem::path oldDirectory = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());

    // The first log call makes the logger here, in the folder with "out".
    EXPECT_EQ(GetLogSinks(), uint32_t(LogSinkFile | LogSinkStream | LogSinkStdout | LogSinkHtml));
    ::Tarvo::Test::LogCapture capture;
    Profiler::PushQuery("Main");

    int ids[kThreads];
    Thread threads[kThreads];
    for (int i = 0; i < kThreads; ++i)
    {
        ids[i] = i;
        ASSERT_TRUE(threads[i].Start(&LogNumbered, 0, &ids[i]));
    }
    for (Thread& thread : threads)
        ASSERT_EQ(thread.Join(), 0);
    Profiler::PopQuery();
    Profiler::Report();
    std::filesystem::current_path(oldDirectory);

    // ---- the text file
    const std::filesystem::path textPath = FindOne(dir.Path() / "out", ".txt");
    ASSERT_FALSE(textPath.empty());
    EXPECT_NE(textPath.filename().string().find(std::to_string(getpid())), std::string::npos)
        << "a run's log name carries the process id, so a second run never overwrites it";
    const std::string text = ReadFile(textPath);
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.find("\xC3\x83"), std::string::npos) << "UTF-8 was encoded twice";

    // The columns are file name (at least 35 wide), line number, function (at least 45), time as
    // minutes:seconds.hundredths, kind letter and level.
    const std::regex prefix(R"(^\[[^\]]{35,}\]\[ *-?\d+\]\[[^\]]{45,}\]\[ *\d+:\d\d\.\d\d\]:[EWID#]:-?\d+: )");
    const std::regex numbered(R"(thread (\d) message (\d+)( long | gr\xC3\xBC\xC3\x9F)?)");
    std::map<int, int> next;
    std::istringstream lines(text.substr(3));
    std::string line;
    size_t lineCount = 0;
    while (std::getline(lines, line))
    {
        ++lineCount;
        ASSERT_TRUE(std::regex_search(line.substr(0, 200), prefix)) << line.substr(0, 200);
        std::smatch match;
        const size_t messageStart = line.find(": thread ");
        if (messageStart == std::string::npos)
            continue;
        // The match keeps iterators into the searched string, so this piece needs a name and must
        // outlive the search. Adding 2 skips the colon and the space.
        const std::string head = line.substr(messageStart + 2, 60);
        ASSERT_TRUE(std::regex_search(head, match, numbered)) << head;
        const int thread = std::stoi(match[1]);
        const int number = std::stoi(match[2]);
        EXPECT_EQ(number, next[thread]) << "thread " << thread << " out of order or missing";
        // Set from the number read and not counted up, so one lost message gives one failure
        // instead of one for each message after it. Order between threads is not checked.
        next[thread] = number + 1;
        if (number % 100 == 7)
        {
            EXPECT_EQ(line.substr(line.size() - 5000), LongText(thread, number)) << "long message cut";
        }
        if (number % 10 == 3)
        {
            // Eleven bytes: g, r, two for u umlaut, two for sharp s, e, a space and three for the
            // euro sign.
            EXPECT_EQ(line.substr(line.size() - 11), "gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
        }
    }
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(next[i], kMessages) << "thread " << i;
    EXPECT_GE(lineCount, size_t(kThreads * kMessages));

    // ---- the HTML file
    const std::string html = ReadFile(FindOne(dir.Path() / "out", ".html"));
    const std::string close = "</table></body></html>";
    ASSERT_GE(html.size(), close.size());
    EXPECT_EQ(html.substr(html.size() - close.size()), close);
    size_t rows = 0;
    for (size_t at = html.find("<tr>"); at != std::string::npos; at = html.find("<tr>", at + 4))
        ++rows;
    // Equal counts need messages without line ends: a message with one would be several text lines
    // but a single table row.
    EXPECT_EQ(rows, lineCount);

    // ---- the profiler report: every thread, with its hit count
    const std::vector<std::string> report = capture.Lines();
    int workerTrees = 0;
    bool mainFirst = false;
    bool sawThread = false;
    for (const std::string& l : report)
    {
        if (l.find("Thread: ") != std::string::npos && !sawThread)
        {
            sawThread = true;
            mainFirst = l.find(" (main)") != std::string::npos;
        }
        // The 2000 in this text is kMessages written out, so the two must change together.
        if (l.find("Worker") != std::string::npos && l.find("    2000 hits # ") != std::string::npos)
            ++workerTrees;
    }
    EXPECT_TRUE(mainFirst) << "the creating thread is reported first";
    EXPECT_EQ(workerTrees, kThreads);
}
