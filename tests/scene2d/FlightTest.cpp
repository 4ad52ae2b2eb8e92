// Flights: timing, landing exactly on the end point, "OnFlightFinished" once,
// fast-forward, replacement and refusal.
#include "Scene2DTestSupport.h"

#include "scene2d/Object2DFlight.h"

#include <algorithm>

namespace Tarvo::Test
{
namespace
{
// Each test gets a fresh hierarchy with a sprite under a parent at (40, 30), so local and global
// positions differ and a flight that mixed up the two spaces would miss its end. The tests update
// the sprite itself rather than the hierarchy, which makes every time step exactly the one
// written.
class Flights : public Scene2DTest
{
protected:
    void SetUp() override
    {
        Scene2DTest::SetUp();
        hierarchy = NewHierarchy();
        parent = Create<CTestSprite>(hierarchy, "Parent", nullptr);
        parent->SetPosition(vec2(40, 30));
        sprite = Create<CTestSprite>(hierarchy, "Sprite", parent);
    }
    // A running total over the events the sprite has recorded: it keeps growing until a test
    // clears fired.
    int Finished() const
    {
        return int(std::count(sprite->fired.begin(), sprite->fired.end(), "OnFlightFinished"));
    }

    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CTestSprite> parent;
    std::shared_ptr<CTestSprite> sprite;
};

TEST_F(Flights, TimedFlightPassesHalfwayAndLandsExactlyOnce)
{
    // With 0 as the last argument the third one is a time, here 2 seconds.
    sprite->StartFlight(vec2(0, 0), vec2(100, 50), 2.0f, false, 0);
    EXPECT_TRUE(sprite->IsBusy());
    EXPECT_EQ(sprite->GetPosition(), vec2(0, 0)); // nothing moves before the first update
    // Two steps of 0.5 s are 1 s of 2, hence (50, 25), half of the way.
    sprite->Update(0.5f);
    sprite->Update(0.5f);
    EXPECT_TRUE(sprite->GetPosition().Equals(vec2(50, 25), 1e-4f));
    EXPECT_EQ(Finished(), 0);
    // This brings the time to 2.25 s. Without a clamp at the end the sprite would overshoot to
    // (112.5, 56.25).
    sprite->Update(1.25f);
    EXPECT_EQ(sprite->GetPosition(), vec2(100, 50));
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(sprite->flightHooks, 1);
    EXPECT_EQ(sprite->GetFlight(), nullptr);
    EXPECT_FALSE(sprite->IsBusy());
    sprite->Update(1.0f);
    sprite->FastForward();
    EXPECT_EQ(Finished(), 1);
}

TEST_F(Flights, FastForwardLandsAtOnceAndAnnouncesOnce)
{
    // With 1 as the last argument the third one is a speed. The way is about 76 units long, so at
    // 100 a second it takes about 0.76 s and the 0.1 s step below leaves the sprite in the air.
    sprite->StartFlight(vec2(0, 0), vec2(-30, 70), 100.0f, false, 1);
    sprite->Update(0.1f);
    ASSERT_TRUE(sprite->IsBusy());
    // The form the hierarchy's fast-forward asks reaches the object's answer.
    float remaining = 0.0f;
    EXPECT_TRUE(static_cast<const CHierarchyObject&>(*sprite).IsBusy(&remaining));
    sprite->FastForward();
    EXPECT_EQ(sprite->GetPosition(), vec2(-30, 70));
    EXPECT_EQ(Finished(), 1);
    EXPECT_FALSE(static_cast<const CHierarchyObject&>(*sprite).IsBusy(&remaining));
    // The flight is over, so only the sprite's own flag can make this answer true.
    sprite->stuck = true;
    EXPECT_TRUE(static_cast<const CHierarchyObject&>(*sprite).IsBusy(&remaining));
    sprite->stuck = false;
    sprite->FastForward();
    sprite->Update(5.0f);
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(sprite->GetPosition(), vec2(-30, 70));
}

TEST_F(Flights, SpeedGivesTheDuration)
{
    auto flight = std::make_shared<CObject2DFlight>();
    // The way is 300 units long (180 and 240 are the legs of a right triangle), which at 100 a
    // second gives 3 s. The flight object is passed in so that the test can ask it for its
    // duration.
    sprite->StartFlight(vec2(0, 0), vec2(180, 240), 100.0f, false, 1, flight);
    EXPECT_EQ(sprite->GetFlight(), flight);
    EXPECT_FLOAT_EQ(flight->GetDuration(), 3.0f);
}

TEST_F(Flights, FlightsThatCannotStartLeaveNone)
{
    const struct
    {
        const char* what;
        vec2 end;
        float value;
        int mode;
    } refused[] = {
        {"start equals end at a speed", vec2(5, 5), 100.0f, 1},
        {"zero speed", vec2(50, 5), 0.0f, 1},
        {"negative speed", vec2(50, 5), -10.0f, 1},
        {"zero time", vec2(50, 5), 0.0f, 0},
        {"unknown mode", vec2(50, 5), 1.0f, 2},
    };
    for (const auto& entry : refused)
    {
        SCOPED_TRACE(entry.what);
        // The sprite stands at (1, 1), away from the flights' start at (5, 5), so a refused flight
        // that still put it on the start would be seen below.
        sprite->SetPosition(vec2(1, 1));
        sprite->StartFlight(vec2(5, 5), entry.end, entry.value, false, entry.mode);
        EXPECT_EQ(sprite->GetFlight(), nullptr);
        EXPECT_FALSE(sprite->IsBusy());
        sprite->Update(1.0f);
        EXPECT_EQ(sprite->GetPosition(), vec2(1, 1));
    }
    EXPECT_EQ(Finished(), 0);
}

TEST_F(Flights, SecondFlightReplacesTheFirstSilently)
{
    sprite->StartFlight(vec2(0, 0), vec2(100, 0), 1.0f, false, 0);
    sprite->Update(0.5f);
    sprite->StartFlight(vec2(0, 0), vec2(0, 100), 1.0f, false, 0);
    // Long enough to end either flight. If the first were still running it would add a second
    // event or pull the sprite off (0, 100).
    sprite->Update(2.0f);
    EXPECT_EQ(sprite->GetPosition(), vec2(0, 100));
    EXPECT_EQ(Finished(), 1);
}

// The end of a flight may start the next one (a route of legs): the new flight
// is held and flies, whether an update or a fast-forward ended the first.
TEST_F(Flights, AFlightStartedByTheEndOfTheLastIsKept)
{
    const struct
    {
        const char* what;
        bool fastForward;
    } cases[] = {{"ended by an update", false}, {"ended by a fast-forward", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both cases share one sprite. The first leaves flightHooks at 2, and without this reset
        // the callback's test for 1 would not hold in the second case.
        sprite->fired.clear();
        sprite->flightHooks = 0;
        sprite->afterFlight = [this]
        {
            // Only the first landing starts another leg; otherwise the second landing would start
            // it again and the sprite would never come to rest.
            if (sprite->flightHooks == 1)
                sprite->StartFlight(vec2(100, 0), vec2(100, 100), 1.0f, false, 0);
        };
        sprite->StartFlight(vec2(0, 0), vec2(100, 0), 1.0f, false, 0);
        sprite->Update(0.5f);
        if (c.fastForward)
            sprite->FastForward();
        else
            sprite->Update(0.75f);
        // The update went 0.25 s past the end. That rest is not passed on to the second leg, which
        // would otherwise already be at (100, 25).
        EXPECT_EQ(sprite->GetPosition(), vec2(100, 0));
        EXPECT_EQ(Finished(), 1);
        ASSERT_NE(sprite->GetFlight(), nullptr) << "the second leg is held";
        EXPECT_TRUE(sprite->IsFlying());
        sprite->Update(0.5f);
        EXPECT_TRUE(sprite->GetPosition().Equals(vec2(100, 50), 1e-4f));
        sprite->Update(0.5f);
        EXPECT_EQ(sprite->GetPosition(), vec2(100, 100));
        EXPECT_EQ(Finished(), 2);
        EXPECT_EQ(sprite->GetFlight(), nullptr);
        EXPECT_FALSE(sprite->IsBusy());
    }
}

TEST_F(Flights, GlobalFlightEndsOnTheScreenPointWhileTheParentMoves)
{
    // The fourth argument makes both points global. Halfway, the global (100, 50) is the local
    // (60, 20) under the parent at (40, 30).
    sprite->StartFlight(vec2(0, 0), vec2(200, 100), 1.0f, true, 0);
    sprite->Update(0.5f);
    EXPECT_TRUE(sprite->GetGlobalPosition().Equals(vec2(100, 50), 1e-4f));
    // The parent moves and turns in mid-flight, so the landing is right only if the global point
    // is converted with the parent's present transform, not the one at the start.
    parent->SetPosition(vec2(-70, 500));
    parent->SetRotation(0.7f);
    sprite->Update(0.75f);
    EXPECT_TRUE(sprite->GetGlobalPosition().Equals(vec2(200, 100), 1e-3f));
}

TEST_F(Flights, ObjectDestroyedMidFlightEndsItQuietly)
{
    auto flight = std::make_shared<CObject2DFlight>();
    sprite->StartFlight(vec2(0, 0), vec2(10, 0), 1.0f, false, 0, flight);
    hierarchy->DestroyObject(sprite);
    // Drops the fixture's own reference as well, so that the flight, kept alive by the local
    // pointer, outlives its object.
    sprite.reset();
    flight->Update(2.0f);
    EXPECT_TRUE(flight->IsRunning()); // without its object the flight stands still
    flight->Finish();
    EXPECT_FALSE(flight->IsRunning());
}
} // namespace
} // namespace Tarvo::Test
