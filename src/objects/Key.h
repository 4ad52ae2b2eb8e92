#pragma once
// CKey: the base of the keyframes. A key holds one value of its track's
// property at one moment: a "Time Offset" (seconds from the start of the
// scenario) and a "Blend Mode" saying how the value goes over to the next key
// (0 None, 1 Linear, 2 Jump, 3 Smooth, 4 Step; any other value holds). One
// subclass exists per value type; CKeyFireAction holds no value and fires the
// actions of its "OnFire" event instead.
//
// Every value kind reads its value from a live property, writes it into one,
// compares it with another key's (through the getter of its own type, so a
// key of another kind compares with that getter's default), and writes the
// blended value between itself and its neighbours into a property.
#include "objects/ActionKey.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IProperty;

// The blend modes of keys and track data records.
enum EKeyBlendMode : int
{
    kBlendNone = 0,
    kBlendLinear = 1,
    kBlendJump = 2,
    kBlendSmooth = 3,
    kBlendStep = 4,
};

class CKey : public CActionKey
{
    TARVO_DECLARE_CLASS(CKey, CActionKey)

public:
    CKey();
    ~CKey() override;

    bool IsKey() const override { return true; }
    float GetTimeOffset() const override { return m_timeOffset; }
    // Nothing for the time it has; otherwise stores it and reports the change
    // of "Time Offset" (a parent track sorts its items again).
    void SetTimeOffset(float time) override;
    int GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(int mode);

    // ---- Values (the base holds none)
    virtual void ReadFromProperty(const std::shared_ptr<IProperty>& /*property*/) {}
    virtual void WriteToProperty(const std::shared_ptr<IProperty>& /*property*/) {}
    // The value when the key holds that type; false otherwise.
    virtual bool TryGetValue(std::string& /*out*/) const { return false; }
    virtual bool TryGetValue(vec3& /*out*/) const { return false; }
    virtual bool TryGetValue(vec2& /*out*/) const { return false; }
    virtual bool TryGetValue(color& /*out*/) const { return false; }
    virtual bool TryGetValue(bool& /*out*/) const { return false; }
    virtual bool TryGetValue(float& /*out*/) const { return false; }
    // The value of the type; a shared default for a key of another type:
    // 0, false, (0, 0, 0, 0), (0, 0, 0, 1), empty, (0, 0), (0, 0, 0).
    virtual float GetFloatValue() const { return 0.0f; }
    virtual bool GetBoolValue() const { return false; }
    virtual const color& GetColorValue() const;
    virtual const quaternion& GetQuaternionValue() const;
    virtual const std::string& GetStringValue() const;
    virtual const vec2& GetVec2Value() const;
    virtual const vec3& GetVec3Value() const;
    // True when the other key holds the same value. Base: false (a key
    // without a value equals nothing).
    virtual bool HasSameValue(const std::shared_ptr<CKey>& other) const;

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void OnLoad() override;

protected:
    // Tells the parent track that the key's time, blend mode or value changed.
    void KeyChanged();

    float m_timeOffset = 0.0f;
    int m_blendMode = kBlendLinear;
};

// The key of a fire-actions track: passing it fires its "OnFire" actions.
class CKeyFireAction : public CKey
{
    TARVO_DECLARE_CLASS(CKeyFireAction, CKey)

public:
    CKeyFireAction();
    ~CKeyFireAction() override;
};

// The operations every value kind adds.
//  ApplyToProperty: the value at the fraction of the span from key index of
//    keys (the track's keys in time order, this key among them) to the next,
//    "Smooth" through the neighbours; nothing without a property.
//  BlendToProperty: the same with only the next key known (possibly none).
class CKeyColor : public CKey
{
    TARVO_DECLARE_CLASS(CKeyColor, CKey)

public:
    CKeyColor();
    ~CKeyColor() override;
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    using CKey::TryGetValue;
    bool TryGetValue(color& out) const override;
    const color& GetColorValue() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);
    void SetValue(const color& value) { m_value = value; }
    const color& Value() const { return m_value; }

private:
    color m_value = color(1.0f, 1.0f, 1.0f, 1.0f);
};

class CKeyVec2 : public CKey
{
    TARVO_DECLARE_CLASS(CKeyVec2, CKey)

public:
    CKeyVec2();
    ~CKeyVec2() override;
    const vec2& GetPosition() const { return m_value; }
    const vec2& Value() const { return m_value; }
    // Nothing for the value it has; otherwise stores it and reports "Position".
    virtual void SetPosition(const vec2& value);
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    using CKey::TryGetValue;
    bool TryGetValue(vec2& out) const override;
    const vec2& GetVec2Value() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);

private:
    vec2 m_value;
};

class CKeyVec3 : public CKey
{
    TARVO_DECLARE_CLASS(CKeyVec3, CKey)

public:
    CKeyVec3();
    ~CKeyVec3() override;
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    using CKey::TryGetValue;
    bool TryGetValue(vec3& out) const override;
    const vec3& GetVec3Value() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);
    void SetValue(const vec3& value) { m_value = value; }
    const vec3& Value() const { return m_value; }

private:
    vec3 m_value;
};

class CKeyQuaternion : public CKey
{
    TARVO_DECLARE_CLASS(CKeyQuaternion, CKey)

public:
    CKeyQuaternion();
    ~CKeyQuaternion() override;
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    const quaternion& GetQuaternionValue() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);
    void SetValue(const quaternion& value) { m_value = value; }
    const quaternion& Value() const { return m_value; }

private:
    quaternion m_value = quaternion(0.0f, 0.0f, 0.0f, 1.0f);
};

// Bool and string keys start with blend mode 0 and never blend: a bool key
// writes its own state; a string key takes the next key's text from the
// fraction 0.5 on under "Jump".
class CKeyBool : public CKey
{
    TARVO_DECLARE_CLASS(CKeyBool, CKey)

public:
    CKeyBool();
    ~CKeyBool() override;
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    using CKey::TryGetValue;
    bool TryGetValue(bool& out) const override;
    bool GetBoolValue() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);
    // In a data-only hierarchy, locks the key's own "Blend Mode" property.
    virtual void LockBlendMode();
    void SetValue(bool value) { m_value = value; }
    bool Value() const { return m_value; }
    void OnCreate(bool loading) override;
    void OnLoad() override;

private:
    bool m_value = false;
};

class CKeyString : public CKey
{
    TARVO_DECLARE_CLASS(CKeyString, CKey)

public:
    CKeyString();
    ~CKeyString() override;
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    using CKey::TryGetValue;
    bool TryGetValue(std::string& out) const override;
    const std::string& GetStringValue() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);
    void SetValue(const std::string& value) { m_value = value; }
    const std::string& Value() const { return m_value; }
    void OnCreate(bool loading) override;

private:
    std::string m_value;
};

// The float family: CKeyBaseFloat holds the value without a property of its
// own; CKeyFloat and CKeyAngle (degrees, blended as plain numbers) register
// it as "Position".
class CKeyBaseFloat : public CKey
{
    TARVO_DECLARE_CLASS(CKeyBaseFloat, CKey)

public:
    CKeyBaseFloat();
    ~CKeyBaseFloat() override;
    // Stores the value read without comparing or reporting.
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
    void WriteToProperty(const std::shared_ptr<IProperty>& property) override;
    using CKey::TryGetValue;
    bool TryGetValue(float& out) const override;
    float GetFloatValue() const override { return m_value; }
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override;
    virtual void ApplyToProperty(const std::shared_ptr<IProperty>& property,
                                 const std::vector<std::shared_ptr<CKey>>& keys, unsigned index, double fraction);
    virtual void BlendToProperty(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                                 double fraction);
    void SetValue(float value);
    float Value() const { return m_value; }

protected:
    float m_value = 0.0f;
};

class CKeyFloat : public CKeyBaseFloat
{
    TARVO_DECLARE_CLASS(CKeyFloat, CKeyBaseFloat)

public:
    CKeyFloat();
    ~CKeyFloat() override;
    // Compares and reports "Position" when the value changes.
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
};

class CKeyAngle : public CKeyBaseFloat
{
    TARVO_DECLARE_CLASS(CKeyAngle, CKeyBaseFloat)

public:
    CKeyAngle();
    ~CKeyAngle() override;
    void ReadFromProperty(const std::shared_ptr<IProperty>& property) override;
};
} // namespace Tarvo
