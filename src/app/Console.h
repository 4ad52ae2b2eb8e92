#pragma once
// The debug console: shows the log live in colour on a text surface of its
// own, run by a thread of its own so that it keeps up while the game's main
// thread is busy. Messages reach it through a fixed ring of 128 slots; a
// logging thread waits while all of them are taken. The console starts hidden.
#include "kernel/Console.h"
#include "kernel/Threads.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

namespace Tarvo
{
// Where the console's text goes. Every call comes from the console thread,
// which must never log: a surface reports nothing through the logger.
class IConsoleSurface
{
public:
    virtual ~IConsoleSurface() = default;
    // Makes the surface; false when it cannot be made (there is then no console).
    virtual bool Open() = 0;
    // One segment of text in one colour (0xRRGGBB). A message's last segment is "\n".
    virtual void Write(std::string_view text, uint32_t rgb) = 0;
    // The message is complete: keep its end in view.
    virtual void EndMessage() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Close() = 0;
};

class ConsoleImpl final : public IConsoleSink
{
public:
    static constexpr int kSlotCount = 128;
    static constexpr size_t kMessageCapacity = 1024; // 1023 bytes and the terminator
    static constexpr uint32_t kPunctuationColour = 0xC0C0C0;
    static constexpr uint32_t kTimeColour = 0x80FF00;
    static constexpr uint32_t kLevelColour = 0xFFC58A;
    static constexpr uint32_t kBackgroundColour = 0x101010;

    // The kind's letter ("E", "W", "I", "D", "#", else " ") and its two colours.
    static const char* KindLetter(int kind);
    static uint32_t KindLetterColour(int kind);
    static uint32_t KindMessageColour(int kind);

    // Starts the console thread over the surface and waits until the surface
    // is open or has failed. Empty when the thread or the surface failed.
    // Logs nothing (the logger may be making its own console sink meanwhile).
    static std::shared_ptr<ConsoleImpl> Create(std::unique_ptr<IConsoleSurface> surface);
    // Shows what is queued, closes the surface and ends the thread.
    ~ConsoleImpl() override;
    ConsoleImpl(const ConsoleImpl&) = delete;
    ConsoleImpl& operator=(const ConsoleImpl&) = delete;

    // Queues one message (cut to 1023 bytes); file, line and function are not
    // shown. Waits while every slot is taken. Never allocates.
    void Write(const char* file, int line, const char* function, int kind, int level,
               const char* message) override;
    // Waits at most the given milliseconds until at least count writers wait
    // for a free slot; true when they do.
    bool WaitForWaitingWriters(int count, uint32_t milliseconds);
    // Shows or hides the surface (on the console thread, after the messages
    // written before the call); nothing when unchanged.
    void Show(bool visible);
    bool IsVisible() const override;
    void SetVisible(bool visible) override { Show(visible); }

private:
    struct Slot
    {
        int32_t kind;
        int32_t level;
        char message[kMessageCapacity];
    };

    explicit ConsoleImpl(std::unique_ptr<IConsoleSurface> surface);
    static uint32_t ThreadMain(void* console, Thread* thread);
    void Run();
    void Append(const Slot& slot);

    std::unique_ptr<IConsoleSurface> m_surface;
    Thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;      // to the console thread
    std::condition_variable m_slotFreed; // to waiting writers
    std::condition_variable m_state;     // ready, finished or a writer waiting
    bool m_ready = false;
    bool m_finished = false;
    bool m_closing = false;
    bool m_visible = false;
    bool m_visibilityPending = false;
    // Messages queued before the pending change of visibility, still to show.
    int m_postedBeforeChange = 0;
    uint32_t m_startTime = 0;
    int m_nextIndex = 0; // next slot a writer takes
    int m_readIndex = 0; // next slot the thread shows
    int m_free = kSlotCount;
    int m_posted = 0;
    int m_waitingWriters = 0;
    std::unique_ptr<Slot[]> m_slots;
};

// The process's console (the kernel's console sink, when it is this console).
bool IsConsoleAvailable();
// Shows the console without activating it, or hides it.
void ShowConsole(bool visible);
// False before the first ShowConsole(true) and when there is no console.
bool IsConsoleVisible();
} // namespace Tarvo
