#pragma once
// A core with the engine's and the minigames' classes registered, the null
// renderer in its slot and an empty scene document to make objects in; torn
// down after each test. Base is the gtest fixture it stands on (a
// parameterised one for a table of cases).
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "minigames/MinigamesLibrary.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tarvo::Test
{
template <class Base = ::testing::Test> class MinigameClassesCore : public Base
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
    }
    void TearDown() override
    {
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        m_renderer.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace Tarvo::Test
