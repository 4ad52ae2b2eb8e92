#pragma once
// The settings store: text values under text keys, filled once from the
// settings file and changed in memory only (nothing writes it back).
//
// Keys compare without regard to the case of ASCII letters, so "UseAtlas" and
// "USEATLAS" name one setting. A value counts as present when it is not the
// empty text: an empty value and a missing key are the same to every getter,
// and SetString cannot store the empty text. A getter of a missing key returns
// false and leaves its out argument as the caller set it, so the caller's
// initial value acts as its default (io/SettingsKeys.h lists the defaults).
//
// The settings file is an XML document:
// - elements named exactly "OPTION" carry the settings, named by their "NAME"
//   attribute; every other element (the root, an "Option") is only a
//   container whose children are read with the same key prefix;
// - an OPTION with a non-empty NAME and a text is a setting: its key is
//   prefix + "." + NAME (NAME alone at the top) and its value the text as
//   loaded, blanks around it included; its children are not read;
// - an OPTION with a non-empty NAME and no text is a group: its children are
//   read with the prefix extended by "." and the NAME;
// - an OPTION without NAME (or with an empty one) is ignored with everything
//   inside it;
// - a key given twice keeps its first value;
// - groups nested deeper than kMaxSettingsDepth levels are not read (logged).
//
// Numbers are read and written with the full stop as decimal separator,
// whatever the C locale.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "values/TextUtils.h" // StringLess

namespace Tarvo
{
class IXMLNode;

// The deepest nesting of elements the settings reader follows.
constexpr int kMaxSettingsDepth = 256;

class IConfig
{
public:
    virtual ~IConfig();

    virtual bool GetString(const std::string& key, std::string& out) = 0;
    // The integer rule: true when the value is not 0.
    virtual bool GetBool(const std::string& key, bool& out) = 0;
    virtual bool GetDouble(const std::string& key, double& out) = 0;
    virtual bool GetFloat(const std::string& key, float& out) = 0;
    // Leading blanks, optional sign, digits up to the first other character;
    // no digit gives 0 (and still true). Beyond the 32-bit range saturates.
    virtual bool GetInt(const std::string& key, int& out) = 0;

    // An empty key, and for SetString an empty value, change nothing.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    // Stores the value with three decimals ("1.000").
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;

    // The setting "Helpers.Enabled" (default on), read on first use or when
    // reread is true, and otherwise taken from a process-wide cache.
    virtual bool GetCachedFlag(bool reread) = 0;
    // The setting "WIDESCREEN" (default off), cached in the same way.
    virtual bool IsWidescreen(bool reread) = 0;
    // 1280 when widescreen, else 1024.
    virtual int GetDefaultWidth() = 0;
    // 768.
    virtual int GetDefaultHeight() = 0;
};

class CConfig : public IConfig
{
public:
    using OptionMap = std::map<std::string, std::string, StringLess>;

    // Reads the settings file basePath + ".kelm"; a relative path lies in the
    // program's folder. With a null path the file is named after the
    // executable (GetDefaultFileName). A file that is missing or unreadable is
    // logged and leaves the store empty; in a file that is not well-formed the
    // error is logged and the options before it stay.
    explicit CConfig(const char* basePath = nullptr);
    // Fills the store from a loaded settings document (null gives an empty store).
    explicit CConfig(const std::shared_ptr<IXMLNode>& document);
    // Reads the settings file of that exact name (".kelm" is not appended).
    static std::shared_ptr<CConfig> LoadFromFile(const std::string& fileName);
    // Logs "Destroying configuration".
    ~CConfig() override;
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    // The settings file that belongs to the executable at executablePath: the
    // same folder and name with ".kelm" in place of a final ".exe" (any case),
    // or with ".kelm" appended when the name has no ".exe".
    static std::string GetDefaultFileName(const std::string& executablePath);
    // Forgets both process-wide cached flags, so the next GetCachedFlag and
    // IsWidescreen read the store again.
    static void ResetCachedFlags();

    bool GetString(const std::string& key, std::string& out) override;
    bool GetBool(const std::string& key, bool& out) override;
    bool GetDouble(const std::string& key, double& out) override;
    bool GetFloat(const std::string& key, float& out) override;
    bool GetInt(const std::string& key, int& out) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetInt(const std::string& key, int value) override;
    bool GetCachedFlag(bool reread) override;
    bool IsWidescreen(bool reread) override;
    int GetDefaultWidth() override;
    int GetDefaultHeight() override;

    // Every stored setting, in key order.
    const OptionMap& GetOptions() const { return m_options; }

    // How the settings file was read: whole, or why not (None when the store
    // was not read from a file).
    enum class EFileState
    {
        None,
        Read,
        Missing,
        Unreadable,
        Malformed,
    };
    EFileState GetFileState() const { return m_fileState; }
    // The settings file's name as it was opened; empty when none was.
    const std::string& GetFileName() const { return m_fileName; }

private:
    struct SFromFile
    {
    };
    CConfig(SFromFile, const std::string& fileName);
    void LoadFile(const std::string& fileName);
    // Reads the settings of the document below node (the node included).
    void ReadConfigData(const std::shared_ptr<IXMLNode>& node);
    // The present value of the key, or null.
    const std::string* FindValue(const std::string& key) const;

    OptionMap m_options;
    EFileState m_fileState = EFileState::None;
    std::string m_fileName;
};
} // namespace Tarvo
