/*
 * Publishes the fields of a diary objective to the reflection system and names the fonts its texts
 * can need. The state field takes its choices from CreateStateList, and GetTextFontName recognizes
 * the title and the description by the field names given in RegisterFields. The style class adds
 * nothing to the label it derives from.
 */
#include "game/diary/DiaryObjective.h"

#include "core/NamedIntList.h"
#include "game/diary/DiaryPage.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryObjective, 0)
TARVO_IMPLEMENT_CLASS(CDiaryObjectiveStyle, 0)

bool CDiaryObjective::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiaryObjective;
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "Title", &C::m_title)), kFieldDisplayText),
                        "Localized title of the objective.");
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Description", &C::m_description)), kFieldDisplayText),
        "Localized brief description of the objective.");
    // Read-only as a field: code changes the state through SetState, which writes the member
    // directly.
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Objective State", &C::m_state)), kFieldReadOnly),
        &C::CreateStateList);
    type->AddField(CreateClassField("", "Associated page", &C::m_page));
    SetFieldDescription(type->AddField(CreateClassField("", "Use in live tile", &C::m_useInLiveTile)),
                        "Whether objective can be used in live tiles notifications. Currently used on Metro platform");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Associated live tile graphic", &C::m_liveTileGraphic)),
        "Graphic file which is associated with objective. Max size is 2KB, 1024x1024. Currently used in live tile "
        "notifications on Metro platform");
    return true;
}

std::shared_ptr<CDropDownList> CDiaryObjective::CreateStateList()
{
    // The numbers must agree with EDiaryObjectiveState, because CheckCondition of the state
    // condition compares the stored number itself. The order of the entries carries no meaning for
    // the values.
    return CreateNamedIntList({{1, "Active"}, {2, "Completed"}, {0, "Inactive"}});
}

CDiaryObjective::CDiaryObjective() = default;
CDiaryObjective::~CDiaryObjective() = default;

bool CDiaryObjective::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                      std::string& characters)
{
    const std::string& suffix = GetContentSuffix(contentType);
    // These strings must match the field names in RegisterFields exactly; a field renamed only
    // there would fall through to the base class and lose its diary fonts.
    const char* kind = property == "Title" ? "Title" : property == "Description" ? "Description" : nullptr;
    if (kind == nullptr)
        return CHierarchyObject::GetTextFontName(property, contentType, fonts, characters);
    // Both looks are listed whatever the present state, since the state can change later. For
    // "Title" and a suffix "X" this appends "DiaryObjectiveTitleActiveX" and
    // "DiaryObjectiveTitleInactiveX"; entries already in the list stay, and the characters
    // argument is left untouched.
    fonts.push_back(std::string("DiaryObjective") + kind + "Active" + suffix);
    fonts.push_back(std::string("DiaryObjective") + kind + "Inactive" + suffix);
    return true;
}

bool CDiaryObjectiveStyle::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo
