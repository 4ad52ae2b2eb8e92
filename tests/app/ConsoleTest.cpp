/*
 * Tests the console from both ends: ConsoleImpl with its own thread over a surface that records,
 * and the terminal surface writing to a file. Messages and changes of visibility are queued by the
 * caller and reach the surface on the console thread, a message as several coloured Write calls
 * closed by EndMessage. The recording surface stores them under a lock and signals a condition
 * variable, on which the tests wait before they compare. Destroying the console delivers what is
 * queued and ends the thread, so after that the records are read without the lock.
 */
#include "app/Console.h"
#include "app/ConsoleTerminal.h"

#include "app/FakeWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{
namespace
{
// What a single Write call brought: a piece of a line in one colour.
struct Segment
{
    std::string text;
    // Red is the high byte, then green, then blue: 0xFF704D is 255, 112, 77, as the terminal test
    // spells it out.
    uint32_t rgb;
};

// Records what the console shows. Everything is reached from the console
// thread and read by the test, hence the lock. Can hold the console thread
// inside its first Write until released.
class RecordingSurface : public IConsoleSurface
{
public:
    // Owned by the surface and the fixture together. The console destroys its surface when it
    // ends, and the tests read the records after that.
    struct Shared
    {
        std::mutex lock;
        // Serves both directions: the console thread announces messages, events and the hold, the
        // test announces the release. Each wait therefore needs a condition of its own, and
        // notify_all must wake everybody.
        std::condition_variable changed;
        std::vector<std::vector<Segment>> messages;
        // The segments of the message still being written. They move to messages only in
        // EndMessage, so a test that waits for a number of messages does not see half a line.
        std::vector<Segment> current;
        std::vector<std::string> events;
        // The number of messages shown when each change of visibility arrived.
        std::vector<size_t> messagesAtChange;
        bool openFails = false;
        // Looked at in each Write until the release, so a test may also switch it on later and
        // hold the next Write instead of the very first.
        bool holdFirstWrite = false;
        // Tells the test that the console thread has reached the hold. It stays true after the
        // release.
        bool holding = false;
        // Stays true once set, so later Write calls pass straight through.
        bool released = false;
    };

    explicit RecordingSurface(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    bool Open() override
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        // Noted before the result is decided, so a failing Open leaves its event too.
        m_shared->events.push_back("Open");
        return !m_shared->openFails;
    }
    void Write(std::string_view text, uint32_t rgb) override
    {
        // A unique_lock, as the wait has to give up the mutex while it sleeps; otherwise the test
        // could not take it to set released.
        std::unique_lock<std::mutex> lock(m_shared->lock);
        if (m_shared->holdFirstWrite && !m_shared->released)
        {
            m_shared->holding = true;
            m_shared->changed.notify_all();
            // Other notifications use the same variable, so waking up is not enough: the thread
            // goes on only when released is true.
            m_shared->changed.wait(lock, [&] { return m_shared->released; });
        }
        // Copied into a string, since a view does not keep its characters alive after the call.
        m_shared->current.push_back(Segment{std::string(text), rgb});
    }
    void EndMessage() override
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->messages.push_back(std::move(m_shared->current));
        // A vector that was moved from has no specified content, so it is emptied before the next
        // message adds to it.
        m_shared->current.clear();
        m_shared->changed.notify_all();
    }
    void SetVisible(bool visible) override
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        // Taken under the same lock as the messages, so the number tells exactly how many complete
        // lines came before this change.
        m_shared->messagesAtChange.push_back(m_shared->messages.size());
        m_shared->events.push_back(visible ? "Visible" : "Hidden");
        m_shared->changed.notify_all();
    }
    void Close() override
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        // No notification here: the tests that look for this event do so after the console has
        // been destroyed.
        m_shared->events.push_back("Close");
    }

private:
    std::shared_ptr<Shared> m_shared;
};

std::string Joined(const std::vector<Segment>& segments)
{
    std::string text;
    for (const Segment& p : segments)
        text += p.text;
    return text;
}

// Meant for messages with text. The line break is a segment of its own at the end, so with
// thirteen segments the text is at index 11; an empty message has no such segment, and the one
// before the break is then only punctuation.
std::string MessageText(const std::vector<Segment>& segments)
{
    // The message is the segment before the final "\n".
    return segments.size() >= 2 ? segments[segments.size() - 2].text : std::string();
}

// GoogleTest makes a new fixture for each test, so the records and the hold flags start afresh
// every time.
class ConsoleTest : public ::testing::Test
{
protected:
    std::shared_ptr<ConsoleImpl> Make()
    {
        // A surface that must fail to open has to be told so before this call, because Create
        // gives no console if Open fails.
        return ConsoleImpl::Create(std::make_unique<RecordingSurface>(m_shared));
    }
    // Waits until the surface holds count messages (or a generous time ran out).
    size_t WaitForMessages(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_shared->lock);
        m_shared->changed.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return m_shared->messages.size() >= count; });
        // The real number, also after the time ran out, so that the caller's comparison shows how
        // far it got. It can be larger than the count asked for.
        return m_shared->messages.size();
    }
    void WaitForEvent(const std::string& event)
    {
        std::unique_lock<std::mutex> lock(m_shared->lock);
        m_shared->changed.wait_for(lock, std::chrono::seconds(10),
                                   [&] {
                                       // Searches everything since the start, so the "Hidden" that
                                       // a console reports when it opens counts as well.
                                       // WaitForEventCount looks from an index on and can tell a
                                       // later one apart.
                                       return std::find(m_shared->events.begin(), m_shared->events.end(),
                                                        event) != m_shared->events.end();
                                   });
    }
    // Waits until the events from the index on hold the event count times;
    // gives the number found.
    long WaitForEventCount(size_t from, const std::string& event, long count)
    {
        std::unique_lock<std::mutex> lock(m_shared->lock);
        const auto found = [&]
        {
            // Worked out anew at each look, since adding an event may move the vector's storage
            // and invalidate older iterators. The index is capped at the size, so the range cannot
            // start behind the end.
            const auto begin = m_shared->events.begin() + long(std::min(from, m_shared->events.size()));
            return long(std::count(begin, m_shared->events.end(), event));
        };
        m_shared->changed.wait_for(lock, std::chrono::seconds(10), [&] { return found() >= count; });
        // The lock is held again after the wait, so the count is taken from a list that is not
        // changing.
        return found();
    }
    // Gives the starting index for WaitForEventCount, so that events from before this moment are
    // left out.
    size_t EventCount()
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        return m_shared->events.size();
    }

    std::shared_ptr<RecordingSurface::Shared> m_shared = std::make_shared<RecordingSurface::Shared>();
};
} // namespace

TEST_F(ConsoleTest, LinesShowTimeKindLevelAndMessageInTheirColours)
{
    Tarvo::Test::ManualClock clock;
    auto console = Make();
    ASSERT_TRUE(console);
    // 61234 ms are 1 minute and 1.234 seconds. The stamp pads the minutes to three places and cuts
    // the thousandths: "[  1:01.23]".
    Os::AdvanceManualClock((61 * 1000 + 234) * Tarvo::Test::kMs);
    const struct
    {
        // 9 is none of the known kinds: it gets a blank in place of the letter and a grey of its
        // own.
        int kind;
        const char* letter;
        uint32_t letterColour, messageColour;
    } kinds[] = {{0, "E", 0xFF4719, 0xFF704D}, {1, "W", 0xFFFF2D, 0xFFFF80}, {2, "I", 0x3399FF, 0x8AC5FF},
                 {3, "D", 0x36FF36, 0x80FF80}, {4, "#", 0xFF1921, 0xFF3D44}, {9, " ", 0xE1E1E1, 0xC0C0C0}};
    for (const auto& k : kinds)
        console->Write("file.cpp", 12, "Function", k.kind, 7, "Hello");
    console->Write("file.cpp", 12, "Function", 0, 0, "");
    // Has to come before the lock below, as the helper takes the same mutex, which cannot be
    // locked twice by one thread.
    ASSERT_EQ(WaitForMessages(7), 7u);

    std::lock_guard<std::mutex> lock(m_shared->lock);
    for (size_t i = 0; i < 6; ++i)
    {
        const std::vector<Segment>& segments = m_shared->messages[i];
        EXPECT_EQ(Joined(segments), std::string("[  1:01.23]:") + kinds[i].letter + ":7: Hello\n");
        // The pieces in order: bracket, minutes, colon, seconds, dot, hundredths, closing bracket
        // with colon, letter, colon, level, colon with blank, message, line break. ASSERT stops
        // here on another number, since the loop below indexes all thirteen.
        ASSERT_EQ(segments.size(), 13u);
        const uint32_t expected[] = {0xC0C0C0,
                                     0x80FF00,
                                     0xC0C0C0,
                                     0x80FF00,
                                     0xC0C0C0,
                                     0x80FF00,
                                     0xC0C0C0,
                                     kinds[i].letterColour,
                                     0xC0C0C0,
                                     0xFFC58A,
                                     0xC0C0C0,
                                     kinds[i].messageColour,
                                     kinds[i].messageColour};
        for (size_t p = 0; p < 13; ++p)
            EXPECT_EQ(segments[p].rgb, expected[p])
                << "message " << i << " segment " << p << " '" << segments[p].text << "'";
    }
    // An empty message has no message segment.
    EXPECT_EQ(Joined(m_shared->messages[6]), "[  1:01.23]:E:0: \n");
}

// The limit is 1023 bytes, counted in the message as it was written and not in the characters
// shown.
TEST_F(ConsoleTest, LongMessagesAreCutWithoutSplittingACharacter)
{
    auto console = Make();
    ASSERT_TRUE(console);
    const std::string plain(1500, 'x');
    // The first byte of the two-byte character is at index 1022 and the second at 1023. A cut
    // after 1023 bytes would leave the first one alone, so the whole character goes and 1022
    // letters remain.
    std::string split(1022, 'a');
    split += "\xC3\xA9tail"; // the two-byte character would straddle the cut
    std::string cp1250(1030, 'b');
    // Followed by a "b", this byte forms no UTF-8 character, so the text is taken as Windows-1250.
    // The byte is the last of the 1023 kept and turns into two when shown: the result has 1024
    // bytes, so the conversion does not count against the limit.
    cp1250[1022] = '\xE9'; // a Windows-1250 byte, not UTF-8
    console->Write("f", 1, "g", 2, 0, plain.c_str());
    console->Write("f", 1, "g", 2, 0, split.c_str());
    console->Write("f", 1, "g", 2, 0, cp1250.c_str());
    ASSERT_EQ(WaitForMessages(3), 3u);
    std::lock_guard<std::mutex> lock(m_shared->lock);
    EXPECT_EQ(MessageText(m_shared->messages[0]), std::string(1023, 'x'));
    EXPECT_EQ(MessageText(m_shared->messages[1]), std::string(1022, 'a'));
    EXPECT_EQ(MessageText(m_shared->messages[2]), std::string(1022, 'b').append("\xC3\xA9")) << "shown as UTF-8";
}

// All 128 slots taken: the writer waits until the console thread has shown
// one; a burst of 200 messages arrives whole and in order.
TEST_F(ConsoleTest, FullRingMakesTheWriterWait)
{
    m_shared->holdFirstWrite = true;
    auto console = Make();
    ASSERT_TRUE(console);
    // Raised by the writer thread and read by the test. It counts after Write has returned, so a
    // call that is still waiting for a slot is not included.
    std::atomic<int> written{0};
    // A thread of its own, because the test has to stay free to release the surface while the
    // writer is stuck.
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                console->Write("f", 1, "g", 2, 0, std::to_string(i).c_str());
                written.fetch_add(1);
            }
        });
    {
        std::unique_lock<std::mutex> lock(m_shared->lock);
        ASSERT_TRUE(
            m_shared->changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_shared->holding; }));
    }
    // The writer waits inside its next message once the ring is full.
    ASSERT_TRUE(console->WaitForWaitingWriters(1, 10000));
    // Message 0 is being shown and still holds its slot, 1 to 127 are queued, and the call for
    // message 128 is the one that waits.
    EXPECT_EQ(written.load(), ConsoleImpl::kSlotCount) << "the message in the console and 127 waiting ones";

    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->released = true;
        m_shared->changed.notify_all();
    }
    // The writer can finish only after the release, as the last 72 of its 200 messages need slots
    // that the console thread frees.
    writer.join();
    ASSERT_EQ(WaitForMessages(200), 200u);
    std::lock_guard<std::mutex> lock(m_shared->lock);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(MessageText(m_shared->messages[size_t(i)]), std::to_string(i));
}

TEST_F(ConsoleTest, StartsHiddenAndShowsOnRequest)
{
    auto console = Make();
    ASSERT_TRUE(console);
    EXPECT_FALSE(console->IsVisible());
    console->Show(false); // unchanged: nothing
    console->Show(true);
    EXPECT_TRUE(console->IsVisible());
    WaitForEvent("Visible");
    console->Show(true);
    console->Show(false);
    WaitForEvent("Hidden");
    // Delivers any change still in the queue, so the list is complete when it is compared.
    console.reset();
    // The first "Hidden" is the starting state reported after opening. The two calls of Show that
    // changed nothing left no event.
    EXPECT_EQ(m_shared->events, (std::vector<std::string>{"Open", "Hidden", "Visible", "Hidden", "Close"}));
}

// Lines written while the console is shown are shown even when it is hidden
// before its thread got to them: the change comes after them, and the lines
// written after it wait.
TEST_F(ConsoleTest, HidingKeepsTheLinesWrittenBeforeItInTheirPlace)
{
    auto console = Make();
    ASSERT_TRUE(console);
    console->Show(true);
    WaitForEvent("Visible");
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        // Switched on only now, when the console is already shown, so it is the line written next
        // that gets held.
        m_shared->holdFirstWrite = true;
    }
    console->Write("f", 1, "g", 2, 0, "first");
    {
        std::unique_lock<std::mutex> lock(m_shared->lock);
        ASSERT_TRUE(m_shared->changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_shared->holding; }));
    }
    // The thread is inside the first line; two more and the hide queue up.
    console->Write("f", 1, "g", 2, 0, "second");
    console->Write("f", 1, "g", 2, 0, "third");
    // Returns while the console thread is still held in the first line, so the change is queued
    // like a line and not carried out by the caller.
    console->Show(false);
    console->Write("f", 1, "g", 2, 0, "after");
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->released = true;
    }
    m_shared->changed.notify_all();
    WaitForEvent("Hidden");
    // The line "after" may still be on its way when the hide arrives. Destroying the console
    // brings it to the surface and allows reading without the lock.
    console.reset();
    ASSERT_EQ(m_shared->messagesAtChange.size(), 3u) << "hidden at the start, shown, hidden";
    EXPECT_EQ(m_shared->messagesAtChange[2], 3u) << "the hide came after the three lines written before it";
    ASSERT_EQ(m_shared->messages.size(), 4u);
    // Index 2 is the last line before the hide and index 3 the one written after it, so both sides
    // of the change are in place.
    EXPECT_EQ(MessageText(m_shared->messages[2]), "third");
    EXPECT_EQ(MessageText(m_shared->messages[3]), "after");
}

TEST_F(ConsoleTest, ClosingShowsWhatIsQueuedFirst)
{
    auto console = Make();
    ASSERT_TRUE(console);
    for (int i = 0; i < 20; ++i)
        console->Write("f", 1, "g", 2, 0, "queued");
    // The twenty lines fit into the ring, so no Write had to wait and some may still be queued
    // here. The count below is exact without any waiting, because the destructor returns only when
    // they are shown.
    console.reset();
    EXPECT_EQ(m_shared->messages.size(), 20u);
    EXPECT_EQ(m_shared->events.back(), "Close");
}

TEST_F(ConsoleTest, NoSurfaceNoConsole)
{
    m_shared->openFails = true;
    EXPECT_FALSE(Make());
    // A missing surface is answered like one that fails to open: with no console.
    EXPECT_FALSE(ConsoleImpl::Create(nullptr));
    // This process installed no console: the process-wide calls answer so.
    EXPECT_FALSE(IsConsoleAvailable());
    ShowConsole(true);
    EXPECT_FALSE(IsConsoleVisible());
}

// The developer's key shows the process's console window when hidden and
// hides it when shown (the surface hears each change once); without a
// console it does nothing and says so.
TEST_F(ConsoleTest, TheWindowToggleFlipsTheProcesssConsole)
{
    std::shared_ptr<ConsoleImpl> console = Make();
    ASSERT_NE(console, nullptr);
    // The surface heard the console's first state (hidden) before Make returned.
    const size_t start = EventCount();
    // The exchange hands back what was installed before. It is kept, so that the process-wide
    // console can be restored for the other tests.
    const std::shared_ptr<IConsoleSink> before = ExchangeConsoleImpl(console);
    EXPECT_TRUE(ToggleConsoleWindow());
    EXPECT_TRUE(console->IsVisible());
    EXPECT_TRUE(IsConsoleVisible()) << "the application's view of the same console";
    EXPECT_EQ(WaitForEventCount(start, "Visible", 1), 1);
    EXPECT_TRUE(ToggleConsoleWindow());
    EXPECT_FALSE(console->IsVisible());
    EXPECT_EQ(WaitForEventCount(start, "Hidden", 1), 1);
    // This also drops the process's reference to the console, so that the reset further down
    // really destroys it.
    ExchangeConsoleImpl(nullptr);
    EXPECT_FALSE(ToggleConsoleWindow());
    ExchangeConsoleImpl(before);
    console.reset(); // the worker ends: every change it was told of is on the surface
    std::lock_guard<std::mutex> lock(m_shared->lock);
    const auto begin = m_shared->events.begin() + long(start);
    // The waits above end as soon as one event is there. Only now, with the thread gone, does the
    // exact count prove that no change was reported twice.
    EXPECT_EQ(std::count(begin, m_shared->events.end(), "Visible"), 1);
    EXPECT_EQ(std::count(begin, m_shared->events.end(), "Hidden"), 1);
}

TEST(ConsoleTerminal, ColouredLinesWaitWhileHidden)
{
    Tarvo::Test::TempDir dir;
    const std::string path = dir / "terminal.txt";
    auto surface = MakeTerminalConsoleSurface(path.c_str());
    ASSERT_TRUE(surface->Open());
    surface->SetVisible(false);
    surface->Write("[", 0xC0C0C0);
    // The escape and bell characters would be obeyed by a terminal, here as a command to set its
    // title. Each comes out as "?", while the tab is let through.
    surface->Write("bad\x1b]0;title\x07text\ttab", 0xFF704D);
    surface->Write("\n", 0xFF704D);
    surface->EndMessage();
    // Opens the file anew at each call, so it sees only what the surface has really passed on to
    // the file by then.
    const auto read = [&]
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read(), "") << "hidden: nothing shown yet";
    surface->SetVisible(true);
    // Each segment sets the background and its own colour first. The reset stands before the line
    // break, so the background does not run on into the next line.
    EXPECT_EQ(read(), "\x1b[48;2;16;16;16m\x1b[38;2;192;192;192m[\x1b[48;2;16;16;16m\x1b[38;2;255;112;77m"
                      "bad?]0;title?text\ttab\x1b[0m\n");
    surface->Close();

    // Opening creates a file but no folders, so a path through a missing folder fails.
    auto missing = MakeTerminalConsoleSurface((dir / "no/such/folder").c_str());
    EXPECT_FALSE(missing->Open());
}

TEST(ConsoleTerminal, HiddenBacklogKeepsTheNewestLines)
{
    Tarvo::Test::TempDir dir;
    const std::string path = dir / "terminal.txt";
    auto surface = MakeTerminalConsoleSurface(path.c_str());
    ASSERT_TRUE(surface->Open());
    // Ten lines more than the backlog holds, so 0 to 9 have to give way. The surface was not told
    // to hide: it holds lines back from the moment it is opened until it is shown.
    for (size_t i = 0; i < kTerminalBacklogLines + 10; ++i)
    {
        surface->Write(std::to_string(i), 0xFFFFFF);
        surface->Write("\n", 0xFFFFFF);
        surface->EndMessage();
    }
    surface->SetVisible(true);
    surface->Close();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "\x1b[0m") << "closing resets the colours";
    // The reset written on closing has no line break after it, so getline gives it as a last line
    // of its own, which is taken off before counting.
    lines.pop_back();
    // The ten oldest made room, and a line says so in their place.
    ASSERT_EQ(lines.size(), kTerminalBacklogLines + 1);
    EXPECT_NE(lines.front().find("... 10 earlier lines are not shown here"), std::string::npos) << lines.front();
    // The "m" ends the colour sequence and the escape follows the text, so this matches the line
    // "10" alone and not "110" or "100". The notice is at index 0, so the oldest line kept comes
    // right after it.
    EXPECT_NE(lines[1].find("m10\x1b[0m"), std::string::npos) << lines[1];
    EXPECT_NE(lines.back().find("m" + std::to_string(kTerminalBacklogLines + 9) + "\x1b[0m"), std::string::npos)
        << lines.back();
}
} // namespace Tarvo
