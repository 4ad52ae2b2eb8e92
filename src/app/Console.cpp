/*
 * Queues log messages in a ring of slots and draws them as coloured lines from one console thread.
 * Write fills a slot under m_lock and posts it; Run takes the slots in order, has Append split
 * each into coloured segments, then frees the slot. The mutex guards the ring's counters and the
 * state flags, and whenever it is free, m_free and m_posted add up to kSlotCount. The surface is
 * never called with it held, so a slow surface holds writers up only once the ring is full.
 */
#include "app/Console.h"

#include "kernel/Utilities.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace Tarvo
{
namespace
{
// Copies message into the slot, cut to its capacity without splitting a UTF-8
// sequence.
void CopyMessage(char (&slot)[ConsoleImpl::kMessageCapacity], const char* message)
{
    if (message == nullptr)
    {
        slot[0] = '\0';
        return;
    }
    const void* end = std::memchr(message, '\0', ConsoleImpl::kMessageCapacity);
    size_t length =
        end != nullptr ? size_t(static_cast<const char*>(end) - message) : ConsoleImpl::kMessageCapacity;
    if (length >= ConsoleImpl::kMessageCapacity)
    {
        // Reached only when the first 1024 bytes hold no terminator, so byte 1023, the first one
        // left out, can be read below.
        length = ConsoleImpl::kMessageCapacity - 1;
        // When the first byte left out continues a sequence, the sequence's
        // lead byte (at most three bytes back) is left out too.
        const auto byte = [message](size_t i) { return static_cast<unsigned char>(message[i]); };
        if ((byte(length) & 0xC0) == 0x80)
        {
            // With a three-byte character at bytes 1021 to 1023, the loop steps back from 1023 to
            // the lead byte at 1021 and 1021 bytes are kept. When no lead byte turns up within
            // three steps, the cut stays at 1023.
            size_t lead = length;
            while (lead > 0 && length - lead < 3 && (byte(lead) & 0xC0) == 0x80)
                --lead;
            if ((byte(lead) & 0xC0) == 0xC0)
                length = lead;
        }
    }
    std::memcpy(slot, message, length);
    slot[length] = '\0';
}
} // namespace

const char* ConsoleImpl::KindLetter(int kind)
{
    switch (kind)
    {
    case 0:
        return "E";
    case 1:
        return "W";
    case 2:
        return "I";
    case 3:
        return "D";
    case 4:
        return "#";
    default:
        return " ";
    }
}

uint32_t ConsoleImpl::KindLetterColour(int kind)
{
    switch (kind)
    {
    case 0:
        return 0xFF4719;
    case 1:
        return 0xFFFF2D;
    case 2:
        return 0x3399FF;
    case 3:
        return 0x36FF36;
    case 4:
        return 0xFF1921;
    default:
        return 0xE1E1E1;
    }
}

uint32_t ConsoleImpl::KindMessageColour(int kind)
{
    switch (kind)
    {
    case 0:
        return 0xFF704D;
    case 1:
        return 0xFFFF80;
    case 2:
        return 0x8AC5FF;
    case 3:
        return 0x80FF80;
    case 4:
        return 0xFF3D44;
    default:
        return 0xC0C0C0;
    }
}

// The slots start uninitialised; Run reads a slot only after Write has filled and posted it.
ConsoleImpl::ConsoleImpl(std::unique_ptr<IConsoleSurface> surface)
    : m_surface(std::move(surface)), m_slots(new Slot[kSlotCount])
{
}

std::shared_ptr<ConsoleImpl> ConsoleImpl::Create(std::unique_ptr<IConsoleSurface> surface)
{
    if (!surface)
        return nullptr;
    std::shared_ptr<ConsoleImpl> console(new ConsoleImpl(std::move(surface)));
    console->m_thread.SetName("Console");
    // The thread gets a plain pointer: a shared one would keep the console alive for as long as
    // its own thread runs, and the destructor that ends the thread would never start.
    if (!console->m_thread.Start(&ConsoleImpl::ThreadMain, 0, console.get()))
        return nullptr;
    bool ready = false;
    {
        std::unique_lock<std::mutex> lock(console->m_lock);
        console->m_state.wait(lock, [&] { return console->m_ready || console->m_finished; });
        // Copied out so that the lock is released before the failure return below, whose
        // destructor takes m_lock again.
        ready = console->m_ready;
    }
    if (!ready)
        return nullptr; // the destructor joins the ended thread
    return console;
}

ConsoleImpl::~ConsoleImpl()
{
    {
        // Set under the lock, so that the thread cannot check its wait condition, miss the flag
        // and then sleep through the notification.
        std::lock_guard<std::mutex> lock(m_lock);
        m_closing = true;
    }
    m_wake.notify_all();
    m_slotFreed.notify_all();
    if (m_thread.IsCreated())
        m_thread.Join();
}

uint32_t ConsoleImpl::ThreadMain(void* console, Thread*)
{
    static_cast<ConsoleImpl*>(console)->Run();
    return 0;
}

// The console thread. Nothing here may log.
void ConsoleImpl::Run()
{
    if (!m_surface->Open())
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
        m_state.notify_all();
        return;
    }
    bool visible = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        visible = m_visible;
        // Append counts its times from here, once the surface is open.
        m_startTime = GetElapsedMilliseconds();
    }
    m_surface->SetVisible(visible);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ready = true;
        m_state.notify_all();
    }

    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        // Testing the counters and flags, not the notification itself, means that work posted
        // before the thread gets here is still found.
        m_wake.wait(lock, [&] { return m_posted > 0 || m_visibilityPending || m_closing; });
        // A change of visibility takes effect in its place among the
        // messages: those written before it are shown (or kept) first.
        if (m_visibilityPending && m_postedBeforeChange == 0)
        {
            // Cleared before the lock is dropped, so that a Show arriving during the surface call
            // marks a new change and gets a pass of its own.
            m_visibilityPending = false;
            const bool show = m_visible;
            lock.unlock();
            m_surface->SetVisible(show);
            lock.lock();
            continue;
        }
        if (m_posted > 0)
        {
            // The slot stays taken until it is shown, so no writer touches it meanwhile.
            const Slot& slot = m_slots[size_t(m_readIndex)];
            lock.unlock();
            Append(slot);
            lock.lock();
            // Advanced and counted only after drawing. Freeing the slot earlier would let a writer
            // overwrite the message while Append reads it.
            m_readIndex = (m_readIndex + 1) % kSlotCount;
            --m_posted;
            if (m_postedBeforeChange > 0)
                --m_postedBeforeChange;
            ++m_free;
            m_slotFreed.notify_one();
            continue;
        }
        break; // closing, and everything queued is shown
    }
    lock.unlock();
    m_surface->Close();
    lock.lock();
    // From here on Write drops its message instead of waiting for a slot that nobody would free.
    m_finished = true;
    m_slotFreed.notify_all();
    m_state.notify_all();
}

// Draws one message as a line. The time is taken now, not in Write, so a message that waited in
// the ring shows when it was drawn. At 83456 ms, with kind 1 and level 2, the line starts "[
// 1:23.45]:W:2: ".
void ConsoleImpl::Append(const Slot& slot)
{
    const uint32_t elapsed = GetElapsedMilliseconds() - m_startTime;
    const uint32_t minutes = elapsed / 60000;
    const uint32_t seconds = (elapsed / 1000) % 60;
    const uint32_t hundredths = (elapsed / 10) % 100;
    char number[16];

    m_surface->Write("[", kPunctuationColour);
    std::snprintf(number, sizeof(number), "%3u", minutes);
    m_surface->Write(number, kTimeColour);
    m_surface->Write(":", kPunctuationColour);
    std::snprintf(number, sizeof(number), "%02u", seconds);
    m_surface->Write(number, kTimeColour);
    m_surface->Write(".", kPunctuationColour);
    std::snprintf(number, sizeof(number), "%02u", hundredths);
    m_surface->Write(number, kTimeColour);
    m_surface->Write("]:", kPunctuationColour);
    m_surface->Write(KindLetter(slot.kind), KindLetterColour(slot.kind));
    m_surface->Write(":", kPunctuationColour);
    std::snprintf(number, sizeof(number), "%d", int(slot.level));
    m_surface->Write(number, kLevelColour);
    m_surface->Write(": ", kPunctuationColour);
    const uint32_t messageColour = KindMessageColour(slot.kind);
    const size_t length = std::strlen(slot.message);
    if (length > 0)
    {
        // Valid UTF-8 passes unchanged; other bytes are read as Windows-1250.
        const std::string text = Util::EnsureUtf8(slot.message, length);
        m_surface->Write(text, messageColour);
    }
    // Sent as a segment of its own even after an empty message, because the surface recognises the
    // end of a line by a segment that is exactly "\n".
    m_surface->Write("\n", messageColour);
    m_surface->EndMessage();
}

void ConsoleImpl::Write(const char*, int, const char*, int kind, int level, const char* message)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_free == 0 && !m_closing && !m_finished)
    {
        // Counted and announced before sleeping, which is what WaitForWaitingWriters watches for.
        ++m_waitingWriters;
        m_state.notify_all();
        m_slotFreed.wait(lock, [&] { return m_free > 0 || m_closing || m_finished; });
        --m_waitingWriters;
    }
    // Checked again after the wait, which also ends when the console closes or finishes without a
    // free slot.
    if (m_free == 0 || m_closing || m_finished)
        return; // the console is going: nothing will show it
    Slot& slot = m_slots[size_t(m_nextIndex)];
    m_nextIndex = (m_nextIndex + 1) % kSlotCount;
    --m_free;
    slot.kind = kind;
    slot.level = level;
    // Copied under the lock, so slots are posted in the order they were taken and the thread never
    // sees one half filled.
    CopyMessage(slot.message, message);
    ++m_posted;
    m_wake.notify_one();
}

bool ConsoleImpl::WaitForWaitingWriters(int count, uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The answer holds only for the moment of the check: a writer counted here may get its slot as
    // soon as the lock is released.
    return m_state.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [&] { return m_waitingWriters >= count; });
}

void ConsoleImpl::Show(bool visible)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_visible == visible)
            return;
        m_visible = visible;
        // Marks the change's place in the queue: with 5 messages posted, Run draws those 5,
        // counting down to 0, and then applies m_visible.
        if (!m_visibilityPending)
            m_postedBeforeChange = m_posted;
        m_visibilityPending = true;
    }
    m_wake.notify_one();
}

bool ConsoleImpl::IsVisible() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The state last asked for, which the surface may not have reached yet while messages are
    // queued ahead of the change.
    return m_visible;
}

namespace
{
std::shared_ptr<ConsoleImpl> CurrentConsole()
{
    // Empty both when the kernel has no sink and when its sink is of another type. The shared
    // pointer keeps the console alive during the caller's use.
    return std::dynamic_pointer_cast<ConsoleImpl>(GetConsoleImpl());
}
} // namespace

bool IsConsoleAvailable()
{
    return CurrentConsole() != nullptr;
}

void ShowConsole(bool visible)
{
    if (const std::shared_ptr<ConsoleImpl> console = CurrentConsole())
        console->Show(visible);
}

bool IsConsoleVisible()
{
    const std::shared_ptr<ConsoleImpl> console = CurrentConsole();
    return console != nullptr && console->IsVisible();
}
} // namespace Tarvo
