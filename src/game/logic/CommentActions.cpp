/*
 * Actions that put a line of text on screen when they fire, along two separate paths. The
 * CInvokeCommentAction family goes through CComment, which finds its target by type; the
 * CInvokeMajorCommentAction family writes straight into the label it refers to and types the text
 * out. The lipsync variants let their base class fire first and start the mouth movement only if
 * that succeeded, because the base starts the voice-over they attach to. GetTextFontName and
 * GatherFontTexts report which fonts the texts need without showing anything, so their font choice
 * has to follow changes made to the firing code.
 */
#include "game/logic/CommentActions.h"

#include "core/Kelm.h"
#include "game/logic/Comment.h"
#include "kernel/Log.h"
#include "objects/Voiceover.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/Label.h"
#include "widgets/Lipsync.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
const color kCommentNoColor{0.0f, 0.0f, 0.0f, 0.0f};

// The current profile plays at a level above "Casual".
bool IsExpertDifficulty()
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (!profile)
        return false;
    const int32_t difficulty = profile->GetDifficulty();
    // Levels 1, 2 and 3 count; 0, negative values and anything from 4 up do not. Without a profile
    // the answer is false as well, so the ordinary text is used.
    return difficulty >= 1 && difficulty <= 3;
}

void PreloadLipsyncText(reference_ptr<CLipsync>& lipsync, const std::string& line)
{
    // A reference that does not resolve is no error: the line is then simply not prepared.
    if (const std::shared_ptr<CLipsync> widget = lipsync.lock())
        widget->LoadText(line);
}

// Call only after the line's voice-over has been started: GetCurrentVoiceover is read here, at the
// moment of the call, and handed to the widget together with the text.
void StartLipsync(reference_ptr<CLipsync>& lipsync, const std::string& line)
{
    if (const std::shared_ptr<CLipsync> widget = lipsync.lock())
        widget->Play(line, GetCurrentVoiceover());
}

// The font the major comment's firing gives the label.
std::string MajorCommentFont(CLabel& label, const std::shared_ptr<CCommentPreset>& preset)
{
    const bool presetFont = preset && !preset->GetFontName().empty();
    if (const auto* commentLabel = dynamic_cast<CCommentLabel*>(&label))
        return presetFont ? preset->GetFontName() : commentLabel->GetDefaultFont();
    return presetFont ? preset->GetFontName() : label.GetFontName();
}
} // namespace

// ---- CInvokeCommentAction

TARVO_IMPLEMENT_CLASS(CInvokeCommentAction, 0)

bool CInvokeCommentAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvokeCommentAction;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Comment", &C::m_comment)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Minor Comment Type", &C::m_minorCommentType));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Expert Comment", &C::m_expertComment)), kFieldDisplayText);
    ApplyFieldFlags(type->AddField(CreateClassField("", "type", &C::m_type)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Fade out delay", &C::m_fadeOutDelay));
    return true;
}

CInvokeCommentAction::CInvokeCommentAction() = default;
CInvokeCommentAction::~CInvokeCommentAction() = default;

// Rewrites the member itself, so the replacement lasts beyond the call. It has to run before
// m_type is used for a lookup, because comments are matched by exact type and "Minor" is the type
// a CComment starts with.
void CInvokeCommentAction::ReplaceDefaultType()
{
    if (m_type == "DEFAULT")
        m_type = "Minor";
}

bool CInvokeCommentAction::DoFireAction()
{
    ReplaceDefaultType();
    // The condition groups as (has expert text and expert level) ? expert : ordinary, so an expert
    // player still gets the ordinary text when no expert text is given. Both results are members,
    // so the reference binds to one of them without a copy.
    const std::string& text = !m_expertComment.empty() && IsExpertDifficulty() ? m_expertComment : m_comment;
    return CComment::InvokeComment(m_type, m_minorCommentType, text, m_fadeOutDelay,
                                   std::static_pointer_cast<CHierarchyObject>(GetSelf()));
}

bool CInvokeCommentAction::GetTextFontName(const std::string& property, int contentType,
                                           std::vector<std::string>& fonts, std::string& characters)
{
    // These strings must equal the field names given in RegisterFields. Any other property is left
    // to the base class.
    if (property != "Comment" && property != "Expert Comment")
        return CActionLogic::GetTextFontName(property, contentType, fonts, characters);
    // Works from the preset alone and needs no loaded comment, unlike GatherFontTexts. Without the
    // preset the name is built from "BlackBar" and the suffix of the content type.
    if (const std::shared_ptr<CCommentPreset> preset = CProject_CommentPresets::FindPreset(m_minorCommentType))
        fonts.push_back(preset->GetFontName());
    else
        fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    return true;
}

// Asks a live comment for the font, so a comment of this type must be loaded; otherwise an error
// is logged and no pair is added for the two texts. The type is replaced first for the same reason
// as when firing.
void CInvokeCommentAction::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CActionLogic::GatherFontTexts(pairs);
    ReplaceDefaultType();
    std::string font;
    if (CComment::FindFontOfType(m_type, m_minorCommentType, font))
    {
        // Both texts are listed, because which one appears is decided by the difficulty only when
        // the action fires.
        pairs.emplace_back(font, m_comment);
        pairs.emplace_back(font, m_expertComment);
    }
    else
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for Comment from CComment in %s!",
                        GetFullName().c_str());
}

// ---- CInvokeSubtitleCommentAction

TARVO_IMPLEMENT_CLASS(CInvokeSubtitleCommentAction, 0)

bool CInvokeSubtitleCommentAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Ignored Languages",
                                                              &CInvokeSubtitleCommentAction::m_ignoredLanguages)),
                        "Defines list of languages for which this comment will NOT be invoked");
    return true;
}

CInvokeSubtitleCommentAction::CInvokeSubtitleCommentAction() = default;
CInvokeSubtitleCommentAction::~CInvokeSubtitleCommentAction() = default;

bool CInvokeSubtitleCommentAction::DoFireAction()
{
    CKelm* const kelm = CKelm::GetCurrent();
    const std::string language = kelm ? kelm->GetLanguage() : std::string();
    // An exact match of the language name suppresses the comment. The action then reports false,
    // just as when no comment of the type was found.
    if (std::find(m_ignoredLanguages.begin(), m_ignoredLanguages.end(), language) != m_ignoredLanguages.end())
        return false;
    return CInvokeCommentAction::DoFireAction();
}

// ---- CInvokeLipsyncCommentAction

TARVO_IMPLEMENT_CLASS(CInvokeLipsyncCommentAction, 0)

bool CInvokeLipsyncCommentAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Lipsync", &CInvokeLipsyncCommentAction::m_lipsync));
    return true;
}

CInvokeLipsyncCommentAction::CInvokeLipsyncCommentAction() = default;
CInvokeLipsyncCommentAction::~CInvokeLipsyncCommentAction() = default;

// Prepares the same text key that DoFireAction later plays. Firing does not depend on this call
// having been made.
void CInvokeLipsyncCommentAction::PreloadLipsync()
{
    PreloadLipsyncText(m_lipsync, m_comment);
}

bool CInvokeLipsyncCommentAction::DoFireAction()
{
    // The base call shows the comment and starts its voice-over, so the lipsync comes second. When
    // no comment took the text, the mouth stays still.
    if (!CInvokeCommentAction::DoFireAction())
        return false;
    StartLipsync(m_lipsync, m_comment);
    return true;
}

// ---- CInvokeMajorCommentAction

TARVO_IMPLEMENT_CLASS(CInvokeMajorCommentAction, 0)

bool CInvokeMajorCommentAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvokeMajorCommentAction;
    type->AddField(CreateClassField("", "Label", &C::m_label));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Comment", &C::m_comment)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Typing time", &C::m_typingTime));
    type->AddField(CreateClassField("", "Fade out delay", &C::m_fadeOutDelay));
    type->AddField(CreateClassField("", "Major Comment Type", &C::m_majorCommentType));
    return true;
}

CInvokeMajorCommentAction::CInvokeMajorCommentAction() = default;
CInvokeMajorCommentAction::~CInvokeMajorCommentAction() = default;

// Needs only the label; neither the comment registry nor its time count is involved, and the delay
// before fading goes to the label's typing effect.
bool CInvokeMajorCommentAction::DoFireAction()
{
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return false;
    const std::shared_ptr<CCommentPreset> preset = CProject_CommentPresets::FindPreset(m_majorCommentType);
    // Font and colour are judged separately, so a preset may supply just one of them.
    const bool presetFont = preset && !preset->GetFontName().empty();
    const bool presetColor = preset && preset->GetFontColor() != kCommentNoColor;
    // A CCommentLabel knows its defaults, so each firing starts from a clean look. A plain label
    // has none to return to and keeps what it has: after a preset with a red colour, a firing
    // whose preset names no colour still types in red.
    if (const auto commentLabel = std::dynamic_pointer_cast<CCommentLabel>(label))
    {
        label->SetFontName(presetFont ? preset->GetFontName() : commentLabel->GetDefaultFont());
        label->SetColor(presetColor ? preset->GetFontColor() : commentLabel->GetDefaultColor());
    }
    else
    {
        if (presetFont)
            label->SetFontName(preset->GetFontName());
        if (presetColor)
            label->SetColor(preset->GetFontColor());
    }
    // Emptied before Show, so that the previous text does not appear before the typing begins.
    label->SetTranslatedText(std::string());
    label->Show();
    label->StartTypingEffect(m_comment, m_typingTime, m_fadeOutDelay);
    PlayVoiceover(m_comment);
    return true;
}

bool CInvokeMajorCommentAction::GetTextFontName(const std::string& property, int contentType,
                                                std::vector<std::string>& fonts, std::string& characters)
{
    if (property != "Comment")
        return CActionLogic::GetTextFontName(property, contentType, fonts, characters);
    const std::shared_ptr<CLabel> label = m_label.lock();
    // Here the label is the only source of the font, so without it the call logs, returns false
    // and adds nothing to the list.
    if (!label)
    {
        TARVO_LOG_ERROR(1, "[GetFont] Unable to lock label in %s to check font name!", GetFullName().c_str());
        return false;
    }
    fonts.push_back(label->GetFontName());
    return true;
}

void CInvokeMajorCommentAction::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CActionLogic::GatherFontTexts(pairs);
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for MajorComment in %s!", GetFullName().c_str());
        return;
    }
    // Uses the font the label would get on firing, which may differ from the one it has now when
    // the preset names its own.
    pairs.emplace_back(MajorCommentFont(*label, CProject_CommentPresets::FindPreset(m_majorCommentType)), m_comment);
}

// ---- CInvokeLipsyncMajorCommentAction

TARVO_IMPLEMENT_CLASS(CInvokeLipsyncMajorCommentAction, 0)

bool CInvokeLipsyncMajorCommentAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Lipsync", &CInvokeLipsyncMajorCommentAction::m_lipsync));
    return true;
}

CInvokeLipsyncMajorCommentAction::CInvokeLipsyncMajorCommentAction() = default;
CInvokeLipsyncMajorCommentAction::~CInvokeLipsyncMajorCommentAction() = default;

void CInvokeLipsyncMajorCommentAction::PreloadLipsync()
{
    PreloadLipsyncText(m_lipsync, m_comment);
}

bool CInvokeLipsyncMajorCommentAction::DoFireAction()
{
    // Has to come first: it starts the voice-over that StartLipsync then picks up. The result is
    // kept so that a firing without a label starts no lipsync and still reports false.
    const bool shown = CInvokeMajorCommentAction::DoFireAction();
    if (shown)
        StartLipsync(m_lipsync, m_comment);
    return shown;
}

// The returned type infos are not used; the calls are made for their effect. A new action class in
// this group needs its own line here.
void RegisterCommentActionClasses()
{
    CInvokeCommentAction::GetStaticTypeInfo();
    CInvokeSubtitleCommentAction::GetStaticTypeInfo();
    CInvokeLipsyncCommentAction::GetStaticTypeInfo();
    CInvokeMajorCommentAction::GetStaticTypeInfo();
    CInvokeLipsyncMajorCommentAction::GetStaticTypeInfo();
}
} // namespace Tarvo
