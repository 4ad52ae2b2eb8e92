// Reflected functions, events (triggers), their connections and firing.
#include "SampleClasses.h"

#include "reflection/ObjectRegistry.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Fixture for functions and events: a widget A that mostly sends and two receivers B and C that
// record their calls. Connections store the target's GUID and look the object up in the registry,
// so the tests change owners, registry entries and the attached flag to steer which object a
// firing reaches.
class Triggers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }

    // Some tests call this again by hand inside a loop. The assignments then let go of the earlier
    // objects, and the new ones start with their counters at zero.
    void SetUp() override
    {
        a = CreateLiveAs<CSampleWidget>("CSampleWidget", "A");
        b = CreateLiveAs<CSampleReceiver>("CSampleReceiver", "B");
        c = CreateLiveAs<CSampleReceiver>("CSampleReceiver", "C");
        ASSERT_TRUE(a && b && c);
    }

    // Looks in CSampleReceiver's class. For a name with several functions this gives the newest
    // one.
    static std::shared_ptr<CFunctionDef> Fn(const char* name)
    {
        return CSampleReceiver::GetStaticTypeInfo()->FindFunction(name);
    }

    // These are the owning pointers. Resetting one destroys its object unless a running firing or
    // a receiver's lastSender still holds it.
    std::shared_ptr<CSampleWidget> a;
    std::shared_ptr<CSampleReceiver> b;
    std::shared_ptr<CSampleReceiver> c;
};
} // namespace

// ---- Functions

TEST_F(Triggers, FunctionDescriptorsAndTheirSignatures)
{
    const auto show = Fn("Show");
    const auto hide = Fn("Hide");
    const auto move = Fn("Move");
    const auto drag = Fn("Drag");
    ASSERT_TRUE(show && hide && move && drag);
    EXPECT_EQ(show->GetArgumentCount(), 0) << "the leading SEventCallInfo is not an argument";
    EXPECT_EQ(show->GetSignature(), "0.void Show()");
    EXPECT_EQ(show->GetFunctionType(), hide->GetFunctionType()) << "equal signatures share one type";
    EXPECT_EQ(show->GetFunctionType(), GetSignatureFunctionType<void()>());
    EXPECT_EQ(move->GetSignature(), "0.void Move(0.vec2)");
    EXPECT_EQ(move->GetFunctionType(), GetSignatureFunctionType<void(vec2)>());
    EXPECT_EQ(drag->GetSignature(), "0.void Drag(16.SDragGestureEventInfo)");
    EXPECT_EQ(drag->GetArgument(0)->kind, uint32_t(kTypeRefPointer));
    // An index past the end or below zero gives null, so callers can probe without asking for the
    // count first.
    EXPECT_FALSE(drag->GetArgument(1));
    EXPECT_FALSE(drag->GetArgument(-1));
    EXPECT_NE(Fn("IsShown")->GetFunctionType(), show->GetFunctionType());
    EXPECT_EQ(CSampleReceiver::GetStaticTypeInfo()->FindFunctionBySignature("0.void Move(0.vec2)"), move);
    EXPECT_LT(show->GetId(), hide->GetId());
}

TEST_F(Triggers, TheNewestFunctionOfANameHidesTheOlderOnes)
{
    // Two functions are registered as Ping, one taking nothing and one taking a vec2. Lookup by
    // name alone gives the vec2 one; GetPrevious leads from it to the older.
    const auto type = CSampleReceiver::GetStaticTypeInfo();
    const auto newest = type->FindFunction("Ping");
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->GetFunctionType(), GetSignatureFunctionType<void(vec2)>());
    const auto older = type->FindFunction("Ping", GetSignatureFunctionType<void()>());
    ASSERT_TRUE(older);
    EXPECT_EQ(older->GetFunctionType(), GetSignatureFunctionType<void()>());
    EXPECT_EQ(newest->GetPrevious(), older);

    // Exact type first, then the newest that takes a prefix of the event's arguments.
    EXPECT_EQ(type->FindFunction("Ping", GetSignatureFunctionType<void(vec2)>()), newest);
    // Hide takes nothing, and an empty argument list is a prefix of (vec2), so it serves such an
    // event.
    EXPECT_EQ(type->FindFunction("Hide", GetSignatureFunctionType<void(vec2)>()), Fn("Hide"));
    // The other way round fails: Move needs a vec2 that a void() event cannot supply.
    EXPECT_FALSE(type->FindFunction("Move", GetSignatureFunctionType<void()>()));
}

// IsCompatible is asked of the event's type and given the function's type. Swapping the two turns
// the answer round, as the first two checks show.
TEST_F(Triggers, FunctionTypesAndCompatibility)
{
    const auto none = GetSignatureFunctionType<void()>();
    const auto point = GetSignatureFunctionType<void(vec2)>();
    const auto flag = GetSignatureFunctionType<void(bool)>();
    EXPECT_TRUE(point->IsCompatible(none)) << "a function may take fewer arguments than the event";
    EXPECT_FALSE(none->IsCompatible(point));
    EXPECT_FALSE(point->IsCompatible(flag));
    EXPECT_FALSE(none->IsCompatible(Fn("IsShown")->GetFunctionType())) << "another return type";
    EXPECT_TRUE(none->IsSame(Fn("Hide")->GetFunctionType()));

    STypeRef returnType;
    SetTypeInfoRef<void>(returnType);
    // Eleven entries, one more than a function type may have: ten arguments give a type, eleven
    // give null.
    STypeRef arguments[11];
    for (STypeRef& argument : arguments)
        SetTypeInfoRef<int>(argument);
    EXPECT_TRUE(GetFunctionType(returnType, arguments, 10));
    EXPECT_FALSE(GetFunctionType(returnType, arguments, 11));
    // Nothing was set in this reference. An unresolved return type gives no function type even
    // with no arguments.
    STypeRef unresolved;
    EXPECT_FALSE(GetFunctionType(unresolved, arguments, 0));
}

// Binding checks the function only; the target is looked up when validity is asked or the event
// fires. One connection is bound several times here, each successful binding replacing the caller
// before it.
TEST_F(Triggers, CallersFindTheirTargetAtEachUse)
{
    CConnection* connection = nullptr;
    const std::shared_ptr<CTrigger> trigger = a->GetOrCreateTrigger("OnClick");
    connection = trigger->AddEmptyConnection();
    // No object has this new GUID, yet the binding succeeds. A connection may therefore be made
    // before its target exists.
    ASSERT_TRUE(Fn("Hide")->BindCaller(connection, KELM_GUID::Create()));
    ASSERT_TRUE(connection->GetCaller(false));
    EXPECT_TRUE(connection->GetCaller(false)->HasFunction());
    EXPECT_FALSE(connection->IsValid()) << "no object under the GUID";

    const auto other = CreateLive("CSampleOther", "O");
    ASSERT_TRUE(Fn("Hide")->BindCaller(connection, other->GetGUID()));
    EXPECT_FALSE(connection->IsValid()) << "the object is not of the function's class";
    // A target of the wrong class is passed over like a missing one: the firing reports that
    // nothing was called.
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNothingCalled);

    ASSERT_TRUE(Fn("Hide")->BindCaller(connection, b->GetGUID()));
    EXPECT_TRUE(connection->IsValid());
    EXPECT_EQ(connection->GetFunctionName(), "Hide");
    EXPECT_EQ(connection->GetTargetGuid(), b->GetGUID());

    // IsShown returns bool, which no event can take. The refusal comes before the old caller is
    // replaced, so Hide stays bound.
    EXPECT_FALSE(Fn("IsShown")->BindCaller(connection, b->GetGUID())) << "events return nothing";
    EXPECT_EQ(connection->GetFunctionName(), "Hide") << "a refused caller leaves the old one";
    connection->Reset();
    EXPECT_FALSE(connection->GetCaller(false));
    EXPECT_EQ(connection->GetFunctionName(), "");
    EXPECT_EQ(connection->GetTargetGuid(), KELM_GUID::GetNull());

    // The caller of an empty connection: no function, no type, no target.
    const CallerBase* empty = connection->GetCaller(true);
    // GetCaller(true) hands out a caller even for a connection that was just reset, where
    // GetCaller(false) gives null. Its answers are all empty ones, so it can be queried without
    // special cases.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->HasFunction());
    EXPECT_FALSE(empty->IsValid());
    EXPECT_FALSE(empty->GetFunctionDef());
    EXPECT_FALSE(empty->GetFunctionType());
    EXPECT_EQ(empty->GetTargetGuid(), KELM_GUID::GetNull());
}

namespace
{
// A class outside the registry: its functions have no scope class, and a
// pointer to it is a type no signature can name.
struct SUnlistedScope
{
    // The null answer is what leaves this class unresolved, both as a scope and as the type behind
    // a pointer.
    static std::shared_ptr<CTypeInfo> GetStaticTypeInfo() { return nullptr; }
    // Its signature, void(), resolves completely, so the scope class is the one thing left to
    // fail.
    void Do() {}
    void Take(SUnlistedScope*) {}
    SUnlistedScope* Make() { return this; }
};
} // namespace

// A function whose return type, argument type or class cannot be resolved
// fails its initialisation with a message naming it, and its class does not
// take it.
TEST_F(Triggers, FunctionsWithUnresolvedTypesAreNotAdded)
{
    // One function that cannot be initialised, with the log line its InitDef must produce.
    struct Case
    {
        std::shared_ptr<CFunctionDef> function;
        const char* message;
    };
    // Make and Take belong to the same unlisted class as Do, yet the line expected for each names
    // its return or argument type. Do and LengthSquared have resolvable signatures and reach the
    // complaint about the class.
    const Case cases[] = {
        {CreateFunctionDef("Make", &SUnlistedScope::Make, 0),
         "Failed to init function def Make - can't resolve return type"},
        {CreateFunctionDef("Take", &SUnlistedScope::Take, 0),
         "Failed to init function def Take - can't resolve arg type"},
        {CreateFunctionDef("Do", &SUnlistedScope::Do, 0),
         "Failed to init function def Do - can't resolve scope class"},
        // The class of the function is a value type, not a class.
        {CreateFunctionDef("LengthSquared", &vec2::LengthSquared, 0),
         "Failed to init function def LengthSquared - can't resolve scope class"},
    };
    const std::shared_ptr<CClassTypeInfo> type = CSampleReceiver::GetStaticTypeInfo();
    // Taken before the loop and compared after it: a refused function must not stay counted in the
    // class.
    const size_t functions = type->GetFunctionCount();
    for (const Case& c : cases)
    {
        {
            // The capture lives in its own block, so it ends before AddFunction is called and
            // counts only what InitDef logs.
            LogCapture log;
            EXPECT_FALSE(c.function->InitDef()) << c.message;
            EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        }
        // A failed initialisation leaves no half-filled definition: there is no type and the
        // signature is empty.
        EXPECT_FALSE(c.function->IsInitialised());
        EXPECT_FALSE(c.function->GetFunctionType());
        EXPECT_EQ(c.function->GetSignature(), "");
        EXPECT_FALSE(type->AddFunction(c.function)) << c.message;
        EXPECT_FALSE(type->FindFunction(c.function->GetName())) << c.message;
    }
    EXPECT_EQ(type->GetFunctionCount(), functions);
}

// Each text is turned into the argument type at its place, and the object is checked against the
// function's class before the call.
TEST_F(Triggers, CallingWithStrings)
{
    const char* label[] = {"hello"};
    EXPECT_TRUE(Fn("SetLabel")->CallWithStrings(label, 1, b.get()));
    EXPECT_EQ(b->label, "hello");
    // "1:2" becomes vec2(1, 2) and "3" becomes the int order.
    const char* place[] = {"1:2", "3"};
    EXPECT_TRUE(Fn("SetPlace")->CallWithStrings(place, 2, b.get()));
    EXPECT_EQ(b->lastPoint, vec2(1, 2));
    EXPECT_EQ(b->placeOrder, 3);
    // One text for two arguments is refused as a whole; the missing one is not filled with a
    // default.
    EXPECT_FALSE(Fn("SetPlace")->CallWithStrings(place, 1, b.get())) << "too few texts";
    EXPECT_FALSE(Fn("SetLabel")->CallWithStrings(label, 1, a.get())) << "an object of another class";
    EXPECT_FALSE(Fn("SetLabel")->CallWithStrings(label, 1, nullptr));
    // Taking no arguments is not enough: a function has to be registered for text calls, and the
    // count below shows that Hide did not run.
    EXPECT_FALSE(Fn("Hide")->CallWithStrings(label, 0, b.get())) << "not registered for text calls";
    EXPECT_EQ(b->hides, 0);
}

// ---- Definitions

TEST_F(Triggers, DefinitionsBelongToTheDeclaringClassAndAreShared)
{
    // The lookup on CSampleButton goes up to CSampleBase and returns the very same definition, so
    // definitions can be compared by pointer across derived classes.
    const auto definition = CSampleBase::GetStaticTypeInfo()->FindTriggerDef("OnClick");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition, CSampleBase::s_onClick.lock());
    EXPECT_EQ(definition->GetOwnerClass(), CSampleBase::GetStaticTypeInfo());
    EXPECT_EQ(CSampleButton::GetStaticTypeInfo()->FindTriggerDef("OnClick"), definition);
    const auto button = CreateLive("CSampleButton", "button");
    EXPECT_EQ(button->GetOrCreateTrigger("OnClick")->GetTriggerDef(),
              a->GetOrCreateTrigger("OnClick")->GetTriggerDef());

    // Ids rise by one with each definition made, so nothing between these two lines may create
    // another.
    const auto first = CreateTriggerDef<void()>("X");
    const auto second = CreateTriggerDef<void()>("Y");
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    // These definitions belong to no class, so the test resolves the signature type itself before
    // making a trigger.
    ASSERT_TRUE(first->InitType());
    const std::shared_ptr<CTrigger> trigger = first->CreateTrigger();
    EXPECT_EQ(trigger->GetConnectionCount(), 0u);
    EXPECT_EQ(trigger->GetName(), "X");
    EXPECT_EQ(trigger->GetSignatureType(), GetSignatureFunctionType<void()>());
    // A connection that stands alone reports the same shared type object as a definition of equal
    // signature.
    Function<void()> connection;
    EXPECT_EQ(connection.GetFunctionType(), first->GetSignatureType());
}

// ---- Connecting and firing

TEST_F(Triggers, AnEventConnectedByNameCallsTheTargetFoundByGuid)
{
    // A copy, since b is destroyed below and its GUID is needed to make the successor.
    const KELM_GUID guidB = b->GetGUID();
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(b->lastSender, a) << "the sender arrives through SEventCallInfo";
    // lastSender owns the sender, so b would keep a alive through it.
    b->lastSender.reset();

    b.reset(); // destroyed; the registry keeps only a weak entry
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNothingCalled);

    // The connection on a was not touched in between. The same GUID is enough to bring it back to
    // life.
    const auto again = std::dynamic_pointer_cast<CSampleReceiver>(CreateLive("CSampleReceiver", "B", guidB));
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled) << "a target made again under the same GUID is found";
    EXPECT_EQ(again->shows, 1);
}

// A firing calls its remembered target only while that target is attached:
// one that left its hierarchy is looked up again, so the object registered
// under the GUID meanwhile is called instead, and the first one again once
// the replacement leaves and the first is attached and registered again.
TEST_F(Triggers, AFiringCallsTheRememberedTargetOnlyWhileItIsAttached)
{
    const KELM_GUID guidB = b->GetGUID();
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
    // This firing makes the trigger remember both targets. The steps after it check when that
    // memory may still be used.
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 1);

    // Clearing the flag detaches b without destroying it: the fixture still owns b, so a check for
    // a living object alone would go on calling it.
    b->SetInstanceFlag(kInstanceInitialized, false); // left its hierarchy, still alive
    const auto replacement = std::dynamic_pointer_cast<CSampleReceiver>(CreateLive("CSampleReceiver", "B2", guidB));
    ASSERT_TRUE(replacement);
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 1) << "the detached object is not called";
    EXPECT_EQ(replacement->shows, 1);
    // c was reached in both firings; a target that has to be looked up again does not disturb its
    // neighbours.
    EXPECT_EQ(c->shows, 2);

    // The replacement is now the remembered target, so it is detached too, and the entry under the
    // GUID goes back to b. b then has 2 calls and the replacement stays at 1.
    replacement->SetInstanceFlag(kInstanceInitialized, false);
    ObjectRegistry::Unregister(guidB);
    b->SetInstanceFlag(kInstanceInitialized, true);
    ObjectRegistry::Register(guidB, b);
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 2);
    EXPECT_EQ(replacement->shows, 1);
}

// The target of a call is the object registered under the GUID at that
// call: an attached object whose entry another object took, or whose entry
// was removed, is no longer called, whichever way the firing calls it (a
// function taking nothing, one taking the sender, a caller called directly).
TEST_F(Triggers, AFiringCallsTheObjectRegisteredUnderTheGuidAtThatCall)
{
    // The three routes are Hide, which takes nothing, Show, which takes the sender, and a caller
    // for Move that is called without any trigger firing.
    const KELM_GUID guidB = b->GetGUID();
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Hide"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    CConnection* direct = a->GetOrCreateTrigger("OnMove")->AddEmptyConnection();
    ASSERT_TRUE(Fn("Move")->BindCaller(direct, guidB));
    // The cast reaches Call, so the caller can be run by itself.
    auto* mover = dynamic_cast<CallerTmp<void>*>(direct->GetCaller(false));
    ASSERT_TRUE(mover);
    const vec2 point(4, 5);
    // Slot 0 is the sender's place, empty because Move does not ask for it; the point follows in
    // slot 1. The 1 given to Call counts the point alone, whereas the count given to
    // CTrigger::Fire includes the sender.
    const void* moveArguments[2] = {nullptr, &point};

    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    mover->Call(1, moveArguments);
    EXPECT_EQ(b->hides, 1);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(b->moves, 1);

    // b is alive, attached and remembered from the last firing; only the registry entry differs.
    // Each route must therefore compare with the registry at the call and not trust the remembered
    // target.
    ObjectRegistry::Register(guidB, c); // c takes b's entry; b stays attached
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    mover->Call(1, moveArguments);
    EXPECT_EQ(b->hides, 1);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(b->moves, 1);
    EXPECT_EQ(c->hides, 1);
    EXPECT_EQ(c->shows, 1);
    EXPECT_EQ(c->moves, 1);

    ObjectRegistry::Unregister(guidB);
    // With the entry gone the direct caller is invalid, and calling it anyway does nothing: the
    // sums stay at 1 + 1 = 2.
    EXPECT_FALSE(direct->IsValid());
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNothingCalled);
    mover->Call(1, moveArguments);
    EXPECT_EQ(b->hides + c->hides, 2);
    EXPECT_EQ(b->moves + c->moves, 2);

    // No connection is made again. Restoring the entry is enough for b to be called, and c stays
    // at 1.
    ObjectRegistry::Register(guidB, b);
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->hides, 2);
    EXPECT_EQ(c->hides, 1);
}

// OnClick passes no arguments and Move needs a vec2. A function that does not fit is reported in
// the same words as one that does not exist.
TEST_F(Triggers, AFunctionOfAnotherSignatureIsRefusedWithAMessage)
{
    Tarvo::Test::LogCapture capture;
    EXPECT_FALSE(a->ConnectTriggerTo("OnClick", b, "Move"));
    EXPECT_TRUE(capture.Contains("Can't connect trigger - no function Move in B"));
    EXPECT_EQ(a->GetTriggerCount(), 0) << "a failed connection leaves no trigger behind";
    // The unique form has its own wording, so a log reader can tell which call was refused.
    EXPECT_FALSE(a->ConnectUniqueTriggerTo("OnClick", b, "NoSuchFunction"));
    EXPECT_TRUE(capture.Contains("Can't connect unique trigger - no function NoSuchFunction in B"));
}

// Each refusal is filed under the trigger code's own source name, line and
// function, as a log reader searches for it.
TEST_F(Triggers, ARefusedConnectionIsFiledUnderTheTriggerSource)
{
    // The prefixes are compared as literal text, padding and line number included, so the refusals
    // must go on being logged under exactly these values.
    const struct
    {
        bool unique;
        const char* message;
        const char* prefix;
    } cases[] = {
        {false, "Can't connect trigger - no function Move in B",
         "[Trigger                            ][ 264][Tarvo::CTriggersList::ConnectTo"},
        {true, "Can't connect unique trigger - no function Move in B",
         "[Trigger                            ][ 320][Tarvo::CTriggersList::ConnectUniqueTo"},
    };
    for (const auto& c : cases)
    {
        // Captures each line together with its header, which is what the prefixes are compared
        // with.
        const LogCapture capture{LogCapture::WithPrefix{}};
        EXPECT_FALSE(c.unique ? a->ConnectUniqueTriggerTo("OnClick", b, "Move")
                              : a->ConnectTriggerTo("OnClick", b, "Move"));
        const std::vector<std::string> lines = capture.With(c.message);
        ASSERT_EQ(lines.size(), 1u) << c.message;
        // rfind from position 0 can match only at the start of the line, so 0 means that the line
        // begins with the prefix. The prefix stops after the function's name and leaves the rest
        // of the header open.
        EXPECT_EQ(lines.front().rfind(c.prefix, 0), 0u) << lines.front();
    }
}

// OnMove passes a vec2. Hide drops it and Move receives it, both in the same firing.
TEST_F(Triggers, FunctionsTakingFewerArgumentsThanTheEvent)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnMove", b, "Hide"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnMove", b, "Move"));
    EXPECT_EQ(a->FireTrigger("OnMove", vec2(3, 4)), kFireCalled);
    EXPECT_EQ(b->hides, 1);
    EXPECT_EQ(b->moves, 1);
    EXPECT_EQ(b->lastPoint, vec2(3, 4));

    // lastToggle starts at -1, so the 1 can only come from a call with true.
    ASSERT_TRUE(a->ConnectTriggerTo("OnToggle", b, "Toggle"));
    EXPECT_EQ(a->FireTrigger("OnToggle", true), kFireCalled);
    EXPECT_EQ(b->lastToggle, 1);
}

// Tells the outcomes apart: no trigger on the object, a trigger that reached nobody, and too few
// arguments, which is found before any target is called.
TEST_F(Triggers, FireResults)
{
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNoTrigger);
    EXPECT_EQ(a->GetTriggerCount(), 0) << "firing never creates a trigger";
    // An event name that no class defines gives the same answer as a known event without a
    // trigger.
    EXPECT_EQ(a->FireTrigger("OnNothing"), kFireNoTrigger);

    const std::shared_ptr<CTrigger> click = a->GetOrCreateTrigger("OnClick");
    // FireFrom supplies the sender itself, so this void() event has all it needs and merely lacks
    // connections.
    EXPECT_EQ(click->FireFrom(a), kFireNothingCalled);
    // The raw Fire counts the sender's slot, so even a void() event needs one argument and 0 is
    // too few.
    EXPECT_EQ(click->Fire(0, nullptr), kFireTooFewArguments);
    ASSERT_TRUE(a->ConnectTriggerTo("OnMove", b, "Move"));
    SEventCallInfo info{a};
    // OnMove needs two slots, the sender and the point, and gets one. Move is connected first so
    // that a wrongly accepted firing would show in b's count.
    const void* onlySender[1] = {&info};
    EXPECT_EQ(a->FindTrigger("OnMove")->Fire(1, onlySender), kFireTooFewArguments);
    EXPECT_EQ(a->FireTrigger("OnMove"), kFireTooFewArguments) << "an event with an argument, fired without";
    EXPECT_EQ(b->moves, 0);
}

// A plain connect adds a second equal connection; the unique form looks for one first.
// Disconnecting takes away one equal connection at a time.
TEST_F(Triggers, ConnectingTwiceUniqueConnectionsAndDisconnecting)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Hide"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Hide"));
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->hides, 2);
    // True although nothing is added: the wanted connection exists, and the count stays 2.
    EXPECT_TRUE(a->ConnectUniqueTriggerTo("OnClick", b, "Hide"));
    EXPECT_EQ(a->FindTrigger("OnClick")->GetConnectionCount(), 2u);
    // The target is part of the comparison, so the same function on c is a new connection and
    // makes 3.
    EXPECT_TRUE(a->ConnectUniqueTriggerTo("OnClick", c, "Hide"));
    EXPECT_EQ(a->FindTrigger("OnClick")->GetConnectionCount(), 3u);

    EXPECT_TRUE(a->DisconnectTriggerFrom("OnClick", b, "Hide"));
    EXPECT_EQ(a->FindTrigger("OnClick")->GetConnectionCount(), 2u) << "one connection at a time";
    EXPECT_FALSE(a->DisconnectTriggerFrom("OnClick", b, "Show")) << "not connected";
    EXPECT_TRUE(a->DisconnectTriggerFrom("OnClick", b, "Hide"));
    // The count has gone 3, 2, 1, and this call takes the last. The trigger goes with it, so the
    // next firing finds none instead of an empty one.
    EXPECT_TRUE(a->DisconnectTriggerFrom("OnClick", c, "Hide"));
    EXPECT_EQ(a->GetTriggerCount(), 0) << "the last disconnection removes the trigger";
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNoTrigger);
}

TEST_F(Triggers, ObjectLevelChecksAndMessages)
{
    Tarvo::Test::LogCapture capture;
    EXPECT_FALSE(a->ConnectTriggerTo("OnClick", nullptr, "Show"));
    EXPECT_EQ(capture.Count("Can't connect trigger - no target given for trigger OnClick"), 1u);
    EXPECT_FALSE(a->ConnectTriggerToSilent("OnClick", nullptr, "Show"));
    // Still 1, from the first call: the silent form fails in the same way without a second line.
    EXPECT_EQ(capture.Count("no target given"), 1u) << "the silent form logs nothing";
    EXPECT_FALSE(a->ConnectTriggerTo("OnSomething", b, "Show"));
    EXPECT_TRUE(capture.Contains("Can't connect trigger - no definition of trigger OnSomething in B"));

    // A definition made by an unrelated branch. It is refused when given directly, both for
    // connecting and for creating a trigger.
    const auto foreign = CSampleOther::GetStaticTypeInfo()->FindTriggerDef("OnOther");
    EXPECT_FALSE(a->ConnectTriggerTo(foreign, b, "Show"));
    EXPECT_TRUE(capture.Contains("Can't connect trigger - given definition is not from B"));
    EXPECT_FALSE(a->GetOrCreateTrigger(foreign));
    EXPECT_FALSE(a->RemoveTrigger("OnSomething"));

    const auto first = a->GetOrCreateTrigger("OnClick");
    EXPECT_EQ(a->GetOrCreateTrigger("OnClick"), first);
    // Exactly one trigger, so none of the refused calls above left one behind.
    EXPECT_EQ(a->GetTriggerCount(), 1);
    // A lookup with a type must match the trigger's signature; the name alone is not enough.
    EXPECT_FALSE(a->FindTrigger("OnClick", GetSignatureFunctionType<void(vec2)>())) << "another signature";
    EXPECT_EQ(a->FindTrigger("OnClick", GetSignatureFunctionType<void()>()), first);
    a->GetOrCreateTrigger("OnMove");
    EXPECT_EQ(a->GetTrigger(0)->GetName(), "OnMove") << "newest first";
    EXPECT_TRUE(a->RemoveTrigger("OnClick"));
    EXPECT_EQ(a->GetTriggerCount(), 1);
}

// Functions taking nothing are called on the cached target directly: the
// object must be the right one when the reflected class does not start the
// object, and a virtual function must reach its override.
TEST_F(Triggers, FunctionsTakingNothingReachTheirOwnObjectAndOverride)
{
    // CSampleMixed puts SSampleLeadingBase first, so the address of its CRttiClass part differs
    // from that of the whole object. A call that skips the pointer adjustment would work on the
    // wrong memory.
    const std::shared_ptr<CSampleMixed> mixed = CreateLiveAs<CSampleMixed>("CSampleMixed", "M");
    ASSERT_TRUE(mixed);
    ASSERT_NE(static_cast<const void*>(static_cast<CRttiClass*>(mixed.get())), static_cast<const void*>(mixed.get()))
        << "the fixture needs the object class away from the start of the object";
    // The static member is inherited, so this is CSampleBase's OnClick definition, which a and c
    // share.
    const std::shared_ptr<CTriggerDef> onClick = CSampleWidget::s_onClick.lock();
    ASSERT_TRUE(onClick);
    // Wave is virtual and overridden in CSampleMixed, Hide is neither. b gets the base version of
    // Wave, so both kinds of call run in one firing.
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", mixed, "Wave"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", mixed, "Hide"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Wave"));
    // The first firing finds the targets in the registry, the others use the cache.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->FireTrigger(onClick), kFireCalled);
    EXPECT_EQ(mixed->ownWaves, 3);
    EXPECT_EQ(mixed->waves, 0) << "the override runs, not the base function";
    EXPECT_EQ(mixed->wavedOn, mixed.get());
    EXPECT_EQ(mixed->hides, 3);
    // lead sits where a call with an unadjusted pointer could write its counter, so a changed
    // value would give that away.
    EXPECT_EQ(mixed->Lead(), 3) << "the leading base is untouched";
    EXPECT_EQ(b->waves, 3);
    EXPECT_EQ(b->hides, 0);

    // A single connection, fired by name as well.
    ASSERT_TRUE(c->ConnectTriggerTo("OnClick", mixed, "Wave"));
    EXPECT_EQ(c->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(c->FireTrigger(onClick), kFireCalled);
    // Three firings from a and two from c make 5.
    EXPECT_EQ(mixed->ownWaves, 5);
    EXPECT_EQ(mixed->wavedOn, mixed.get());
}

// The list is read as the firing goes, not copied at its start: c's connection joins behind b's
// while b runs and is reached next.
TEST_F(Triggers, ConnectionsAddedDuringAFiringAreCalledInIt)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    b->onShow = [this](CSampleReceiver&)
    {
        // Connects only while c has not been called, so firing again would not pile up more
        // connections.
        if (c->hides == 0)
            a->ConnectTriggerTo("OnClick", c, "Hide");
    };
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(c->hides, 1);
}

// b is at place 0 and c at place 1. Removing b during its call moves c to place 0, while the
// firing goes on with place 1 and finds the end. The next firing starts at 0 and calls c.
TEST_F(Triggers, ATargetRemovingItsOwnConnectionDuringAFiring)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
    b->onShow = [this](CSampleReceiver& self)
    { a->DisconnectTriggerFrom("OnClick", self.GetSelf(), "Show"); };
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(c->shows, 0)
        << "the next connection moved into the current place and waits for the next firing";
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(c->shows, 1);
}

// The firing must own the target for the length of the call, since the function drops the
// fixture's pointer and then writes to the object.
TEST_F(Triggers, ATargetDestroyingItselfDuringAFiring)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    // Watches b without owning it, so expiry shows that the firing let go as well.
    std::weak_ptr<CSampleReceiver> watch = b;
    b->onShow = [this](CSampleReceiver& self)
    {
        b.reset(); // the last owner outside the firing
        self.label = "still alive while it runs";
    };
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_TRUE(watch.expired()) << "destroyed once its call returned";
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNothingCalled);
}

TEST_F(Triggers, TheSenderAndTheTriggerMayGoDuringAFiring)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
    std::weak_ptr<CSampleWidget> sender = a;
    b->onShow = [this](CSampleReceiver&)
    {
        // The trigger is removed first because a is needed for that; the reset then drops the
        // fixture's hold on the sender.
        a->RemoveTrigger("OnClick");
        a.reset();
    };
    // This local pointer keeps the trigger alive after its removal, and the pointer passed to
    // FireFrom keeps the sender. The object-level firings tested next have neither.
    const std::shared_ptr<CTrigger> trigger = sender.lock()->FindTrigger("OnClick");
    EXPECT_EQ(trigger->FireFrom(sender.lock()), kFireCalled);
    EXPECT_EQ(c->shows, 1) << "the firing runs to its end";
    EXPECT_EQ(c->lastSender, b->lastSender) << "the sender stayed alive for the whole firing";
    // Both receivers hold the sender through lastSender. They must let go before the expiry check
    // can say anything about the firing.
    b->lastSender.reset();
    c->lastSender.reset();
    EXPECT_TRUE(sender.expired());
}

// The object-level firing (by name and by definition) does not hold the
// trigger itself: a trigger its owner removes during the firing must still
// run to its end, and the owner whose last outside owner goes meanwhile lives
// until the firing returns.
TEST_F(Triggers, TheOwnerRemovingItsTriggerAndGoingDuringAnObjectLevelFiring)
{
    const std::shared_ptr<CTriggerDef> onClick = CSampleWidget::s_onClick.lock();
    ASSERT_TRUE(onClick);
    for (const bool byDefinition : {false, true})
    {
        SCOPED_TRACE(byDefinition ? "by definition" : "by name");
        if (byDefinition)
            SetUp(); // fresh objects for the second round
        // Three connections, b, c and b again, so two calls are still to come when the first one
        // removes the trigger.
        ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
        ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
        ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
        std::weak_ptr<CSampleWidget> sender = a;
        b->onShow = [this](CSampleReceiver&)
        {
            // b runs twice in this firing. The second time a is already empty, and there is
            // nothing left to remove.
            if (!a)
                return;
            EXPECT_TRUE(a->RemoveTrigger("OnClick"));
            a.reset(); // the last owner outside the firing
        };
        // Taken beforehand because a is emptied during the firing. It is used afterwards only to
        // compare addresses.
        CSampleWidget* raw = a.get();
        const int result = byDefinition ? raw->FireTrigger(onClick) : raw->FireTrigger("OnClick");
        EXPECT_EQ(result, kFireCalled);
        EXPECT_EQ(b->shows, 2) << "the removed trigger runs every connection to its end";
        EXPECT_EQ(c->shows, 1);
        EXPECT_EQ(c->lastSender.get(), raw) << "the sender stayed alive for the whole firing";
        b->lastSender.reset();
        c->lastSender.reset();
        EXPECT_TRUE(sender.expired());
    }
}

// The owner's last outside owner goes while its trigger stays listed: the
// firing holds the owner (and so the trigger) until it returns.
// A trigger unlinked while a firing of the thread runs lives until the
// outermost firing returns (the firing may be walking it), then goes; one
// unlinked outside firings goes at once.
TEST_F(Triggers, ARemovedTriggerGoesWhenTheOutermostFiringReturnsOrAtOnce)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(b->ConnectTriggerTo("OnClick", c, "Show"));
    // Not an owner, so it shows exactly when the trigger goes.
    std::weak_ptr<CTrigger> watch = a->FindTrigger("OnClick");
    bool aliveInNestedFiring = false;
    // a's firing calls b, b's own firing calls c, and c removes the trigger that the outer firing
    // is still walking.
    b->onShow = [this](CSampleReceiver&) { b->FireTrigger("OnClick"); };
    c->onShow = [&](CSampleReceiver&)
    {
        EXPECT_TRUE(a->RemoveTrigger("OnClick"));
        // Noted while both firings run: the end of the inner one must not free what the outer one
        // uses.
        aliveInNestedFiring = !watch.expired();
    };
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(c->shows, 1);
    EXPECT_TRUE(aliveInNestedFiring);
    EXPECT_TRUE(watch.expired()) << "let go when the outermost firing returned";

    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    // Connecting made a new trigger. The pointer FindTrigger returns is gone after this line, so a
    // is the only owner when the trigger is removed.
    watch = a->FindTrigger("OnClick");
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(a->RemoveTrigger("OnClick"));
    EXPECT_TRUE(watch.expired()) << "no firing runs: it goes at once";
}

TEST_F(Triggers, TheOwnerGoingDuringAnObjectLevelFiringWhileItsTriggerStaysListed)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
    std::weak_ptr<CSampleWidget> sender = a;
    // The trigger is not removed here, so it lives only as long as its owner. A firing that did
    // not hold the owner would lose the list it walks.
    b->onShow = [this](CSampleReceiver&) { a.reset(); };
    CSampleWidget* raw = a.get();
    EXPECT_EQ(raw->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(c->shows, 1) << "the firing runs to its end";
    EXPECT_EQ(c->lastSender.get(), raw) << "the sender stayed alive for the whole firing";
    b->lastSender.reset();
    c->lastSender.reset();
    EXPECT_TRUE(sender.expired());
}

// Connections dropped while their own function runs: the running call and the
// rest of the firing go on, and later firings see the connections left.
TEST_F(Triggers, ConnectionsDroppedWhileTheirFunctionRuns)
{
    // One way of dropping connections from inside a call, with what must remain: left counts the
    // trigger's connections after the first firing, empty ones included.
    struct SCase
    {
        const char* name;
        std::function<void(CTrigger&)> drop;
        unsigned left;
        int cShows; // after this firing and one more
    };
    // Clearing leaves nothing for c in either firing. Removing the first moves c into b's place,
    // so c misses this firing and gets the next. Emptying the first keeps its place, so c stays at
    // 1 and is called in both.
    const SCase cases[] = {
        {"clear", [](CTrigger& trigger) { trigger.ClearConnections(); }, 0u, 0},
        // The next connection moves into the current place: called from the next firing on.
        {"remove the first", [](CTrigger& trigger) { trigger.RemoveConnection(0); }, 1u, 1},
        {"empty the first", [](CTrigger& trigger) { trigger.GetTypedConnection(0)->Reset(); }, 2u, 2},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // New objects for each case, since the expected counts start from zero.
        SetUp();
        ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
        ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
        const std::shared_ptr<CTrigger> trigger = a->FindTrigger("OnClick");
        b->onShow = [&](CSampleReceiver& self)
        {
            // This drops the connection whose function is running. Writing to self afterwards
            // shows that the call and its target outlive it.
            test.drop(*trigger);
            self.label = "still running";
        };
        EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
        EXPECT_EQ(b->shows, 1);
        EXPECT_EQ(b->label, "still running");
        EXPECT_EQ(trigger->GetConnectionCount(), test.left);
        // Without this, a wrongly kept connection to b would drop connections again in the second
        // firing and blur the counts.
        b->onShow = nullptr;
        // The result is not checked because it differs by case: after clearing there is nobody to
        // call.
        a->FireTrigger("OnClick");
        EXPECT_EQ(b->shows, 1) << "b's connection is gone or empty";
        EXPECT_EQ(c->shows, test.cShows);
    }
}

TEST_F(Triggers, RemovingTheTriggerDuringANestedFiringKeepsItForTheOuterOne)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
    int depth = 0;
    // The outer firing calls b, which fires again; there b removes the trigger. The inner firing
    // goes on to c, then the outer one does, which gives two calls each.
    b->onShow = [this, &depth](CSampleReceiver&)
    {
        if (++depth == 1)
            EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled); // the inner firing removes the trigger
        else
            EXPECT_TRUE(a->RemoveTrigger("OnClick"));
    };
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 2);
    EXPECT_EQ(c->shows, 2) << "both firings ran to their end";
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireNoTrigger);
}

// Each call of Show fires the same event one level deeper. The firing beyond the limit is refused,
// so b is called kMaxFireDepth times and the whole chain then returns normally.
TEST_F(Triggers, EventLoopsAreCutAtTheNestingLimit)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    b->onShow = [this](CSampleReceiver&) { a->FireTrigger("OnClick"); };
    Tarvo::Test::LogCapture capture;
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, kMaxFireDepth);
    EXPECT_EQ(capture.Count("not fired"), 1u);
    EXPECT_EQ(capture.Count("Trigger OnClick of A not fired: 64 firings were already running"), 1u);
    // The line with a number of cuts is for loops cut more than once.
    EXPECT_EQ(capture.Count("cut in that loop"), 0u) << "cut once";
}

TEST_F(Triggers, ALoopCutManyTimesIsOneLineWithItsCount)
{
    // b always fires again; c fires again once, on the deepest level: the
    // limit refuses b's firing and then c's, inside one outermost firing.
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Show"));
    int refusals = 0;
    b->onShow = [this, &refusals](CSampleReceiver&)
    {
        // A refused firing answers kFireNothingCalled. On the levels above, b's inner firing did
        // call someone, so only the deepest level counts here.
        if (a->FireTrigger("OnClick") == kFireNothingCalled)
            ++refusals;
    };
    bool cFired = false;
    c->onShow = [this, &refusals, &cFired](CSampleReceiver&)
    {
        // c is first reached on the deepest level, just after b's refusal, and fires once there.
        // On the way back up it returns at once, which keeps the refusals at 2.
        if (cFired)
            return;
        cFired = true;
        if (a->FireTrigger("OnClick") == kFireNothingCalled)
            ++refusals;
    };
    Tarvo::Test::LogCapture capture;
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    ASSERT_EQ(refusals, 2);
    EXPECT_EQ(capture.Count("not fired"), 1u);
    EXPECT_EQ(capture.Count("Trigger OnClick of A not fired"), 1u);
    // The cuts are added up over the outermost firing and reported in one line.
    EXPECT_EQ(capture.Count("; 2 firings were cut in that loop"), 1u);
    // The next loop is reported again.
    EXPECT_EQ(a->FireTrigger("OnClick"), kFireCalled);
    // cFired is still set, so b alone is refused this time. The new outermost firing still gets
    // its own line, which makes 2.
    EXPECT_EQ(capture.Count("Trigger OnClick of A not fired"), 2u);
}

TEST_F(Triggers, CopyingFindingAndListingConnections)
{
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", b, "Show"));
    ASSERT_TRUE(a->ConnectTriggerTo("OnClick", c, "Hide"));
    const std::shared_ptr<CTrigger> source = a->FindTrigger("OnClick");
    EXPECT_EQ(source->FindConnection(c, "Hide"), 1);
    EXPECT_EQ(source->FindConnection(c, "Show"), -1);
    EXPECT_TRUE(source->IsConnectedTo(b, "Show"));

    const auto other = CreateLiveAs<CSampleWidget>("CSampleWidget", "D");
    const std::shared_ptr<CTrigger> copy = other->GetOrCreateTrigger("OnClick");
    // OnMove's type is void(vec2) and OnClick's is void(), so nothing is copied between them.
    EXPECT_FALSE(copy->CopyConnectionsFrom(other->GetOrCreateTrigger("OnMove"), false))
        << "another signature";
    EXPECT_TRUE(copy->CopyConnectionsFrom(source, true));
    EXPECT_EQ(copy->GetConnectionCount(), 2u);
    EXPECT_EQ(other->FireTrigger("OnClick"), kFireCalled);
    EXPECT_EQ(b->shows, 1);
    // The copied connections report the object that fired, not the one they were copied from.
    EXPECT_EQ(b->lastSender, other);

    // A connection joins a trigger whose arguments its own signature covers; it
    // keeps its function only when that function fits the trigger.
    ASSERT_TRUE(other->ConnectTriggerTo("OnMove", b, "Move"));
    const std::shared_ptr<CTrigger> move = other->FindTrigger("OnMove");
    // The connection's own void() signature decides, not its function: Hide would fit OnMove, and
    // connecting it there by name works.
    EXPECT_FALSE(move->AddConnection(source->GetConnection(1)));
    EXPECT_EQ(move->GetConnectionCount(), 1u);
    // void(vec2) covers the arguments of void(), so the connection is taken, but Move needs a
    // point OnClick does not pass. The call succeeds and adds an empty place.
    EXPECT_TRUE(source->AddConnection(move->GetConnection(0)));
    ASSERT_EQ(source->GetConnectionCount(), 3u);
    EXPECT_FALSE(source->GetConnection(2)->GetCaller(false)) << "Move does not fit void(): the copy is empty";
    // The source sits in the very list that grows, so it has to be read correctly while the
    // trigger adds to itself.
    EXPECT_TRUE(source->AddConnection(source->GetConnection(0)))
        << "a connection copied within its own trigger";
    ASSERT_EQ(source->GetConnectionCount(), 4u);
    EXPECT_EQ(source->GetConnection(3)->GetFunctionName(), "Show");
    // Place 2 is the empty copy from above; with no function to carry over it is refused.
    EXPECT_FALSE(source->AddConnection(source->GetConnection(2))) << "an empty connection";

    std::vector<std::string> names;
    EXPECT_TRUE(source->GetCompatibleFunctionNames(b, names));
    EXPECT_NE(std::find(names.begin(), names.end(), "Show"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Hide"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Move"), names.end());

    std::vector<std::string> triggers;
    // a has no OnMove trigger in this test, so the names come from the class's definitions.
    // OnClick passes too little for Move and OnToggle passes a bool.
    EXPECT_TRUE(a->GetTriggerNamesOfType(Fn("Move"), triggers));
    EXPECT_EQ(triggers, (std::vector<std::string>{"OnMove"}));
    std::vector<std::string> prefilled{"x"};
    EXPECT_TRUE(b->GetFunctionNamesOfType(GetSignatureFunctionType<void(bool)>(), prefilled));
    EXPECT_FALSE(b->GetFunctionNamesOfType(nullptr, prefilled));
}

// A connection can be bound and called without belonging to a trigger. CallFrom passes the sender
// on just as a firing does.
TEST_F(Triggers, ASingleConnectionBoundToCallAFunctionOnce)
{
    Function<void()> connection;
    ASSERT_TRUE(b->BindFunction("Show", &connection));
    ASSERT_TRUE(connection.GetCaller(false));
    ASSERT_TRUE(connection.GetCaller(false)->IsValid());
    connection.CallFrom(a);
    EXPECT_EQ(b->shows, 1);
    EXPECT_EQ(b->lastSender, a);
    EXPECT_FALSE(b->BindFunction("Move", &connection)) << "void(vec2) does not fit void()";
    // No connection to bind gives false instead of a crash.
    EXPECT_FALSE(b->BindFunction("Show", nullptr));
}
