/*
 * Builds each message in m_line as text with colour sequences, then writes it to the terminal at
 * EndMessage or, while hidden, keeps it in a backlog that SetVisible(true) replays in order. The
 * surface has no lock: ConsoleImpl calls it from its console thread alone and joins that thread
 * before destroying it.
 */
#include "app/ConsoleTerminal.h"

#include "app/Console.h"

#include <cstdio>
#include <deque>
#include <string>

namespace Tarvo
{
namespace
{
// Appends a 24-bit colour sequence; ground is "48" for the background and "38" for the text. "38"
// with 0xFF704D gives ESC[38;2;255;112;77m.
void AppendColour(std::string& out, const char* ground, uint32_t rgb)
{
    char sequence[32];
    std::snprintf(sequence, sizeof(sequence), "\x1b[%s;2;%u;%u;%um", ground, unsigned((rgb >> 16) & 0xFF),
                  unsigned((rgb >> 8) & 0xFF), unsigned(rgb & 0xFF));
    out += sequence;
}

class TerminalSurface final : public IConsoleSurface
{
public:
    explicit TerminalSurface(const char* path) : m_path(path != nullptr ? path : "") {}
    ~TerminalSurface() override { Close(); }

    bool Open() override
    {
        m_file = std::fopen(m_path.c_str(), "w");
        return m_file != nullptr;
    }

    void Write(std::string_view text, uint32_t rgb) override
    {
        if (text == "\n")
        {
            // The reset comes before the line break, so the background does not run on into the
            // next line.
            m_line += "\x1b[0m\n";
            return;
        }
        AppendColour(m_line, "48", ConsoleImpl::kBackgroundColour);
        AppendColour(m_line, "38", rgb);
        // Control characters from the log must not steer the terminal.
        for (const char c : text)
        {
            const unsigned char u = static_cast<unsigned char>(c);
            // ESC becomes '?', and so does a line break inside a message, which keeps each message
            // on one line. Bytes from 0x80 up pass, or UTF-8 text would be broken.
            m_line += (u < 0x20 && c != '\t') || u == 0x7F ? '?' : c;
        }
    }

    void EndMessage() override
    {
        if (m_visible)
        {
            Put(m_line);
        }
        else
        {
            m_backlog.push_back(std::move(m_line));
            if (m_backlog.size() > kTerminalBacklogLines)
            {
                m_backlog.pop_front();
                ++m_dropped;
            }
        }
        // The line may have been moved from; clearing gives the next message a known empty string.
        m_line.clear();
    }

    void SetVisible(bool visible) override
    {
        m_visible = visible;
        if (!visible)
            return;
        // The note goes first because the dropped lines are older than the backlog. After 5000
        // hidden lines it reports 904, and 4096 follow.
        if (m_dropped > 0)
        {
            std::string note;
            AppendColour(note, "48", ConsoleImpl::kBackgroundColour);
            AppendColour(note, "38", ConsoleImpl::kPunctuationColour);
            note += "... " + std::to_string(m_dropped) +
                    " earlier lines are not shown here while the console was hidden; the log file has them\x1b[0m\n";
            Put(note);
            m_dropped = 0;
        }
        for (const std::string& line : m_backlog)
            Put(line);
        m_backlog.clear();
    }

    void Close() override
    {
        // Close runs twice in a normal shutdown, from the console thread and again from the
        // destructor.
        if (m_file == nullptr)
            return;
        std::fputs("\x1b[0m", m_file);
        std::fclose(m_file);
        m_file = nullptr;
    }

private:
    void Put(const std::string& line)
    {
        if (m_file == nullptr)
            return;
        std::fwrite(line.data(), 1, line.size(), m_file);
        // Without the flush, lines would sit in the stream's buffer and not appear live.
        std::fflush(m_file);
    }

    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_visible = false;
    std::string m_line;
    std::deque<std::string> m_backlog;
    size_t m_dropped = 0; // left out of the backlog since the console was last shown
};

std::shared_ptr<IConsoleSink> MakeTerminalConsole()
{
    return ConsoleImpl::Create(MakeTerminalConsoleSurface());
}
} // namespace

std::unique_ptr<IConsoleSurface> MakeTerminalConsoleSurface(const char* path)
{
    return std::make_unique<TerminalSurface>(path);
}

void InstallTerminalConsole()
{
    SetConsoleFactory(&MakeTerminalConsole);
}
} // namespace Tarvo
