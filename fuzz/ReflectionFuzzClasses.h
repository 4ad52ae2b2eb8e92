#pragma once
// A reflectable class with a field of every kind, events, functions and
// custom data, for the fuzz targets of the stored forms of objects. Include
// from one source file only.
#include "values/MathTypes.h"
#include "io/Stream.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/CustomData.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Reference.h"
#include "reflection/RttiClass.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Fuzz
{
struct SFuzzRecord
{
    vec2 size;
};

class CFuzzObject : public CRttiClass
{
    TARVO_DECLARE_CLASS(CFuzzObject, CRttiClass)

public:
    CFuzzObject() : m_record(nullptr) {}
    CFuzzObject(const CFuzzObject&) = delete;
    CFuzzObject& operator=(const CFuzzObject&) = delete;

    // Custom data: tagged pieces (tag 1: a 32-bit number, tag 2: a string).
    bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer) override
    {
        if (!CRttiClass::SaveCustomData(writer))
            return false;
        if (m_piece == 0)
            return true;
        const uint32_t start = WriteChunkBegin(1, writer);
        writer->WriteU32(m_piece);
        WriteChunkEnd(start, 4, writer);
        return true;
    }
    bool LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer) override
    {
        if (!CRttiClass::LoadCustomData(reader, replacer))
            return false;
        for (int i = 0; i < 64 && !reader->IsEOF(); ++i)
        {
            if (const uint32_t size = ReadChunkBegin(1, reader))
            {
                reader->ReadU32(m_piece);
                (void)size;
                continue;
            }
            if (const uint32_t size = ReadChunkBegin(2, reader))
            {
                std::string text;
                reader->ReadString(text);
                (void)size;
                continue;
            }
            break;
        }
        return true;
    }

    void Receive() {}
    void MoveTo(vec2) {}

    int m_count = 0;
    unsigned int m_mask = 0;
    float m_ratio = 0.0f;
    bool m_active = false;
    std::string m_title;
    vec2 m_position;
    vec3 m_offset;
    color m_tint;
    quaternion m_rotation;
    reference_ptr<CRttiClass> m_target;
    std::vector<int> m_numbers;
    std::vector<std::string> m_words;
    std::vector<reference_ptr<CRttiClass>> m_links;
    SFuzzRecord* m_record;
    uint32_t m_piece = 0;
};

TARVO_IMPLEMENT_CLASS(CFuzzObject, 0)

inline bool CFuzzObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Visible", &CFuzzObject::m_objectFlags, 1u));
    type->AddField(CreateClassField("", "Count", &CFuzzObject::m_count));
    type->AddField(CreateClassField("", "Mask", &CFuzzObject::m_mask));
    type->AddField(CreateClassField("", "Ratio", &CFuzzObject::m_ratio));
    type->AddField(CreateClassField("", "Active", &CFuzzObject::m_active));
    type->AddField(CreateClassField("Text", "Title", &CFuzzObject::m_title));
    type->AddField(CreateClassField("", "Position", &CFuzzObject::m_position));
    type->AddField(CreateClassField("", "Offset", &CFuzzObject::m_offset));
    type->AddField(CreateClassField("", "Tint", &CFuzzObject::m_tint));
    type->AddField(CreateClassField("", "Rotation", &CFuzzObject::m_rotation));
    type->AddField(CreateClassField("", "Target", &CFuzzObject::m_target));
    type->AddField(CreateClassVectorField("", "Numbers", &CFuzzObject::m_numbers));
    type->AddField(CreateClassVectorField("", "Words", &CFuzzObject::m_words));
    type->AddField(CreateClassVectorField("", "Links", &CFuzzObject::m_links));
    type->AddField(CreateClassField("Record", "Size", &CFuzzObject::m_record, &SFuzzRecord::size));
    type->AddFunction(CreateFunctionDef("Receive", &CFuzzObject::Receive, 0));
    type->AddFunction(CreateFunctionDef("MoveTo", &CFuzzObject::MoveTo, 0));
    type->AddTrigger(CreateTriggerDef<void()>("OnFire"));
    type->AddTrigger(CreateTriggerDef<void(vec2)>("OnMove"));
    return true;
}

inline void StartFuzzClasses()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        CFuzzObject::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)started;
}

inline std::shared_ptr<CFuzzObject> MakeFuzzObject()
{
    StartFuzzClasses();
    return std::dynamic_pointer_cast<CFuzzObject>(
        CFuzzObject::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), std::string()));
}
} // namespace Tarvo::Fuzz
