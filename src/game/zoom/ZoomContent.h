#pragma once
// Zoom contents: the panels a zoom scene shows over a location. CZoomContent
// is a close-up of part of the scene, CPopUpContent shows a single object,
// CMiniZoomContent a small zoom beside the scene. The zoom scene tells them
// apart by exact class name.
//
// A content sits in a zoom group (or anywhere, marked "Shared") until a zoom
// scene adopts it: AddToZoomScene remembers where it came from ("Content
// Node") and moves it under the scene's node for its kind; ReturnToContentNode
// puts it back. Showing a content hands it to its zoom scene; hiding asks the
// scene to close it. "Expired Counter" (-1: never) closes a content for good
// when scripted actions count it down to 0.
//
// CZoomGroup is the holder of one zoom file's objects ("Filename"): the game
// content makes one per zoom file it loads.
//
// Main thread only.
#include "game/services/ZoomService.h"
#include "game/zoom/ZoomShowParams.h"
#include "objects/LogicObject.h"
#include "project/ZoomInterfaces.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
// The exact class names the zoom scene and its contents tell each other by.
namespace ZoomClassNames
{
inline constexpr const char* kZoomScene = "CZoomScene";
inline constexpr const char* kZoom = "CZoomContent";
inline constexpr const char* kPopUp = "CPopUpContent";
inline constexpr const char* kMiniZoom = "CMiniZoomContent";
} // namespace ZoomClassNames

class CHierarchyObject2D;
class CZoomScene;

class CZoomContent : public CLogicObject, public IZoomContent
{
    TARVO_DECLARE_CLASS(CZoomContent, CLogicObject)

public:
    // "Shown": set once the content has been shown.
    static constexpr uint32_t kShownFlag = 0x100000u;

    CZoomContent();
    ~CZoomContent() override;

    // Opens the content from source (may be empty): finds its zoom scene
    // (a shared content is first adopted by the current location's zoom
    // scene), hands itself to the scene and shows it. Nothing for an expired
    // or visible content.
    virtual void Show(const std::shared_ptr<IHierarchyObject>& source);
    using CLogicObject::Show;
    void Show() override;
    // Asks the zoom scene to close the content when it is the scene's current one.
    void Hide() override;
    virtual void AddToZoomScene(const std::shared_ptr<CZoomScene>& scene);
    // Moves the content back under "Content Node" and forgets the node; a
    // node that no longer resolves leaves the content where it is.
    virtual void ReturnToContentNode();
    virtual bool NotifyZoomShowed();
    virtual bool NotifyZoomHidden();
    // Ends at once the find animations of a mini hidden-object search running
    // in the content, so its finds count as the content closes.
    virtual void ResumeHOEffects();
    virtual void PlayHideSound();
    virtual bool IsExpired() const { return m_expiredCounter == 0; }
    virtual void DecExpiredCounter();
    virtual void FakeDecExpiredCounter();
    // The close control the player clicks: the first image button (else
    // button) of the frame around the shown content (the active zoom scene's
    // frame for a zoom, the parent of its mini-zoom node for a mini-zoom, the
    // pop-up itself for a pop-up); where the frame has none, the content's
    // own (FindOwnButton), and for a pop-up without a button the pop-up
    // itself when a click on it has actions. Empty when there is none: the
    // hint then shows nothing.
    virtual std::shared_ptr<CHierarchyObject2D> GetFrameButton();
    // A hidden-object instance lies in the content's subtree (false while the
    // class is not registered).
    bool ContainsHOInstance();
    const SZoomShowParams& GetShowParams() const { return m_showParams; }

    void SetForceVisible(bool force) override { m_forceVisible = force; }
    bool GetForceVisible() const override { return m_forceVisible; }
    std::shared_ptr<CHierarchyObject> GetHintFrameObject() override { return GetFrameButton(); }
    bool WasShown() const { return (m_objectFlags & kShownFlag) != 0; }
    int GetExpiredCounter() const { return m_expiredCounter; }
    bool IsShared() const { return m_shared; }
    // The place the content returns to (empty once it is back).
    std::shared_ptr<IHierarchyObject> GetContentNode() { return m_contentNode.lock(); }
    const std::string& GetShowSoundName() const { return m_showSound; }
    const std::string& GetHideSoundName() const { return m_hideSound; }

    // ---- Overrides
    // Declares the mechanics sounds of the three kinds in an editor's hierarchy.
    void OnCreate(bool loading) override;
    bool IsVisible() const override;
    bool IsEnabled() const override;
    bool AcceptsInput() const override;
    // Active means visible.
    bool IsActive() override;

protected:
    // The first image button, else button, under the object.
    static std::shared_ptr<CHierarchyObject2D> FindButtonUnder(const std::shared_ptr<IHierarchyObject>& root);
    // The first image button, else button, among the content's own children
    // (a puzzle's buttons deeper in it are not its close control).
    std::shared_ptr<CHierarchyObject2D> FindOwnButton();

    std::string m_showSound = "Zoom_in";
    std::string m_hideSound = "Zoom_out";

private:
    int m_expiredCounter = -1;
    bool m_forceVisible = false;
    reference_ptr<IHierarchyObject> m_contentNode;
    vec2 m_positionOffset{0.0f, 0.0f};
    bool m_shared = false;
    SZoomShowParams m_showParams;
};

// A pop-up holds its pictures only while it is shown: a hidden pop-up loads
// nothing with its scene, and once the scene's resources are loaded, showing
// it loads them and hiding it releases them.
class CPopUpContent : public CZoomContent
{
    TARVO_DECLARE_CLASS(CPopUpContent, CZoomContent)

public:
    CPopUpContent();
    ~CPopUpContent() override;
    std::shared_ptr<CHierarchyObject2D> GetFrameButton() override;
    // Loads the drawables only when the pop-up is visible; then the helpers.
    void LoadResources() override;
    // The 2D form, then the drawables load or unload with the visibility.
    void UpdateVisibility() override;
};

class CMiniZoomContent : public CZoomContent
{
    TARVO_DECLARE_CLASS(CMiniZoomContent, CZoomContent)

public:
    CMiniZoomContent();
    ~CMiniZoomContent() override;
    std::shared_ptr<CHierarchyObject2D> GetFrameButton() override;
};

class CZoomGroup : public CHierarchyObject, public IZoomGroup
{
    TARVO_DECLARE_CLASS(CZoomGroup, CHierarchyObject)

public:
    CZoomGroup();
    ~CZoomGroup() override;
    const std::string& GetZoomFileName() const override { return m_fileName; }
    void SetZoomFileName(const std::string& fileName) override { m_fileName = fileName; }

private:
    std::string m_fileName;
};

void RegisterZoomContentClasses();
} // namespace Tarvo
