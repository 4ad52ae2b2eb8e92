#pragma once
// The actions through which content makes the player character speak.
//
// CInvokeCommentAction: hands "Comment" (or, at the difficulty levels 1 to 3
// of the current profile, a non-empty "Expert Comment") to the first live
// comment whose type is "type", in the look of the preset named "Minor
// Comment Type", for "Fade out delay" seconds; the comment starts the
// voice-over. A "type" of exactly "DEFAULT" is rewritten to "Minor" (kept).
// False when no live comment has the type.
// CInvokeSubtitleCommentAction: the same, except while the current language
// is one of "Ignored Languages" (exact comparison): false, nothing shown.
// CInvokeLipsyncCommentAction: once the comment showed, starts "Lipsync" on
// the "Comment" line with the current voice-over.
//
// CInvokeMajorCommentAction: types "Comment" into "Label" over "Typing time"
// seconds and hides it after "Fade out delay", in the look of the preset
// named "Major Comment Type" (a comment label falls back to its "Default
// Font" and "Default Color"; another label keeps its own), and starts the
// voice-over of "Comment". False when "Label" does not resolve.
// CInvokeLipsyncMajorCommentAction: also starts "Lipsync".
// The two lip-sync actions preload the "Comment" line's track into "Lipsync"
// when their scene is built (CHierarchy::BuildHierarchy).
//
// None counts as a game-play action. The font operations report the fonts
// the texts are drawn with for font generation.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/BuildServices.h"
#include "scene/ActionLogic.h"

#include <string>
#include <vector>

namespace Tarvo
{
class CLabel;
class CLipsync;

class CInvokeCommentAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CInvokeCommentAction, CActionLogic)

public:
    CInvokeCommentAction();
    ~CInvokeCommentAction() override;

    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;

    const std::string& GetType() const { return m_type; }
    const std::string& GetComment() const { return m_comment; }

protected:
    void ReplaceDefaultType();

    std::string m_comment;
    std::string m_expertComment;
    std::string m_type = "Minor";
    std::string m_minorCommentType = "Default";
    float m_fadeOutDelay = 10.0f;
};

class CInvokeSubtitleCommentAction : public CInvokeCommentAction
{
    TARVO_DECLARE_CLASS(CInvokeSubtitleCommentAction, CInvokeCommentAction)

public:
    CInvokeSubtitleCommentAction();
    ~CInvokeSubtitleCommentAction() override;

    bool DoFireAction() override;

private:
    std::vector<std::string> m_ignoredLanguages;
};

class CInvokeLipsyncCommentAction : public CInvokeCommentAction, public IBuildLipsyncPreparer
{
    TARVO_DECLARE_CLASS(CInvokeLipsyncCommentAction, CInvokeCommentAction)

public:
    CInvokeLipsyncCommentAction();
    ~CInvokeLipsyncCommentAction() override;

    // The lip-sync panel reads the comment's track now, so that the firing
    // need not read it (the scene's build pass asks it).
    void PreloadLipsync();
    void PrepareLipsync() override { PreloadLipsync(); }
    bool DoFireAction() override;

private:
    reference_ptr<CLipsync> m_lipsync;
};

class CInvokeMajorCommentAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CInvokeMajorCommentAction, CActionLogic)

public:
    CInvokeMajorCommentAction();
    ~CInvokeMajorCommentAction() override;

    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;

protected:
    std::string m_comment;
    reference_ptr<CLabel> m_label;
    float m_typingTime = 1.0f;
    float m_fadeOutDelay = 10.0f;
    std::string m_majorCommentType;
};

class CInvokeLipsyncMajorCommentAction : public CInvokeMajorCommentAction, public IBuildLipsyncPreparer
{
    TARVO_DECLARE_CLASS(CInvokeLipsyncMajorCommentAction, CInvokeMajorCommentAction)

public:
    CInvokeLipsyncMajorCommentAction();
    ~CInvokeLipsyncMajorCommentAction() override;

    // The lip-sync panel reads the comment's track now, so that the firing
    // need not read it (the scene's build pass asks it).
    void PreloadLipsync();
    void PrepareLipsync() override { PreloadLipsync(); }
    bool DoFireAction() override;

private:
    reference_ptr<CLipsync> m_lipsync;
};

void RegisterCommentActionClasses();
} // namespace Tarvo
