#pragma once
// The play-test survey: a panel (the dialog) placed in a hidden-object scene.
// While it is connected, a click on an active item that is not found yet
// shows the dialog with the item's picture ("HO Image Panel", shrunk to fit
// its parent, never enlarged) and name ("HO Label") instead of finding it.
// Any button under the survey answers: one line is appended to the survey
// file "SL_<project>_<seconds>.csv" in the working folder, and the item is
// found as the click would have found it.
//
// A line: calendar seconds (64-bit); the scene time; the seconds since the
// previous line (or the location's entry); the scene's file name, the item's
// object name and the answer button's name, each in double quotes with
// inner quotes doubled; the left-button releases since the previous line,
// less the one on the button. The file is rewritten whole through the
// durable writer, so a crash never leaves half a line; a file that cannot
// be written logs one error naming it, loses that line, and the item is
// still found.
//
// The survey is placed in a location. On the first entry with a HUD it moves
// under the HUD, so it goes along to every location, and remembers that
// location as its home. Entering the home again prepares its hidden-object
// switchers: a switcher whose scene still holds unfound items but no run left
// to play (every run started once and done) gets a run of its own, "Survey_<scene file>", asking for what is
// left (at most three rows of the inventory's columns), and is started as the
// "ho" cheat would; on the first entry only the runs already due start.
// Entering any other location connects the items there to the dialog and
// starts the time of the next line.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <utility>

namespace Tarvo
{
class CHOItemBase;
class CHOSwitcher;
class IHierarchy;
struct SEventCallInfo;

class CHOSurvey : public CPanel
{
    TARVO_DECLARE_CLASS(CHOSurvey, CPanel)

public:
    CHOSurvey();
    ~CHOSurvey() override;

    // The survey that loaded last, when it still exists.
    static std::shared_ptr<CHOSurvey> GetCurrentSurvey();
    // The found and all hidden-object items of the scene.
    static std::pair<int, int> CountItems(const std::shared_ptr<IHierarchy>& hierarchy);

    void OnLoad() override;
    void EnterLocation() override;
    void LeaveLocation() override {}
    void Update(float timeStep) override;

    virtual void ShowPanel(const SEventCallInfo& info);
    virtual void LogSurvey(const SEventCallInfo& info);
    // Loaded with its three references and moved under the HUD.
    virtual bool IsConnected() const { return m_connected; }
    // For each hidden-object switcher of the survey's location: a run for
    // what is left of its scene (not on the first entry), then its start.
    virtual void PrepareHoSwitchers(bool first);
    // True when the target scene has a run to play, or has been given one
    // for what is left (never on the first entry); false without a target
    // or when every item there is found.
    virtual bool PrepareHoSwitcher(const std::shared_ptr<IHierarchy>& target, bool first,
                                   const std::shared_ptr<CHOSwitcher>& switcher);
    // "OnClick" of every item of the survey's location to "ShowPanel".
    void AttachEventsToObjects();

    // The dialog for the item (ShowPanel with the item as sender).
    void ShowFor(const std::shared_ptr<CHOItemBase>& item);
    const std::string& GetFileName() const { return m_fileName; }
    // Points the survey file elsewhere (tests, tools).
    void SetFileName(const std::string& name) { m_fileName = name; }
    int GetClicks() const { return m_clicks; }

private:
    reference_ptr<CHierarchyObject> m_imagePanel;
    reference_ptr<CHierarchyObject> m_label;
    reference_ptr<CHierarchyObject> m_dialog;
    std::shared_ptr<CHOItemBase> m_item;
    std::string m_sceneName;
    std::string m_itemName;
    std::string m_fileName;
    bool m_loaded = false;
    bool m_connected = false;
    int m_clicks = 0;
    double m_lastLineTime = 0.0;
    // The location the survey was connected in.
    std::weak_ptr<IHierarchy> m_home;
};

// "<text>" with each inner quote doubled.
std::string QuoteSurveyText(const std::string& text);
// The project's name cut to 25 characters, keeping letters, digits, "-" and "_".
std::string SurveyFilePart(const std::string& name);

void RegisterHOSurveyClasses();
} // namespace Tarvo
