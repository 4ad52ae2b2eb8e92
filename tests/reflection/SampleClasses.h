#pragma once
// A small set of reflectable classes, declared and registered exactly as engine
// classes are, for the reflection tests.
//
//   CRttiClass
//   +-- CSampleBase            fields of many types, functions, three events
//   |   +-- CSampleReceiver    functions that record their calls
//   |   |   +-- CSampleMixed   another base first: CRttiClass is not at its start
//   |   +-- CSampleWidget      its constructor changes an inherited member
//   |   |   +-- CSampleButton
//   |   +-- CSampleAbstract    (abstract)
//   |   +-- CSampleHidden      (hidden in class lists)
//   |   |   +-- CSampleHiddenChild
//   |   +-- CSampleScene       registered as "CNonWideScene2D"
//   +-- CSampleOther           an unrelated branch
//   +-- CSampleFields          indirect, list, reference and other field kinds
#include "values/MathTypes.h"
#include "reflection/ClassField.h"
#include "reflection/Reference.h"
#include "reflection/RttiClass.h"
#include "reflection/Trigger.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class CSampleBase : public CRttiClass
{
    TARVO_DECLARE_CLASS(CSampleBase, CRttiClass)

public:
    const std::string& GetName() const override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        ++propertyChanges;
        lastChangedField = field ? field->GetName() : std::string();
    }
    // Reports a direct change of Tag the way setters do.
    bool TagHandleMatches(const std::shared_ptr<CClassField>& field) const;

    int m_tag = 5;
    std::string m_title = "untitled";
    float m_scale = 1.0f;
    vec2 m_position;
    color m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_kind = "...";
    std::string m_name;

    int propertyChanges = 0;
    std::string lastChangedField;

    static std::weak_ptr<CTriggerDef> s_onClick;
    static CStaticFieldRef s_tagField;
};

class CSampleReceiver : public CSampleBase
{
    TARVO_DECLARE_CLASS(CSampleReceiver, CSampleBase)

public:
    void Show(const SEventCallInfo& info);
    void Hide() { ++hides; }
    void Move(vec2 point)
    {
        ++moves;
        lastPoint = point;
    }
    void Toggle(bool on) { lastToggle = on ? 1 : 0; }
    bool IsShown() { return shows > 0; }
    void SetLabel(const std::string& label) { this->label = label; }
    void Drag(SDragGestureEventInfo* info) { lastDrag = info; }
    virtual void Wave() { ++waves; }
    void PingFirst() { ++pingsFirst; }
    void PingSecond(vec2) { ++pingsSecond; }
    void SetPlace(vec2 point, int order)
    {
        lastPoint = point;
        placeOrder = order;
    }

    int shows = 0;
    int hides = 0;
    int waves = 0;
    int moves = 0;
    int lastToggle = -1;
    int placeOrder = 0;
    int pingsFirst = 0;
    int pingsSecond = 0;
    SDragGestureEventInfo* lastDrag = nullptr;
    vec2 lastPoint;
    std::string label;
    std::shared_ptr<CRttiClass> lastSender;
    // Runs inside Show, after the call was recorded.
    std::function<void(CSampleReceiver&)> onShow;
};

// A base that is not reflected, placed before the reflected one.
struct SSampleLeadingBase
{
    virtual ~SSampleLeadingBase() = default;
    virtual int Lead() const { return lead; }
    int lead = 3;
};

class CSampleMixed : public SSampleLeadingBase, public CSampleReceiver
{
    TARVO_DECLARE_CLASS(CSampleMixed, CSampleReceiver)

public:
    void Wave() override
    {
        ++ownWaves;
        wavedOn = this;
    }
    int ownWaves = 0;
    const CSampleMixed* wavedOn = nullptr;
};

class CSampleWidget : public CSampleBase
{
    TARVO_DECLARE_CLASS(CSampleWidget, CSampleBase)

public:
    CSampleWidget() { m_tag = 7; }
    float m_opacity = 0.5f;
};

class CSampleButton : public CSampleWidget
{
    TARVO_DECLARE_CLASS(CSampleButton, CSampleWidget)
};

class CSampleAbstract : public CSampleBase
{
    TARVO_DECLARE_CLASS(CSampleAbstract, CSampleBase)
};

class CSampleHidden : public CSampleBase
{
    TARVO_DECLARE_CLASS(CSampleHidden, CSampleBase)
};

class CSampleHiddenChild : public CSampleHidden
{
    TARVO_DECLARE_CLASS(CSampleHiddenChild, CSampleHidden)
};

class CSampleScene : public CSampleBase
{
    TARVO_DECLARE_CLASS(CSampleScene, CSampleBase)
};

class CSampleOther : public CRttiClass
{
    TARVO_DECLARE_CLASS(CSampleOther, CRttiClass)

public:
    int m_tag = 5;
};

struct SSampleRecord
{
    vec2 size{3.0f, 4.0f};
    std::vector<int> steps;
};

class CSampleFields : public CRttiClass
{
    TARVO_DECLARE_CLASS(CSampleFields, CRttiClass)

public:
    CSampleFields() : m_record(&m_ownRecord) {}
    CSampleFields(const CSampleFields&) = delete;
    CSampleFields& operator=(const CSampleFields&) = delete;

    unsigned int m_count = 0;
    bool m_visible = true;
    vec3 m_offset;
    quaternion m_rotation;
    float m_angle = 0.0f;
    std::string m_file;
    std::vector<int> m_numbers;
    std::vector<std::string> m_words;
    std::vector<reference_ptr<CSampleBase>> m_links;
    reference_ptr<CSampleBase> m_target;
    SSampleRecord* m_record;
    SSampleRecord m_ownRecord;
};

// The number of classes RegisterSampleClasses makes.
constexpr int kSampleClassCount = 11;
void RegisterSampleClasses();

// The start-up of the reflection layer, run once per process: the registration
// functions, then _RegisterStaticTypes. Returns the log lines it produced.
const std::vector<std::string>& StartReflection();

// Creates an object by class name and enters it in the object registry as a
// live, attached object (what a hierarchy does).
std::shared_ptr<CRttiClass> CreateLive(const std::string& className, const std::string& name,
                                       const KELM_GUID& guid);
std::shared_ptr<CRttiClass> CreateLive(const std::string& className, const std::string& name);

template <class T> std::shared_ptr<T> CreateLiveAs(const std::string& className, const std::string& name)
{
    return std::dynamic_pointer_cast<T>(CreateLive(className, name));
}
} // namespace Tarvo::Test
