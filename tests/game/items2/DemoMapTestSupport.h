#pragma once
// A scene of the demo read from the demo's own file into a scene of its own
// (no project) and entered, with the log captured from before the load.
#include "core/Kelm.h"
#include "game/items2/ItemDef.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifdef TARVO_DEMO_DIR
namespace Tarvo::Test
{
class DemoMapTest : public ::testing::Test
{
protected:
    // Loads and enters the demo's map file (its name below "Game").
    void Load(const std::string& file)
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        std::ifstream in(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << file;
        m_log = std::make_unique<LogCapture>();
        m_scene = CHierarchy::Create(false);
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, file.c_str()), true));
        m_scene->EnterLocation();
    }
    void TearDown() override
    {
        CItemV2Instance::SetDraggedItem(nullptr);
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        m_log.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    // The object at the path below the scene's "Screen".
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath("Screen." + path));
    }

    std::unique_ptr<LogCapture> m_log;
    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace Tarvo::Test
#endif
