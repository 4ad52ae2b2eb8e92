/*
 * Asks the player about each hidden-object item clicked and logs the answer as one line of a
 * semicolon-separated file. OnLoad checks the linked widgets, names the file and wires the panel's
 * buttons to LogSurvey; without it the later steps do nothing. The first EnterLocation moves the
 * panel under the HUD. Later ones either prepare the switchers, when in that home hierarchy, or
 * wire the scene's items to ShowPanel. A click on an item then fills and shows the panel, and the
 * answering button writes the line, picks the item and hides the panel.
 */
#include "game/hidden_object/HOSurvey.h"

#include "core/Kelm.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOSwitcher.h"
#include "game/services/HUDService.h"
#include "input/Input.h"
#include "io/DurableWrite.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/ObjectCollection.h"
#include "widgets/Label.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace Tarvo
{
namespace
{
// A weak pointer, so being the current survey does not keep it alive; GetCurrentSurvey returns
// null once it is gone.
std::weak_ptr<CHOSurvey>& CurrentSurvey()
{
    static std::weak_ptr<CHOSurvey> survey;
    return survey;
}

// A file that cannot be opened reads as empty, which lets LogSurvey write its first line without a
// special case.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}
} // namespace

// Wraps the text in quotes and doubles those inside, so a"b becomes "a""b". A semicolon in a name
// then does not split the column.
std::string QuoteSurveyText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Cuts to 25 characters first and filters afterwards, so the result can be shorter or empty: "My
// Game: 2" gives "MyGame2". The cast is needed because isalnum is undefined for negative char
// values.
std::string SurveyFilePart(const std::string& name)
{
    std::string out;
    for (const char c : name.substr(0, 25))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            out += c;
    return out;
}

namespace
{
// The objects of the class in the whole scene.
template <class T>
std::vector<std::shared_ptr<T>> SurveyObjectsOf(const std::shared_ptr<IHierarchy>& hierarchy)
{
    std::vector<std::shared_ptr<T>> out;
    const auto root = hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    if (const std::shared_ptr<IHierarchyObjectCollection> found =
            root ? root->FindObjectsOfType(T::GetStaticTypeInfo()) : nullptr)
        for (int i = 0; i < found->GetCount(); ++i)
            if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
                out.push_back(std::move(object));
    return out;
}
} // namespace

// Returns found first, total second. A null hierarchy gives 0 and 0, which PrepareHoSwitcher reads
// as nothing left to find.
std::pair<int, int> CHOSurvey::CountItems(const std::shared_ptr<IHierarchy>& hierarchy)
{
    std::pair<int, int> count{0, 0};
    for (const std::shared_ptr<CHOItemBase>& item : SurveyObjectsOf<CHOItemBase>(hierarchy))
    {
        ++count.second;
        if (item->IsFound())
            ++count.first;
    }
    return count;
}

TARVO_IMPLEMENT_CLASS(CHOSurvey, 0)

bool CHOSurvey::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOSurvey;
    SetFieldDescription(type->AddField(CreateClassField("", "HO Image Panel", &C::m_imagePanel)),
                        "Select Panel container for HO images");
    SetFieldDescription(type->AddField(CreateClassField("", "HO Label", &C::m_label)), "Select Label for HO name");
    SetFieldDescription(type->AddField(CreateClassField("", "HO Dialog", &C::m_dialog)), "Select Survey Dialog Panel");
    // The triggers connect to these two functions by name, so the strings must stay equal to those
    // in OnLoad and AttachEventsToObjects.
    type->AddFunction(CreateFunctionDef("ShowPanel", &C::ShowPanel, 0));
    type->AddFunction(CreateFunctionDef("LogSurvey", &C::LogSurvey, 0));
    return true;
}

CHOSurvey::CHOSurvey() = default;
CHOSurvey::~CHOSurvey() = default;

std::shared_ptr<CHOSurvey> CHOSurvey::GetCurrentSurvey()
{
    return CurrentSurvey().lock();
}

void CHOSurvey::OnLoad()
{
    // Leaving here keeps m_loaded false and the file name empty, so EnterLocation does no survey
    // work.
    if (!m_imagePanel.lock() || !m_label.lock() || !m_dialog.lock())
    {
        TARVO_LOG_INFO(1, "Required properties not set! Set: 'HO Image Panel', 'HO Label', 'HO Dialog'");
        return;
    }
    CPanel::OnLoad();
    const auto self = std::dynamic_pointer_cast<CHOSurvey>(GetSelf());
    CurrentSurvey() = self;
    m_loaded = true;
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The time in seconds gives each load a file of its own, such as SL_MyGame2_ followed by the
    // seconds and .csv.
    m_fileName = "SL_" + SurveyFilePart(project ? project->GetName() : std::string()) + "_" + std::to_string(now) +
                 ".csv";
    // The type is looked up by name at run time; if it is not registered, no button is wired and
    // the load still succeeds.
    const std::shared_ptr<CClassTypeInfo> buttonType = CRTTISystem::Get().FindType("CButton");
    if (const std::shared_ptr<IHierarchyObjectCollection> buttons = buttonType ? FindObjectsOfType(buttonType) : nullptr)
        for (int i = 0; i < buttons->GetCount(); ++i)
            if (const auto button = std::dynamic_pointer_cast<CRttiClass>(buttons->GetObject(i)))
                button->ConnectUniqueTriggerTo("OnClick", std::dynamic_pointer_cast<IHierarchyObject>(self), "LogSurvey");
}

void CHOSurvey::EnterLocation()
{
    // LogSurvey writes m_clicks - 1, so starting at 1 makes the first line count every release
    // since entry: three releases give 4 and the line says 3.
    m_clicks = 1;
    CPanel::EnterLocation();
    if (!m_loaded)
        return;
    Profiler::Scope sample("HOSurvey::EnterLocation");
    // Cleared before the early returns, so that a line never carries the name of a scene left
    // earlier.
    m_sceneName.clear();
    const std::shared_ptr<CHierarchyObject> hud = GetHUDService().GetHUD();
    if (!hud)
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!m_connected)
    {
        // A failed move leaves m_connected false, and the next entry tries again.
        if (!MoveTo(std::static_pointer_cast<IHierarchyObject>(hud), false))
        {
            TARVO_LOG_WARNING(1, "Survey '%s' could not move under the HUD; it stays unconnected", GetName().c_str());
            return;
        }
        // Read after the move, so it names the hierarchy the panel now lives in; later entries
        // compare against it.
        m_home = GetHierarchy();
        PrepareHoSwitchers(true);
        m_connected = true;
        TARVO_LOG_INFO(1, "-> Connected Survey to HUD");
        return;
    }
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    m_sceneName = project && hierarchy ? project->GetHierarchyFileName(hierarchy) : std::string();
    if (hierarchy && hierarchy == m_home.lock())
        PrepareHoSwitchers(false);
    else
    {
        AttachEventsToObjects();
        // The elapsed time of the first line in this scene counts from the entry, not from the
        // last line of another scene.
        m_lastLineTime = hierarchy ? hierarchy->GetTime() : 0.0;
    }
}

void CHOSurvey::AttachEventsToObjects()
{
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf());
    for (const std::shared_ptr<CHOItemBase>& item : SurveyObjectsOf<CHOItemBase>(GetHierarchy()))
        if (!item->ConnectUniqueTriggerTo("OnClick", self, "ShowPanel"))
            TARVO_LOG_INFO(1, "-> ERROR attaching events to HOItem");
}

void CHOSurvey::PrepareHoSwitchers(bool first)
{
    for (const std::shared_ptr<CHOSwitcher>& switcher : SurveyObjectsOf<CHOSwitcher>(GetHierarchy()))
        if (PrepareHoSwitcher(switcher->GetTargetHierarchy(), first, switcher))
            switcher->OnCheat("ho");
}

// Tells whether the switcher's target still has something to play, and makes a new run there if
// the old ones are used up. False when all items are found, which includes a scene without items.
// An unfinished run in the current content is enough for true. On the first pass no run is
// created.
bool CHOSurvey::PrepareHoSwitcher(const std::shared_ptr<IHierarchy>& target, bool first,
                                  const std::shared_ptr<CHOSwitcher>& switcher)
{
    if (!target || !switcher)
        return false;
    const std::vector<std::shared_ptr<CHOInstance>> instances = SurveyObjectsOf<CHOInstance>(target);
    const auto [found, total] = CountItems(target);
    if (found >= total)
        return false;
    // A run never started has counted nothing yet: it is still to play.
    for (const std::shared_ptr<CHOInstance>& instance : instances)
        if ((instance->IsRunning() || !instance->WasStartedBefore() || !instance->IsFinished(false)) &&
            instance->IsInCurrentContent())
            return true;
    // Also guarantees that instances is not empty for the back() below.
    if (first || instances.empty())
        return true;
    // The new run stands beside the scene's last one and deals from the same scene.
    const std::shared_ptr<CHOInstance>& last = instances.back();
    const auto parent = std::dynamic_pointer_cast<IHierarchyObject>(last->GetParent());
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    const std::string name = "Survey_" + (project ? project->GetHierarchyFileName(target) : std::string());
    const auto run = std::dynamic_pointer_cast<CHOInstance>(target->CreateObject(name, "CHOInstance", parent));
    if (!run)
    {
        TARVO_LOG_ERROR(1, "Survey: the run %s could not be made in %s", name.c_str(), last->GetFullName().c_str());
        return false;
    }
    run->SetNoInput(true);
    if (const std::shared_ptr<CHierarchyObject> root = last->GetSceneRoot())
        run->SetSceneRoot(root);
    // Asks for what is left, but for no more than three per label column. With 20 items, 2 found
    // and 4 columns that is min(18, 12) = 12; with 12 found it is min(8, 12) = 8. Without an
    // inventory the run keeps its own count.
    if (const std::shared_ptr<CHOInventory> inventory = run->GetInventory())
        run->SetRequiredItemsCount(static_cast<int>(
            std::min<long long>(total - found, 3LL * static_cast<long long>(inventory->GetMaxLabelColumns()))));
    // The switcher gets the run only after scene root and item count are set.
    switcher->AddHoInstance(run);
    TARVO_LOG_INFO(1, "Survey: %s asks for %d items", run->GetFullName().c_str(), run->GetRequiredItemsCount());
    return true;
}

void CHOSurvey::Update(float timeStep)
{
    CPanel::Update(timeStep);
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    // Counts at most one release per update, whether or not the panel is showing.
    if (input && input->WasKeyReleased(1))
        ++m_clicks;
}

void CHOSurvey::ShowPanel(const SEventCallInfo& info)
{
    ShowFor(std::dynamic_pointer_cast<CHOItemBase>(info.sender));
}

// Ignores a sender that is no item as well as inactive or found items. The item is remembered
// because LogSurvey picks it after the answer; its name is kept apart for the line.
void CHOSurvey::ShowFor(const std::shared_ptr<CHOItemBase>& item)
{
    if (!item || !item->IsItemActive() || item->IsFound())
        return;
    m_item = item;
    m_itemName = item->GetName();
    if (const auto label = std::dynamic_pointer_cast<CLabel>(m_label.lock()))
        label->SetTranslatedText(item->GetItemName());
    if (const auto panel = std::dynamic_pointer_cast<CPanel>(m_imagePanel.lock()))
    {
        const auto frame = std::dynamic_pointer_cast<CHierarchyObject2D>(panel->GetParent());
        const float w = item->GetWidth();
        const float h = item->GetHeight();
        // Starts at 1 and only shrinks, so a small picture is never enlarged. One factor serves
        // both sides and keeps the proportions: a 400 x 300 item in a 200 x 100 frame gets
        // min(1/3, 1/2) = 1/3 and becomes about 133 x 100. The tests for a positive size avoid a
        // division by zero.
        float scale = 1.0f;
        if (frame && h > 0.0f && frame->GetHeight() < h)
            scale = std::min(scale, frame->GetHeight() / h);
        if (frame && w > 0.0f && frame->GetWidth() < w)
            scale = std::min(scale, frame->GetWidth() / w);
        panel->SetTextureName(item->GetTextureName());
        panel->SetWidth(w * scale);
        panel->SetHeight(h * scale);
        panel->SetPosition(vec2(0.0f, 0.0f));
    }
    Show();
}

void CHOSurvey::LogSurvey(const SEventCallInfo& info)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const double now = hierarchy ? hierarchy->GetTime() : 0.0;
    const long long calendar = static_cast<long long>(std::time(nullptr));
    const std::string answer = info.sender ? info.sender->GetName() : std::string();
    char numbers[128];
    // Columns in order: calendar seconds, scene time, time since the last line, scene, item,
    // answer, clicks.
    std::snprintf(numbers, sizeof numbers, "%lld;%f;%f;", calendar, now, now - m_lastLineTime);
    const std::string line = numbers + QuoteSurveyText(m_sceneName) + ";" + QuoteSurveyText(m_itemName) + ";" +
                             QuoteSurveyText(answer) + ";" + std::to_string(m_clicks - 1) + "\n";
    // The writer is given the whole content, so the earlier lines are read back and written again
    // with the new one at the end.
    const std::string text = ReadWhole(m_fileName) + line;
    if (!m_fileName.empty() && DurableWriteFile(m_fileName, text.data(), text.size()))
    {
        // Count and time restart only after a successful write; after a failure the next line
        // covers the lost one's clicks and time too. Starting from 0 instead of 1 leaves the first
        // release after this line out of the next count.
        m_clicks = 0;
        m_lastLineTime = now;
    }
    else
        // The writer has logged the error with the file and the reason.
        TARVO_LOG_WARNING(1, "Survey: the line for '%s' is lost", m_itemName.c_str());
    // The item is picked even when the line was lost, so a failed write does not stop the game.
    if (m_item)
    {
        m_item->ActivateItem();
        m_item->PickItem();
    }
    Hide();
}

void RegisterHOSurveyClasses()
{
    CHOSurvey::GetStaticTypeInfo();
}
} // namespace Tarvo
