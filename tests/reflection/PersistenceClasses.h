#pragma once
// Reflectable classes for the tests of the stored forms of objects: one with
// a field of every kind, events and custom data, and a small class whose
// stored layout the compatibility fixture describes in an older form.
#include "values/MathTypes.h"
#include "reflection/Reference.h"
#include "reflection/RttiClass.h"
#include "io/IHierarchy.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
struct SPersistRecord
{
    vec2 size{2.0f, 3.0f};
    std::vector<int> steps;
};

class CTestHierarchy : public IHierarchy
{
public:
    unsigned char GetScope() const override { return m_scope; }
    void SetScope(unsigned char scope) override { m_scope = scope; }

private:
    unsigned char m_scope = 0;
};

class CPersistObject : public CRttiClass
{
    TARVO_DECLARE_CLASS(CPersistObject, CRttiClass)

public:
    CPersistObject() : m_record(&m_ownRecord) {}
    CPersistObject(const CPersistObject&) = delete;
    CPersistObject& operator=(const CPersistObject&) = delete;

    std::shared_ptr<IHierarchy> GetHierarchy() const override { return hierarchy; }
    bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer) override;
    bool LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer) override;

    void Receive() { ++received; }
    void Place(vec2 point) { lastPoint = point; }

    int m_count = 3;
    unsigned int m_mask = 0;
    float m_ratio = 0.5f;
    bool m_active = false;
    std::string m_title = "none";
    vec2 m_position;
    vec3 m_offset;
    color m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    quaternion m_rotation;
    reference_ptr<CRttiClass> m_target;
    std::vector<int> m_numbers;
    std::vector<std::string> m_words;
    std::vector<reference_ptr<CRttiClass>> m_links;
    SPersistRecord* m_record;
    SPersistRecord m_ownRecord;
    int m_unsaved = 0;

    // Written as custom data when not empty.
    std::vector<uint8_t> custom;
    std::vector<uint8_t> loadedCustom;
    bool customLoaded = false;

    int received = 0;
    vec2 lastPoint;
    std::shared_ptr<IHierarchy> hierarchy;
};

// The compatibility fixture stores this class with an extra field "Gone" and
// "Ratio" as a float.
class CPersistCompat : public CRttiClass
{
    TARVO_DECLARE_CLASS(CPersistCompat, CRttiClass)

public:
    int m_count = 0;
    int m_ratio = -1;
    std::string m_label;
};

// Registers the classes above (once per process) after the sample classes.
void StartPersistence();
std::shared_ptr<CPersistObject> MakePersistObject(const KELM_GUID& guid);
} // namespace Tarvo::Test
