#pragma once
// The cursor manager: any part of the game requests a cursor on a numbered
// layer (a priority); the cursor of the highest layer is the one shown, even
// when that layer is invisible (the pointer then disappears). Layer 650000 is
// the engine core's: "system" while the application is inactive.
//
// A request names a cursor type of the active preset ("Hand", "Pick Up", ...),
// the word "system" (the system arrow) or an image file. The preset turns a
// type name into an image, a hot spot and a hot-spot type. The manager then
// shows the cursor as the system arrow (empty name or "system"), as a platform
// colour cursor (scale (1, 1) and rotation 0, and the platform cursor could
// build it), or through its owner, the software cursor; when neither works it
// falls back to the system arrow. Main thread only.
#include "platform/win32/CursorDevice.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class CCursorPreset;
class ICursorImpl;

// How a cursor is shown.
enum ECursorMode : int32_t
{
    CursorModeSystemDefault = 0,
    CursorModeSystem = 1,
    CursorModeGraphic = 2,
};

// One cursor request.
struct SCursorDescriptor
{
    std::string name;
    // Image file; filled from the active preset for cursor type names.
    std::string file;
    // On input the custom hot spot; once prepared, the offset in pixels from
    // the image centre (x right, y down).
    vec2 hotSpot{-1.0f, -1.0f};
    int32_t hotSpotType = 0;
    vec2 hintContextOffset;
    vec2 scale{1.0f, 1.0f};
    int32_t layer = -1;
    float rotation = 0.0f;
    color colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool visible = true;
    // ECursorMode; set when the cursor is shown.
    int32_t mode = CursorModeSystemDefault;
};

// What the manager needs of the object that draws software cursors.
class ICursorOwner
{
public:
    virtual ~ICursorOwner() = default;
    // False while it is being torn down: the manager then lets it go.
    virtual bool IsOwnerAlive() = 0;
    virtual void SetCursorVisible(bool shown) = 0;
    // Shows the image with its hot spot (offset from the image centre) under
    // the pointer, scaled and rotated around it, tinted. False when the image
    // cannot be shown.
    virtual bool SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2& scale, float rotation,
                                const color& colour) = 0;
    virtual float GetImageWidth() = 0;
    virtual float GetImageHeight() = 0;
    // Once per frame while it draws the cursor: the pointer's scene point.
    virtual void FollowPointer(const vec2& /*position*/) {}
};

// The pivot of a software cursor image: the hot spot (an offset from the
// image centre) in pixels from the image's top-left corner, rounded.
vec2 CursorPivot(const vec2& hotSpot, float width, float height);

class ICursor
{
public:
    virtual ~ICursor();
    // Only with a platform cursor: the layer's visible flag (an empty layer is
    // made when missing); the top layer is shown again.
    virtual void SetLayerVisible(int32_t layer, bool visible) = 0;
    // The global visible flag.
    virtual void SetVisible(bool visible) = 0;
    // True for a layer that does not exist.
    virtual bool IsLayerVisible(int32_t layer) = 0;
    virtual void RemoveLayer(int32_t layer) = 0;
    // A copy of the top layer's request.
    virtual SCursorDescriptor GetCurrentCursor() = 0;
    // A copy of the layer's request; for a missing layer an empty request on layer -1.
    virtual SCursorDescriptor GetLayerCursor(int32_t layer) = 0;
    // Stores the request on its layer (an empty name removes the layer); false
    // when it is on top and cannot be shown, or without a platform cursor.
    virtual bool SetCursor(const SCursorDescriptor& descriptor) = 0;
    virtual bool SetCursorFull(int32_t layer, const std::string& name, const vec2& scale, const vec2& hotSpot,
                               float rotation) = 0;
    virtual bool SetCursorWithScale(int32_t layer, const std::string& name, const vec2& scale) = 0;
    // Scale (1, 1), hot spot at the image centre; an empty name removes the layer.
    virtual bool SetLayerCursor(int32_t layer, const std::string& name) = 0;
    // By cursor type number ("Unknown" above 23).
    virtual bool SetLayerCursorById(int32_t layer, int32_t type) = 0;
    // Registers the normal (custom) preset; refused while the one stored before is alive.
    virtual void SetCursorPreset(const std::shared_ptr<CCursorPreset>& preset) = 0;
    virtual void SetCustomCursorPreset(const std::shared_ptr<CCursorPreset>& preset) = 0;
    // The software cursor (kept weakly); empty clears it.
    virtual void SetCursorOwner(const std::shared_ptr<ICursorOwner>& owner) = 0;
    // The image the active preset gives the name (the name itself when it is no type).
    virtual std::string GetCursorFileName(const std::string& name) = 0;
    virtual vec2 GetCursorSize() = 0;
    // The top layer's hot spot and hint-context offset, as GetCurrentCursor
    // gives them, then the size GetCursorSize gives, without a copy of the
    // request (for callers that read them every frame).
    virtual void GetCurrentCursorPlacement(vec2& hotSpot, vec2& hintContextOffset, vec2& size);
    virtual bool IsCustomPresetUsed() = 0;
    virtual void UseCustomPreset(bool use) = 0;
    virtual void RefreshPlatformCursor() = 0;
    // True unless the software cursor draws the current cursor.
    virtual bool IsSystemDrawn() = 0;
    virtual void ShowPlatformCursor() = 0;
    // Re-applies the current cursor (the pointer entered the window).
    virtual void Refresh() {}
    // Hides the software cursor (the pointer left the window).
    virtual void HideOwnerCursor() {}
    // Once per frame: animates the platform cursor; while the input debug
    // switch is on, writes the top layer's debug line.
    virtual void Update(float /*dt*/) {}
};

class CCursor final : public ICursor
{
public:
    // device: the system cursors (null: no platform cursor, every request is
    // refused). mobile: the device type is a mobile one; with it, or with an
    // emulation mode other than 0, the touch-simulator cursor is made.
    explicit CCursor(std::shared_ptr<Os::ICursorDevice> device, bool mobile = false, uint32_t emulationMode = 0);
    ~CCursor() override;
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    void SetLayerVisible(int32_t layer, bool visible) override;
    void SetVisible(bool visible) override;
    bool IsLayerVisible(int32_t layer) override;
    void RemoveLayer(int32_t layer) override;
    SCursorDescriptor GetCurrentCursor() override { return GetTopDescriptor(); }
    void GetCurrentCursorPlacement(vec2& hotSpot, vec2& hintContextOffset, vec2& size) override;
    SCursorDescriptor GetLayerCursor(int32_t layer) override;
    bool SetCursor(const SCursorDescriptor& descriptor) override;
    bool SetCursorFull(int32_t layer, const std::string& name, const vec2& scale, const vec2& hotSpot,
                       float rotation) override;
    bool SetCursorWithScale(int32_t layer, const std::string& name, const vec2& scale) override;
    bool SetLayerCursor(int32_t layer, const std::string& name) override;
    bool SetLayerCursorById(int32_t layer, int32_t type) override;
    void SetCursorPreset(const std::shared_ptr<CCursorPreset>& preset) override;
    void SetCustomCursorPreset(const std::shared_ptr<CCursorPreset>& preset) override;
    void SetCursorOwner(const std::shared_ptr<ICursorOwner>& owner) override;
    std::string GetCursorFileName(const std::string& name) override;
    vec2 GetCursorSize() override;
    bool IsCustomPresetUsed() override { return m_useCustomPreset; }
    void UseCustomPreset(bool use) override;
    void RefreshPlatformCursor() override;
    bool IsSystemDrawn() override;
    void ShowPlatformCursor() override;
    void Refresh() override;
    void HideOwnerCursor() override;
    void Update(float dt) override;

    int32_t GetPlatformCursorState();
    SCursorDescriptor& GetTopDescriptor();
    // Replaces the platform cursor (after a change of touch emulation).
    void CreatePlatformCursor(bool mobile, uint32_t emulationMode);
    ICursorImpl* GetPlatformCursor() { return m_platform.get(); }
    void SetStreaming(bool streaming) { m_streaming = streaming; }
    // The text of the debug line about the top layer:
    // "Current cursor priority: <layer> name: <name> visible: yes|no type:
    // SystemDefault|System|Graphic".
    std::string GetDebugLine();
    // With a renderer, the input debug switch (InputDebugEnabled) on and at
    // least one layer stored: sets the renderer's debug-text flag and adds the
    // debug line in green. Update runs it every frame.
    void DrawDebugInfo();

private:
    // The software cursor follows the pointer (in window pixels) while it
    // draws the top cursor.
    void MoveOwnerToPointer();
    std::shared_ptr<CCursorPreset> GetActivePreset();
    void UpdateDescriptor(SCursorDescriptor& descriptor);
    void RecalculateHotSpots();
    vec2 CalculateHotSpot(const SCursorDescriptor& descriptor);
    bool DoSetCursor();
    void UpdateVisibility();

    std::shared_ptr<Os::ICursorDevice> m_device;
    std::unique_ptr<ICursorImpl> m_platform;
    std::weak_ptr<ICursorOwner> m_owner;
    std::weak_ptr<CCursorPreset> m_preset;
    std::weak_ptr<CCursorPreset> m_customPreset;
    std::map<int32_t, SCursorDescriptor> m_layers;
    bool m_useCustomPreset = true;
    bool m_visible = true;
    bool m_streaming = false;
};
} // namespace Tarvo
