#pragma once
// The comment tests' scene, on the real sound manager (manual-pump device)
// and a dictionary ("K1" -> "Hello", "K2" -> "Bye", "EK" -> "Expert"):
// a presets object with "Default" (font "F1", red) and "Blue" (no font,
// blue); two "Minor" comments "A" (loaded first) and "B", each with its label
// "<name>Text" (font "F0", white); the voice-over scripts "K1.snd" and
// "K2.snd" (two-second tones). Frames of 1/64 s update the sound manager and
// the scene.
//
//  - CCommentTestWatcher: its functions "NoteShow" and "NoteHide" note
//    "trigger show <name>" / "trigger hide <name>" (connected to a comment's
//    triggers by Watch).
//  - CCommentTestProbe: notes "event <anchor> <comment>" when fired (placed in
//    a comment's event groups by Watch).
#include "audio/SoundPlayback.h"

#include "game/logic/Comment.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "widgets/Label.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CCommentTestWatcher : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCommentTestWatcher, CHierarchyObject)

public:
    void NoteShow();
    void NoteHide();
    std::string watched;
};

class CCommentTestProbe : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCommentTestProbe, CActionLogic)

public:
    bool DoFireAction() override;
};
} // namespace Tarvo

namespace Tarvo::Test
{
std::vector<std::string>& CommentJournal();

class CommentFixture : public SoundPlayback
{
protected:
    static constexpr float kStep = 1.0f / 64.0f;
    static const color kRed;
    static const color kBlue;
    static const color kWhite;

    void SetUp() override;
    void TearDown() override;

    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name << " (" << className << ")";
        return object;
    }
    // A comment of the type with its label (not yet loaded).
    std::shared_ptr<CComment> MakeComment(const std::string& name, const std::string& type = "Minor");
    std::shared_ptr<CLabel> LabelOf(const std::string& comment) const;
    // Connects the comment's triggers to a watcher and puts probes in its events.
    void Watch(const std::shared_ptr<CComment>& comment);
    // A preset under the presets object.
    void AddPreset(const std::string& name, const std::string& font, const color& colour);
    static void Refer(CRttiClass& object, const std::string& field, const std::shared_ptr<IHierarchyObject>& target);
    static void SetText(CRttiClass& object, const std::string& field, const std::string& text);
    static std::string Text(const CRttiClass& object, const std::string& field);
    // Frames of 1/64 s: the sound manager's update, the scene's, four mix steps.
    void Step(int frames);
    std::vector<std::string> TakeJournal();

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHierarchyObject> m_presets;
    std::shared_ptr<CComment> m_a;
    std::shared_ptr<CComment> m_b;
    std::vector<std::shared_ptr<CHierarchyObject>> m_watchers;
};
} // namespace Tarvo::Test
