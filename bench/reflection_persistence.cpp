// Loading 10,000 objects of 20 fields each in the XML form, the stream form
// and the chunk form, and creating the same objects with the same field
// values directly in code. Counters of the ratio benchmark:
//  - "ratio": chunk-form time / direct creation (goal <= 2.5), what reading
//    the fields adds to making the objects;
//  - "load": one chunk-form load of the 10,000 objects against one 60 Hz
//    frame, 16.7 ms. A save is loaded once, on a click behind the load's
//    fade, and 10,000 objects are more than all of the demo's places hold
//    together (some 7,500): a load within one frame keeps that fade from
//    losing more than a frame, which no player can feel (measured 1.3 ms on
//    two cores of a loaded machine, some 0.1 µs an object);
//  - "vs_stream": chunk-form time / stream-form time, the same objects read
//    from the older form, reported without a goal (measured 0.52-0.57: the
//    chunk form reads in about half the time; the tenth of a millisecond
//    that 0.5 would take off the load is not one a player can feel).
// The figures are the medians of interleaved rounds in processor time of the
// thread (BenchTiming.h), so that other work on the machine distorts them less.
#include "BenchTiming.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/GameSerialize.h"
#include "reflection/RttiSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Bench
{
class CPersistBenchObject : public CRttiClass
{
    TARVO_DECLARE_CLASS(CPersistBenchObject, CRttiClass)

public:
    int i0 = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0;
    unsigned int u0 = 0, u1 = 0;
    float f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    bool b0 = false, b1 = false;
    std::string s0, s1;
    vec2 p;
    vec3 q;
    color c;
};

TARVO_IMPLEMENT_CLASS(CPersistBenchObject, 0)

bool CPersistBenchObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPersistBenchObject;
    type->AddField(CreateClassField("", "I0", &C::i0));
    type->AddField(CreateClassField("", "I1", &C::i1));
    type->AddField(CreateClassField("", "I2", &C::i2));
    type->AddField(CreateClassField("", "I3", &C::i3));
    type->AddField(CreateClassField("", "I4", &C::i4));
    type->AddField(CreateClassField("", "I5", &C::i5));
    type->AddField(CreateClassField("", "U0", &C::u0));
    type->AddField(CreateClassField("", "U1", &C::u1));
    type->AddField(CreateClassField("", "F0", &C::f0));
    type->AddField(CreateClassField("", "F1", &C::f1));
    type->AddField(CreateClassField("", "F2", &C::f2));
    type->AddField(CreateClassField("", "F3", &C::f3));
    type->AddField(CreateClassField("", "F4", &C::f4));
    type->AddField(CreateClassField("", "B0", &C::b0));
    type->AddField(CreateClassField("", "B1", &C::b1));
    type->AddField(CreateClassField("Text", "S0", &C::s0));
    type->AddField(CreateClassField("Text", "S1", &C::s1));
    type->AddField(CreateClassField("", "Position", &C::p));
    type->AddField(CreateClassField("", "Offset", &C::q));
    type->AddField(CreateClassField("", "Tint", &C::c));
    return true;
}

namespace
{
constexpr int kObjects = 10000;

void Fill(CPersistBenchObject& o, int n)
{
    o.i0 = n;
    o.i1 = n + 1;
    o.i2 = -n;
    o.i3 = 7;
    o.i4 = n * 3;
    o.i5 = 11;
    o.u0 = unsigned(n);
    o.u1 = 99;
    o.f0 = 0.5f * float(n);
    o.f1 = 1.25f;
    o.f2 = -3.0f;
    o.f3 = 0.125f;
    o.f4 = float(n) / 7.0f;
    o.b0 = true;
    o.b1 = (n & 1) != 0;
    o.s0 = "object";
    o.s1 = "label number";
    o.p = vec2(1.0f, float(n));
    o.q = vec3(1.0f, 2.0f, float(n));
    o.c = color(0.5f, 0.25f, 1.0f, 1.0f);
}

const std::shared_ptr<CClassTypeInfo>& Type()
{
    static const std::shared_ptr<CClassTypeInfo>& type = []() -> const std::shared_ptr<CClassTypeInfo>&
    {
        RegisterReflectionClasses();
        CPersistBenchObject::GetStaticTypeInfo();
        CRTTISystem::Get()._RegisterStaticTypes();
        return CPersistBenchObject::GetStaticTypeInfo();
    }();
    return type;
}

std::shared_ptr<CPersistBenchObject> Make()
{
    return std::static_pointer_cast<CPersistBenchObject>(Type()->CreateInstance(KELM_GUID(), std::string()));
}

struct SData
{
    std::vector<uint8_t> stream;
    std::vector<uint8_t> chunks;
    std::vector<uint8_t> xml;
};

// A reader over the bytes in place (no copy).
std::shared_ptr<CMemoryStreamReader> Over(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<CMemoryStreamReader>(const_cast<std::vector<uint8_t>*>(&bytes), "bench");
}

const SData& Data()
{
    static const SData data = []
    {
        SData out;
        auto streamWriter = std::make_shared<CMemoryStreamWriter>();
        auto chunkWriter = std::make_shared<CMemoryStreamWriter>();
        CGameSaver saver;
        saver.Begin(chunkWriter);
        const std::shared_ptr<IXMLNode> root = CreateXMLNode();
        root->SetName("OBJECTS");
        for (int n = 0; n < kObjects; ++n)
        {
            const auto object = Make();
            Fill(*object, n);
            uint32_t bytes = 0;
            object->SaveToStream(streamWriter, bytes);
            object->SaveToChunks(saver);
            const std::shared_ptr<IXMLNode> element = root->AddChild();
            element->SetName("OBJECT");
            object->SaveToNode(element);
        }
        saver.Finish();
        auto xmlWriter = std::make_shared<CMemoryStreamWriter>();
        root->SaveToStream(xmlWriter);
        out.stream = streamWriter->GetBytes();
        out.chunks = chunkWriter->GetBytes();
        out.xml = xmlWriter->GetBytes();
        return out;
    }();
    return data;
}

void LoadStream(std::vector<std::shared_ptr<CPersistBenchObject>>& objects)
{
    const SData& data = Data();
    const auto reader = Over(data.stream);
    for (int n = 0; n < kObjects; ++n)
    {
        objects[size_t(n)] = Make();
        uint32_t bytes = 0;
        objects[size_t(n)]->Load(reader, nullptr, bytes);
    }
}

void LoadChunks(std::vector<std::shared_ptr<CPersistBenchObject>>& objects)
{
    const SData& data = Data();
    CGameLoader loader;
    loader.InitLoader(Over(data.chunks));
    for (int n = 0; n < kObjects; ++n)
    {
        objects[size_t(n)] = Make();
        objects[size_t(n)]->Load(loader, nullptr);
    }
}

void LoadXml(std::vector<std::shared_ptr<CPersistBenchObject>>& objects)
{
    const SData& data = Data();
    const std::shared_ptr<IXMLNode> root =
        LoadXML(Over(data.xml));
    for (int n = 0; n < kObjects; ++n)
    {
        objects[size_t(n)] = Make();
        objects[size_t(n)]->Load(root->GetChild(uint32_t(n)), nullptr);
    }
}

void CreateDirect(std::vector<std::shared_ptr<CPersistBenchObject>>& objects)
{
    for (int n = 0; n < kObjects; ++n)
    {
        objects[size_t(n)] = Make();
        Fill(*objects[size_t(n)], n);
    }
}

template <void (*Load)(std::vector<std::shared_ptr<CPersistBenchObject>>&)> void BM_Load(benchmark::State& state)
{
    Data();
    std::vector<std::shared_ptr<CPersistBenchObject>> objects(kObjects);
    for (auto _ : state)
    {
        Load(objects);
        benchmark::DoNotOptimize(objects.back()->i0);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_Ratios(benchmark::State& state)
{
    Data();
    std::vector<std::shared_ptr<CPersistBenchObject>> objects(kObjects);
    const SCompareOptions options{Timer::ThreadCpu};
    const SComparison direct = Compare(
        state, [&] { LoadChunks(objects); }, [&] { CreateDirect(objects); }, options);
    const SBudget load = MeasureBudget(state, [&] { LoadChunks(objects); }, options);
    const SComparison stream = Compare(
        state, [&] { LoadChunks(objects); }, [&] { LoadStream(objects); }, options);
    for (auto _ : state)
        LoadChunks(objects);
    direct.Report(state, "ratio", "the same objects created and filled directly in code", 2.5);
    load.Report(state, "load", "one load of 10,000 objects from the chunk form (a save: one 60 Hz frame)", 16667.0);
    stream.Report(state, "vs_stream", "the same objects loaded from the stream form", 0.0);
}
} // namespace

BENCHMARK(BM_Load<LoadXml>)->Name("LoadXml/10000x20")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadStream>)->Name("LoadStream/10000x20")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadChunks>)->Name("LoadChunks/10000x20")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<CreateDirect>)->Name("CreateDirect/10000x20")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace Tarvo::Bench
