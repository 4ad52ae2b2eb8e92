#include "game/hidden_object/HOSurvey.h"

#include "core/Kelm.h"
#include "game/hidden_object/HOItem.h"
#include "input/Input.h"
#include "io/DurableWrite.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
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
std::weak_ptr<CHOSurvey>& CurrentSurvey()
{
    static std::weak_ptr<CHOSurvey> survey;
    return survey;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}
} // namespace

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

std::string SurveyFilePart(const std::string& name)
{
    std::string out;
    for (const char c : name.substr(0, 25))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            out += c;
    return out;
}

TARVO_IMPLEMENT_CLASS(CHOSurvey, 0)

bool CHOSurvey::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOSurvey;
    type->AddField(CreateClassField("", "HO Image Panel", &C::m_imagePanel));
    type->AddField(CreateClassField("", "HO Label", &C::m_label));
    type->AddField(CreateClassField("", "HO Dialog", &C::m_dialog));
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
    m_fileName = "SL_" + SurveyFilePart(project ? project->GetName() : std::string()) + "_" + std::to_string(now) +
                 ".csv";
    const std::shared_ptr<CClassTypeInfo> buttonType = CRTTISystem::Get().FindType("CButton");
    if (const std::shared_ptr<IHierarchyObjectCollection> buttons = buttonType ? FindObjectsOfType(buttonType) : nullptr)
        for (int i = 0; i < buttons->GetCount(); ++i)
            if (const auto button = std::dynamic_pointer_cast<CRttiClass>(buttons->GetObject(i)))
                button->ConnectUniqueTriggerTo("OnClick", std::dynamic_pointer_cast<IHierarchyObject>(self), "LogSurvey");
}

void CHOSurvey::EnterLocation()
{
    m_clicks = 1;
    CPanel::EnterLocation();
    if (!m_loaded)
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    m_sceneName = project && hierarchy ? project->GetHierarchyFileName(hierarchy) : std::string();
    m_lastLineTime = hierarchy ? hierarchy->GetTime() : 0.0;
    m_connected = true;
}

void CHOSurvey::Update(float timeStep)
{
    CPanel::Update(timeStep);
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (input && input->WasKeyReleased(1))
        ++m_clicks;
}

void CHOSurvey::ShowPanel(const SEventCallInfo& info)
{
    ShowFor(std::dynamic_pointer_cast<CHOItemBase>(info.sender));
}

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
    std::snprintf(numbers, sizeof numbers, "%lld;%f;%f;", calendar, now, now - m_lastLineTime);
    const std::string line = numbers + QuoteSurveyText(m_sceneName) + ";" + QuoteSurveyText(m_itemName) + ";" +
                             QuoteSurveyText(answer) + ";" + std::to_string(m_clicks - 1) + "\n";
    const std::string text = ReadWhole(m_fileName) + line;
    if (!m_fileName.empty() && DurableWriteFile(m_fileName, text.data(), text.size()))
    {
        m_clicks = 0;
        m_lastLineTime = now;
    }
    else
        // The writer has logged the error with the file and the reason.
        TARVO_LOG_WARNING(1, "Survey: the line for '%s' is lost", m_itemName.c_str());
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
