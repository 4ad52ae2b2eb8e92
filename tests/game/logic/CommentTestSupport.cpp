/*
 * Builds a small scene with two comments, two presets and a short dictionary, and records what
 * happens to the comments as lines of text. SetUp creates the scene and TearDown dismantles it,
 * while the helpers between them make objects and set their fields through reflection. Watch
 * attaches listeners that append to one shared journal, by trigger connection and by child action
 * objects. A test then advances time with Step and reads the collected lines with TakeJournal.
 */
#include "CommentTestSupport.h"

#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "objects/Voiceover.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCommentTestWatcher, 0)
TARVO_IMPLEMENT_CLASS(CCommentTestProbe, 0)

bool CCommentTestWatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The registered name is the string that Watch passes to ConnectTriggerTo, so the two must
    // stay equal.
    type->AddFunction(CreateFunctionDef("NoteShow", &CCommentTestWatcher::NoteShow, 0));
    type->AddFunction(CreateFunctionDef("NoteHide", &CCommentTestWatcher::NoteHide, 0));
    return true;
}

void CCommentTestWatcher::NoteShow()
{
    Test::CommentJournal().push_back("trigger show " + watched);
}

void CCommentTestWatcher::NoteHide()
{
    Test::CommentJournal().push_back("trigger hide " + watched);
}

bool CCommentTestProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CCommentTestProbe::DoFireAction()
{
    const std::string& name = GetName();
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    // The text before the first underscore names the event: a probe called "OnShowComment_Probe"
    // under comment "A" logs "event OnShowComment A". Without an underscore, find returns npos and
    // substr keeps the whole name.
    Test::CommentJournal().push_back("event " + name.substr(0, name.find('_')) + " " +
                                     (parent ? parent->GetName() : std::string("?")));
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
const color CommentFixture::kRed{1.0f, 0.0f, 0.0f, 1.0f};
const color CommentFixture::kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const color CommentFixture::kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The journal is a function-local static handed out by reference, so watchers, probes and fixture
// all work on the same vector.
std::vector<std::string>& CommentJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

void CommentFixture::SetUp()
{
    SoundPlayback::SetUp();
    // The static initializer runs the registration once per process; later SetUp calls only
    // recheck the stored result.
    static const bool registered = []
    {
        CKelm::RegisterEngineClasses();
        CCommentTestWatcher::GetStaticTypeInfo();
        CCommentTestProbe::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    CKelm::GetServiceSlots().soundManager = m_sounds;
    const std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(SLocaleServices{});
    ASSERT_NE(locale, nullptr);
    locale->GetLocaleEditor()->SetDictionary({{"K1", "Hello"}, {"K2", "Bye"}, {"EK", "Expert"}});
    CKelm::GetServiceSlots().localeSystem = locale;
    SetVoiceoversEnabled(true);
    SetVoiceoverCutsceneGate(true);
    CommentJournal().clear();
    // Each key gets a tone and a sound description that points to it, so K1.snd plays K1.wav. "EK"
    // has dictionary text but no sound files.
    for (const char* key : {"K1", "K2"})
    {
        WriteTone(std::string(key) + ".wav", 440.0, 2.0);
        WriteFile(std::string(key) + ".snd", std::string("<Sound><CSample><CSampleFile FileName=\"") + key +
                                                 ".wav\"/></CSample></Sound>");
    }
    m_scene = CreateHierarchy(false);
    ASSERT_NE(m_scene, nullptr);
    m_scene->SetName("HUD");
    m_presets = Make("Comment Presets", "CProject_CommentPresets");
    // AddPreset finds this list by its name, so it has to exist before the first preset is added.
    Make("Presets", "CHierarchyObject", m_presets);
    AddPreset("Default", "F1", kRed);
    AddPreset("Blue", "", kBlue);
    m_a = MakeComment("A");
    m_b = MakeComment("B");
    // Loading comes last, once the presets exist and each comment has its label reference and
    // type.
    m_a->OnLoad();
    m_b->OnLoad();
}

void CommentFixture::TearDown()
{
    // The voiceover switches and current voiceover live outside the fixture, so they are put back
    // here lest one test's changes reach the next.
    SetVoiceoversEnabled(true);
    SetVoiceoverCutsceneGate(true);
    SetCurrentVoiceover(nullptr);
    m_a.reset();
    m_b.reset();
    m_presets.reset();
    m_watchers.clear();
    // SetUp can stop at a failed assertion before the scene exists, and TearDown still runs then,
    // hence the null check.
    if (m_scene && m_scene->IsAlive())
        m_scene->Finalize();
    m_scene.reset();
    SoundPlayback::TearDown();
    CommentJournal().clear();
}

// The label is named after the comment plus "Text", which LabelOf relies on: comment "A" owns
// "AText". The result is null if the comment can't be made, and a comment without label or type if
// only the label fails.
std::shared_ptr<CComment> CommentFixture::MakeComment(const std::string& name, const std::string& type)
{
    auto comment = Make<CComment>(name, "CComment");
    if (!comment)
        return nullptr;
    auto label = Make<CLabel>(name + "Text", "CLabel", comment);
    if (!label)
        return comment;
    label->SetFontName("F0");
    label->SetColor(kWhite);
    Refer(*comment, "Comment Text Label", label);
    SetText(*comment, "Comment Type", type);
    comment->SetVisible(false);
    return comment;
}

std::shared_ptr<CLabel> CommentFixture::LabelOf(const std::string& comment) const
{
    const std::shared_ptr<IHierarchyObject> owner = m_scene->GetRoot()->FindChildByName(comment);
    return owner ? std::dynamic_pointer_cast<CLabel>(owner->FindChildByName(comment + "Text")) : nullptr;
}

void CommentFixture::Watch(const std::shared_ptr<CComment>& comment)
{
    auto watcher = Make<CCommentTestWatcher>("Watcher" + comment->GetName(), "CCommentTestWatcher");
    watcher->watched = comment->GetName();
    // Keeps a shared reference to the watcher until TearDown clears the list.
    m_watchers.push_back(watcher);
    EXPECT_TRUE(comment->ConnectTriggerTo("OnShowComment", watcher, "NoteShow"));
    EXPECT_TRUE(comment->ConnectTriggerTo("OnHideComment", watcher, "NoteHide"));
    // The probe's name prefix and its parent supply the journal text, so renaming it changes the
    // expected lines.
    Make("OnShowComment_Probe", "CCommentTestProbe", comment);
    Make("OnHideComment_Probe", "CCommentTestProbe", comment);
}

void CommentFixture::AddPreset(const std::string& name, const std::string& font, const color& colour)
{
    auto list = std::dynamic_pointer_cast<CHierarchyObject>(m_presets->FindChildByName("Presets"));
    ASSERT_NE(list, nullptr);
    auto preset = Make<CCommentPreset>("Preset" + name, "CCommentPreset", list);
    ASSERT_NE(preset, nullptr);
    preset->SetPresetName(name);
    SetText(*preset, "Font Name", font);
    ASSERT_TRUE(preset->FindProperty("Font Color", "")->SetValue(colour));
}

// References are stored as GUIDs rather than pointers; a null target writes the null GUID. A
// failed assertion leaves only this helper, and the caller carries on.
void CommentFixture::Refer(CRttiClass& object, const std::string& field,
                           const std::shared_ptr<IHierarchyObject>& target)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetValue(target ? target->GetGUID() : KELM_GUID::GetNull())) << field;
}

void CommentFixture::SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetFromString(text)) << field << " = " << text;
}

std::string CommentFixture::Text(const CRttiClass& object, const std::string& field)
{
    const std::shared_ptr<CClassField> found = object.GetClassTypeInfo()->FindField(field, "");
    std::string text;
    // An unknown field and a failed conversion both give "<missing>", which keeps them distinct
    // from a field whose text is empty.
    if (!found || !found->ToString(&object, text))
        return "<missing>";
    return text;
}

void CommentFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // Sounds update before the scene in each frame, and four mix steps follow, so Step(3)
        // makes three updates of each and twelve mix steps.
        m_sounds->Update(kStep);
        m_scene->Update(kStep);
        for (int mix = 0; mix < 4; ++mix)
            MixStep();
    }
}

std::vector<std::string> CommentFixture::TakeJournal()
{
    std::vector<std::string> taken;
    // Swapping with an empty vector also empties the journal, so the next call returns only lines
    // added since this one.
    taken.swap(CommentJournal());
    return taken;
}
} // namespace Tarvo::Test
