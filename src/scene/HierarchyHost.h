#pragma once
// What a scene document's frame pass takes from the running engine without
// reaching up to it: the renderer's draw-order counter, frame and draw count,
// and the input's pointer gate and reset. The engine core's set-up installs
// the host over its real services; tests install a recording double. Without a host every question has the answer of an
// engine without those services: no renderer (the draw-order pass and the
// frame are skipped), the pointer gate open, nothing to reset.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class ISoundInstance;

class IHierarchyHost
{
public:
    virtual ~IHierarchyHost() = default;

    // ---- Renderer
    // True while the engine has a renderer; every other renderer call is made
    // only after this answered true.
    virtual bool HasRenderer() = 0;
    // Sets the renderer's draw-order counter: the next number it hands out.
    virtual void SetNextDrawId(int id) = 0;
    // Draws one whole frame of the renderer (all its scenes and viewports).
    virtual void RenderFrame() = 0;
    // The renderer's count of draws since the last call; the count restarts at 0.
    virtual int32_t TakeDrawCount() = 0;

    // ---- Input
    // False when the last pointer position lay outside the input's valid
    // rectangle; true when it lay inside or nothing knows.
    virtual bool WasPointerLastInside() = 0;
    // True when the cursor is drawn by the system (no scene object carries it).
    virtual bool IsSystemCursorDrawn() = 0;
    // Drops the input state (nothing held, nothing queued) and resets the
    // widgets' input manager; keepModifiers: ALT, CONTROL and SHIFT stay held.
    virtual void ResetInput(bool keepModifiers) = 0;

    // ---- Sound
    // Plays the named sound through the engine's sound manager: the playing
    // instance, empty without an engine or a sound manager, or when the sound
    // has already ended.
    virtual std::shared_ptr<ISoundInstance> PlaySound(const std::string& /*name*/) { return nullptr; }
};

namespace HierarchyHost
{
// Installs the host (null: none). The host outlives every use.
void Set(IHierarchyHost* host);
// The installed host, or null.
IHierarchyHost* Get();
} // namespace HierarchyHost
} // namespace Tarvo
