/*
 * Keeps one cursor request per layer in an ordered map and shows the one with the highest key. A
 * request is stored, completed by UpdateDescriptor from the active preset and, if it is on top,
 * passed to DoSetCursor. That method picks the system arrow, the platform cursor or the software
 * owner and records the choice in the request's mode. Size, animation, pointer following and
 * visibility all read that mode, so it must be set before they run. Owner and presets are held
 * weakly, so their creators must keep them alive.
 */
#include "input/Cursor.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/CursorImpl.h"
#include "input/CursorPreset.h"
#include "input/Input.h"
#include "input/InputDebugOverlay.h"
#include "kernel/Log.h"

#include <cmath>

namespace Tarvo
{
namespace
{
// The renderer's debug-text flag, the one the input debug overlay sets.
constexpr uint32_t kCursorDebugRenderFlag = 1;

const char* ModeName(int32_t mode)
{
    switch (mode)
    {
    case CursorModeSystem: return "System";
    case CursorModeGraphic: return "Graphic";
    default: return "SystemDefault";
    }
}
} // namespace

vec2 CursorPivot(const vec2& hotSpot, float width, float height)
{
    // Adding half the size moves the origin from the centre to the corner, and the extra 0.5 makes
    // the truncation round positive values. For a width of 33 and a hot spot x of -10, the sum is
    // -10 + 16.5 + 0.5 = 7.
    return vec2(std::trunc(hotSpot.x + width * 0.5f + 0.5f), std::trunc(hotSpot.y + height * 0.5f + 0.5f));
}

ICursor::~ICursor() = default;

// Default for implementations that do not override it; it pays for a full copy of the request,
// strings included.
void ICursor::GetCurrentCursorPlacement(vec2& hotSpot, vec2& hintContextOffset, vec2& size)
{
    const SCursorDescriptor descriptor = GetCurrentCursor();
    hotSpot = descriptor.hotSpot;
    hintContextOffset = descriptor.hintContextOffset;
    size = GetCursorSize();
}

CCursor::CCursor(std::shared_ptr<Os::ICursorDevice> device, bool mobile, uint32_t emulationMode)
    : m_device(std::move(device))
{
    CreatePlatformCursor(mobile, emulationMode);
}

CCursor::~CCursor() = default;

// Stored layers are kept but not shown on the new platform cursor; Refresh applies the top one
// again.
void CCursor::CreatePlatformCursor(bool mobile, uint32_t emulationMode)
{
    // Drops the old cursor first, so it is destroyed before its successor is built on the same
    // device, and a null device leaves none.
    m_platform.reset();
    if (!m_device)
        return;
    if (mobile || emulationMode != 0)
        m_platform = std::make_unique<iPhoneSimulatorCursorImpl>(m_device);
    else
        m_platform = std::make_unique<WindowsCursorImpl>(m_device);
}

// Always yields a request: with no layers it creates an empty one on layer -1, so even a plain
// query can add to m_layers. The reference stays valid until that layer is erased, since map
// insertions do not move entries.
SCursorDescriptor& CCursor::GetTopDescriptor()
{
    if (m_layers.empty())
    {
        SCursorDescriptor& fallback = m_layers[-1];
        fallback.layer = -1;
        UpdateDescriptor(fallback);
    }
    return m_layers.rbegin()->second;
}

// The flag alone chooses the preset. When the chosen one has expired the result is null, with no
// switch to the other.
std::shared_ptr<CCursorPreset> CCursor::GetActivePreset()
{
    return (m_useCustomPreset ? m_customPreset : m_preset).lock();
}

void CCursor::UpdateDescriptor(SCursorDescriptor& descriptor)
{
    // The preset must be applied first, because it can set the file and hot-spot type that
    // CalculateHotSpot reads next.
    if (const std::shared_ptr<CCursorPreset> preset = GetActivePreset())
        preset->ApplyToDescriptor(descriptor);
    descriptor.hotSpot = CalculateHotSpot(descriptor);
}

void CCursor::RecalculateHotSpots()
{
    // Covers the hidden layers as well, since a lower one can come to the top later without being
    // prepared again.
    for (auto& [layer, descriptor] : m_layers)
        UpdateDescriptor(descriptor);
}

// Custom and centre types need no image; the others are derived from the image's size. When the
// renderer, the image or the offset is unavailable, the request keeps the hot spot it already had.
vec2 CCursor::CalculateHotSpot(const SCursorDescriptor& descriptor)
{
    if (descriptor.hotSpotType == HotSpotCustom)
        return descriptor.hotSpot;
    if (descriptor.hotSpotType == HotSpotCenter)
        return vec2();
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm != nullptr ? kelm->GetRenderer() : nullptr;
    const std::shared_ptr<IGfxImage> image = renderer ? renderer->FindImage(descriptor.file) : nullptr;
    if (!image)
    {
        TARVO_LOG_ERROR(1, "Failed to get image size: %s", descriptor.name.c_str());
        return descriptor.hotSpot;
    }
    vec2 offset;
    if (!HotSpotOffset(descriptor.hotSpotType, float(image->GetWidth()), float(image->GetHeight()), offset))
        return descriptor.hotSpot;
    return offset;
}

void CCursor::SetLayerVisible(int32_t layer, bool visible)
{
    if (!m_platform)
        return;
    auto found = m_layers.find(layer);
    if (found == m_layers.end())
    {
        // A new layer has an empty name, which means the system arrow. Calling this with layer 100
        // and false while the highest layer is 5 therefore puts an empty request on top and hides
        // the pointer.
        found = m_layers.emplace(layer, SCursorDescriptor()).first;
        found->second.layer = layer;
    }
    found->second.visible = visible;
    if (GetTopDescriptor().layer == layer)
        DoSetCursor();
}

void CCursor::SetVisible(bool visible)
{
    m_visible = visible;
    UpdateVisibility();
}

bool CCursor::IsLayerVisible(int32_t layer)
{
    const auto found = m_layers.find(layer);
    // Reports the layer's own flag only; the global flag from SetVisible is not taken into
    // account.
    return found == m_layers.end() || found->second.visible;
}

void CCursor::RemoveLayer(int32_t layer)
{
    m_layers.erase(layer);
    // Shows whatever is on top now. After the last layer is gone, this creates the fallback on
    // layer -1 and brings back the system arrow.
    DoSetCursor();
}

SCursorDescriptor CCursor::GetLayerCursor(int32_t layer)
{
    const auto found = m_layers.find(layer);
    return found == m_layers.end() ? SCursorDescriptor() : found->second;
}

bool CCursor::SetCursor(const SCursorDescriptor& descriptor)
{
    if (!m_platform)
    {
        TARVO_LOG_WARNING(0, "Cursor not implemented for this platform!");
        return false;
    }
    if (descriptor.name.empty())
    {
        RemoveLayer(descriptor.layer);
        return true;
    }
    SCursorDescriptor& stored = m_layers[descriptor.layer];
    // Replaces the whole request, including the visible flag: a layer hidden by SetLayerVisible is
    // shown again unless the new descriptor has visible set to false.
    stored = descriptor;
    UpdateDescriptor(stored);
    if (GetTopDescriptor().layer == descriptor.layer)
        return DoSetCursor();
    // A covered request is only stored, so true does not mean it can be shown. With layer 10 on
    // top, a request on layer 5 is first tried when 10 is removed.
    return true;
}

bool CCursor::SetCursorFull(int32_t layer, const std::string& name, const vec2& scale, const vec2& hotSpot,
                            float rotation)
{
    SCursorDescriptor descriptor;
    descriptor.layer = layer;
    descriptor.name = name;
    descriptor.scale = scale;
    descriptor.hotSpot = hotSpot;
    descriptor.rotation = rotation;
    // Makes CalculateHotSpot return the given hot spot, provided the type is still custom once the
    // preset has been applied.
    descriptor.hotSpotType = HotSpotCustom;
    return SetCursor(descriptor);
}

bool CCursor::SetCursorWithScale(int32_t layer, const std::string& name, const vec2& scale)
{
    SCursorDescriptor descriptor;
    descriptor.layer = layer;
    descriptor.name = name;
    descriptor.scale = scale;
    descriptor.hotSpot = vec2();
    descriptor.hotSpotType = HotSpotCenter;
    return SetCursor(descriptor);
}

bool CCursor::SetLayerCursor(int32_t layer, const std::string& name)
{
    return SetCursorWithScale(layer, name, vec2(1.0f, 1.0f));
}

bool CCursor::SetLayerCursorById(int32_t layer, int32_t type)
{
    return SetLayerCursor(layer, CursorTypeToString(uint32_t(type)));
}

void CCursor::SetCursorPreset(const std::shared_ptr<CCursorPreset>& preset)
{
    if (!m_platform)
        return;
    // To change presets, the old one must be destroyed first; until then the new one is refused
    // and the old one stays in use.
    if (!m_preset.expired())
    {
        TARVO_LOG_WARNING(1, "%s", "Cursor preset already exists");
        return;
    }
    m_preset = preset;
    // The custom preset is selected from the start, so a normal preset is just stored until
    // UseCustomPreset(false) puts it to use.
    if (!m_useCustomPreset)
    {
        RecalculateHotSpots();
        DoSetCursor();
    }
}

void CCursor::SetCustomCursorPreset(const std::shared_ptr<CCursorPreset>& preset)
{
    if (!m_platform)
        return;
    if (!m_customPreset.expired())
    {
        TARVO_LOG_WARNING(1, "%s", "Custeom cursor preset already exists");
        return;
    }
    m_customPreset = preset;
    if (m_useCustomPreset)
    {
        RecalculateHotSpots();
        DoSetCursor();
    }
}

void CCursor::SetCursorOwner(const std::shared_ptr<ICursorOwner>& owner)
{
    if (!m_platform)
        return;
    m_owner = owner;
    RecalculateHotSpots();
    // Tries the top request again, since a scaled or rotated cursor that fell back to the arrow
    // may now be drawn by the new owner.
    DoSetCursor();
}

std::string CCursor::GetCursorFileName(const std::string& name)
{
    if (name.empty())
        return std::string();
    const std::shared_ptr<CCursorPreset> preset = GetActivePreset();
    // Without a preset the result is empty, not the name, so callers can get an empty string for a
    // valid file name.
    if (!preset)
        return std::string();
    // Uses a temporary request to look the name up, so no stored layer changes.
    SCursorDescriptor descriptor;
    descriptor.name = name;
    return preset->ApplyToDescriptor(descriptor) ? descriptor.file : name;
}

void CCursor::GetCurrentCursorPlacement(vec2& hotSpot, vec2& hintContextOffset, vec2& size)
{
    const SCursorDescriptor& top = GetTopDescriptor();
    hotSpot = top.hotSpot;
    hintContextOffset = top.hintContextOffset;
    size = GetCursorSize();
}

vec2 CCursor::GetCursorSize()
{
    if (!m_platform)
        return vec2();
    // The mode tells who drew the cursor last, and so whose size counts. A software cursor without
    // an owner has size zero.
    if (GetTopDescriptor().mode == CursorModeGraphic)
    {
        const std::shared_ptr<ICursorOwner> owner = m_owner.lock();
        return owner ? vec2(owner->GetImageWidth(), owner->GetImageHeight()) : vec2();
    }
    return vec2(float(m_platform->GetCursorWidth()), float(m_platform->GetCursorHeight()));
}

void CCursor::UseCustomPreset(bool use)
{
    m_useCustomPreset = use;
    // The new preset may give other files and hot spots, so the layers are prepared again before
    // the top one is shown.
    RecalculateHotSpots();
    DoSetCursor();
}

void CCursor::RefreshPlatformCursor()
{
    // Skipped for a software cursor, since the platform cursor is hidden then. Unlike Refresh,
    // this does not choose again how the request is shown.
    if (m_platform && GetTopDescriptor().mode != CursorModeGraphic)
        m_platform->RefreshPlatformCursor();
}

bool CCursor::IsSystemDrawn()
{
    return GetTopDescriptor().mode != CursorModeGraphic;
}

void CCursor::ShowPlatformCursor()
{
    if (m_platform)
        m_platform->ShowPlatformCursor();
}

int32_t CCursor::GetPlatformCursorState()
{
    return m_platform ? m_platform->GetPlatformCursorState() : 0;
}

void CCursor::Refresh()
{
    if (m_platform)
        DoSetCursor();
}

void CCursor::HideOwnerCursor()
{
    if (!m_platform)
        return;
    // Nothing is remembered here: the next UpdateVisibility, for example through Refresh, can show
    // the owner again.
    if (const std::shared_ptr<ICursorOwner> owner = m_owner.lock())
        owner->SetCursorVisible(false);
}

void CCursor::Update(float dt)
{
    // The system arrow and the software cursor are not advanced here; only a cursor built by the
    // platform is.
    if (m_platform && GetTopDescriptor().mode == CursorModeSystem)
        m_platform->UpdateAnimation(dt);
    DrawDebugInfo();
    MoveOwnerToPointer();
}

void CCursor::DrawDebugInfo()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm != nullptr ? kelm->GetRenderer() : nullptr;
    // The empty test also keeps GetDebugLine from creating the fallback layer just to print it.
    if (!renderer || !InputDebugEnabled || m_layers.empty())
        return;
    renderer->SetRenderFlags(kCursorDebugRenderFlag, true);
    renderer->AddDebugTextDefault(GetDebugLine(), color(0.0f, 1.0f, 0.0f, 1.0f));
}

void CCursor::MoveOwnerToPointer()
{
    if (!m_platform)
        return;
    const int32_t mode = GetTopDescriptor().mode;
    const std::shared_ptr<ICursorOwner> owner = m_owner.lock();
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    if (mode != CursorModeGraphic || !owner || !input)
        return;
    // The pointer's scene point: the owner draws in the scene, whose picture
    // is fitted to the screen with the cursor in it.
    owner->FollowPointer(input->GetPointerPosition());
}

// Tries the ways of showing the top request in order and stores the one that worked in its mode.
// "Hand" at scale (1, 1) goes to the platform cursor first; at scale (2, 2) it goes straight to
// the owner, and without one it ends as the arrow with a result of false.
bool CCursor::DoSetCursor()
{
    if (!m_platform)
        return false;
    SCursorDescriptor& top = GetTopDescriptor();
    {
        const std::shared_ptr<ICursorOwner> owner = m_owner.lock();
        if (owner && !owner->IsOwnerAlive())
        {
            TARVO_LOG_ERROR(1, "Emergency clear of reference to finalized object!");
            // The reset makes the second lock below return null, so an owner being torn down is
            // not asked to draw.
            m_owner.reset();
        }
    }
    const std::shared_ptr<ICursorOwner> owner = m_owner.lock();
    bool result = false;
    if (top.name.empty() || top.name == "system")
    {
        m_platform->UseSystemDefault();
        top.mode = CursorModeSystemDefault;
        result = true;
    }
    else if (top.scale == vec2(1.0f, 1.0f) && top.rotation == 0.0f && m_platform->SetCursor(top))
    {
        top.mode = CursorModeSystem;
        result = true;
    }
    else if (owner && owner->SetCursorImage(top.file.empty() ? top.name : top.file, top.hotSpot, top.scale,
                                            top.rotation, top.colour))
    {
        top.mode = CursorModeGraphic;
        result = true;
    }
    else
    {
        m_platform->UseSystemDefault();
        top.mode = CursorModeSystemDefault;
        if (owner)
            TARVO_LOG_ERROR(1, "Failed to ser cursor: %s", top.name.c_str());
        else
            TARVO_LOG_WARNING(3, "Failed to set cursor, cursor object is empty");
    }
    // Must follow the choice above, because it reads the new mode to decide which cursor to show
    // and which to hide.
    UpdateVisibility();
    return result;
}

// Shows at most one of the two cursors: the one that is not drawing is hidden, and the other needs
// both the layer's flag and the global flag.
void CCursor::UpdateVisibility()
{
    if (!m_platform)
        return;
    const SCursorDescriptor& top = GetTopDescriptor();
    const std::shared_ptr<ICursorOwner> owner = m_owner.lock();
    const int32_t type = GetCursorTypeIndex(top.name);
    // While streaming, type indexes 0 and 1 are hidden, but only in graphic mode; the platform
    // branch does not use this value.
    const bool allowed = !(m_streaming && (type == 0 || type == 1));
    if (top.mode == CursorModeGraphic)
    {
        m_platform->SetShown(false);
        if (owner)
            owner->SetCursorVisible(top.visible && m_visible && allowed);
    }
    else
    {
        m_platform->SetShown(top.visible && m_visible);
        if (owner)
            owner->SetCursorVisible(false);
    }
}

std::string CCursor::GetDebugLine()
{
    const SCursorDescriptor& top = GetTopDescriptor();
    return "Current cursor priority: " + std::to_string(top.layer) + " name: " + top.name +
           " visible: " + (top.visible ? "yes" : "no") + " type: " + ModeName(top.mode);
}
} // namespace Tarvo
