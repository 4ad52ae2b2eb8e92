#pragma once
// A scene of the demo read as the game reads it (support/DemoScene.h) into a
// scene of its own (no project) and entered, with the log captured from before the load; no
// item of the second system is left dragged after the test.
#include "game/items2/ItemDef.h"
#include "support/DemoScene.h"

#ifdef TARVO_DEMO_DIR
namespace Tarvo::Test
{
class DemoMapTest : public DemoSceneFixture
{
protected:
    void TearDown() override
    {
        CItemV2Instance::SetDraggedItem(nullptr);
        DemoSceneFixture::TearDown();
    }
};
} // namespace Tarvo::Test
#endif
