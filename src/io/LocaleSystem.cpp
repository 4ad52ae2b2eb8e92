/*
 * Keeps a dictionary of keys and texts, fills it from files and returns the texts with their
 * references replaced. Loading takes a list of file names, parses each existing file through the
 * editor into a temporary map and merges that map into the dictionary. Expansion is lazy and
 * recursive: a lookup expands an entry, its references may expand further entries, and the result
 * is cached until the key is set again. The dictionary and the expansion counters share one mutex;
 * locking methods call one another, so it must let its owner lock it again.
 */
#include "io/LocaleSystem.h"

#include "io/DictionaryListSource.h"
#include "io/DictionaryXml.h"
#include "io/Stream.h"
#include "io/ILoadInfo.h"
#include "io/Config.h"
#include "io/Json.h"
#include "io/LocaleEditor.h"
#include "io/LocaleFiles.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <algorithm>
#include <new>

namespace Tarvo
{
namespace
{
constexpr std::string_view kJsonPrefix = "json:";
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Reads the UTF-8 sequence at text[at] (at < size). Returns its length in
// bytes (at least 1) and its code point; a byte that starts no complete,
// shortest-form sequence of a Unicode scalar value is one byte of U+FFFD.
size_t DecodeUtf8(const std::string& text, size_t at, uint32_t& codePoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Preset so that the early returns for bad input report U+FFFD. They consume one byte, not the
    // announced length, so decoding resumes at the next byte: in E2 41 the lone lead gives U+FFFD
    // and the 'A' after it survives.
    codePoint = kReplacementCharacter;
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    size_t length;
    uint32_t value;
    uint32_t minimum;
    // C0 and C1 could only begin overlong forms, and F5 and above would exceed U+10FFFF, so these
    // leads fall through to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        return 1;
    }
    if (text.size() - at < length)
        return 1;
    for (size_t i = 1; i < length; ++i)
    {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0u) != 0x80u)
            return 1;
        // For E2 82 AC the lead leaves 2, the next byte makes it 0x82, and the last gives 0x82 <<
        // 6 | 0x2C = 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    // Rejects for example E0 80 80, whose value 0 is below 0x800, and ED A0 80, which gives the
    // surrogate 0xD800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 1;
    codePoint = value;
    return length;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

ILocaleSystem::~ILocaleSystem() = default;

CLocaleSystem::CLocaleSystem(const SLocaleServices& services) : m_services(services) {}

CLocaleSystem::~CLocaleSystem() = default;

std::shared_ptr<ILocaleSystem> CLocaleSystem::Create(const SLocaleServices& services)
{
    // A shared pointer must own the object before Initialize runs, because that calls
    // shared_from_this; the constructor could not do so.
    std::shared_ptr<CLocaleSystem> system(new (std::nothrow) CLocaleSystem(services));
    if (!system || !system->Initialize())
        return nullptr;
    return system;
}

bool CLocaleSystem::Initialize()
{
    // Made before the dictionaries are loaded, since Load parses files through the editor.
    m_editor = CLocaleEditor::Create(shared_from_this(), m_services.files);
    if (!m_editor)
        return false;
    m_usedCharactersDirty = false;
    m_showKeys = false;
    m_fakeDe = false;
    if (m_services.config)
    {
        bool fakeDe = false;
        if (m_services.config->GetBool("FAKE_DE", fakeDe))
            m_fakeDe = fakeDe;
    }
    // The outcome is not checked: an empty list or an unreadable file leaves the dictionary empty
    // or incomplete, yet creation succeeds.
    LoadDictionaries(std::string());
    return true;
}

// ---- Loading

void CLocaleSystem::LoadDictionaries(const std::string& names)
{
    // The first source that applies is final: load information that is loaded but lists nothing
    // does not fall through to the porting manager. With no source the list stays empty, and
    // Reload then clears the dictionary.
    std::vector<std::string> list;
    if (!names.empty())
        Util::Split(names, list, ";", true);
    else if (m_services.loadInfo && m_services.loadInfo->IsLoaded())
        list = m_services.loadInfo->GetTexts();
    else if (m_services.portingManager)
        Util::Split(m_services.portingManager->GetDictionaries(), list, ";", true);
    Reload(list);
}

void CLocaleSystem::Reload(const std::vector<std::string>& fileNames)
{
    // Held across the whole reload, so a lookup from another thread waits instead of meeting a
    // cleared or half-filled dictionary.
    ScopedLock lock(m_mutex);
    if (fileNames.empty())
    {
        TARVO_LOG_ERROR(2, "Dictionary list is empty");
        ClearDictionary();
        return;
    }
    TARVO_LOG_INFO(3, "Loading locale files...");
    ClearDictionary();
    for (const std::string& name : fileNames)
    {
        if (m_services.files && m_services.files->FileExists(name))
        {
            TARVO_LOG_INFO(3, "  Loading dictionary file %s", name.c_str());
            Load(name);
        }
        else
        {
            TARVO_LOG_WARNING(2, "  Dictionary file doesn't exists %s", name.c_str());
        }
    }
    TARVO_LOG_INFO(0, "Loading locale files done.");
}

bool CLocaleSystem::Load(const std::string& fileName)
{
    ScopedLock lock(m_mutex);
    const bool exists = m_services.files && m_services.files->FileExists(fileName);
    // Filled first and merged only after a successful parse, because a failed one leaves its
    // output undefined.
    LocaleDictionary dictionary;
    // A file too large for a dictionary is said to be so, not to be corrupted.
    if (exists)
        if (const std::shared_ptr<IStreamReader> reader = m_services.files->OpenRead(fileName))
            if (CDictionaryXml::RefuseTooLarge(fileName, reader->GetRemaining()))
                return false;
    if (exists && m_editor && m_editor->LoadDictionaryFromXml(fileName, dictionary))
    {
        MergeDictionary(dictionary);
        if (m_dictionaryPath.empty())
            m_dictionaryPath = fileName;
        return true;
    }
    if (exists)
        TARVO_LOG_ERROR(0, "  File \"%s\" is corrupted...", fileName.c_str());
    else
        TARVO_LOG_ERROR(0, "  File \"%s\" was not found...", fileName.c_str());
    return false;
}

// ---- Changing the dictionary

void CLocaleSystem::ResetExpansionState()
{
    m_growthReported = false;
}

void CLocaleSystem::SetText(const std::string& key, const std::string& text)
{
    ScopedLock lock(m_mutex);
    SLocaleEntry& entry = m_dictionary[key];
    // Gives back what the old text had charged to the shared growth bound; the minimum keeps the
    // unsigned total from wrapping below zero.
    m_growthTotal -= std::min(m_growthTotal, entry.growth);
    entry.growth = 0;
    entry.expanded = false;
    entry.rawText = text;
    entry.text.clear();
    m_usedCharactersDirty = true;
    ResetExpansionState();
}

void CLocaleSystem::ClearDictionary()
{
    ScopedLock lock(m_mutex);
    m_dictionary.clear();
    m_growthTotal = 0;
    m_usedCharactersDirty = true;
    ResetExpansionState();
}

void CLocaleSystem::MergeDictionary(const LocaleDictionary& dictionary)
{
    ScopedLock lock(m_mutex);
    for (const auto& [key, text] : dictionary)
        SetText(key, text);
}

void CLocaleSystem::ReplaceDictionary(const LocaleDictionary& dictionary)
{
    ScopedLock lock(m_mutex);
    ClearDictionary();
    MergeDictionary(dictionary);
}

// ---- Lookups

bool CLocaleSystem::TryGetText(const char* key, std::string& out)
{
    // GetText relies on out being untouched here: its own empty string becomes the result for a
    // null or empty key.
    if (key == nullptr || *key == '\0')
        return false;
    ScopedLock lock(m_mutex);
    const auto found = m_dictionary.find(std::string_view(key));
    if (found == m_dictionary.end())
    {
        out = key;
        return false;
    }
    // Answered before any expansion, so lookups in this mode leave the entry as it was.
    if (m_showKeys)
    {
        out = key;
        return true;
    }
    ExpandEntry(found->first, found->second);
    if (m_fakeDe)
        out = FakeLocalize(found->second.text);
    else
        out = found->second.text;
    return true;
}

std::string CLocaleSystem::GetText(const char* key)
{
    std::string text;
    TryGetText(key, text);
    return text;
}

bool CLocaleSystem::ContainsKey(const std::string& key)
{
    if (key.empty())
        return false;
    ScopedLock lock(m_mutex);
    return m_dictionary.find(key) != m_dictionary.end();
}

std::shared_ptr<ILocaleEditor> CLocaleSystem::GetLocaleEditor()
{
    ScopedLock lock(m_mutex);
    return m_editor;
}

void CLocaleSystem::SetFlag(bool showKeys)
{
    ScopedLock lock(m_mutex);
    m_showKeys = showKeys;
}

bool CLocaleSystem::GetFlag()
{
    ScopedLock lock(m_mutex);
    return m_showKeys;
}

std::string CLocaleSystem::GetDictionaryPath()
{
    ScopedLock lock(m_mutex);
    return m_dictionaryPath;
}

// ---- Expansion

std::string CLocaleSystem::ExpandString(const std::string& text)
{
    std::string out;
    ExpandString(text, out);
    return out;
}

bool CLocaleSystem::ExpandString(const std::string& input, std::string& output)
{
    ScopedLock lock(m_mutex);
    if (&input == &output)
    {
        const std::string copy = input;
        return Expand(copy, output, nullptr, "an outside text");
    }
    return Expand(input, output, nullptr, "an outside text");
}

void CLocaleSystem::ExpandEntry(const std::string& key, SLocaleEntry& entry)
{
    if (entry.expanded)
        return;
    // Marked first: a lookup of this entry during its own expansion gives the
    // text as it stands, which ends reference cycles.
    entry.expanded = true;
    // Counts the entries being expanded at this moment. A direct lookup starts at 1, so in a chain
    // of unexpanded texts 32 are expanded and the reference to the 33rd is refused.
    ++m_expansionDepth;
    const bool hadReference = Expand(entry.rawText, entry.text, &entry, key);
    --m_expansionDepth;
    // Without a reference, text equals rawText and one copy is enough. Swapping with a temporary
    // releases the memory, which clear() need not do.
    if (!hadReference)
        std::string().swap(entry.rawText);
}

bool CLocaleSystem::ResolveKey(const std::string& key, bool applyModes, std::string& value)
{
    if (key.empty())
        return false;
    const auto found = m_dictionary.find(key);
    if (found == m_dictionary.end())
        return false;
    if (applyModes && m_showKeys)
    {
        value = key;
        return true;
    }
    SLocaleEntry& target = found->second;
    if (!target.expanded)
    {
        // An already expanded target is usable at any depth. A refused one is not marked as
        // expanded, so its own lookup still expands it, but the text that refers to it is cached
        // with the reference in place.
        if (m_expansionDepth >= kMaxReferenceDepth)
        {
            TARVO_LOG_ERROR(
                0, "References to the key \"%s\" are nested deeper than %d texts; the reference stays.",
                key.c_str(), kMaxReferenceDepth);
            return false;
        }
        ExpandEntry(found->first, target);
    }
    value = applyModes && m_fakeDe ? FakeLocalize(target.text) : target.text;
    return true;
}

void CLocaleSystem::ReportCycle(const std::string& name)
{
    TARVO_LOG_ERROR(0, "The key \"%s\" causes a cyclical reference in the dictionary!", name.c_str());
}

bool CLocaleSystem::Expand(const std::string& input, std::string& output, SLocaleEntry* entry,
                           std::string_view label)
{
    // The distinct references, each the whole text from "$(" to its ")".
    std::set<std::string> tokens;
    bool tooMany = false;
    for (size_t at = input.find("$("); at != std::string::npos; at = input.find("$(", at))
    {
        const size_t close = input.find(')', at + 2);
        // Without a ")" after this "$(" there is none after any later one either.
        if (close == std::string::npos)
            break;
        std::string token = input.substr(at, close - at + 1);
        // Past the limit a repeat of a collected reference is harmless; only a new one sets the
        // flag.
        if (tokens.size() < kMaxReferencesPerText)
            tokens.insert(std::move(token));
        else if (tokens.find(token) == tokens.end())
            tooMany = true;
        at = close + 1;
    }
    // Must come before the references are resolved: for an entry, output is its cached text, and a
    // cyclic lookup reads it in this state.
    output = input;
    if (tokens.empty())
        return false;
    if (tooMany)
    {
        TARVO_LOG_ERROR(0, "The text of \"%.*s\" holds more than %zu references; the others stay unexpanded.",
                        int(label.size()), label.data(), kMaxReferencesPerText);
    }

    const size_t maxLength = std::max(input.size(), kMaxExpandedTextBytes);
    bool lengthReported = false;
    std::string value;
    for (const std::string& token : tokens)
    {
        // Cuts off "$(" and ")": "$(title)" has 8 bytes, so 5 are taken from offset 2. "$()" gives
        // an empty name, which ResolveKey refuses.
        const std::string name = token.substr(2, token.size() - 3);
        value.clear();
        bool resolved = false;
        if (StartsWith(name, kJsonPrefix))
            resolved = m_services.json && m_services.json->GetValue(name.substr(kJsonPrefix.size()), value);
        else
            resolved = ResolveKey(name, entry == nullptr, value);
        if (!resolved)
            continue;
        // Take A = "x$(B)" and B = "$(A)". Expanding A expands B, which takes A's text as it
        // stands and becomes "x$(B)". That value contains the token "$(B)" being replaced, so A
        // keeps its reference; replacing it would only bring the token back.
        if (value.find(token) != std::string::npos)
        {
            ReportCycle(name);
            continue;
        }
        for (size_t at = output.find(token); at != std::string::npos;
             at = output.find(token, at + value.size()))
        {
            if (value.size() > token.size())
            {
                // Charged for each occurrence: an 8-byte token with a 20-byte value costs 12 bytes
                // each time it appears. A value shorter than its token earns nothing back.
                const size_t growth = value.size() - token.size();
                if (output.size() + growth > maxLength)
                {
                    if (!lengthReported)
                    {
                        TARVO_LOG_ERROR(
                            0,
                            "The text of \"%.*s\" would grow beyond %zu bytes through its references; "
                            "the rest stay unexpanded.",
                            int(label.size()), label.data(), maxLength);
                        lengthReported = true;
                    }
                    // Ends the replacements of this token only. Later tokens are still tried, and
                    // one whose value is no longer than the token needs no room.
                    break;
                }
                if (entry != nullptr)
                {
                    if (m_growthTotal + growth > kMaxExpansionGrowthBytes)
                    {
                        if (!m_growthReported)
                        {
                            TARVO_LOG_ERROR(
                                0,
                                "The dictionary's texts grow by more than %zu bytes through their "
                                "references; the rest stay unexpanded.",
                                kMaxExpansionGrowthBytes);
                            m_growthReported = true;
                        }
                        break;
                    }
                    m_growthTotal += growth;
                    entry->growth += growth;
                }
            }
            output.replace(at, token.size(), value);
        }
    }
    // True even when no reference could be replaced, which makes ExpandEntry keep the raw text.
    return true;
}

// ---- Used characters and copies

void CLocaleSystem::RebuildUsedCharacters()
{
    ScopedLock lock(m_mutex);
    if (!m_usedCharactersDirty)
        return;
    m_usedCharacters.clear();
    std::vector<Dictionary::value_type*> entries;
    entries.reserve(m_dictionary.size());
    for (auto& pair : m_dictionary)
        entries.push_back(&pair);
    // Expansion order decides which reference of a cycle stays and which texts meet the growth
    // bound first. Sorting by key keeps that order independent of the hash table's layout.
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    for (Dictionary::value_type* pair : entries)
    {
        ExpandEntry(pair->first, pair->second);
        const std::string& text = pair->second.text;
        for (size_t at = 0; at < text.size();)
        {
            uint32_t codePoint;
            at += DecodeUtf8(text, at, codePoint);
            m_usedCharacters.insert(codePoint);
        }
    }
    m_usedCharactersDirty = false;
}

void CLocaleSystem::GetUsedCharacters(std::set<uint32_t>& out)
{
    ScopedLock lock(m_mutex);
    RebuildUsedCharacters();
    out = m_usedCharacters;
}

void CLocaleSystem::CopyDictionary(LocaleDictionary& out)
{
    ScopedLock lock(m_mutex);
    // Called for its side effect: it leaves the entries expanded. Without it, an entry not yet
    // looked up would be copied with an empty text. When nothing changed since the last rebuild it
    // returns at once.
    RebuildUsedCharacters();
    out.clear();
    for (const auto& [key, entry] : m_dictionary)
        out.emplace(key, entry.text);
}

// ---- Pseudo-localisation

std::string CLocaleSystem::FakeLocalize(const std::string& text)
{
    std::string result;
    result.reserve(text.size() * 2);
    int counter = 0;
    for (size_t at = 0; at < text.size();)
    {
        uint32_t codePoint;
        const size_t length = DecodeUtf8(text, at, codePoint);
        const char c = text[at];
        // The first byte is enough to decide: in a multi-byte sequence it is neither '\' nor ' ',
        // so the whole sequence adds 1.
        if (c == '\\')
            counter = 0;
        else if (c != ' ')
            ++counter;
        result.append(text, at, length);
        if (counter == 2 || counter == 3)
            result.append(text, at, length);
        // In "Hello" the counter runs H 1, e 2 (doubled), l 3 (doubled, then reset), l 1, o 2
        // (doubled).
        if (counter > 2)
            counter = 0;
        at += length;
    }
    return result;
}
} // namespace Tarvo
