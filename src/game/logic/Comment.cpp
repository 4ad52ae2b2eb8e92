/*
 * Shows short texts in a label for a limited time and lets callers reach a comment by its type
 * instead of by pointer. InvokeComment takes the first match from the registry, lets ShowText put
 * the text and look into the label, then lets ShowComment start the clock; Update runs it down and
 * ends in DoHideComment. The looks come from the presets object behind g_presets and are looked up
 * by name at each use. Two fields carry the state of a comment: DoHideComment acts only while
 * m_showing is set, IsBusy and FastForward go by m_remaining. A comment can be found by type only
 * after its OnLoad has run.
 */
#include "game/logic/Comment.h"

#include "io/IHierarchy.h"
#include "objects/GameServices.h"
#include "objects/Voiceover.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/Label.h"

#include <algorithm>
#include <vector>

namespace Tarvo
{
namespace
{
// All four components are compared, so opaque black (0, 0, 0, 1) still counts as a colour a preset
// can ask for.
const color kNoColor{0.0f, 0.0f, 0.0f, 0.0f};
const char* const kPresets = "Presets";

// Weak, so that this global does not keep the presets object alive; GetInstance returns null once
// it is gone.
std::weak_ptr<CProject_CommentPresets> g_presets;

// The comment registry: weak entries in load order. A comment that joins
// outside a walk drops the dead entries first, so that a long run's registry
// does not grow with every load of a location; a walk in progress keeps them
// in place so that the positions it holds stay valid. The raw pointer is read
// only while the weak one has not expired.
struct SRegistryEntry
{
    std::weak_ptr<CComment> ref;
    CComment* raw = nullptr;
};

std::vector<SRegistryEntry>& CommentRegistry()
{
    static std::vector<SRegistryEntry> registry;
    return registry;
}
// A counter and not a flag, because walks can nest: HideAllComments fires events, and an action
// fired by them may invoke a comment, which starts a second walk through FindCommentOfType. The
// entries may be erased only when the outermost walk has ended.
int g_walks = 0;

// Counts a walk for as long as the object lives, early returns included. Copying is deleted
// because a copy would lower the counter without having raised it.
struct SRegistryWalk
{
    SRegistryWalk() { ++g_walks; }
    ~SRegistryWalk() { --g_walks; }
    SRegistryWalk(const SRegistryWalk&) = delete;
    SRegistryWalk& operator=(const SRegistryWalk&) = delete;
};

void JoinRegistry(const std::shared_ptr<CComment>& comment)
{
    std::vector<SRegistryEntry>& registry = CommentRegistry();
    if (g_walks == 0)
        registry.erase(std::remove_if(registry.begin(), registry.end(),
                                      [](const SRegistryEntry& entry) { return entry.ref.expired(); }),
                       registry.end());
    // This can reallocate the vector even during a walk, which is why the walks go by index and
    // read size() anew at each step instead of holding iterators.
    registry.push_back({comment, comment.get()});
}

// The first live comment of exactly that type.
std::shared_ptr<CComment> FindCommentOfType(const std::string& type)
{
    const SRegistryWalk walk;
    std::vector<SRegistryEntry>& registry = CommentRegistry();
    for (size_t i = 0; i < registry.size(); ++i)
    {
        const SRegistryEntry& entry = registry[i];
        // The type is read through the raw pointer, so a strong reference is taken only for the
        // entry that matches.
        if (!entry.ref.expired() && entry.raw->GetCommentType() == type)
            if (std::shared_ptr<CComment> comment = entry.ref.lock())
                return comment;
    }
    return nullptr;
}

std::shared_ptr<CDropDownList> ListPresetClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CCommentPreset");
    return list;
}
} // namespace

// ---- CCommentPreset

TARVO_IMPLEMENT_CLASS(CCommentPreset, 0)

bool CCommentPreset::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Preset Name", &CCommentPreset::m_presetName));
    type->AddField(CreateClassField("", "Font Name", &CCommentPreset::m_fontName));
    type->AddField(CreateClassField("", "Font Color", &CCommentPreset::m_fontColor));
    return true;
}

CCommentPreset::CCommentPreset() = default;
CCommentPreset::~CCommentPreset() = default;

void CCommentPreset::SetPresetName(const std::string& name)
{
    // Without the property the name stays as it was.
    if (const std::shared_ptr<IProperty> property = FindProperty("Preset Name", ""))
        property->SetValue(name);
}

// ---- CProject_CommentPresets

TARVO_IMPLEMENT_CLASS(CProject_CommentPresets, 0)

bool CProject_CommentPresets::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kPresets)), kFieldDropDown),
                         &ListPresetClasses);
    return true;
}

CProject_CommentPresets::CProject_CommentPresets() = default;
CProject_CommentPresets::~CProject_CommentPresets() = default;

std::shared_ptr<CProject_CommentPresets> CProject_CommentPresets::GetInstance()
{
    return g_presets.lock();
}

// Reads the "Presets" group afresh at each call, so presets that were added or renamed count at
// once. Children of another class in the group are skipped. Null covers a missing presets object,
// a missing field and an unknown name alike; callers then keep their own look.
std::shared_ptr<CCommentPreset> CProject_CommentPresets::FindPreset(const std::string& name)
{
    const std::shared_ptr<CProject_CommentPresets> presets = GetInstance();
    if (!presets)
        return nullptr;
    const std::shared_ptr<CClassField> field = presets->GetClassTypeInfo()->FindField(kPresets, "");
    if (!field)
        return nullptr;
    const std::shared_ptr<IHierarchyObjectCollection> entries = CollectGroupChildren(presets, field);
    for (int i = 0; i < entries->GetCount(); ++i)
    {
        auto preset = std::dynamic_pointer_cast<CCommentPreset>(entries->GetObject(i));
        if (preset && preset->GetPresetName() == name)
            return preset;
    }
    return nullptr;
}

void CProject_CommentPresets::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject::Initialize(hierarchy);
    g_presets = std::static_pointer_cast<CProject_CommentPresets>(GetSelf());
}

void CProject_CommentPresets::Destroy()
{
    // Only the current instance clears the reference. With A initialized before B, destroying A
    // leaves B in force; destroying B leaves none, since A is not put back.
    if (g_presets.lock().get() == this)
        g_presets.reset();
    CHierarchyObject::Destroy();
}

// ---- CComment

TARVO_IMPLEMENT_CLASS(CComment, 0)

bool CComment::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CComment;
    SetFieldDescription(type->AddField(CreateClassField("", "Comment Text Label", &C::m_label)),
                        "Select a Label object to display the comment text.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Comment Type", &C::m_commentType)), kFieldEnumerated);
    type->AddField(CreateClassField("", "Comment Background", &C::m_background));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Font Color", &C::m_defaultFontColor)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Font", &C::m_defaultFont)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Load", &C::m_firstLoad)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Background Size Add", &C::m_backgroundSizeAdd)),
                    kFieldReadOnly);
    // Each event exists twice under one name, as a group of actions and as a trigger. ShowComment
    // and DoHideComment fire both by these strings, so a rename has to be made in all places.
    AddActionGroupField(type, kEventsPrefix, "OnShowComment");
    AddActionGroupField(type, kEventsPrefix, "OnHideComment");
    type->AddTrigger(CreateTriggerDef<void()>("OnHideComment"));
    type->AddTrigger(CreateTriggerDef<void()>("OnShowComment"));
    type->AddFunction(CreateFunctionDef("SetText", &C::SetTextFunction, 0));
    type->AddFunction(CreateFunctionDef("HideComment", &C::HideCommentFunction, 0));
    return true;
}

CComment::CComment() = default;
CComment::~CComment() = default;

void CComment::HideAllComments()
{
    const SRegistryWalk walk;
    std::vector<SRegistryEntry>& registry = CommentRegistry();
    for (size_t i = 0; i < registry.size(); ++i)
    {
        const SRegistryEntry& entry = registry[i];
        // A comment that does not show stays as it is: hiding it would fire
        // nothing. A showing one fires its events while it hides, which may
        // end it: it is held for the call.
        if (entry.ref.expired() || !entry.raw->IsShowing())
            continue;
        if (const std::shared_ptr<CComment> comment = entry.ref.lock())
            comment->HideComment();
    }
}

// The text goes in before ShowComment hides what was showing, so the "OnHideComment" actions of
// the previous remark already run with the new text in the label. The voice-over starts last,
// after all these events. A comment without a label still shows, fires and returns true; only the
// text is left out.
bool CComment::InvokeComment(const std::string& type, const std::string& presetName, const std::string& textKey,
                             float seconds, const std::shared_ptr<CHierarchyObject>& /*sender*/)
{
    const std::shared_ptr<CComment> target = FindCommentOfType(type);
    if (!target)
        return false;
    target->ShowText(textKey, presetName);
    target->ShowComment(seconds);
    PlayVoiceover(textKey);
    return true;
}

bool CComment::ShowMinorComment(const std::string& textKey, float seconds,
                                const std::shared_ptr<CHierarchyObject>& sender)
{
    // Returns before the registry is searched, so a comment that is showing stays untouched.
    if (textKey.empty())
        return true;
    return InvokeComment("Minor", "Default", textKey, seconds, sender);
}

bool CComment::FindFontOfType(const std::string& type, const std::string& presetName, std::string& font)
{
    const std::shared_ptr<CComment> target = FindCommentOfType(type);
    return target && target->GetPresetFontName(presetName, font);
}

bool CComment::GetHintFontName(std::string& font)
{
    return FindFontOfType("Minor", "Default", font);
}

size_t CComment::GetRegistrySize()
{
    return CommentRegistry().size();
}

void CComment::ShowText(const std::string& textKey, const std::string& presetName)
{
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return;
    const auto background = std::dynamic_pointer_cast<CWidget>(m_background.lock());
    // The capture has to come before the first change to the label, or a preset's look would be
    // taken for the default. Example: a background 80 high over a label 50 high stores 30; when a
    // later text makes the label 90 high, the background becomes 120.
    if (m_firstLoad)
    {
        m_defaultFont = label->GetFontName();
        m_defaultFontColor = label->GetColor();
        if (background)
            m_backgroundSizeAdd = background->GetHeight() - label->GetHeight();
        m_firstLoad = false;
    }
    // Back to the captured look first, so that a preset which sets only a font does not inherit
    // the colour of the preset used before it.
    label->SetFontName(m_defaultFont);
    label->SetColor(m_defaultFontColor);
    if (const std::shared_ptr<CCommentPreset> preset = CProject_CommentPresets::FindPreset(presetName))
    {
        if (!preset->GetFontName().empty())
            label->SetFontName(preset->GetFontName());
        if (preset->GetFontColor() != kNoColor)
            label->SetColor(preset->GetFontColor());
    }
    label->SetTranslatedText(textKey);
    // Read after font and text are set, so that the height includes whatever change they made to
    // the label.
    if (background)
        background->SetHeight(label->GetHeight() + m_backgroundSizeAdd);
}

void CComment::SetText(const std::string& textKey)
{
    ShowText(textKey, "Default");
}

void CComment::SetTextFunction(const std::string& textKey)
{
    SetText(textKey);
}

void CComment::ShowComment(float seconds)
{
    // Ends a remark whose time is still running, so its "OnHideComment" comes before the new
    // "OnShowComment". It has to precede the assignment of the new time, which it would otherwise
    // clear.
    FastForward();
    // Trigger and actions run before the state changes: in them IsShowing is still false after a
    // normal hide, and the new time is not yet set.
    FireTrigger("OnShowComment");
    FireActionsOfProperty("OnShowComment");
    m_remaining = seconds;
    m_showing = true;
    // Undoes the zero alpha left by LeaveLocation and whatever a fade has left.
    SetAlpha(1.0f);
    SetVisible(true);
    SetEnabled(true);
}

// The m_showing test makes repeated calls harmless: a comment that has already hidden fires
// nothing again. Trigger and actions run while the comment still counts as showing; the time is
// cleared after them, so it no longer makes IsBusy true.
void CComment::DoHideComment(bool fade)
{
    if (!m_showing)
        return;
    FireTrigger("OnHideComment");
    FireActionsOfProperty("OnHideComment");
    m_remaining = 0.0f;
    m_showing = false;
    if (fade)
        StartFadeOut();
    else
        SetVisible(false);
}

void CComment::HideComment()
{
    DoHideComment(true);
}

void CComment::HideCommentFunction()
{
    HideComment();
}

bool CComment::GetPresetFontName(const std::string& presetName, std::string& font)
{
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return false;
    const std::shared_ptr<CCommentPreset> preset = CProject_CommentPresets::FindPreset(presetName);
    // A preset without a font is treated like a missing preset: both fall back to the font the
    // label has at the time of the call.
    font = preset && !preset->GetFontName().empty() ? preset->GetFontName() : label->GetFontName();
    return true;
}

bool CComment::IsBusy() const
{
    return m_remaining > 0.0f || CGameObject::IsBusy();
}

bool CComment::IsBusy(float* time) const
{
    if (m_remaining > 0.0f)
    {
        // The caller may pass null when it only wants the answer.
        if (time)
            *time = m_remaining;
        return true;
    }
    return CHierarchyObject::IsBusy(time);
}

void CComment::FastForward()
{
    CGameObject::FastForward();
    if (m_remaining > 0.0f)
    {
        // No fade here, since fast-forwarding is meant to reach the end state within the call.
        DoHideComment(false);
        // DoHideComment returns early, without clearing the time, when the comment is not showing.
        // LeaveLocation can leave that state behind: m_showing false with time left.
        m_remaining = 0.0f;
    }
}

void CComment::RemChild(int index)
{
    // Compared before the base call, while the index still refers to this child. Dropping the
    // reference keeps later texts from going to a label that is no longer part of the comment.
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (label && label == GetChild(index))
        m_label.Reset();
    CGameObject::RemChild(index);
}

void CComment::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    if (!m_showing)
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Example: 2 s at 0.5 s a frame leaves 1.5, 1.0, 0.5 and 0, so the comment hides in the fourth
    // update. A time of 0 ends at the next update. In an edit hierarchy this is not reached and
    // the comment stays up.
    m_remaining -= timeStep;
    if (m_remaining <= 0.0f)
        HideComment();
}

// Drops the remark silently: neither the hide trigger nor its actions fire, and there is no fade.
// Visibility is left as it is; the zero alpha does the hiding until the next ShowComment.
void CComment::LeaveLocation()
{
    CGameObject::LeaveLocation();
    m_showing = false;
    SetAlpha(0.0f);
}

void CComment::OnLoad()
{
    CGameObject::OnLoad();
    // From here on the walks find this comment. Nothing removes the entry explicitly; it goes dead
    // with the object and is dropped at a later join.
    JoinRegistry(std::static_pointer_cast<CComment>(GetSelf()));
}

void CComment::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    CGameObject::AddChild(child);
    if (!m_label.lock())
        return;
    if (const auto label = std::dynamic_pointer_cast<CLabel>(child))
        m_label.SetGuid(label->GetGUID());
}

void RegisterCommentClasses()
{
    CCommentPreset::GetStaticTypeInfo();
    CProject_CommentPresets::GetStaticTypeInfo();
    CComment::GetStaticTypeInfo();
    // Passed as a function pointer, so the code that receives it can hide comments without knowing
    // CComment.
    SetCommentHider(&CComment::HideAllComments);
}
} // namespace Tarvo
