#pragma once
// Drop-down lists (an ordered list of items, each a display text with a typed
// value, offered to an editing host for enumerated properties) and flag lists
// (named bit flags and their combined value).
#include "reflection/ReflectionFwd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IDropDownList
{
public:
    virtual ~IDropDownList() = default;
    virtual int GetItemCount() const = 0;
    virtual std::string GetItemName(int index) const = 0;
    // The index of the first item whose value equals the property's value; 0
    // (with an error) when none does.
    virtual int GetItemIndex(const std::shared_ptr<IProperty>& property) const = 0;
    virtual int GetItemIntValue(int index) const = 0;
    virtual std::string GetItemStringValue(int index) const = 0;
    virtual double GetItemDoubleValue(int index) const = 0;
    virtual void AddItem(const double& value, const std::string& text) = 0;
    virtual void AddItem(const std::string& value, const std::string& text) = 0;
    virtual void AddItem(const int& value, const std::string& text) = 0;
    virtual void Clear() = 0;
    virtual int GetType() const = 0;
    virtual bool IsEditable() const = 0;
};

class CDropDownList final : public IDropDownList
{
public:
    // A list of value type 5 to 11; null (with an error) for any other type.
    static std::unique_ptr<CDropDownList> Create(int type);
    static std::shared_ptr<CDropDownList> CreateShared(int type);

    int GetItemCount() const override { return int(m_texts.size()); }
    // Item accessors answer an empty or zero value for an index out of range.
    std::string GetItemName(int index) const override;
    int GetItemIndex(const std::shared_ptr<IProperty>& property) const override;
    int GetItemIntValue(int index) const override;
    std::string GetItemStringValue(int index) const override;
    double GetItemDoubleValue(int index) const override;
    void AddItem(const double& value, const std::string& text) override;
    void AddItem(const std::string& value, const std::string& text) override;
    void AddItem(const int& value, const std::string& text) override;
    void Clear() override;
    int GetType() const override { return m_type; }
    bool IsEditable() const override { return false; }

private:
    explicit CDropDownList(int type) : m_type(type) {}

    std::vector<std::string> m_texts;
    std::vector<int> m_intValues;
    std::vector<std::string> m_stringValues;
    std::vector<double> m_doubleValues;
    int m_type;
};

// A provider of a class list: "..." first, then the class and every class derived
// from it (depth first), leaving out classes hidden from lists.
void FillClassDropDownList(const std::shared_ptr<CDropDownList>& list, const std::string& className);
void AddClassAndDescendants(CDropDownList& list, const CClassTypeInfo* type);

class IFlagList
{
public:
    virtual ~IFlagList() = default;
    virtual int GetFlagCount() const = 0;
    // The name at that position in ascending name order; "" out of range.
    virtual std::string GetFlagName(int index) const = 0;
    // Adds or replaces a flag; value 0 asks for the next bit (1, 2, 4, ... by count).
    virtual void AddFlag(const std::string& name, unsigned value) = 0;
    virtual void Clear() = 0;
    virtual void SetFlagByIndex(int index, bool on) = 0;
    virtual void SetFlag(const std::string& name, bool on) = 0;
    virtual unsigned GetValue() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual bool IsFlagSet(const std::string& name) const = 0;
    virtual bool IsFlagSetByIndex(int index) const = 0;
    // Replaces the combined value and marks the single-bit flags it contains as set.
    virtual void SetValue(const unsigned* value) = 0;
};

class CFlagList final : public IFlagList
{
public:
    CFlagList() = default;
    explicit CFlagList(std::string name) : m_name(std::move(name)) {}

    int GetFlagCount() const override { return int(m_flags.size()); }
    std::string GetFlagName(int index) const override;
    void AddFlag(const std::string& name, unsigned value) override;
    void Clear() override;
    void SetFlagByIndex(int index, bool on) override { SetFlag(GetFlagName(index), on); }
    void SetFlag(const std::string& name, bool on) override;
    unsigned GetValue() const override { return m_value; }
    const std::string& GetName() const override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    bool IsFlagSet(const std::string& name) const override { return m_setFlags.count(name) != 0; }
    bool IsFlagSetByIndex(int index) const override { return IsFlagSet(GetFlagName(index)); }
    void SetValue(const unsigned* value) override;

private:
    std::map<std::string, unsigned> m_flags;
    std::map<unsigned, std::string> m_namesByValue;
    std::map<std::string, unsigned> m_setFlags;
    unsigned m_value = 0;
    std::string m_name;
};
} // namespace Tarvo
