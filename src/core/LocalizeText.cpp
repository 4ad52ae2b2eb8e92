#include "core/LocalizeText.h"

#include "core/Kelm.h"
#include "io/Json.h"
#include "io/LocaleSystem.h"

#include <memory>

namespace Tarvo
{
namespace
{
constexpr char kJsonPrefix[] = "json:";
constexpr size_t kJsonPrefixLength = sizeof(kJsonPrefix) - 1;
} // namespace

bool LocalizeText(const std::string& key, std::string& out)
{
    IKelm* const core = CKelm::Kelm();
    if (key.compare(0, kJsonPrefixLength, kJsonPrefix) == 0)
    {
        const std::shared_ptr<IJSONManager> json = core != nullptr ? core->GetJSONManager() : nullptr;
        if (json && json->GetValue(key.substr(kJsonPrefixLength), out))
            return true;
        out = key;
        return false;
    }
    const std::shared_ptr<ILocaleSystem> locale = core != nullptr ? core->GetLocaleSystem() : nullptr;
    if (!locale)
    {
        out = key;
        return false;
    }
    return locale->TryGetText(key.c_str(), out);
}

bool LocalizeText(const char* text, size_t length, std::string& out)
{
    return LocalizeText(text != nullptr ? std::string(text, length) : std::string(), out);
}
} // namespace Tarvo
