#include "game/actions/OpenURLAction.h"

#include "core/Kelm.h"
#include "io/Json.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "values/TextUtils.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(COpenURLAction, 0)

namespace
{
// The text for the log: control characters as "?", long texts cut.
std::string Printable(const std::string& text)
{
    constexpr size_t kShown = 200;
    std::string shown = text.substr(0, kShown);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    if (text.size() > kShown)
        shown += "...";
    return shown;
}

// The scheme's length with its "://" when the text begins with "http://" or
// "https://" in any case; 0 otherwise.
size_t WebSchemeLength(const std::string& text)
{
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (text.size() >= scheme.size() &&
            Util::EqualsNoCase(std::string_view(text).substr(0, scheme.size()), scheme))
            return scheme.size();
    return 0;
}
} // namespace

bool COpenURLAction::IsOpenableAddress(const std::string& text)
{
    if (text.empty() || text.size() > kMaxAddressBytes)
        return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    const size_t start = WebSchemeLength(text);
    if (start == 0)
        return false;
    // The authority runs to the first "/", "?" or "#"; the host is what is
    // left of it without the user part ("...@") and the port (":digits").
    const size_t end = text.find_first_of("/?#", start);
    std::string host = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const size_t at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    if (const size_t colon = host.rfind(':');
        colon != std::string::npos && host.find(']', colon) == std::string::npos)
        host.erase(colon);
    return !host.empty();
}

bool COpenURLAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "URL", &COpenURLAction::m_url));
    type->AddField(CreateClassField("", "Internal Browser", &COpenURLAction::m_internalBrowser));
    return true;
}

COpenURLAction::COpenURLAction() = default;
COpenURLAction::~COpenURLAction() = default;

bool COpenURLAction::DoFireAction()
{
    std::string address = m_url;
    if (IKelm* core = CKelm::Kelm())
        if (const std::shared_ptr<IJSONManager> json = core->GetJSONManager(); json && !m_url.empty())
            if (const std::string& value = json->GetString(m_url); !value.empty())
                address = value;
    if (address.empty())
        return true;
    if (!IsOpenableAddress(address))
    {
        TARVO_LOG_ERROR(
            1,
            "%s: Refusing to open \"%s\": only an http or https address with a host, of at most %zu "
            "bytes and without spaces or control characters, is opened",
            GetFullName().c_str(), Printable(address).c_str(), kMaxAddressBytes);
        return true;
    }
    // The opener's own failure is not the action's answer either.
    Platform::ShellOpen(address);
    return true;
}
} // namespace Tarvo
