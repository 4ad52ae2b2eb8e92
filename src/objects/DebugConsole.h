#pragma once
// CConsole: the developer's in-game debug console, a text overlay in which the
// developer walks the object tree of the running scene ("cd", "dir",
// "subtree"), inspects objects ("print") and runs commands.
// It is a process-wide singleton of its own class: made on first use
// (CConsole::GetInstance), prepared for drawing by the engine core's start-up
// when a renderer exists (CConsole::Initialize), and released at shutdown
// (CConsole::ReleaseInstance).
//
// The project owns the keyboard side: it opens and closes the console, types
// into its input line, edits it, walks its history, scrolls it, and hands the
// line to ExecuteCommand on Enter. The input line and the history are kept
// and edited whether the console is open or not; commands run only while it
// is open. The output keeps the newest 300 lines.
//
// Main thread only.
#include "values/MathTypes.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;
class IGfxRenderer;
class IGfxScene;
class IGfxText2D;
class IHierarchy;
class IHierarchyObject;

struct SConsoleLine
{
    std::string text;
    color colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class CConsole
{
public:
    // Texture of the dark panel behind the output lines.
    static constexpr const char* kBackgroundTexture = "D_blacktex.png";
    // Texture of the light strip behind the input line.
    static constexpr const char* kInputStripTexture = "A_whitetex.png";
    // Text shown before the input line until the console is in an object.
    static constexpr const char* kPrompt = "root > ";
    // The output keeps at most this many lines, dropping the oldest.
    static constexpr size_t kMaxLines = 300;
    // Output lines the overlay shows.
    static constexpr int kVisibleLines = 36;
    // The project executes a line of this many characters on the next key.
    static constexpr size_t kMaxInputLength = 100;

    // The console; made on the first call after start or after ReleaseInstance.
    static std::shared_ptr<CConsole> GetInstance();
    // Releases the console (holders of a pointer keep their console).
    static void ReleaseInstance();

    CConsole();
    ~CConsole();

    // Makes the drawables in the renderer's debug scene (hidden; their font,
    // line places and resources are settled when the console is first shown)
    // and, for the process's console (GetInstance), lets the input debug
    // overlay's "Cheat: " line show the input line. A null renderer
    // is refused with an error and leaves the console as it was; a second
    // call changes nothing.
    void Initialize(const std::shared_ptr<IGfxRenderer>& renderer);
    // True after a successful Initialize.
    bool IsInitialized() const { return m_initialized; }

    // The renderer given to Initialize, while it is alive.
    std::shared_ptr<IGfxRenderer> GetRenderer() const { return m_renderer.lock(); }
    // The texture names and the prompt; empty before Initialize.
    const std::string& GetBackgroundTexture() const { return m_backgroundTexture; }
    const std::string& GetInputStripTexture() const { return m_inputStripTexture; }
    const std::string& GetPrompt() const { return m_prompt; }

    // The overlay's drawables, empty before Initialize: the dark panel, the
    // input strip, the prompt text and the line texts (index 0 at the top).
    std::shared_ptr<IGfxImage2D> GetPanelDrawable() const;
    std::shared_ptr<IGfxImage2D> GetInputStripDrawable() const;
    std::shared_ptr<IGfxText2D> GetPromptDrawable() const;
    std::shared_ptr<IGfxText2D> GetLineDrawable(int index) const;

    // ---- Open and closed
    bool IsActive() const { return m_active; }
    // Stores the flag and shows or hides the drawables.
    void SetActive(bool active);

    // ---- The input line
    const std::string& GetInputLine() const { return m_inputLine; }
    void SetInputLine(const std::string& line) { m_inputLine = line; }
    // Appends one typed character (the project passes printable ones only).
    void AppendToInputLine(char character) { m_inputLine.push_back(character); }
    // Removes the last character; nothing on an empty line.
    void RemoveLastInputCharacter();

    // ---- Output and history
    // Appends an output line; with addToHistory also a history entry (and the
    // history index moves one past the newest). Over 300 lines the oldest goes.
    void PrintLine(const std::string& text, const color& colour, bool addToHistory);
    const std::deque<SConsoleLine>& GetLines() const { return m_lines; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    int GetHistoryIndex() const { return m_historyIndex; }
    // Recall an older or a newer history entry into the input line; nothing
    // with an empty history; the index stays within the entries.
    void HistoryPrevious();
    void HistoryNext();

    // ---- Scrolling: the offset counts lines back from the newest, from 0 to
    // the number of lines - 1.
    void ScrollBack(int lines);
    void ScrollForward(int lines);
    void SetScroll(int lines);
    void ResetScroll() { m_scroll = 0; }
    int GetScroll() const { return m_scroll; }
    // Row 0 is the newest line in view, higher rows older ones; a row without
    // a line gives the empty text and black.
    const std::string& GetVisibleLineText(int row) const;
    color GetVisibleLineColor(int row) const;

    // ---- The scene it browses
    // While the hierarchy is alive its root becomes the current object.
    void SetHierarchy(const std::weak_ptr<IHierarchy>& hierarchy);
    std::shared_ptr<IHierarchy> GetActiveHierarchy() const { return m_activeHierarchy.lock(); }
    // The object the console's commands start from (empty once it is gone).
    std::shared_ptr<IHierarchyObject> GetCurrentObject() const { return m_currentObject.lock(); }
    // A current object that is gone falls back to the hierarchy's root.
    void EnsureCurrentObject();
    void GoToParent();
    // The current object's full name; empty when it is gone.
    std::string GetCurrentPath() const;

    // ---- Commands
    // Runs one line as a console command (nothing unless the console is open
    // and in an object): "cls", "cd..", "roots", "dir", "subtree",
    // "chcount", "print", "exit", "cd <name or path>", "language <code>";
    // "dump hierarchies" (the current scene's root and number of objects),
    // "dump <class> [true]" ("objects", "actions" and "conditions" stand for
    // CHierarchyObject, CActionLogic and CCondition): the current scene's
    // objects of that class or a class derived from it, counted per class,
    // or with "true" each by its full name and class. The line is echoed in green
    // (and kept in the history), the output in white; command words ignore
    // letter case.
    void ExecuteCommand(const std::string& line);
    // Switches the game's language at run time and reloads what depends on
    // it: the file system's language, the dictionaries, the atlases, and the
    // current object's scene's resources (unloaded, renderer buffers freed,
    // loaded again); a service that is absent is skipped. A code that is no
    // language code is refused with an error and changes nothing.
    void ChangeLanguage(const std::string& code);
    // The output of "dump <what> [true]".
    void DumpObjects(const std::shared_ptr<IHierarchyObject>& current, const std::string& what, bool each);

    // ---- Drawing
    // Brings the drawables up to date; the project calls it once a frame.
    // While open: the prompt line, and the 36 line texts from the top, the
    // newest line in view at the bottom (rows without a line blank, black).
    void Refresh();
    // The prompt line as drawn: current path + " > " + the input line.
    std::string GetPromptLine() const;

private:
    struct SDrawables;
    // Chooses the texts' font, places the lines and loads the drawables'
    // resources: once, when the console is first shown.
    void LayOutDrawables();
    // Appends a line of command output (white, not in the history).
    void AddOutputLine(const std::string& text);

    std::unique_ptr<SDrawables> m_drawables;

    std::weak_ptr<IGfxRenderer> m_renderer;
    std::string m_backgroundTexture;
    std::string m_inputStripTexture;
    std::string m_prompt;
    bool m_initialized = false;

    bool m_active = false;
    std::deque<SConsoleLine> m_lines;
    std::string m_inputLine;
    int m_scroll = 0;
    std::string m_emptyText;
    std::vector<std::string> m_history;
    int m_historyIndex = 0;
    std::weak_ptr<IHierarchy> m_activeHierarchy;
    std::weak_ptr<IHierarchyObject> m_currentObject;
};

// The words of a console line: every maximal run of the characters ".",
// "A" to "Z", "a" to "z", "0" to "9", "_" and "-" (so "cd.." is one word);
// everything else separates words and is dropped.
// The pattern of a word for the engine core's regular-expression service.
extern const char* const kConsoleWordPattern;
// Through the core's regular-expression service while a core runs, else ScanConsoleWords.
std::vector<std::string> SplitConsoleWords(const std::string& line);
// The same words by a plain scan of the characters.
std::vector<std::string> ScanConsoleWords(const std::string& line);
} // namespace Tarvo
