#include "game/highlights/Subtitle.h"

#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSubtitle, 0)

bool CSubtitle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CSubtitle::CSubtitle() = default;
CSubtitle::~CSubtitle() = default;

void CSubtitle::Show()
{
    CLabel::Show();
    // The key, not the translated text: every language plays the same sound.
    const std::string key = CLabel::GetText();
    if (!key.empty())
        PlaySound(key + ".snd");
}

void CSubtitle::Show(const SEventCallInfo& /*info*/)
{
    CLabel::Show();
}
} // namespace Tarvo
