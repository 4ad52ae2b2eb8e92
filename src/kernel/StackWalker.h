#pragma once
// Writes the call stack of the calling thread to the log, one line per frame,
// with module and function names where the symbols are exported (executables
// link with -rdynamic). Subclasses can take over each step through the hooks.
#include <cstddef>
#include <cstdint>

namespace Tarvo::Internal
{
class StackWalker
{
public:
    // Option bits. Only OptionBuildSearchPath changes anything: it asks for a
    // symbol search path (kept for the hooks; symbols come from the loaded modules).
    enum : uint32_t
    {
        OptionBuildSearchPath = 0x10,
        OptionsAll = 0x3F,
    };

    // Frame kinds passed to OnCallstackFrame.
    enum FrameKind : int
    {
        FirstFrame = 0,
        NextFrame = 1,
        LastFrame = 2, // end of the walk; carries the last frame's record again
    };

    static constexpr int kTextLength = 1024;

    // One frame. Texts are cut to 1023 characters; fields a lookup could not
    // fill stay empty (or 0).
    struct CallstackEntry
    {
        uint64_t offset;               // the frame's code address
        char name[kTextLength];        // symbol as the linker knows it
        char undName[kTextLength];     // readable name
        char undFullName[kTextLength]; // readable name with its parameter list
        uint64_t offsetFromSymbol;     // address minus the symbol's start
        uint32_t offsetFromLine;
        uint32_t lineNumber;
        char lineFileName[kTextLength];    // source file (empty: no line information)
        uint32_t symType;                  // 0 no symbols, 4 exported
        const char* symTypeString;         // text of symType
        char moduleName[kTextLength];      // file name of the module
        uint64_t baseOfImage;              // where the module is loaded
        char loadedImageName[kTextLength]; // full path of the module
    };

    // processId 0 means this process; only this process can be walked.
    explicit StackWalker(uint32_t processId = 0, void* processHandle = nullptr);
    // searchPath may be null; giving one adds OptionBuildSearchPath.
    StackWalker(uint32_t options, const char* searchPath, uint32_t processId, void* processHandle);
    virtual ~StackWalker();
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    // Logs "Tarvo crash, callstack:" and then one line per frame of the calling
    // thread, starting with the function that called ShowCallstack. False (and
    // nothing logged) when the stack cannot be captured.
    bool ShowCallstack();
    // The same for the thread of this process with the given id; another
    // thread is interrupted and shown from the code it was running. False
    // (and no header) when that thread does not exist or does not answer.
    bool ShowCallstack(uint32_t threadId);
    // The same for a stack captured earlier (return addresses, innermost
    // first), such as where an exception was thrown. False for none.
    bool ShowCapturedCallstack(void* const* frames, size_t count);

protected:
    virtual void OnSymbolsInitialized(const char* searchPath, uint32_t symbolOptions);
    virtual void OnModuleLoaded(const char* imageName, const char* moduleName, uint64_t baseAddress,
                                uint32_t size, uint32_t result, const char* symbolType,
                                const char* symbolFileName, uint64_t fileVersion);
    // Default: turns kinds 0 and 1 with a non-zero address into a line for OnOutput.
    virtual void OnCallstackFrame(int frameKind, const CallstackEntry& entry);
    virtual void OnLibraryError(const char* functionName, uint32_t errorCode, uint64_t address);
    // Default: logs the text as an error of level 1 and copies it to stderr.
    virtual void OnOutput(const char* text);
    // The line logged before the frames. Default: "Tarvo crash, callstack:".
    virtual void OnHeader();

private:
    bool LoadModules();
    // otherThreadId 0: the calling thread, from the frame callerReturnAddress
    // returns into.
    bool Walk(void* callerReturnAddress, uint32_t otherThreadId = 0, void* const* captured = nullptr,
              size_t capturedCount = 0);

    uint32_t m_processId;
    void* m_processHandle;
    bool m_modulesLoaded = false;
    char* m_searchPath = nullptr; // owned copy, or null
    uint32_t m_options;
};
} // namespace Tarvo::Internal
