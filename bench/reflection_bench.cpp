// The hot paths of the reflection layer, each against a plain C++ reference
// in interleaved rounds in processor time of the thread (BenchTiming.h; the
// same statistic, the median of the rounds, for both sides):
//  - firing an event with 1 and 10 connections, against the same work
//    written by hand: the sender held through a std::weak_ptr::lock for the
//    whole firing (a called function may drop every other owner of it), then
//    as many calls each made through a std::weak_ptr::lock of its target, the
//    price of holding every target strongly for its call (counter "ratio",
//    goal 2 with one connection, 1.2 with ten); and, reported without a goal,
//    against as many bare virtual calls of the same function (through a
//    member pointer the compiler cannot see through, into a body it may not
//    inline; counter "vs_direct_calls"). The bare calls are not the same
//    work: they hold neither the sender nor a target, so the two atomic
//    increments and decrements a firing of one connection needs are most of
//    that figure (about 10 of the firing's 20 ns; a frame's firings come to
//    microseconds, which no player can feel);
//  - locking a reference handle whose target is cached, against
//    std::weak_ptr::lock ("ratio", goal 2);
//  - setting a field by name through a property view, against assigning the
//    member ("ratio", reported).
#include "BenchTiming.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/ObjectRegistry.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Tarvo::Bench
{
class CBenchObject : public CRttiClass
{
    TARVO_DECLARE_CLASS(CBenchObject, CRttiClass)

public:
    // Out of line and never inlined: the firing and the references call the
    // same body.
    virtual void Hit();
    int hits = 0;
    int value = 0;
    static std::shared_ptr<CTriggerDef> s_onClick;
};
std::shared_ptr<CTriggerDef> CBenchObject::s_onClick;

TARVO_IMPLEMENT_CLASS(CBenchObject, 0)

__attribute__((noinline)) void CBenchObject::Hit()
{
    ++hits;
    benchmark::ClobberMemory();
}

bool CBenchObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Value", &CBenchObject::value));
    type->AddFunction(CreateFunctionDef("Hit", &CBenchObject::Hit, 0));
    s_onClick = type->AddTrigger(CreateTriggerDef<void()>("OnClick"));
    return true;
}
} // namespace Tarvo::Bench

namespace
{
using namespace Tarvo;
using Tarvo::Bench::CBenchObject;

void StartReflection()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        CBenchObject::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)started;
}

// A live object in the registry, attached as a hierarchy would attach it.
std::shared_ptr<CBenchObject> MakeLive()
{
    StartReflection();
    const KELM_GUID guid = KELM_GUID::Create();
    auto object = std::static_pointer_cast<CBenchObject>(
        CBenchObject::GetStaticTypeInfo()->CreateInstance(guid, "bench"));
    object->SetInstanceFlag(kInstanceInitialized, true);
    ObjectRegistry::Register(guid, object);
    return object;
}

// Ours against the reference in interleaved rounds, in processor time of the
// thread; the benchmark's own loop times ours alone.
template <typename Ours, typename Reference>
Bench::SComparison CompareCalls(benchmark::State& state, Ours ours, Reference reference)
{
    const Bench::SComparison result = Bench::Compare(state, ours, reference, {Bench::Timer::ThreadCpu});
    for (auto _ : state)
        ours();
    return result;
}

// ---- Firing

void BM_FireEvent(benchmark::State& state)
{
    const int connections = int(state.range(0));
    const std::shared_ptr<CBenchObject> sender = MakeLive();
    std::vector<std::shared_ptr<CBenchObject>> receivers;
    for (int i = 0; i < connections; ++i)
    {
        receivers.push_back(MakeLive());
        sender->ConnectTriggerTo(CBenchObject::s_onClick, receivers.back(), "Hit");
    }
    std::vector<CBenchObject*> direct;
    for (const auto& receiver : receivers)
        direct.push_back(receiver.get());
    // A virtual member pointer the optimiser cannot trace to one body: every
    // call below goes through the object's virtual table.
    void (CBenchObject::*hit)() = &CBenchObject::Hit;
    benchmark::DoNotOptimize(hit);
    auto directCalls = [&]
    {
        for (CBenchObject* receiver : direct)
        {
            benchmark::DoNotOptimize(receiver);
            (receiver->*hit)();
        }
    };
    std::vector<std::weak_ptr<CBenchObject>> weak(receivers.begin(), receivers.end());
    const std::weak_ptr<CBenchObject> weakSender = sender;
    auto lockedCalls = [&]
    {
        // The sender is held for the whole firing, as the firing holds it.
        const std::shared_ptr<CBenchObject> held = weakSender.lock();
        benchmark::DoNotOptimize(held.get());
        for (const std::weak_ptr<CBenchObject>& receiver : weak)
        {
            if (const std::shared_ptr<CBenchObject> target = receiver.lock())
                (target.get()->*hit)();
        }
    };
    auto fire = [&]
    {
        const int result = sender->FireTrigger(CBenchObject::s_onClick);
        benchmark::DoNotOptimize(result);
    };
    CompareCalls(state, fire, lockedCalls)
        .Report(state, "ratio", "the sender and as many targets held by weak_ptr::lock, each then a virtual call",
                connections == 1 ? 2.0 : 1.2);
    Bench::Compare(state, fire, directCalls, {Bench::Timer::ThreadCpu})
        .Report(state, "vs_direct_calls", "as many out-of-line virtual calls (not the same work: nothing held)", 0.0);
}
BENCHMARK(BM_FireEvent)->Arg(1)->Arg(10);

void BM_DirectVirtualCalls(benchmark::State& state)
{
    std::vector<std::shared_ptr<CBenchObject>> receivers;
    for (int i = 0; i < state.range(0); ++i)
        receivers.push_back(MakeLive());
    void (CBenchObject::*hit)() = &CBenchObject::Hit;
    benchmark::DoNotOptimize(hit);
    for (auto _ : state)
    {
        for (const auto& receiver : receivers)
        {
            CBenchObject* target = receiver.get();
            benchmark::DoNotOptimize(target);
            (target->*hit)();
        }
    }
}
BENCHMARK(BM_DirectVirtualCalls)->Arg(1)->Arg(10);

// ---- Reference handles

void BM_ReferenceLockCached(benchmark::State& state)
{
    const std::shared_ptr<CBenchObject> target = MakeLive();
    reference_ptr<CBenchObject> handle(target->GetGUID());
    handle.lock();
    std::weak_ptr<CBenchObject> weak = target;
    CompareCalls(
        state,
        [&]
        {
            std::shared_ptr<CBenchObject> locked = handle.lock();
            benchmark::DoNotOptimize(locked);
        },
        [&]
        {
            std::shared_ptr<CBenchObject> locked = weak.lock();
            benchmark::DoNotOptimize(locked);
        })
        .Report(state, "ratio", "std::weak_ptr::lock", 2.0);
}
BENCHMARK(BM_ReferenceLockCached);

void BM_ReferenceLockMiss(benchmark::State& state)
{
    const std::shared_ptr<CBenchObject> target = MakeLive();
    target->SetInstanceFlag(kInstanceInitialized, false); // never cached: every lock asks the registry
    reference_ptr<CBenchObject> handle(target->GetGUID());
    for (auto _ : state)
    {
        handle.DropCache();
        std::shared_ptr<CBenchObject> locked = handle.lock();
        benchmark::DoNotOptimize(locked);
    }
}
BENCHMARK(BM_ReferenceLockMiss);

void BM_WeakPtrLock(benchmark::State& state)
{
    const std::shared_ptr<CBenchObject> target = MakeLive();
    std::weak_ptr<CBenchObject> weak = target;
    for (auto _ : state)
    {
        std::shared_ptr<CBenchObject> locked = weak.lock();
        benchmark::DoNotOptimize(locked);
    }
}
BENCHMARK(BM_WeakPtrLock);

// ---- Properties by name

void BM_SetFieldByName(benchmark::State& state)
{
    const std::shared_ptr<CBenchObject> object = MakeLive();
    int next = 0;
    CompareCalls(
        state,
        [&]
        {
            const bool done = object->FindProperty("Value", "")->SetValue(++next);
            benchmark::DoNotOptimize(done);
        },
        [&]
        {
            CBenchObject* target = object.get();
            benchmark::DoNotOptimize(target);
            target->value = ++next;
            benchmark::ClobberMemory();
        })
        .Report(state, "ratio", "assigning the member", 0.0);
}
BENCHMARK(BM_SetFieldByName);

void BM_SetFieldThroughHeldView(benchmark::State& state)
{
    const std::shared_ptr<CBenchObject> object = MakeLive();
    const std::shared_ptr<IProperty> view = object->FindProperty("Value", "");
    int next = 0;
    for (auto _ : state)
    {
        const bool done = view->SetValue(++next);
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(BM_SetFieldThroughHeldView);
} // namespace
