#pragma once
// Small services the widget classes share: reaching the engine core's
// renderer and dictionaries, writing a reflected property by name (so that
// change hooks and events run as for content), and counting and cutting
// UTF-8 text by code point with the checked decoder the fonts use.
#include "kernel/Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;
class CClassField;
class CClassTypeInfo;
class CHierarchyObject;
class CRttiClass;
class IGfxRenderer;
class IGfxImage2D;
class IFileSystem;

// The core's renderer; empty without a core or renderer.
std::shared_ptr<IGfxRenderer> GetWidgetRenderer();
// The core's file system; empty without a core.
std::shared_ptr<IFileSystem> GetWidgetFileSystem();
// The renderer's next draw-order number (0 without a renderer).
int NextDrawOrderNumber();
// The dictionary text of a key: a missing key gives the key itself, an empty
// key an empty text; without a locale system the key.
std::string TranslateText(const std::string& key);
// True for objects of a hierarchy loaded for editing or for its data only:
// they skip their run-time set-up.
bool IsDataOnlyObject(const CHierarchyObject& object);

// Writes the object's reflected property of that name (a flag, number or
// text); false when there is no such property or the value does not convert.
// The property notifies the object only when the value changed.
bool SetPropertyValue(CRttiClass& object, const std::string& name, bool value);
bool SetPropertyValue(CRttiClass& object, const std::string& name, int value);
bool SetPropertyValue(CRttiClass& object, const std::string& name, float value);
bool SetPropertyValue(CRttiClass& object, const std::string& name, const std::string& value);

// ---- Field registration and property changes
namespace WidgetFields
{
// The editor option of a blend-mode field.
inline constexpr uint32_t kBlendModeEditorOption = 64;
} // namespace WidgetFields
// The editor's file filter of every image field of the widgets.
extern const char* const kImageFileFilter;
// Adds an image file-name field (file-name flag, the image filter, the
// description when one is given) and returns it.
std::shared_ptr<CClassField> AddImageFileField(const std::shared_ptr<CClassTypeInfo>& type,
                                               const std::shared_ptr<CClassField>& field,
                                               const char* description = nullptr);
// Adds the anchor field of an event's action list: key prefix "Events" (where
// FireActionsOfProperty looks it up), editor group "Events", and the action
// classes as the editor's drop-down list.
void AddActionListField(const std::shared_ptr<CClassTypeInfo>& type, const char* name);
// The field exists and has the name.
bool IsFieldNamed(const std::shared_ptr<CClassField>& field, const char* name);
// The editor's drop-down list of the cursor type names (each name its own value);
// the enumerations' lists are EnumListProvider's.
std::shared_ptr<CDropDownList> ListCursorNames();
// The identity with the translation (x, y, 0): a drawable's place in its owner.
matrix4 TranslationMatrix(float x, float y);

// Code points in the text (an invalid byte counts as one).
size_t Utf8Length(const std::string& text);
// The first count code points (invalid bytes replaced by U+FFFD).
std::string Utf8Prefix(const std::string& text, size_t count);
// The code point at index as UTF-8 (empty past the end).
std::string Utf8CodePointAt(const std::string& text, size_t index);
} // namespace Tarvo
