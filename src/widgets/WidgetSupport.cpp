/*
 * Gives the widgets shared access to reflection, engine services and text. Setters write a field
 * by name through the object's type info, and the field helpers prepare fields while a class is
 * being described. Renderer, file system and locale are fetched from the current CKelm on every
 * call, never cached, and each helper has a fallback for when there is no engine. The UTF-8
 * functions count in code points, not bytes.
 */
#include "widgets/WidgetSupport.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxFontMeasure.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "input/CursorPreset.h"
#include "io/LocaleSystem.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FieldProperty.h"
#include "reflection/VariantImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiClass.h"
#include "scene/HierarchyObject.h"
#include "scene/PropertyGroups.h"

#include <utf8.h>

namespace Tarvo
{
namespace
{
// What setting the value through the object's property of that name does
// (FindProperty, then SetValue), without making the property view: a setter
// of a widget runs for every piece a board makes.
template <typename T> bool SetProperty(CRttiClass& object, const std::string& name, const T& value)
{
    const std::shared_ptr<CClassField> field = object.GetClassTypeInfo()->FindField(name, "");
    if (!field)
        return false;
    // Vector fields still take the slower way through a property view; only the others are written
    // directly below.
    if (field->IsVector())
    {
        const std::shared_ptr<IProperty> property = CreateFieldProperty(object, field);
        return property && property->SetValue(value);
    }
    // The view holds its owner weakly: an object no one holds takes no value.
    if (object.weak_from_this().expired())
        return false;
    // The value is const here, so the view points at a local copy, which must outlive the
    // WriteField call.
    T copy = value;
    const CVariantImpl<T> view(&copy);
    return cFieldPropertyBase::WriteField(object, field, view);
}

// Walks the code points; stops when visit returns false.
template <typename Visit> void ForEachCodePoint(const std::string& text, Visit visit)
{
    for (size_t position = 0; position < text.size();)
    {
        // DecodeUtf8 moves position past the code point, which is also what ends the loop, so the
        // start has to be kept first. The visitor gets the code and its byte range, end exclusive.
        const size_t start = position;
        const uint32_t code = DecodeUtf8(text, position);
        if (!visit(code, start, position))
            return;
    }
}
} // namespace

const char* const kImageFileFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";

std::shared_ptr<CClassField> AddImageFileField(const std::shared_ptr<CClassTypeInfo>& type,
                                               const std::shared_ptr<CClassField>& made, const char* description)
{
    // Flags, filter and description go on the field AddField returns, not on the one passed in. A
    // null description leaves the field's own in place.
    const std::shared_ptr<CClassField> field = type->AddField(made);
    ApplyFieldFlags(field, kFieldFileName);
    SetFieldFileFilter(field, kImageFileFilter);
    if (description)
        SetFieldDescription(field, description);
    return field;
}

void AddActionListField(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    // Reads from the inside out: the trigger field is made under the events prefix and added to
    // the type, then flagged as a drop-down, put in the "Events" group and given ListActionClasses
    // as the source of its entries.
    SetFieldListProvider(SetFieldGroup(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, name)),
                                                       kFieldDropDown),
                                       "Events"),
                         &ListActionClasses);
}

bool IsFieldNamed(const std::shared_ptr<CClassField>& field, const char* name)
{
    return field && field->GetName() == name;
}

std::shared_ptr<CDropDownList> ListCursorNames()
{
    std::shared_ptr<CDropDownList> list;
    FillCursorTypeNameList(list);
    return list;
}

matrix4 TranslationMatrix(float x, float y)
{
    matrix4 m;
    // The translation sits in the fourth row, as for row vectors multiplied from the left. The
    // other elements stay as matrix4's default constructor leaves them.
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

std::shared_ptr<IGfxRenderer> GetWidgetRenderer()
{
    IKelm* kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetRenderer() : nullptr;
}

std::shared_ptr<IFileSystem> GetWidgetFileSystem()
{
    IKelm* kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetFileSystem() : nullptr;
}

int NextDrawOrderNumber()
{
    const std::shared_ptr<IGfxRenderer> renderer = GetWidgetRenderer();
    // Without a renderer every caller gets 0, so objects numbered then share one draw order
    // number.
    return renderer ? renderer->NextId() : 0;
}

std::string TranslateText(const std::string& key)
{
    if (key.empty())
        return std::string();
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<ILocaleSystem> locale = kelm ? kelm->GetLocaleSystem() : nullptr;
    // Starts as the key, so without a locale system the key itself is shown.
    std::string text = key;
    if (locale)
        locale->TryGetText(key.c_str(), text);
    return text;
}

bool IsDataOnlyObject(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    // An object that is in no hierarchy counts as a normal one, not as data only.
    return hierarchy && hierarchy->IsEditorHierarchy();
}

bool SetPropertyValue(CRttiClass& object, const std::string& name, bool value)
{
    return SetProperty(object, name, value);
}
bool SetPropertyValue(CRttiClass& object, const std::string& name, int value)
{
    return SetProperty(object, name, value);
}
bool SetPropertyValue(CRttiClass& object, const std::string& name, float value)
{
    return SetProperty(object, name, value);
}
// Wrap a string literal in std::string before calling: a bare char pointer converts to bool in
// preference to std::string and would pick the bool overload.
bool SetPropertyValue(CRttiClass& object, const std::string& name, const std::string& value)
{
    return SetProperty(object, name, value);
}

size_t Utf8Length(const std::string& text)
{
    return CountUtf8(text);
}

std::string Utf8Prefix(const std::string& text, size_t count)
{
    std::string out;
    size_t taken = 0;
    ForEachCodePoint(text,
                     [&](uint32_t code, size_t, size_t)
                     {
                         // Checked before appending, so a count of 0 gives an empty string, and a
                         // text shorter than count comes back with all its code points. For
                         // "héllo" with é as one code point, a count of 2 gives "hé", which is 3
                         // bytes.
                         if (taken == count)
                             return false;
                         utf8::append(char32_t(code), std::back_inserter(out));
                         ++taken;
                         return true;
                     });
    return out;
}

std::string Utf8CodePointAt(const std::string& text, size_t index)
{
    std::string out;
    size_t at = 0;
    ForEachCodePoint(text,
                     [&](uint32_t code, size_t, size_t)
                     {
                         // Compares first and counts afterwards, so index 0 is the first code
                         // point. The walk stops once the wanted one is copied; an index past the
                         // end leaves the result empty.
                         if (at++ != index)
                             return true;
                         utf8::append(char32_t(code), std::back_inserter(out));
                         return false;
                     });
    return out;
}
} // namespace Tarvo
