#pragma once
// The texts of the current language. Content stores text keys; the locale
// system turns a key into its text at run time. The texts come from dictionary
// files (io/DictionaryXml.h) that have the same names in every language: the
// file system maps the current language's folders over the common ones, so
// reloading after a language switch gives that language's texts.
//
// Lookups:
// - an empty key gives nothing (TryGetText false, output untouched);
// - a missing key gives the key itself (TryGetText false);
// - in show-keys mode (SetFlag) every present key gives the key itself;
// - otherwise the key's text, with its references expanded on first use, and
//   lengthened by the pseudo-localisation below when the "FAKE_DE" setting is on.
//
// References: "$(" key ")" is replaced by the text of that key, and
// "$(json:" name ")" by the game.json value of the name. A reference ends at
// the first ")" after its "$(" (references do not nest). Each distinct
// reference of a text is replaced in ascending byte order of its whole token;
// a reference to a missing key or JSON name stays as written. A text is
// expanded once; while it is being expanded, a lookup of it gives the text as
// it stands, so a reference cycle ends: the reference whose value would
// contain itself stays as written and the error "The key "%s" causes a
// cyclical reference in the dictionary!" is logged by every expansion that
// meets it. Expansion is bounded:
// - a text grows to at most kMaxExpandedTextBytes through its references
//   (a longer raw text keeps its own length), and all dictionary texts
//   together by at most kMaxExpansionGrowthBytes; a reference whose
//   replacement would pass a bound stays as written (logged);
// - at most kMaxReferencesPerText distinct references of a text are expanded;
// - references are followed kMaxReferenceDepth texts deep.
// Cached texts never depend on the display modes: show-keys and
// pseudo-localisation apply to what a lookup returns (and, for ExpandString
// of an outside text, to each referenced value).
//
// Pseudo-localisation: walking the characters with a counter from 0: '\'
// resets it, ' ' leaves it, anything else adds 1; a character is written twice
// when the counter is then 2 or 3; above 2 the counter goes back to 0. So
// "Hello" becomes "Heellloo" and escapes such as '\' 'n' survive. A UTF-8
// sequence counts and doubles as one character.
//
// Used characters: every code point of every expanded text (not the keys);
// bytes that form no valid UTF-8 sequence count as U+FFFD.
//
// The engine core creates the one locale system at start-up, after the file
// system, settings, JSON manager and load information exist, with services
// taken from its slots (files: a CFileSystemLocaleFiles over the file system),
// and keeps it in its locale-system slot.
//
// Threads: every operation takes the system's lock, so the main thread and
// the loader thread may both look texts up (lookups expand and so change the
// dictionary).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/Threads.h"

namespace Tarvo
{
class IConfig;
class IJSONManager;
class ILoadInfo;
class IDictionaryListSource;
class ILocaleFiles;
class ILocaleEditor;

using LocaleDictionary = std::map<std::string, std::string>;

constexpr size_t kMaxExpandedTextBytes = 1024u * 1024u;
constexpr size_t kMaxExpansionGrowthBytes = 64u * 1024u * 1024u;
constexpr size_t kMaxReferencesPerText = 256;
constexpr int kMaxReferenceDepth = 32;

class ILocaleSystem
{
public:
    virtual ~ILocaleSystem();

    // Clears the dictionary and loads every listed file in order (a key found
    // in several files keeps the text of the last one).
    virtual void Reload(const std::vector<std::string>& fileNames) = 0;
    // names: file names separated by ';' (blanks around them ignored). Empty:
    // the load information's dictionary list when it is loaded, otherwise the
    // current device's "Dictionaries" list.
    virtual void LoadDictionaries(const std::string& names) = 0;
    // Writes the key's text (or the key itself) to out; see above.
    virtual bool TryGetText(const char* key, std::string& out) = 0;
    // The text, the key itself when it is missing, the empty string for an empty key.
    virtual std::string GetText(const char* key) = 0;
    // A copy of the text with its references expanded.
    virtual std::string ExpandString(const std::string& text) = 0;
    // True when the key is not empty and present.
    virtual bool ContainsKey(const std::string& key) = 0;
    // Replaces out's contents with every code point the texts use.
    virtual void GetUsedCharacters(std::set<uint32_t>& out) = 0;
    virtual std::shared_ptr<ILocaleEditor> GetLocaleEditor() = 0;
    // The show-keys mode.
    virtual void SetFlag(bool showKeys) = 0;
    virtual bool GetFlag() = 0;
};

// The services the locale system uses; any of them may be missing (no files:
// every dictionary is missing; no JSON manager: "json:" references stay; no
// load information and no porting manager: no default dictionary list).
struct SLocaleServices
{
    std::shared_ptr<ILocaleFiles> files;
    std::shared_ptr<IConfig> config;
    std::shared_ptr<IJSONManager> json;
    std::shared_ptr<ILoadInfo> loadInfo;
    // The default dictionary list (the engine core's porting manager).
    std::shared_ptr<IDictionaryListSource> portingManager;
};

// One dictionary entry.
struct SLocaleEntry
{
    // The references of rawText have been expanded into text.
    bool expanded = false;
    // The text as loaded; emptied after expansion when it held no reference.
    std::string rawText;
    // The expanded text that lookups return.
    std::string text;
    // Bytes this text grew by through its references (counted against the
    // dictionary's growth bound).
    size_t growth = 0;
};

class CLocaleSystem final : public ILocaleSystem, public std::enable_shared_from_this<CLocaleSystem>
{
public:
    // A new locale system with its editor; reads "FAKE_DE" from the settings
    // and loads the default dictionaries (LoadDictionaries("")). Empty when
    // the editor cannot be made.
    static std::shared_ptr<ILocaleSystem> Create(const SLocaleServices& services);
    ~CLocaleSystem() override;

    void Reload(const std::vector<std::string>& fileNames) override;
    void LoadDictionaries(const std::string& names) override;
    bool TryGetText(const char* key, std::string& out) override;
    std::string GetText(const char* key) override;
    std::string ExpandString(const std::string& text) override;
    bool ContainsKey(const std::string& key) override;
    void GetUsedCharacters(std::set<uint32_t>& out) override;
    std::shared_ptr<ILocaleEditor> GetLocaleEditor() override;
    void SetFlag(bool showKeys) override;
    bool GetFlag() override;

    // ---- Used by the editor and the loading steps
    // Reads one dictionary file and merges it; false (logged) when it is
    // missing or unreadable, and then nothing of it is merged.
    bool Load(const std::string& fileName);
    // Writes input with its references expanded to output; true when the
    // input held at least one complete reference.
    bool ExpandString(const std::string& input, std::string& output);
    // Sets the key's raw text; it is expanded on its next use.
    void SetText(const std::string& key, const std::string& text);
    // Removes every entry (the dictionary path is kept).
    void ClearDictionary();
    // SetText for every pair, in key order.
    void MergeDictionary(const LocaleDictionary& dictionary);
    // ClearDictionary, then MergeDictionary.
    void ReplaceDictionary(const LocaleDictionary& dictionary);
    // Expands every entry and collects the used characters, when a text
    // changed since the last time.
    void RebuildUsedCharacters();
    // Every key with its expanded text (out is emptied first).
    void CopyDictionary(LocaleDictionary& out);
    // The first dictionary file that loaded; set once.
    std::string GetDictionaryPath();

    // Pseudo-localisation of a text (see above).
    static std::string FakeLocalize(const std::string& text);

private:
    struct SKeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
    };
    using Dictionary = std::unordered_map<std::string, SLocaleEntry, SKeyHash, std::equal_to<>>;

    explicit CLocaleSystem(const SLocaleServices& services);
    bool Initialize();
    void ExpandEntry(const std::string& key, SLocaleEntry& entry);
    // The expansion itself; entry is the dictionary entry being expanded (its
    // growth is counted) or null for an outside text; label names the text
    // in messages.
    bool Expand(const std::string& input, std::string& output, SLocaleEntry* entry, std::string_view label);
    // The value a key reference stands for; false when the reference stays.
    // The display modes (shown keys, pseudo-localisation) apply only to an
    // outside text (applyModes): a dictionary text expands once and keeps its
    // result, so a mode on at that moment would stay in it after the mode is
    // off and reach the editor's copy, which is written back to the files.
    bool ResolveKey(const std::string& key, bool applyModes, std::string& value);
    void ReportCycle(const std::string& name);
    void ResetExpansionState();

    Mutex m_mutex;
    SLocaleServices m_services;
    Dictionary m_dictionary;
    std::set<uint32_t> m_usedCharacters;
    bool m_usedCharactersDirty = false;
    std::string m_dictionaryPath;
    std::shared_ptr<ILocaleEditor> m_editor;
    bool m_showKeys = false;
    bool m_fakeDe = false;

    // Expansion bookkeeping.
    int m_expansionDepth = 0;
    size_t m_growthTotal = 0;
    bool m_growthReported = false;
};
} // namespace Tarvo
