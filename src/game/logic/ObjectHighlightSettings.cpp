/*
 * Publishes one settings object to hovered elements and runs the highlight they draw. The
 * registration is kept twice, as a weak pointer for GetInstance and as a plain pointer for
 * PeekInstance, and both must change together. A highlight is started and stopped by its owner,
 * which also passes in the parameters each time; the fade level and phase live in the highlight,
 * so changed settings take effect while it is showing.
 */
#include "game/logic/ObjectHighlightSettings.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene2d/HierarchyObject2D.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// The one registered settings object (s_registered is the same without a
// reference: set and cleared together).
std::weak_ptr<CObjectHighlightSettings> g_highlightSettings;

// Reaches one value of one of the settings' records.
template <class T> class CRecordAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    // Two member pointers are chained, the first choosing the record and the second the value in
    // it. "ZoomSwitcher.Intensity", for instance, is m_zoomSwitcher followed by intensity.
    CRecordAccess(SObjectHighlightParams CObjectHighlightSettings::*record, T SObjectHighlightParams::*value)
        : m_record(record), m_value(value)
    {
    }
    T* Value(CRttiClass* object) const override
    {
        // The cast is unchecked, so the accessor may be used only on a CObjectHighlightSettings,
        // the type its fields are added to.
        return &(static_cast<CObjectHighlightSettings*>(object)->*m_record.*m_value);
    }
    void* Data(CRttiClass* object) const override { return Value(object); }
    std::ptrdiff_t DirectOffset(CRttiClass* object) const override
    {
        // The offset is measured on the given object, from its CRttiClass address to the value,
        // because the chained pointers hold no single offset.
        return reinterpret_cast<char*>(Value(object)) - reinterpret_cast<char*>(object);
    }

private:
    SObjectHighlightParams CObjectHighlightSettings::*m_record;
    T SObjectHighlightParams::*m_value;
};

// T follows from the value pointer: bool for "Enabled", float for the others.
template <class T>
void AddRecordField(const std::shared_ptr<CClassTypeInfo>& type, const char* prefix, const char* name,
                    SObjectHighlightParams CObjectHighlightSettings::*record, T SObjectHighlightParams::*value)
{
    type->AddField(std::make_shared<cClassSimpleFieldImpl<T>>(
        prefix, name, std::make_unique<CRecordAccess<T>>(record, value)));
}

// Keeps the division in Advance away from zero. With a fade time of 0 and a frame of 0.016 s the
// step is 160, which is cut to the full level in one frame; a negative time behaves the same.
constexpr float kShortestFade = 0.0001f;

float FadeTime(float seconds)
{
    return seconds > kShortestFade ? seconds : kShortestFade;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CObjectHighlightSettings, 0)

bool CObjectHighlightSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CObjectHighlightSettings;
    struct SRecord
    {
        const char* prefix;
        SObjectHighlightParams C::*record;
        bool withFades;
    };
    // The last record skips the fade properties, so its fade times stay at the values set in the
    // class.
    for (const SRecord& r : {SRecord{"ActiveElement", &C::m_activeElement, true},
                             SRecord{"PasiveElement", &C::m_passiveElement, true},
                             SRecord{"ZoomSwitcher", &C::m_zoomSwitcher, true},
                             SRecord{"MinigameObject", &C::m_minigameObject, false}})
    {
        AddRecordField(type, r.prefix, "Enabled", r.record, &SObjectHighlightParams::enabled);
        AddRecordField(type, r.prefix, "Intensity", r.record, &SObjectHighlightParams::intensity);
        if (!r.withFades)
            continue;
        AddRecordField(type, r.prefix, "FadeIn Time", r.record, &SObjectHighlightParams::fadeInTime);
        AddRecordField(type, r.prefix, "FadeOut Time", r.record, &SObjectHighlightParams::fadeOutTime);
    }
    return true;
}

CObjectHighlightSettings::CObjectHighlightSettings() = default;
CObjectHighlightSettings::~CObjectHighlightSettings()
{
    // The weak pointer expires by itself, but the plain one would be left dangling if the object
    // went away without Destroy.
    if (s_registered == this)
        s_registered = nullptr;
}

std::shared_ptr<CObjectHighlightSettings> CObjectHighlightSettings::GetInstance()
{
    return g_highlightSettings.lock();
}

void CObjectHighlightSettings::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject::Initialize(hierarchy);
    // An object initialised without a hierarchy never becomes the registered one.
    if (!hierarchy)
        return;
    const std::shared_ptr<CObjectHighlightSettings> self =
        std::static_pointer_cast<CObjectHighlightSettings>(GetSelf());
    if (!self)
        return;
    const std::shared_ptr<CObjectHighlightSettings> registered = g_highlightSettings.lock();
    // Initialising the same object again is no error. A different one is reported, yet there is no
    // return: the registration moves on to the newer object.
    if (registered && registered != self)
        TARVO_LOG_ERROR(1, "Instance of ObjectHighlightSettings already exist");
    g_highlightSettings = self;
    s_registered = this;
}

void CObjectHighlightSettings::Destroy()
{
    CHierarchyObject::Destroy();
    // Only the registered object gives the registration up: destroying an
    // older or a second settings object leaves the current one in force.
    if (s_registered != this)
        return;
    g_highlightSettings.reset();
    s_registered = nullptr;
}

// ---- The hover highlight

void SHoverHighlight::Start(CHierarchyObject2D& owner, const std::string& texture,
                            const SObjectHighlightParams& params)
{
    // With the highlight disabled even an existing image is left as it is, so a fade already
    // running continues.
    if (!params.enabled || texture.empty())
        return;
    if (image)
    {
        // The level is not reset: a pointer that returns when the fade-out has reached 0.4 makes
        // it climb again from 0.4.
        phase = kFadingIn;
        return;
    }
    image = owner.AddImage2D();
    if (!image)
        return;
    image->SetBlendMode(AlphaBlend::Additive);
    image->SetTextureName(texture);
    image->SetSize(owner.GetWidth(), owner.GetHeight());
    // Under additive blending black adds nothing, so the new image stays unseen until ApplyColor
    // gives it its first colour.
    image->SetColor(color(0.0f, 0.0f, 0.0f, 1.0f));
    image->SetVisible(true);
    phase = kFadingIn;
}

void SHoverHighlight::Stop()
{
    // The image is kept after the fade, ready for the next hover.
    if (image)
        phase = kFadingOut;
}

void SHoverHighlight::Advance(CHierarchyObject2D& owner, float timeStep, const SObjectHighlightParams& params)
{
    if (phase == kFadingIn)
    {
        // With a fade time of 0.5 s and frames of 0.1 s the level gains 0.2 per frame and is full
        // after about five. The clamp below absorbs any overshoot.
        level += timeStep / FadeTime(params.fadeInTime);
        if (level >= 1.0f)
        {
            level = 1.0f;
            phase = kSteady;
        }
    }
    else if (phase == kFadingOut)
    {
        level -= timeStep / FadeTime(params.fadeOutTime);
        if (level <= 0.0f)
        {
            level = 0.0f;
            phase = kSteady;
        }
    }
    // Runs after the step, so the frame that ends a fade still shows its final level. A steady
    // highlight comes here when its intensity changed and takes the new value at once.
    ApplyColor(owner, params);
}

void SHoverHighlight::ApplyColor(CHierarchyObject2D& owner, const SObjectHighlightParams& params)
{
    if (!image)
        return;
    color value = owner.GetGlobalColor();
    // Owner alpha 0.8, intensity 0.5 and level 0.5 give 0.2.
    value.a *= params.intensity * level;
    image->SetColor(value);
    // Recorded only once an image has been coloured; Update compares against it to skip steady
    // frames.
    colouredIntensity = params.intensity;
}

void SHoverHighlight::ApplyDrawOrder()
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    if (!renderer)
        return;
    // The number is drawn before the image is tested, so an owner uses up the same amount of
    // numbers whether or not it was ever hovered.
    const int order = renderer->NextId();
    if (image)
        image->SetDrawOrder(static_cast<uint32_t>(order));
}

void SHoverHighlight::Resize(float width, float height)
{
    if (image)
        image->SetSize(width, height);
}
} // namespace Tarvo
