#pragma once
// A test fixture for tests that read the demo's scenes in process: every class
// the game registers (the engine's, the minigames', the game objects') is
// known, and each test gets a core of its own.
#include "app/ObjectsLibrary.h"
#include "core/Kelm.h"
#include "minigames/MinigamesLibrary.h"
#include "reflection/RttiSystem.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
class EngineClassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            RegisterMinigameClasses();
            RegisterExternalObjectsClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
    }
    void TearDown() override
    {
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
};
} // namespace Tarvo::Test
