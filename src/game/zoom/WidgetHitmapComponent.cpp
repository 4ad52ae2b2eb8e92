/*
 * Builds a hit map from a widget's picture on request from the editor. A change of either request
 * field arrives in OnPropertyChange, which clears the request and calls Generate. That picks the
 * base name, decodes the picture by its extension, writes the map and, only after a successful
 * write, stores its name in the widget. KindOf is the one test of a base name, shared by Generate
 * and HitmapNameFor, so the two agree on what is supported.
 */
#include "game/zoom/WidgetHitmapComponent.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/FileSystem.h"
#include "kernel/Log.h"
#include "objects/HitmapImage.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "resources/ImageDecoders.h"
#include "values/TextUtils.h"
#include "widgets/Widget.h"


namespace Tarvo
{
namespace
{
constexpr const char* kGenerateField = "Generate hitmap";
constexpr const char* kGenerateNowField = "Generate hitmap now";
constexpr const char* kHitmapSuffix = "_hitmap.bmp";
// The editor shows the field as a button.
constexpr uint32_t kFieldButton = 0x80000;

enum class EBaseKind
{
    Unsupported,
    Png,
    Dds,
};

// A bare file name (none of \ / : * ? " < > |, at least one character before
// the extension) ending in ".PNG" or ".DDS"; the name is upper-cased already.
EBaseKind KindOf(const std::string& upper)
{
    const auto bareWithSuffix = [&](const char* suffix)
    {
        // The length test rejects a bare extension: ".PNG" has 4 characters and fails, "A.PNG" has
        // 5 and goes on to the suffix comparison. It also keeps the subtraction below from
        // wrapping around on short names.
        const size_t length = std::char_traits<char>::length(suffix);
        if (upper.size() <= length || upper.compare(upper.size() - length, length, suffix) != 0)
            return false;
        return upper.find_first_of("\\/:*?\"<>|") == std::string::npos;
    };
    if (bareWithSuffix(".PNG"))
        return EBaseKind::Png;
    if (bareWithSuffix(".DDS"))
        return EBaseKind::Dds;
    return EBaseKind::Unsupported;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contained the searched
    // text could not be replaced again without end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string StringProperty(CRttiClass& object, const char* name)
{
    // Stays empty when the object has no such property, so the caller treats a missing property
    // and an empty one alike.
    std::string value;
    if (const std::shared_ptr<IProperty> property = object.FindProperty(name, ""))
        property->GetValue(value);
    return value;
}

void WarnUnsupported(const std::string& upper)
{
    TARVO_LOG_WARNING(3, "%s %s", "Hitmap base file not supported:", upper.c_str());
}
} // namespace

TARVO_IMPLEMENT_CLASS(CWidgetComponent, kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CWidgetHitmapComponent, 0)

bool CWidgetComponent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CWidgetHitmapComponent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CWidgetHitmapComponent;
    // The two request fields are registered under the constants that OnPropertyChange compares
    // with; a name changed in one place only would leave the request unnoticed.
    ApplyFieldFlags(type->AddField(CreateClassField("", kGenerateField, &C::m_generate)), kFieldReadOnly);
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", kGenerateNowField, &C::m_generateNow)),
                                        kFieldButton),
                        "When this button is clicked hitmap will be generated.");
    // Chosen from Normal (0, half resolution) and High (1, full resolution).
    SetFieldListProvider(
        SetFieldDescription(
            ApplyFieldFlags(type->AddField(CreateClassField("", "Generation quality", &C::m_quality)), kFieldEnumerated),
            "Select the desired hitmap generation quality from the drop-down list."),
        &EnumListProvider<EEnumList::NormalHigh>);
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Hitmap generation base", &C::m_baseFileName)),
                        kFieldFileName),
        "An image file name to use as a base for hitmap generation.");
    return true;
}

CWidgetComponent::CWidgetComponent() = default;
CWidgetComponent::~CWidgetComponent() = default;
CWidgetHitmapComponent::CWidgetHitmapComponent() = default;
CWidgetHitmapComponent::~CWidgetHitmapComponent() = default;

std::shared_ptr<CWidget> CWidgetHitmapComponent::GetWidget() const
{
    // Looks at most two levels up, so the component may sit directly under the widget or under one
    // object in between.
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (auto widget = std::dynamic_pointer_cast<CWidget>(parent))
        return widget;
    return parent ? std::dynamic_pointer_cast<CWidget>(parent->GetParent()) : nullptr;
}

std::string CWidgetHitmapComponent::HitmapNameFor(const std::string& baseName)
{
    // Upper case first, so that one comparison covers every letter case. "Door.Png" becomes
    // "DOOR.PNG", then "DOOR_hitmap.bmp", and the final lowering gives "door_hitmap.bmp".
    std::string upper = baseName;
    Util::ToUpperAscii(upper);
    const EBaseKind kind = KindOf(upper);
    if (kind == EBaseKind::Unsupported)
        return std::string();
    std::string name = ReplaceAll(upper, kind == EBaseKind::Png ? ".PNG" : ".DDS", kHitmapSuffix);
    Util::ToLowerAscii(name);
    return name;
}

void CWidgetHitmapComponent::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidgetComponent::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    // The button only raises the flag of the other field, so both kinds of request run through the
    // same code below. A change of any other field, such as the quality, ends here without
    // generating.
    if (name == kGenerateNowField)
    {
        // A button: it holds no value, so that every press is a change.
        m_generateNow = false;
        m_generate = true;
    }
    else if (name != kGenerateField)
        return;
    if (!m_generate)
        return;
    // One request, one generation: the nested change sees the flag clear.
    if (const std::shared_ptr<IProperty> property = FindProperty(kGenerateField, ""))
        property->SetValue(false);
    // Cleared directly as well, so the flag is down before the work starts even if the property
    // was not found.
    m_generate = false;
    Generate();
}

void CWidgetHitmapComponent::Generate()
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    // The component's own base name wins; after it come the widget's "Texture Name" and then its
    // "Texture". With all three empty the request ends without a warning.
    std::string base = m_baseFileName;
    if (base.empty())
        base = StringProperty(*widget, "Texture Name");
    if (base.empty())
        base = StringProperty(*widget, "Texture");
    if (base.empty())
        return;
    std::string upper = base;
    Util::ToUpperAscii(upper);
    const EBaseKind kind = KindOf(upper);
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core ? core->GetFileSystem() : nullptr;
    // A missing core or file system gives the same warning as an unsupported name, and so does a
    // file that cannot be opened below.
    if (kind == EBaseKind::Unsupported || !files)
    {
        WarnUnsupported(upper);
        return;
    }
    const std::shared_ptr<IStreamReader> stream = files->ReadStreamEx(upper, true);
    if (!stream)
    {
        WarnUnsupported(upper);
        return;
    }
    const int divisor = m_quality == 0 ? 2 : 1;
    // The decoder follows from the extension, not from the contents. Unsupported names have
    // already returned, so whatever is not PNG is DDS here.
    const std::shared_ptr<SImageData> picture = kind == EBaseKind::Png ? PNG::Load(stream) : DDS::Load(stream);
    if (!picture)
        return;
    const CHitmapImage hitmap(picture, divisor);
    if (!hitmap.IsLoaded())
        return;

    // Cannot be empty here: the name passed the same KindOf test above.
    const std::string outputName = HitmapNameFor(base);
    std::string lowerBase = base;
    Util::ToLowerAscii(lowerBase);
    // The widget is changed only after this succeeds, so a failed write leaves it with its former
    // hit map name.
    if (!WriteHitmapBeside(hitmap, *files, outputName, lowerBase))
        return;
    // A widget without this property keeps the written file but gets no link to it.
    if (const std::shared_ptr<IProperty> property = widget->FindProperty("Hitmap file", ""))
        property->SetValue(outputName);
}

void RegisterWidgetComponentClasses()
{
    // The results are dropped: the calls are made for the type infos themselves, the base class
    // before the one derived from it.
    CWidgetComponent::GetStaticTypeInfo();
    CWidgetHitmapComponent::GetStaticTypeInfo();
}
} // namespace Tarvo
