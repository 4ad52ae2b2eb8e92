#pragma once
// Test classes of the widget tests: an event log that content-style trigger
// connections call (one function per event name, with the event's
// arguments), and widgets that also note the action lists they fire (the
// engine's actions live above the widgets).
#include "widgets/Button.h"
#include "widgets/EditBox.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"

#include "gfx/GfxImage2D.h"
#include "scene/HierarchyObject.h"

#include "WidgetsTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// The one ordered log every test class writes to.
std::vector<std::string>& WidgetEventLog();

class CEventRecorder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CEventRecorder, CHierarchyObject)

public:
    // Connects every event of the object that the recorder knows to it.
    void Listen(const std::shared_ptr<CRttiClass>& object);

    template <int N> void Note(const SEventCallInfo& info);
    void NoteClick(const SEventCallInfo& info, vec2 position);
    void NoteToggled(const SEventCallInfo& info, bool on);
    // Notes "<sender> blend <its Alpha Blend Mode>" (connect any event to "NoteBlend").
    void NoteBlend(const SEventCallInfo& info);
};

#define TARVO_LOGGED_WIDGET(Name, Base)                                                                      \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        TARVO_DECLARE_CLASS(Name, Base)                                                                      \
                                                                                                             \
    public:                                                                                                  \
        using Base::FireActionsOfProperty;                                                                   \
        bool FireActionsOfProperty(const std::string& property) override                                    \
        {                                                                                                    \
            WidgetEventLog().push_back(GetName() + " actions " + property);                                  \
            return Base::FireActionsOfProperty(property);                                                    \
        }                                                                                                    \
    };

TARVO_LOGGED_WIDGET(CLoggedButton, CButton)
TARVO_LOGGED_WIDGET(CLoggedToggleButton, CToggleButton)
TARVO_LOGGED_WIDGET(CLoggedCheckbox, CCheckbox)
TARVO_LOGGED_WIDGET(CLoggedRadioGroup, CRadioGroup)
TARVO_LOGGED_WIDGET(CLoggedPanel, CPanel)
TARVO_LOGGED_WIDGET(CLoggedProgressBar, CProgressBar)
TARVO_LOGGED_WIDGET(CLoggedEditBox, CEditBox)

// An image drawable with a scripted animation of frameCount frames: Advance
// moves one frame on and raises the loop or end report for that step, as an
// animated image does in its update.
class CFakeAnimation : public CGfxImage2D
{
public:
    explicit CFakeAnimation(int frameCount) : m_frameCount(frameCount) {}
    bool Play(bool looped) override;
    bool Stop() override;
    bool Pause() override;
    bool IsPlaying() override { return m_playing; }
    bool IsPaused() override { return m_paused; }
    bool HasLooped() override { return m_hasLooped; }
    bool HasEnded() override { return m_hasEnded; }
    bool IsLooped() override { return m_looped; }
    bool SetLooped(bool looped) override;
    int GetFrameCount() override { return m_frameCount; }
    int GetFrame() override { return m_frame; }
    bool SetFrame(int frame) override;
    int GetFrameAtTime(float seconds) override { return int(seconds * 10.0f); }
    void Advance();

private:
    int m_frameCount;
    int m_frame = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_looped = false;
    bool m_hasLooped = false;
    bool m_hasEnded = false;
};

// A logged panel whose image is a 400-frame fake animation.
class CAnimatedTestPanel : public CLoggedPanel
{
    TARVO_DECLARE_CLASS(CAnimatedTestPanel, CLoggedPanel)

public:
    std::shared_ptr<CFakeAnimation> GetAnimation() const { return std::dynamic_pointer_cast<CFakeAnimation>(m_image); }

protected:
    std::shared_ptr<IGfxImage2D> CreatePanelImage() override { return std::make_shared<CFakeAnimation>(400); }
};

void RegisterWidgetTestClasses();

// The font fixture with an event recorder in the scene and an empty log.
class RecordingFixture : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        if (IsSkipped())
            return;
        WidgetEventLog().clear();
        m_recorder = Make<CEventRecorder>("CEventRecorder", "log");
        ASSERT_NE(m_recorder, nullptr);
    }
    // The log so far (emptied).
    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(WidgetEventLog());
        return log;
    }

    std::shared_ptr<CEventRecorder> m_recorder;
};
} // namespace Tarvo::Test
