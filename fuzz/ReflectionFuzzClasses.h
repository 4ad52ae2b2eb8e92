/*
 * Provides one object type whose fields, custom data and callable members exercise the reflection
 * system, plus the start-up it needs. MakeFuzzObject runs the once-per-process registration and
 * then creates the object through its type information rather than with new. Custom data goes
 * through a save and load pair that handles the base class's part first and then tagged chunks.
 */
#pragma once
// A reflectable class with a field of every kind, events, functions and
// custom data, for the fuzz targets of the stored forms of objects (the class
// itself is implemented in ReflectionFuzzClasses.cpp, linked with them).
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
        // Zero stands for no piece, so such an object stores only the base class's data and loads
        // back with the default 0.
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
        // Pieces may come in any order and repeat; the round limit bounds the work on long input.
        for (int i = 0; i < 64 && !reader->IsEOF(); ++i)
        {
            if (const uint32_t size = ReadChunkBegin(1, reader))
            {
                // A repeated number piece overwrites the earlier one, so the last wins.
                reader->ReadU32(m_piece);
                (void)size;
                continue;
            }
            if (const uint32_t size = ReadChunkBegin(2, reader))
            {
                // The string is read only to move past it. Nothing keeps it, and saving writes
                // number pieces only.
                std::string text;
                reader->ReadString(text);
                (void)size;
                continue;
            }
            // Neither tag matched, so reading stops here and the load still succeeds with what was
            // read so far.
            break;
        }
        return true;
    }

    void Receive() {}
    void Place(vec2) {}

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

inline void StartFuzzClasses()
{
    // The static initialiser runs once, even with several threads; later calls do nothing. The
    // engine's classes are registered before this one's type information is requested.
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
    // The cast yields null if no instance of this class was created.
    return std::dynamic_pointer_cast<CFuzzObject>(
        CFuzzObject::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), std::string()));
}
} // namespace Tarvo::Fuzz
