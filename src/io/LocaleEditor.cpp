/*
 * Gives an editor access to the dictionary of a running locale system and moves dictionaries to
 * and from files. The system is held weakly: each method that needs it takes a strong reference
 * for the length of its call and forwards the work. Once the system is gone, changes are dropped
 * silently and look-ups give fallbacks. The two XML methods work only on the dictionary passed in,
 * so bringing a loaded file into the system takes a SetDictionary call afterwards.
 */
#include "io/LocaleEditor.h"

#include "io/DictionaryXml.h"
#include "io/LocaleFiles.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"

#include <new>
#include <utility>

namespace Tarvo
{
ILocaleEditor::~ILocaleEditor() = default;

CLocaleEditor::CLocaleEditor(std::shared_ptr<ILocaleFiles> files) : m_files(std::move(files)) {}

std::shared_ptr<ILocaleEditor> CLocaleEditor::Create(const std::shared_ptr<CLocaleSystem>& localeSystem,
                                                     const std::shared_ptr<ILocaleFiles>& files)
{
    // The non-throwing new turns a failed allocation of the editor into a null pointer, which can
    // be logged here. A null files is accepted: loading and saving then return false.
    std::shared_ptr<CLocaleEditor> editor(new (std::nothrow) CLocaleEditor(files));
    if (!editor)
    {
        TARVO_LOG_ERROR(0, "Failed to initialize locale editor. Out of memory.");
        return nullptr;
    }
    if (!editor->Initialize(localeSystem))
        return nullptr;
    return editor;
}

bool CLocaleEditor::Initialize(const std::shared_ptr<CLocaleSystem>& localeSystem)
{
    if (!localeSystem)
    {
        TARVO_LOG_ERROR(0, "Failed to initialize locale editor. Locale system was not provided.");
        return false;
    }
    m_localeSystem = localeSystem;
    return true;
}

std::string CLocaleEditor::GetDictionaryPath()
{
    // The local strong reference keeps the system alive until the call returns, even if its last
    // other owner releases it meanwhile.
    const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock();
    return system ? system->GetDictionaryPath() : std::string();
}

void CLocaleEditor::ClearDictionary()
{
    if (const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock())
        system->ClearDictionary();
}

void CLocaleEditor::Reserved3(void* /*argument*/) {}

void CLocaleEditor::Reserved4(void* /*first*/, void* /*second*/) {}

void CLocaleEditor::SetText(const std::string& key, const std::string& text)
{
    if (const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock())
        system->SetText(key, text);
}

bool CLocaleEditor::TryGetText(const char* key, std::string& out)
{
    if (const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock())
        return system->TryGetText(key, out);
    // Without a system the key stands in for its text: "start" gives "start" together with false.
    // A null key becomes the empty string, since a std::string must not be built from null.
    out = key != nullptr ? key : "";
    return false;
}

std::string CLocaleEditor::GetText(const char* key)
{
    if (const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock())
        return system->GetText(key);
    return key != nullptr ? key : "";
}

bool CLocaleEditor::ContainsKey(const std::string& key)
{
    const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock();
    return system && system->ContainsKey(key);
}

void CLocaleEditor::SetDictionary(const LocaleDictionary& dictionary)
{
    if (const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock())
        system->ReplaceDictionary(dictionary);
}

void CLocaleEditor::GetDictionary(LocaleDictionary& out)
{
    // Without a system, out keeps what it held before.
    if (const std::shared_ptr<CLocaleSystem> system = m_localeSystem.lock())
        system->CopyDictionary(out);
}

bool CLocaleEditor::LoadDictionaryFromXml(const std::string& fileName, LocaleDictionary& out)
{
    if (!m_files)
        return false;
    const std::shared_ptr<IStreamReader> reader = m_files->OpenRead(fileName);
    if (!reader)
        return false;
    return CDictionaryXml::Read(reader, out);
}

bool CLocaleEditor::SaveDictionaryToXml(const std::string& fileName, const std::string& path,
                                        const LocaleDictionary& dictionary)
{
    // The workbook is built in memory first, so a failed conversion never reaches the target file.
    std::string bytes;
    if (!CDictionaryXml::WriteWorkbook(dictionary, bytes))
        return false;
    // A file that cannot be written is answered with false alone: the caller
    // (an editor) reports it the way it reports its other saves.
    return m_files && m_files->WriteFile(fileName, path, bytes, 0);
}
} // namespace Tarvo
