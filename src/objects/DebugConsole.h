#pragma once
// CConsole: the developer's in-game debug console, a text overlay in which the
// developer walks the object tree of the running scene and runs commands.
// It is a process-wide singleton of its own class: made on first use
// (CConsole::GetInstance), prepared for drawing by the engine core's start-up
// when a renderer exists (CConsole::Initialize), and released at shutdown
// (CConsole::ReleaseInstance). So far it keeps what its drawing needs: the
// renderer (held weakly: the core owns it), the texture names of its dark
// panel and of the light strip behind the input line, and the prompt; and the
// scene it browses (the project hands it the scene on screen after start-up
// and after every location switch) with its current object, both held weakly.
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxRenderer;
class IHierarchy;
class IHierarchyObject;

class CConsole
{
public:
    // Texture of the dark panel behind the output lines.
    static constexpr const char* kBackgroundTexture = "D_blacktex.png";
    // Texture of the light strip behind the input line.
    static constexpr const char* kInputStripTexture = "A_whitetex.png";
    // Text shown before the input line.
    static constexpr const char* kPrompt = "root > ";

    // The console; made on the first call after start or after ReleaseInstance.
    static std::shared_ptr<CConsole> GetInstance();
    // Releases the console (holders of a pointer keep their console).
    static void ReleaseInstance();

    CConsole() = default;

    // Prepares the console's drawing with the renderer: remembers it, the two
    // texture names and the prompt. A null renderer is refused with an error
    // and leaves the console as it was.
    void Initialize(const std::shared_ptr<IGfxRenderer>& renderer);
    // True after a successful Initialize.
    bool IsInitialized() const { return m_initialized; }

    // The renderer given to Initialize, while it is alive.
    std::shared_ptr<IGfxRenderer> GetRenderer() const { return m_renderer.lock(); }
    // The texture names and the prompt; empty before Initialize.
    const std::string& GetBackgroundTexture() const { return m_backgroundTexture; }
    const std::string& GetInputStripTexture() const { return m_inputStripTexture; }
    const std::string& GetPrompt() const { return m_prompt; }

    // The scene the console browses; while it is alive its root becomes the
    // current object.
    void SetActiveHierarchy(const std::weak_ptr<IHierarchy>& hierarchy);
    std::shared_ptr<IHierarchy> GetActiveHierarchy() const { return m_activeHierarchy.lock(); }
    // The object the console's commands start from (empty once it is gone).
    std::shared_ptr<IHierarchyObject> GetCurrentObject() const { return m_currentObject.lock(); }

private:
    std::weak_ptr<IGfxRenderer> m_renderer;
    std::string m_backgroundTexture;
    std::string m_inputStripTexture;
    std::string m_prompt;
    bool m_initialized = false;
    std::weak_ptr<IHierarchy> m_activeHierarchy;
    std::weak_ptr<IHierarchyObject> m_currentObject;
};
} // namespace Tarvo
