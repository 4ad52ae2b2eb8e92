#pragma once
// What the tests of the slider, the drag widget and the tool box share: the
// widget fixture (core, input facade, widgets input manager, one scene) with
// the engine's widget classes registered, scenes loaded from content text,
// and drag payloads filled as the gesture delivery fills them.
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "widgets/WidgetClasses.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A subclass of a widget class that writes each action list it runs into the
// widget journal as "<name>:actions <list>" (the engine's actions live above
// the widgets). Its descriptor: TARVO_IMPLEMENT_JOURNALED_WIDGET(Name).
#define TARVO_JOURNALED_WIDGET(Name, Base)                                                                   \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        TARVO_DECLARE_CLASS(Name, Base)                                                                      \
                                                                                                             \
    protected:                                                                                               \
        bool FireActionsOfProperty(const std::string& property) override                                     \
        {                                                                                                    \
            CTestWidget::journal.push_back(GetName() + ":actions " + property);                              \
            return Base::FireActionsOfProperty(property);                                                    \
        }                                                                                                    \
    };
#define TARVO_IMPLEMENT_JOURNALED_WIDGET(Name)                                                               \
    TARVO_IMPLEMENT_CLASS(Name, 0)                                                                           \
    bool Name::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)                                        \
    {                                                                                                        \
        return true;                                                                                         \
    }

namespace Tarvo::Test
{
class DraggedWidgetsFixture : public WidgetFixture
{
protected:
    // Registers the engine's widget classes and the test's own (registerOwn
    // makes their descriptors) once per process.
    template <class F> void SetUpClasses(F registerOwn)
    {
        WidgetFixture::SetUp();
        static const bool registered = [&registerOwn]
        {
            RegisterWidgetClasses();
            registerOwn();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }

    // Loads the content text into the scene (replacing what it held).
    void Load(const std::string& xml) { LoadInto(*m_scene, xml); }
    static void LoadInto(CHierarchy& scene, const std::string& xml)
    {
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(scene.LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "content"), true));
    }
    template <class T> std::shared_ptr<T> Get(const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
    }

    // A drag payload in the given state (3 began, 4 updated, 5 ended, 6
    // cancelled) at the global point, with the widget's origin following at
    // point + offset.
    static SDragGestureEventInfo Drag(int state, const vec2& point, const vec2& offset = vec2())
    {
        SDragGestureEventInfo info;
        info.device = GestureDeviceTouch;
        info.state = state;
        info.position = point;
        info.offset = offset;
        return info;
    }

    // The journal entries that are "<name>:<entry>" for the entry, counted.
    static int Count(const std::string& name, const std::string& entry)
    {
        int count = 0;
        for (const std::string& line : Of(name))
            count += line == entry ? 1 : 0;
        return count;
    }
};
} // namespace Tarvo::Test
