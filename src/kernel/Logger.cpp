/*
 * Turns each log call into text and hands it to the sinks whose bits are set: a text file, an HTML
 * file, attached streams, stderr under a debugger, stdout and the console. The variadic entry
 * points reach one process-wide LoggerImpl, where Log expands the format and Write does the rest
 * under m_lock. Write builds the text lines once in m_line, with their ends in m_lineEnds, and the
 * plain text sinks share them; the HTML file and the console get the message and its details
 * instead. The files are opened at first use, so their folder can change only before that.
 */
#include "kernel/Console.h"
#include "kernel/LoggerImpl.h"
#include "kernel/Utilities.h"

#include "platform/ProcessInfo.h"
#include "platform/RawFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Tarvo
{
namespace
{
// One character for every kind, a blank for an unknown one, so that the columns behind it stay
// aligned.
const char* KindLetter(int kind)
{
    switch (kind)
    {
    case LogKindError: return "E";
    case LogKindWarning: return "W";
    case LogKindInfo: return "I";
    case LogKindDebug: return "D";
    case LogKindAssert: return "#";
    default: return " ";
    }
}

// The kind cell pair of the HTML row; the HTML file marks debug rows "#" and assert rows "I".
const char* HtmlKindCells(int kind)
{
    switch (kind)
    {
    case LogKindError: return "<td class=\"kind-error\">E</td><td class=\"symbol\">:</td>";
    case LogKindWarning: return "<td class=\"kind-warning\">W</td><td class=\"symbol\">:</td>";
    case LogKindInfo: return "<td class=\"kind-info\">I</td><td class=\"symbol\">:</td>";
    case LogKindDebug: return "<td class=\"kind-debug\">#</td><td class=\"symbol\">:</td>";
    case LogKindAssert: return "<td class=\"kind-assert\">I</td><td class=\"symbol\">:</td>";
    default: return "";
    }
}

// The names must match the style rules in HtmlHead, which give each kind its colour.
const char* HtmlMessageClass(int kind)
{
    switch (kind)
    {
    case LogKindError: return "message-error";
    case LogKindWarning: return "message-warning";
    case LogKindInfo: return "message-info";
    case LogKindDebug: return "message-debug";
    case LogKindAssert: return "message-assert";
    default: return "";
    }
}

bool IsAscii(std::string_view text)
{
    // Read as unsigned char: where char is signed, a byte of 0x80 or more would be negative and
    // pass as ASCII.
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// Log text is UTF-8; bytes that are not valid UTF-8 are taken as Windows-1250.
// Converting valid UTF-8 again would garble every non-ASCII character of it.
std::string_view ToLogText(std::string_view message, std::string& scratch)
{
    // Plain ASCII is returned as it came, without a copy. Otherwise the result points into scratch
    // and holds only until scratch changes, so the caller keeps both alive while it uses the view.
    if (IsAscii(message))
        return message;
    scratch = Util::EnsureUtf8(message.data(), message.size());
    return scratch;
}

// The first line end of text at or after from: "\r\n", "\n" or "\r"; its
// position (npos when there is none) and its length.
struct LineEnd
{
    size_t at;
    size_t length;
};

LineEnd FindLineEnd(std::string_view text, size_t from)
{
    const size_t at = text.find_first_of("\r\n", from);
    if (at == std::string_view::npos)
        return {at, 0};
    // "\r\n" counts as one end of length 2, so "a\r\nb" gives {1, 2} and the next line starts at
    // 3. A "\r" that is the last character has length 1; the size check keeps the look ahead
    // inside the text.
    return {at, (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? size_t(2) : size_t(1)};
}

// The seconds and the process id keep each run's log files its own: named by
// the minute alone, a second start within that minute (or a second instance)
// would write over the first run's log.
std::string DefaultLogBase()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, where localtime would share a static one between
    // threads.
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    std::strftime(date, sizeof(date), "log_%Y%m%d_%H%M%S", &local);
    return Util::Format("out/%s_%d", date, Os::ProcessId());
}
} // namespace

// ---------------------------------------------------------------- construction

LoggerImpl::LoggerImpl(const LoggerOptions& options)
    : m_console(options.console), m_textPath(options.textPath), m_htmlPath(options.htmlPath),
      m_sinks(kDefaultSinks), m_startTime(GetElapsedMilliseconds())
{
    // Only a path that was not given is made up. When both are missing they share one base, so the
    // text and HTML logs of a run differ just in their extension.
    if (m_textPath.empty() || m_htmlPath.empty())
    {
        const std::string base = DefaultLogBase();
        if (m_textPath.empty())
            m_textPath = base + ".txt";
        if (m_htmlPath.empty())
            m_htmlPath = base + ".html";
    }
    m_line.reserve(2048);
    m_lineEnds.reserve(8);
    // Asked once, here: Write relies on the stored answer, so a debugger attached later gets no
    // output through the debug sink.
    m_debuggerAttached = Os::IsDebuggerAttached();
    uint32_t sinks = kDefaultSinks;
    // Added before the configuration is read, so that "-console" can take it away again.
    if (m_console)
        sinks |= LogSinkConsole;
    m_sinks = ReadConfig(sinks, options.config, m_console != nullptr);
}

LoggerImpl::~LoggerImpl()
{
    ScopedLock lock(m_lock);
    // fclose also closes the descriptor behind m_textDescriptor, which is therefore only reset
    // below and not closed itself.
    if (m_textFile)
        std::fclose(m_textFile);
    if (m_htmlFile)
        std::fclose(m_htmlFile);
    m_textFile = m_htmlFile = nullptr;
    m_textDescriptor = -1;
    m_console.reset();
    m_streams.clear();
    m_prefixedStreams.clear();
}

// Applies the tokens of config to mask from left to right, so their order counts: "-all +file"
// first clears the mask and then leaves LogSinkFile alone, while "+file -all" ends with 0. A null
// config returns the mask unchanged.
uint32_t LoggerImpl::ReadConfig(uint32_t mask, const char* config, bool consoleExists)
{
    if (config == nullptr)
        return mask;
    std::vector<std::string> tokens;
    Util::Split(Util::Trim(config), tokens, " ", true);
    for (const std::string& token : tokens)
    {
        // A word without a sign is skipped, so "file" alone changes nothing.
        if (token.empty() || (token[0] != '+' && token[0] != '-'))
            continue;
        const std::string name = token.substr(1);
        // Stays 0 for an unknown name, and for "console" when there is no console; both branches
        // below then leave the mask as it is. "+all" does set the console bit without a console,
        // which is why Write tests m_console as well.
        uint32_t bits = 0;
        if (name == "file")
            bits = LogSinkFile;
        else if (name == "html")
            bits = LogSinkHtml;
        else if (name == "debug")
            bits = LogSinkDebug;
        else if (name == "stream")
            bits = LogSinkStream;
        else if (name == "console")
            bits = consoleExists ? uint32_t(LogSinkConsole) : 0u;
        else if (name == "stdout")
            bits = LogSinkStdout;
        else if (name == "all")
            bits = LogSinkAll;
        if (token[0] == '+')
            mask |= bits;
        else
            mask &= ~bits;
    }
    return mask;
}

// ---------------------------------------------------------------- formatting

std::string_view LoggerImpl::SourceFileName(const char* path)
{
    if (path == nullptr)
        return {};
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

// Cuts the return type and the parameters from a __PRETTY_FUNCTION__ text: "bool
// Tarvo::LoggerImpl::OpenTextFile()" becomes "Tarvo::LoggerImpl::OpenTextFile". A text without a
// parenthesis, or starting with one, is returned whole.
std::string_view LoggerImpl::ShortFunctionName(const char* function)
{
    if (function == nullptr)
        return {};
    const std::string_view full(function);
    const size_t paren = full.find('(');
    if (paren == std::string_view::npos || paren == 0)
        return full;
    // Walk back from the parenthesis to the blank that ends the return type,
    // skipping blanks inside template arguments.
    int depth = 0;
    // Stays 0 when no blank is found, as for a constructor, which has no return type.
    size_t begin = 0;
    for (size_t i = paren; i-- > 0;)
    {
        const char c = full[i];
        // The walk goes backwards, so '>' enters an argument list and '<' leaves it. In "void
        // A<int, B>::F()" the blank after the comma is met at depth 1 and passed over, the one
        // after "void" at depth 0 ends the walk, and the result is "A<int, B>::F".
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
        {
            begin = i + 1;
            break;
        }
    }
    return full.substr(begin, paren - begin);
}

void LoggerImpl::FormatLine(std::string& out, const char* file, int line, const char* function, int kind,
                            int level, std::string_view message, uint32_t elapsedMs, size_t* prefixLength)
{
    // "[%-35s][%4d][%-45s][%3u:%02u.%02u]:%s:%d: " and the message, built by
    // hand: this runs for every message, and printf-style formatting of the
    // prefix costs more than the rest of the line.
    const std::string_view fileName = SourceFileName(file);
    const std::string_view functionName = ShortFunctionName(function);
    // Minutes are not wrapped into hours. 754321 ms gives 12 minutes, 34 seconds and 32
    // hundredths, printed as "[ 12:34.32]:".
    const unsigned minutes = elapsedMs / 60000u;
    const unsigned seconds = (elapsedMs / 1000u) % 60u;
    const unsigned hundredths = (elapsedMs / 10u) % 100u;

    // Replaces what out held; this is why FormatLines builds the head of a several-line message in
    // m_head and appends it to m_line.
    out.clear();
    out.push_back('[');
    AppendPadded(out, fileName, 35);
    out.append("][", 2);
    AppendNumber(out, line, 4, ' ');
    out.append("][", 2);
    AppendPadded(out, functionName, 45);
    out.push_back(']');
    // The end of "[file][line][function]", where the streams without prefix and stdout start
    // reading. It is 90 when the names and the line number fit their columns (1 + 35 + 2 + 4 + 2 +
    // 45 + 1) and more when one is longer, so it has to be measured.
    if (prefixLength)
        *prefixLength = out.size();
    out.push_back('[');
    AppendNumber(out, int64_t(minutes), 3, ' ');
    // Seconds and hundredths are below 100: always two digits.
    const char clock[8] = {':', char('0' + seconds / 10), char('0' + seconds % 10), '.',
                           char('0' + hundredths / 10), char('0' + hundredths % 10), ']', ':'};
    out.append(clock, sizeof(clock));
    out.append(KindLetter(kind));
    out.push_back(':');
    AppendNumber(out, level, 0, ' ');
    out.append(": ", 2);
    out.append(message.data(), message.size());
}

// A longer text is kept whole, not cut: it pushes the following columns to the right.
void LoggerImpl::AppendPadded(std::string& out, std::string_view text, size_t width)
{
    out.append(text.data(), text.size());
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

void LoggerImpl::AppendNumber(std::string& out, int64_t value, size_t width, char fill)
{
    // As printf's "%<width>d" (fill ' ') and "%0<width>d" (fill '0'). The text
    // is built backwards in a small buffer and appended in one piece.
    char text[24];
    char* const end = text + sizeof(text);
    char* digit = end;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    // Runs at least once, so that 0 prints one digit. A 64-bit magnitude has at most 20 digits,
    // which the 24 characters hold.
    do
    {
        *--digit = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign counts towards the width. With width 4, -7 has length 2 and pad 2: "  -7" with
    // blanks, where the sign follows the fill, and "-007" with zeros, where it goes first.
    const size_t length = size_t(end - digit) + (negative ? 1 : 0);
    const size_t pad = length < width ? width - length : 0;
    if (fill == '0')
    {
        if (negative)
            out.push_back('-');
        out.append(pad, '0');
    }
    else
    {
        out.append(pad, fill);
        if (negative)
            out.push_back('-');
    }
    out.append(digit, size_t(end - digit));
}

// Everything in front of the first row, up to the open table. The script shows or hides the file,
// line and function cells, and the page hides them when it loads. With each cell it also switches
// the two neighbours that hold its brackets, so FormatHtmlRow must keep a bracket cell directly on
// both sides of these three. Class names used here and in the row functions have to change
// together.
const char* LoggerImpl::HtmlHead()
{
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
           "<html><head>"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
           "<title>Log</title>"
           "<style type=\"text/css\">"
           "body{background-color:#161616;color:#FF8080;font-family:Consolas,'Courier New',monospace;}"
           ".button{background-color:#323232;color:#C0C0C0;cursor:pointer;font-size:10pt;line-height:10pt;"
           "border-bottom:1px solid #C0C0C0;padding:3px 3px 5px 3px;margin-bottom:3px;}"
           ".kind-debug{color:#36FF36;}.kind-warning{color:#FFFF2D;}.kind-error{color:#FF4719;}"
           ".kind-info{color:#3399FF;}.kind-assert{color:#FF1921;}"
           ".message-debug{color:#80FF80;}.message-warning{color:#FFFF80;}.message-error{color:#FF704D;}"
           ".message-info{color:#8AC5FF;}.message-assert{color:#FF3D44;}"
           ".time{color:#80FF00;text-align:right;}"
           ".symbol{color:#C0C0C0;}"
           ".file{color:#80C0A0;}"
           ".function{color:#D0D030;}"
           ".line,.level{color:#FFC070;text-align:right;}"
           "table,tr{border-top:0;outline:0 none;padding:0;}"
           "td{border-collapse:separate;border-spacing:0;border-top:0;font-size:10pt;line-height:10pt;"
           "outline:0 none;padding:0;white-space:pre;}"
           "</style>"
           "<script type=\"text/javascript\">"
           "function toggle(sender,name){var items=document.getElementsByClassName(name);"
           "for(var i=0;i<items.length;i++){var e=items[i];"
           "var d=(e.style.display=='none')?'table-cell':'none';e.style.display=d;"
           "if(e.previousSibling&&e.previousSibling.style)e.previousSibling.style.display=d;"
           "if(e.nextSibling&&e.nextSibling.style)e.nextSibling.style.display=d;}}"
           "</script>"
           "</head>"
           "<body onload=\"toggle(this,'file');toggle(this,'line');toggle(this,'function');\">"
           "<div class=\"button\" onclick=\"toggle(this,'file');toggle(this,'line');"
           "toggle(this,'function');\">Toggle Details</div>"
           "<table>";
}

// Appends one table row to out without clearing it; WriteToHtml does that. Line ends in the
// message stay inside its one cell, where the "white-space:pre" style shows them, so a message is
// one row here even when it is several lines in the text log.
void LoggerImpl::FormatHtmlRow(std::string& out, const char* file, int line, const char* function, int kind,
                               int level, std::string_view message, uint32_t elapsedMs)
{
    const std::string_view fileName = SourceFileName(file);
    const std::string_view functionName = ShortFunctionName(function);
    const unsigned minutes = elapsedMs / 60000u;
    const unsigned seconds = (elapsedMs / 1000u) % 60u;
    const unsigned hundredths = (elapsedMs / 10u) % 100u;
    // Holds only the cells made of numbers. The longest, the time cell, stays below 100
    // characters; texts of unknown length are appended to out directly.
    char number[160];

    out.append("<tr><td class=\"symbol\">[</td><td class=\"file\">");
    // Names and message are escaped, since a "<" in them, as in a template's name, would otherwise
    // be read as markup.
    out.append(Util::HtmlEscape(fileName.data(), fileName.size()));
    out.append("</td><td class=\"symbol\">][</td>");
    std::snprintf(number, sizeof(number), "<td class=\"line\">%d</td>", line);
    out.append(number);
    out.append("<td class=\"symbol\">][</td><td class=\"function\">");
    out.append(Util::HtmlEscape(functionName.data(), functionName.size()));
    out.append("</td><td class=\"symbol\">]</td><td class=\"symbol\">[</td>");
    std::snprintf(number, sizeof(number),
                  "<td class=\"time\">%u<span class=\"symbol\">:</span>%02u<span class=\"symbol\">.</span>%02u</td>",
                  minutes, seconds, hundredths);
    out.append(number);
    out.append("<td class=\"symbol\">]:</td>");
    out.append(HtmlKindCells(kind));
    std::snprintf(number, sizeof(number), "<td class=\"level\">%d</td>", level);
    out.append(number);
    out.append("<td class=\"symbol\">:</td><td class=\"");
    out.append(HtmlMessageClass(kind));
    out.append("\">");
    out.append(Util::HtmlEscape(message.data(), message.size()));
    out.append("</td></tr>");
}

// ---------------------------------------------------------------- writing

void LoggerImpl::Log(const char* file, int line, const char* function, int kind, int level, const char* format,
                     va_list arguments)
{
    // A null format logs an empty message.
    if (format == nullptr)
        format = "";
    // Room for 1024 characters and the terminator: messages up to that length need no heap memory
    // here.
    char stackBuffer[1025];
    va_list first;
    // The first pass uses up the list it is given, so it works on a copy and arguments stays fresh
    // for a possible second pass.
    va_copy(first, arguments);
    const int length = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, first);
    va_end(first);

    if (length < 0)
    {
        // The C library refused the format (an encoding error): log the format
        // itself, instead of growing a buffer for a text that never fits.
        const std::string text = std::string("[format error] ") + format;
        Write(file, line, function, kind, level, text.c_str());
        return;
    }
    // vsnprintf returns the length the full text needs, without the terminator. 1024 still fits;
    // 1025 means that the text was cut and is formatted again below.
    if (size_t(length) < sizeof(stackBuffer))
    {
        Write(file, line, function, kind, level, stackBuffer);
        return;
    }
    // One more than the length, because vsnprintf writes a terminator too. The resize below drops
    // it from the string's size, and a failed second pass leaves an empty message.
    std::string heap(size_t(length) + 1, '\0');
    va_list second;
    va_copy(second, arguments);
    const int written = std::vsnprintf(heap.data(), heap.size(), format, second);
    va_end(second);
    heap.resize(written < 0 ? 0 : std::min(size_t(written), size_t(length)));
    Write(file, line, function, kind, level, heap.c_str());
}

void LoggerImpl::Write(const char* file, int line, const char* function, int kind, int level, const char* message)
{
    const std::string_view raw(message ? message : "");
    // Held to the end of the function: m_converted, m_line, m_lineEnds, m_head and m_htmlRow are
    // reused by each message, and the lock also keeps the lines of two threads apart. Attached
    // streams are therefore called with the lock held.
    ScopedLock lock(m_lock);
    // Read once, so that a message sees one set of sinks; a change made meanwhile counts from the
    // next message.
    const uint32_t sinks = m_sinks.load(std::memory_order_relaxed);
    const uint32_t elapsed = GetElapsedMilliseconds() - m_startTime;
    const std::string_view text = ToLogText(raw, m_converted);

    // Emptied even when no text sink is on, so that nothing of the previous message remains.
    m_line.clear();
    m_lineEnds.clear();
    size_t prefixLength = 0;
    // The HTML file and the console do not read m_line, so with only these enabled the text lines
    // are not built.
    if (sinks & (LogSinkFile | LogSinkDebug | LogSinkStream | LogSinkStdout))
        FormatLines(file, line, function, kind, level, text, elapsed, prefixLength);

    if (sinks & LogSinkFile)
        WriteToFile(m_line);
    if (sinks & LogSinkHtml)
        WriteToHtml(file, line, function, kind, level, text, elapsed);
    if (sinks & LogSinkStream)
    {
        // Each line on its own: its line feed stands in for the terminator
        // while the streams read it.
        size_t start = 0;
        // Each entry is the offset in m_line just behind a line. With a head of 107 characters,
        // "a\nb" gives the ends 108 and 217: the first is the line feed between the lines, the
        // second the size of m_line.
        for (const size_t end : m_lineEnds)
        {
            // The last line has no line feed to replace, as c_str() already ends there; writing at
            // that offset would overwrite the string's own terminator.
            const bool inner = end < m_line.size();
            if (inner)
                m_line[end] = '\0';
            for (const std::shared_ptr<ILogStream>& stream : m_streams)
            {
                // Every line carries the same head, so one prefixLength fits them all.
                stream->Write(m_line.c_str() + start + prefixLength);
                stream->Put('\n');
            }
            for (const std::shared_ptr<ILogStream>& stream : m_prefixedStreams)
            {
                stream->Write(m_line.c_str() + start);
                stream->Put('\n');
            }
            // Put back for the sinks that follow, which read m_line as well.
            if (inner)
                m_line[end] = '\n';
            // Steps over the line feed to the head of the next line.
            start = end + 1;
        }
    }
    if ((sinks & LogSinkDebug) && m_debuggerAttached)
    {
        // All lines in one piece, each with its prefix; only the last still needs a line feed.
        std::fwrite(m_line.data(), 1, m_line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (sinks & LogSinkStdout)
    {
        size_t start = 0;
        for (const size_t end : m_lineEnds)
        {
            // Written by length, so the line needs no terminator. For the first line of "a\nb"
            // with a prefix of 90, that is 108 - 0 - 90 = 18 characters: the time, the kind, the
            // level and "a".
            std::fwrite(m_line.data() + start + prefixLength, 1, end - start - prefixLength, stdout);
            std::fputc('\n', stdout);
            start = end + 1;
        }
    }
    // Gets the message as it was passed in, not the converted text. raw.data() ends in a
    // terminator because raw was made from a whole C string, or from "" for null.
    if ((sinks & LogSinkConsole) && m_console)
        m_console->Write(file, line, function, kind, level, raw.data());
}

// Fills m_line and m_lineEnds, which Write has emptied, and sets prefixLength. At least one line
// results, even for an empty message.
void LoggerImpl::FormatLines(const char* file, int line, const char* function, int kind, int level,
                             std::string_view message, uint32_t elapsedMs, size_t& prefixLength)
{
    LineEnd end = FindLineEnd(message, 0);
    if (end.at == std::string_view::npos)
    {
        FormatLine(m_line, file, line, function, kind, level, message, elapsedMs, &prefixLength);
        m_lineEnds.push_back(m_line.size());
        return;
    }
    // A message holding line ends (a text from content or a file) gives one
    // line per line of it, each with the whole head ("[file][line][function]
    // [time]:kind:level: "), so that every line of the log reads as a line
    // of its own; a line end that closes the message starts no empty line.
    FormatLine(m_head, file, line, function, kind, level, "", elapsedMs, &prefixLength);
    for (size_t at = 0;;)
    {
        // at is 0 only in the first round, so the line feeds go between lines and not in front of
        // the first.
        if (at != 0)
            m_line.push_back('\n');
        m_line.append(m_head);
        m_line.append(message.substr(at, end.at == std::string_view::npos ? std::string_view::npos : end.at - at));
        m_lineEnds.push_back(m_line.size());
        // Stops when no line end is left or when the last one closes the message. "a\n" gives one
        // line, while "a\n\nb" gives three, the middle one with nothing behind its head.
        if (end.at == std::string_view::npos || end.at + end.length == message.size())
            break;
        at = end.at + end.length;
        end = FindLineEnd(message, at);
    }
}

// Opens the text file at the first message that needs it. There is one attempt: after a failure
// m_textFileTried makes later calls return false without trying the disk again.
bool LoggerImpl::OpenTextFile()
{
    if (m_textFile != nullptr)
        return true;
    if (m_textFileTried)
        return false;
    m_textFileTried = true;
    m_textFile = std::fopen(m_textPath.c_str(), "wb");
    if (m_textFile == nullptr)
        return false;
    static const unsigned char bom[3] = {0xEF, 0xBB, 0xBF};
    std::fwrite(bom, 1, 3, m_textFile);
    // Flushed at once because WriteToFile goes past the stream to the descriptor; a mark still
    // waiting in the buffer would land behind the first lines.
    std::fflush(m_textFile);
    m_textDescriptor = fileno(m_textFile);
    return true;
}

// Moves both logs to another folder and keeps their file names. False, with nothing changed, once
// opening either file was attempted, even if that failed.
bool LoggerImpl::SetFolder(const std::string& folder)
{
    ScopedLock lock(m_lock);
    if (m_textFileTried || m_htmlFileTried || m_textFile != nullptr || m_htmlFile != nullptr)
        return false;
    const auto moved = [&](const std::string& path)
    {
        const size_t slash = path.find_last_of('/');
        // Joined without a separator, so folder has to end with "/": "logs/" turns "out/a.txt"
        // into "logs/a.txt".
        return folder + (slash == std::string::npos ? path : path.substr(slash + 1));
    };
    m_textPath = moved(m_textPath);
    m_htmlPath = moved(m_htmlPath);
    return true;
}

// Opens the file if no message has done so yet, after which SetFolder refuses to move it. The
// descriptor still belongs to the logger, which closes it in its destructor, so the caller must
// not. It is -1 when the file sink is off or the file cannot be opened.
int LoggerImpl::GetTextFileDescriptor()
{
    ScopedLock lock(m_lock);
    if (!(m_sinks.load() & LogSinkFile) || !OpenTextFile())
        return -1;
    return m_textDescriptor;
}

void LoggerImpl::WriteToFile(std::string& text)
{
    if (!OpenTextFile())
        return;
    // One unbuffered write of the whole line: nothing of it waits in a buffer
    // (the stream's own buffer is flushed once the mark is written and stays
    // empty), and it costs one system call.
    text.push_back('\n');
    Os::RawWrite(m_textDescriptor, text.data(), int64_t(text.size()));
    // Takes the line feed off again: the sinks that follow count on the last entry of m_lineEnds
    // being the size of m_line, and add their own.
    text.pop_back();
}

// Each row is written together with the closing markup, and the next row overwrites that markup,
// so the page is complete after every message.
void LoggerImpl::WriteToHtml(const char* file, int line, const char* function, int kind, int level,
                             std::string_view message, uint32_t elapsedMs)
{
    static const long kCloseLength = long(std::strlen(kHtmlClose));
    if (m_htmlFile == nullptr)
    {
        // As with the text file, a failed open is not tried again.
        if (m_htmlFileTried)
            return;
        m_htmlFileTried = true;
        m_htmlFile = std::fopen(m_htmlPath.c_str(), "wb");
        if (m_htmlFile == nullptr)
            return;
        std::fputs(HtmlHead(), m_htmlFile);
        std::fflush(m_htmlFile);
    }
    else
    {
        // Not needed for the first row, since the file then ends with the head and has no closing
        // markup yet.
        std::fseek(m_htmlFile, -kCloseLength, SEEK_END);
    }
    m_htmlRow.clear();
    FormatHtmlRow(m_htmlRow, file, line, function, kind, level, message, elapsedMs);
    m_htmlRow.append(kHtmlClose);
    std::fwrite(m_htmlRow.data(), 1, m_htmlRow.size(), m_htmlFile);
    std::fflush(m_htmlFile);
}

// ---------------------------------------------------------------- sinks and streams

void LoggerImpl::EnableSinks(uint32_t mask) { m_sinks.fetch_or(mask & LogSinkAll); }
// Bits outside LogSinkAll are ignored. The mask is atomic, so it changes without m_lock.
void LoggerImpl::DisableSinks(uint32_t mask) { m_sinks.fetch_and(~(mask & LogSinkAll)); }
uint32_t LoggerImpl::GetSinks() const { return m_sinks.load(); }

// The logger shares ownership, so a stream lives at least until it is removed. One added twice
// receives every line twice.
void LoggerImpl::AddStream(const std::shared_ptr<ILogStream>& stream)
{
    if (!stream)
        return;
    ScopedLock lock(m_lock);
    m_streams.push_back(stream);
}

void LoggerImpl::AddPrefixedStream(const std::shared_ptr<ILogStream>& stream)
{
    if (!stream)
        return;
    ScopedLock lock(m_lock);
    m_prefixedStreams.push_back(stream);
}

void LoggerImpl::RemoveStream(const std::shared_ptr<ILogStream>& stream)
{
    // Waits for a message being written, so once this returns the logger no longer calls the
    // stream. All entries of it go, from both lists.
    ScopedLock lock(m_lock);
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
    m_prefixedStreams.erase(std::remove(m_prefixedStreams.begin(), m_prefixedStreams.end(), stream),
                            m_prefixedStreams.end());
}

// ---------------------------------------------------------------- process-wide logger

LoggerImpl* GetLogger()
{
    // Never destroyed: whatever logs while the process exits still finds it.
    static LoggerImpl* const logger = [] {
        LoggerOptions options;
        // Null when the variable is not set, in which case ReadConfig keeps the default sinks.
        options.config = std::getenv("TK_LOG_CONFIG");
        options.console = GetConsoleImpl();
        return new LoggerImpl(options);
    }();
    return logger;
}

// Defines one variadic entry point. The arguments travel on as a va_list, which has to be started
// and ended in the function that received them.
#define TARVO_DEFINE_LOG_ENTRY(name, kind) \
    void name(const char* file, int line, const char* function, int level, const char* format, ...) \
    { \
        va_list arguments; \
        va_start(arguments, format); \
        GetLogger()->Log(file, line, function, kind, level, format, arguments); \
        va_end(arguments); \
    }

TARVO_DEFINE_LOG_ENTRY(LogError, LogKindError)
TARVO_DEFINE_LOG_ENTRY(LogWarning, LogKindWarning)
TARVO_DEFINE_LOG_ENTRY(LogInfo, LogKindInfo)
TARVO_DEFINE_LOG_ENTRY(LogDebug, LogKindDebug)
#undef TARVO_DEFINE_LOG_ENTRY

void EnableLogSinks(uint32_t mask) { GetLogger()->EnableSinks(mask); }
void DisableLogSinks(uint32_t mask) { GetLogger()->DisableSinks(mask); }
// Like its neighbours it goes through GetLogger, so even this query creates the logger when it is
// the first call.
uint32_t GetLogSinks() { return GetLogger()->GetSinks(); }
void AddLogStream(const std::shared_ptr<ILogStream>& stream) { GetLogger()->AddStream(stream); }
void AddPrefixedLogStream(const std::shared_ptr<ILogStream>& stream) { GetLogger()->AddPrefixedStream(stream); }
void RemoveLogStream(const std::shared_ptr<ILogStream>& stream) { GetLogger()->RemoveStream(stream); }
} // namespace Tarvo
