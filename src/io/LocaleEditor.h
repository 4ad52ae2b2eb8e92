#pragma once
// The dictionary editor: reads and writes dictionary files (io/DictionaryXml.h)
// and, for editing tools, fronts the locale system that created it. Every
// editing operation forwards to that locale system; when it no longer exists
// the operation does what its comment says. The editor holds only weak
// references (to itself and to the locale system), so the locale system,
// which owns it, is never kept alive by it.
#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class CLocaleSystem;
class ILocaleFiles;

using LocaleDictionary = std::map<std::string, std::string>;

class ILocaleEditor
{
public:
    virtual ~ILocaleEditor();

    // The first dictionary file the locale system loaded; empty without one.
    virtual std::string GetDictionaryPath() = 0;
    // Removes every entry of the locale system's dictionary.
    virtual void ClearDictionary() = 0;
    // Reserved; do nothing.
    virtual void Reserved3(void* argument) = 0;
    virtual void Reserved4(void* first, void* second) = 0;
    // Sets the raw text of the key (expanded on its next use).
    virtual void SetText(const std::string& key, const std::string& text) = 0;
    // As ILocaleSystem::TryGetText; without a locale system: out = key, false.
    virtual bool TryGetText(const char* key, std::string& out) = 0;
    // As ILocaleSystem::GetText; without a locale system: the key.
    virtual std::string GetText(const char* key) = 0;
    // As ILocaleSystem::ContainsKey; without a locale system: false.
    virtual bool ContainsKey(const std::string& key) = 0;
    // Replaces the whole dictionary by the map.
    virtual void SetDictionary(const LocaleDictionary& dictionary) = 0;
    // Every key with its expanded text.
    virtual void GetDictionary(LocaleDictionary& out) = 0;
    // Reads the named dictionary file (io/DictionaryXml.h). False when it does
    // not open (nothing logged) or is in neither form; out is then undefined.
    // Works without a locale system.
    virtual bool LoadDictionaryFromXml(const std::string& fileName, LocaleDictionary& out) = 0;
    // Writes the map as the file fileName in the folder path, durably. False
    // (logged) when a key or text cannot be written, when there is no file
    // access or when the write fails; the previous file is then unchanged.
    // Works without a locale system.
    virtual bool SaveDictionaryToXml(const std::string& fileName, const std::string& path,
                                     const LocaleDictionary& dictionary) = 0;
};

class CLocaleEditor final : public ILocaleEditor, public std::enable_shared_from_this<CLocaleEditor>
{
public:
    // A new editor for the locale system, reading and writing through files.
    // Empty when there is no locale system (logged).
    static std::shared_ptr<ILocaleEditor> Create(const std::shared_ptr<CLocaleSystem>& localeSystem,
                                                 const std::shared_ptr<ILocaleFiles>& files);

    std::string GetDictionaryPath() override;
    void ClearDictionary() override;
    void Reserved3(void* argument) override;
    void Reserved4(void* first, void* second) override;
    void SetText(const std::string& key, const std::string& text) override;
    bool TryGetText(const char* key, std::string& out) override;
    std::string GetText(const char* key) override;
    bool ContainsKey(const std::string& key) override;
    void SetDictionary(const LocaleDictionary& dictionary) override;
    void GetDictionary(LocaleDictionary& out) override;
    bool LoadDictionaryFromXml(const std::string& fileName, LocaleDictionary& out) override;
    bool SaveDictionaryToXml(const std::string& fileName, const std::string& path,
                             const LocaleDictionary& dictionary) override;

private:
    explicit CLocaleEditor(std::shared_ptr<ILocaleFiles> files);
    bool Initialize(const std::shared_ptr<CLocaleSystem>& localeSystem);

    std::weak_ptr<CLocaleSystem> m_localeSystem;
    std::shared_ptr<ILocaleFiles> m_files;
};
} // namespace Tarvo
