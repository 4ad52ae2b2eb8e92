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
// Not built: moving under the HUD and the extra "Survey_" runs for the
// scene's hidden-object switchers.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHOItemBase;
struct SEventCallInfo;

class CHOSurvey : public CPanel
{
    TARVO_DECLARE_CLASS(CHOSurvey, CPanel)

public:
    CHOSurvey();
    ~CHOSurvey() override;

    // The survey that loaded last, when it still exists.
    static std::shared_ptr<CHOSurvey> GetCurrentSurvey();

    void OnLoad() override;
    void EnterLocation() override;
    void LeaveLocation() override {}
    void Update(float timeStep) override;

    virtual void ShowPanel(const SEventCallInfo& info);
    virtual void LogSurvey(const SEventCallInfo& info);
    // Loaded with its three references and a location entered.
    virtual bool IsConnected() const { return m_connected; }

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
};

// "<text>" with each inner quote doubled.
std::string QuoteSurveyText(const std::string& text);
// The project's name cut to 25 characters, keeping letters, digits, "-" and "_".
std::string SurveyFilePart(const std::string& name);

void RegisterHOSurveyClasses();
} // namespace Tarvo
