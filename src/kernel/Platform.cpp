#include "kernel/Platform.h"

#include "kernel/DispatchQueue.h"
#include "kernel/GuidGenerator.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "kernel/Utilities.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/HostWindow.h"
#include "platform/Process.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace Tarvo::Platform
{
namespace
{
constexpr std::string_view kProgramDataPrefix = "program_data:";

// Deeper folder trees are not entered by DeleteDirectoryContents.
constexpr int kMaxDeleteDepth = 512;

std::string WithSlash(std::string folder)
{
    if (folder.empty())
        return folder;
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

bool HasDriveLetter(const std::string& path)
{
    return path.size() > 1 && path[1] == ':';
}

// Splits on "/" and resolves "." and "..". False when ".." would climb above
// the start and clampAtRoot is not set (at the root ".." stays at the root).
bool NormaliseSegments(std::string_view path, std::vector<std::string_view>& segments, bool clampAtRoot)
{
    segments.clear();
    size_t position = 0;
    while (position <= path.size())
    {
        size_t end = path.find('/', position);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(position, end - position);
        position = end + 1;
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..")
        {
            if (!segments.empty())
                segments.pop_back();
            else if (!clampAtRoot)
                return false;
            continue;
        }
        segments.push_back(segment);
    }
    return true;
}

void AppendSegments(std::string& out, const std::vector<std::string_view>& segments, bool trailingSlash)
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        if (i > 0)
            out.push_back('/');
        out.append(segments[i]);
    }
    if (trailingSlash && !segments.empty())
        out.push_back('/');
}

std::mutex g_openerMutex;
std::string& OpenerProgram()
{
    static std::string program = "xdg-open";
    return program;
}

// The language tag is searched for and patched in the finished executable, so
// its code is read from storage at run time, never folded into a constant.
__attribute__((used)) const char kLanguageTag[] = "__LANGUAGE_TAG_BEGIN__en__LANGUAGE_TAG_END__";
constexpr size_t kLanguageTagBeginLength = 22; // "__LANGUAGE_TAG_BEGIN__"
const volatile char* volatile g_languageTag = kLanguageTag;

bool CreateDirectoryRecursive(const std::string& path, int depth)
{
    Os::MakeDirectoryResult result = Os::MakeDirectory(path);
    if (result != Os::MakeDirectoryResult::ParentMissing)
        return result == Os::MakeDirectoryResult::Created || result == Os::MakeDirectoryResult::AlreadyExists;
    if (depth > 4096)
        return false;

    std::string parent = path;
    while (!parent.empty() && (parent.back() == '/' || parent.back() == '\\'))
        parent.pop_back();
    size_t separator = parent.find_last_of("/\\");
    if (separator == std::string::npos)
        return false; // no parent to make
    parent.resize(separator);
    while (!parent.empty() && (parent.back() == '/' || parent.back() == '\\'))
        parent.pop_back();
    if (parent.empty() || parent == path)
        return false;

    CreateDirectoryRecursive(parent, depth + 1);
    result = Os::MakeDirectory(path);
    return result == Os::MakeDirectoryResult::Created || result == Os::MakeDirectoryResult::AlreadyExists;
}

void DeleteContentsRecursive(const std::string& path, bool removeFolder, int depth)
{
    std::vector<Os::DirectoryEntry> entries;
    if (Os::ListDirectory(path, entries))
    {
        for (const Os::DirectoryEntry& entry : entries)
        {
            const std::string child = path + "/" + entry.name;
            if (entry.kind == Os::EntryKind::Directory)
            {
                if (entry.name[0] == '.')
                    continue; // hidden folders stay, with their contents
                if (depth >= kMaxDeleteDepth)
                {
                    TARVO_LOG_ERROR(0, "Folder tree too deep, not entering %s", child.c_str());
                    continue;
                }
                DeleteContentsRecursive(child, true, depth + 1);
            }
            else
            {
                // Files, links (to files or folders alike) and anything else:
                // unlink removes the entry itself, never a link's target.
                Os::RemoveFile(child);
            }
        }
    }
    if (removeFolder)
        Os::RemoveDirectory(path);
}

// ---- The process-wide dispatch queue
constinit std::atomic<bool> g_queueGone{false};

struct QueueHolder
{
    Mutex mutex;
    std::shared_ptr<DispatchQueue> queue;
    bool creationAllowed = true;

    ~QueueHolder()
    {
        g_queueGone.store(true, std::memory_order_release);
        queue.reset();
    }
};

QueueHolder& GetQueueHolder()
{
    static QueueHolder holder;
    return holder;
}

std::shared_ptr<DispatchQueue> GetDispatchQueue()
{
    if (g_queueGone.load(std::memory_order_acquire))
        return nullptr;
    QueueHolder& holder = GetQueueHolder();
    ScopedLock lock(holder.mutex);
    if (!holder.queue && holder.creationAllowed)
    {
        holder.queue = std::make_shared<DispatchQueue>();
        holder.creationAllowed = false;
    }
    return holder.queue;
}
} // namespace

// ---------------------------------------------------------------- Folders

std::string GetProgramDataPath()
{
    std::string folder = Os::DataHomeFolder();
    if (folder.empty())
    {
        TARVO_LOG_ERROR(0, "Cannot find the user's data folder: no home folder is known.");
        return std::string();
    }
    return WithSlash(folder);
}

std::string GetDesktopPath()
{
    std::string folder = Os::DesktopFolder();
    if (folder.empty())
        TARVO_LOG_ERROR(0, "Cannot find the user's desktop folder: no home folder is known.");
    return WithSlash(folder);
}

std::string GetDocumentsPath()
{
    std::string folder = Os::DocumentsFolder();
    if (folder.empty())
        TARVO_LOG_ERROR(0, "Cannot find the user's documents folder: no home folder is known.");
    return WithSlash(folder);
}

std::string GetTempPath()
{
    return WithSlash(Os::TempFolder());
}

std::string GetModulePath(bool withExtension)
{
    std::string path = Os::ExecutablePath();
    if (path.empty())
    {
        TARVO_LOG_ERROR(0, "Cannot read the path of the executable.");
        return path;
    }
    return withExtension ? path : Detail::StripExeExtension(path);
}

std::string GetExecutableName(bool withExtension)
{
    std::string path = GetModulePath(withExtension);
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string GetExecutableFolder()
{
    std::string path = GetModulePath(false);
    size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return std::string();
    path.resize(separator + 1);
    return path;
}

// ---------------------------------------------------------------- Paths

std::string Detail::ResolveBelow(const std::string& base, const std::string& rest)
{
    if (base.empty())
        return std::string();
    std::vector<std::string_view> segments;
    if (!NormaliseSegments(rest, segments, false))
    {
        TARVO_LOG_ERROR(0, "Refusing the path \"%s\": it leads outside its folder %s", rest.c_str(),
                        base.c_str());
        return std::string();
    }
    std::string result = WithSlash(base);
    AppendSegments(result, segments, !rest.empty() && rest.back() == '/');
    return result;
}

std::string Detail::StripExeExtension(const std::string& path)
{
    if (path.size() < 4)
        return path;
    const char* tail = path.c_str() + path.size() - 4;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (tail[0] == '.' && lower(tail[1]) == 'e' && lower(tail[2]) == 'x' && lower(tail[3]) == 'e')
        return path.substr(0, path.size() - 4);
    return path;
}

std::string ResolvePath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
    {
        TARVO_LOG_ERROR(0, "Refusing a path with a zero byte in it.");
        return std::string();
    }
    if (HasDriveLetter(path))
        return path;

    std::string engine = path;
    ToNativeSeparators(engine);

    if (!engine.empty() && engine[0] == '/')
    {
        std::vector<std::string_view> segments;
        NormaliseSegments(engine, segments, true);
        std::string result = "/";
        AppendSegments(result, segments, engine.size() > 1 && engine.back() == '/');
        return result;
    }
    if (engine.compare(0, kProgramDataPrefix.size(), kProgramDataPrefix) == 0)
    {
        std::string base = GetProgramDataPath();
        if (base.empty())
            return std::string();
        return Detail::ResolveBelow(base, engine.substr(kProgramDataPrefix.size()));
    }
    std::string base = GetExecutableFolder();
    if (base.empty())
        return std::string();
    return Detail::ResolveBelow(base, engine);
}

void ToNativeSeparators(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

std::wstring ToWideString(const std::string& utf8)
{
    return Util::ToWideString(utf8);
}

std::string ToUtf8String(const std::wstring& wide)
{
    return Util::ToString(wide);
}

// ---------------------------------------------------------------- Files and folders

bool CreateDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    return CreateDirectoryRecursive(path, 0);
}

bool DeleteFile(const std::string& enginePath)
{
    const std::string path = ResolvePath(enginePath);
    if (path.empty())
        return false;
    return Os::RemoveFile(path);
}

void DeleteDirectoryContents(const std::string& path, bool removeFolder)
{
    if (path.empty())
        return;
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    DeleteContentsRecursive(folder, removeFolder, 0);
}

bool RenameFile(const std::string& oldPath, const std::string& newPath)
{
    return Os::RenamePath(oldPath, newPath);
}

// ---------------------------------------------------------------- Shell and host window

bool ShellOpen(const std::string& text)
{
    if (text.empty())
        return false;
    if (text[0] == '-' || text.find('\0') != std::string::npos)
    {
        TARVO_LOG_ERROR(0, "Refusing to open \"%s\".", text.c_str());
        return false;
    }
    std::string program;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        program = OpenerProgram();
    }
    if (!Os::SpawnDetached(program, {text}))
    {
        TARVO_LOG_WARNING(0, "Could not start %s to open \"%s\".", program.c_str(), text.c_str());
        return false;
    }
    if (IHost* host = HostInterface::GetHost())
        Os::MinimiseWindow(host->GetWindowHandle());
    return true;
}

std::string SetShellOpenProgram(const std::string& program)
{
    std::lock_guard<std::mutex> lock(g_openerMutex);
    std::string previous = OpenerProgram();
    OpenerProgram() = program;
    return previous;
}

int ShowErrorMessage(const char* message, const char* caption)
{
    if (Os::ShowErrorBox(caption, message))
        return 1;
    TARVO_LOG_ERROR(0, "%s: %s", caption ? caption : "", message ? message : "");
    return 0;
}

void CloseHostWindow(IHost* host)
{
    if (host == nullptr)
    {
        TARVO_LOG_WARNING(0, "No host window to close.");
        return;
    }
    if (!Os::PostCloseRequest(host->GetWindowHandle()))
        TARVO_LOG_WARNING(0, "Could not post the close request to the host window.");
}

void GetDesktopMetrics(IHost* host, int& screenWidth, int& screenHeight, int& maxClientWidth,
                       int& maxClientHeight)
{
    Os::DesktopMetrics metrics;
    Os::GetDesktopMetrics(host ? host->GetWindowHandle() : nullptr, metrics);
    screenWidth = metrics.screenWidth;
    screenHeight = metrics.screenHeight;
    // The usable area's own size: its origin is not part of it (a panel at the
    // top or left only moves it).
    maxClientWidth = metrics.usableWidth - metrics.borderLeft - metrics.borderRight;
    maxClientHeight = metrics.usableHeight - metrics.borderTop - metrics.borderBottom;
    if (maxClientWidth < 0)
        maxClientWidth = 0;
    if (maxClientHeight < 0)
        maxClientHeight = 0;
}

// ---------------------------------------------------------------- System

bool CreateGuid(uint8_t (&guid)[16])
{
    return CGuidGenerator::Process().Next(guid);
}

uint64_t GetPerformanceCounter()
{
    return ::Tarvo::GetPerformanceCounter();
}

uint64_t GetPerformanceFrequency()
{
    return ::Tarvo::GetPerformanceFrequency();
}

void* LoadLibrary(const std::string& name)
{
    std::string error;
    void* library = Os::OpenLibrary(name.c_str(), &error);
    if (library == nullptr)
        TARVO_LOG_WARNING(0, "Cannot load the library %s: %s", name.c_str(), error.c_str());
    return library;
}

bool FreeLibrary(void* library)
{
    return Os::CloseLibrary(library);
}

void* GetProcAddress(void* library, const char* name)
{
    return Os::FindSymbol(library, name);
}

void GetPreferredLanguages(std::vector<std::string>& languages)
{
    const volatile char* tag = g_languageTag;
    const char code[2] = {tag[kLanguageTagBeginLength], tag[kLanguageTagBeginLength + 1]};
    languages.clear();
    languages.emplace_back(code, 2);
}

// ---------------------------------------------------------------- Dispatch queue

DispatchQueue::DispatchQueue() : m_frequency(Platform::GetPerformanceFrequency())
{
    if (m_frequency == 0)
        m_frequency = 1;
}

DispatchQueue::~DispatchQueue()
{
    if (!m_items.empty())
        TARVO_LOG_ERROR(0, "Dispatcher: There are non-dispatched events left!");
}

uint64_t DispatchQueue::GetTimeMs() const
{
    // Split so that counter * 1000 cannot overflow (a nanosecond counter
    // would after about 213 days of uptime).
    const uint64_t counter = Platform::GetPerformanceCounter();
    return counter / m_frequency * 1000u + counter % m_frequency * 1000u / m_frequency;
}

size_t DispatchQueue::GetPendingCount() const
{
    ScopedLock lock(m_mutex);
    return m_items.size();
}

bool DispatchQueue::Post(std::function<void()> task, uint32_t delayMs)
{
    if (!task)
        return false;
    const uint64_t due = GetTimeMs() + delayMs;
    ScopedLock lock(m_mutex);
    m_items.push_back(Item{std::move(task), due});
    return true;
}

void DispatchQueue::Pause()
{
    if (m_paused.load(std::memory_order_acquire))
        return;
    ScopedLock lock(m_mutex);
    if (m_paused.load(std::memory_order_relaxed))
        return;
    m_pausedAtMs = GetTimeMs();
    m_paused.store(true, std::memory_order_release);
}

void DispatchQueue::Resume()
{
    if (!m_paused.load(std::memory_order_acquire))
        return;
    ScopedLock lock(m_mutex);
    if (!m_paused.load(std::memory_order_relaxed))
        return;
    const uint64_t now = GetTimeMs();
    const uint64_t shift = now > m_pausedAtMs ? now - m_pausedAtMs : 0;
    for (Item& item : m_items)
        item.dueMs += shift;
    m_paused.store(false, std::memory_order_release);
}

void DispatchQueue::Dispatch()
{
    const uint64_t now = GetTimeMs();
    std::list<Item> due;
    {
        ScopedLock lock(m_mutex);
        for (auto it = m_items.begin(); it != m_items.end();)
        {
            auto next = std::next(it);
            if (it->dueMs <= now)
                due.splice(due.end(), m_items, it);
            it = next;
        }
    }
    for (Item& item : due)
        item.task();
}

bool PostTask(std::function<void()> task, uint32_t delayMs)
{
    if (!task)
        return false;
    std::shared_ptr<DispatchQueue> queue = GetDispatchQueue();
    return queue && queue->Post(std::move(task), delayMs);
}

void PauseTasks()
{
    if (std::shared_ptr<DispatchQueue> queue = GetDispatchQueue())
        queue->Pause();
}

void ResumeTasks()
{
    if (std::shared_ptr<DispatchQueue> queue = GetDispatchQueue())
        queue->Resume();
}

void DispatchTasks()
{
    if (std::shared_ptr<DispatchQueue> queue = GetDispatchQueue())
        queue->Dispatch();
}
} // namespace Tarvo::Platform
