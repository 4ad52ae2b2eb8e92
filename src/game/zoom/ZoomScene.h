#pragma once
// CZoomScene: the panel that presents close-ups. A location's (or the HUD's)
// scene holds one; the zoom contents of the game are attached to it and are
// moved into its display nodes by kind ("Content Node" for a zoom, "PopUp
// Node" for a pop-up, "MiniZoom Node" for a mini-zoom). The scene keeps one
// current content (the one at the front) and keeps its stack in the tree
// itself: a covered zoom waits under "Show Next Node", then under "Prev
// Content Node".
//
// Every zoom scene that finished loading is listed in a process-wide registry
// (load order); GetActiveZoomScene is the first listed one that is alive,
// visible and in a scene the player is in (one that was entered: the zoom
// scenes of loaded but unentered scenes, such as a strategy guide's, are
// passed over).
//
// The scene animates nothing itself. Show and Hide make the right nodes
// visible, block input, write the start and end values of the opening into
// the animation keys content placed in its fields, and fire events; the
// scenarios connected to those events play the animation and at their end
// call "AfterShow", "AfterShowNext" or "AfterHide" back, which end the
// transition. A transition that no such call ends within 10 seconds of frame
// time logs one warning naming the content.
//
// Main thread only.
#include "game/zoom/ZoomShowParams.h"
#include "project/ZoomInterfaces.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CZoomContent;
class CMiniZoomContent;
class CHierarchyObject2D;
class CWidget;
class CKeyVec2;
class CKeyFloat;

class CZoomScene : public CPanel, public IZoomScene
{
    TARVO_DECLARE_CLASS(CZoomScene, CPanel)

public:
    CZoomScene();
    ~CZoomScene() override;

    // ---- The registry of loaded zoom scenes
    // The first alive and visible zoom scene, in load order; empty when none.
    static std::shared_ptr<CZoomScene> GetActiveZoomScene();
    // The active zoom scene has a current content and that content is active.
    static bool IsZoomShown();
    // That content, else empty.
    static std::shared_ptr<CZoomContent> GetShownZoomContent();

    // ---- The content stack
    // Takes a content that is about to open (never empty): the content shown
    // so far gets its input blocked; a zoom over a zoom waits under "Show
    // Next Node"; a pop-up or mini-zoom always becomes current; any other
    // content only when there is none.
    virtual void SetZoomContent(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CZoomContent> GetCurrentContent() const { return m_currentContent; }
    // Opens the current content: disables input until "AfterShow", writes
    // the keys and fires the opening events by what lies underneath.
    using CPanel::Show;
    void Show() override;
    // Closes the current content; refused with a warning while a transition runs.
    void Hide() override;
    virtual void AfterShow();
    // Ends a closing: brings back the covered content (or hides the scene)
    // and closes it too when it has expired.
    virtual void AfterHide();
    virtual void AfterShowNext();
    virtual void AfterShowPrev();
    // Closes the current content when it has expired and the scene is shown.
    virtual void HideExpired();
    bool IsInTransition() const { return m_inTransition; }

    // ---- Location switches (IZoomScene)
    bool HideOnSwitch(bool popUpsOnly) override;
    void AddZooms() override;
    void RemoveZooms() override;

    // ---- Lookups by content kind (exact class name)
    std::shared_ptr<IHierarchyObject> GetNodeForContent(const std::string& className);
    std::shared_ptr<CKeyVec2> GetFirstPositionKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyVec2> GetLastPositionKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyVec2> GetMiniShowKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyVec2> GetMiniHideKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyVec2> GetScaleFirstKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyVec2> GetScaleLastKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyFloat> GetRotationFirstKey(const std::shared_ptr<CZoomContent>& content);
    std::shared_ptr<CKeyFloat> GetRotationLastKey(const std::shared_ptr<CZoomContent>& content);
    // Writes the opening's start and end values into the keys that are set.
    void PrepareShowKeys(const SZoomShowParams& params);
    // The source's on-screen size relative to the scene ((0, 0) unless the
    // source lives and the flag of the direction is set).
    vec2 GetSourceScale(const SZoomShowParams& params, bool opening);
    // Shows "Frame" or "MiniHOFrame" around a zoom and fits a frame to it
    // when the scene sizes its zooms.
    void ShowFrames(bool miniHO);
    // Hides the source while the content is shown, when the opener asked for it.
    void HideSource(const SZoomShowParams& params);
    std::shared_ptr<IHierarchyObject> GetMiniZoomNode() { return m_miniZoomNode.lock(); }
    std::shared_ptr<CZoomContent> FindVisibleZoom();
    std::shared_ptr<CMiniZoomContent> FindVisibleMiniZoom();
    std::shared_ptr<CWidget> GetContentFrame();
    const vec2& GetDefaultZoomSize() const { return m_defaultZoomSize; }
    bool AllowsCustomSizeZooms() const { return m_allowCustomSizeZooms; }
    bool WasVisible() const { return m_wasVisible; }

    // An open content must close now: not in a transition, and the scene's
    // hierarchy fast-forwards with mode bit 0 or "HideAllOnLeave" is set.
    bool NeedsClosing() const;

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    // Counts the frame time of a transition that is not ended.
    void Update(float timeStep) override;
    // Left clicks and taps only, and none while an item is held.
    void Click(int kind, const vec2& position) override;
    void OnLoad() override;
    void Destroy() override;

private:
    void StartTransition();
    // The parent of "PopUp Node" to show and hide with the pop-ups; empty
    // when unset or when it also holds the zoom node or the scene itself.
    std::shared_ptr<IHierarchyObject> GetPopUpHolder();

    std::shared_ptr<CZoomContent> m_currentContent;
    reference_ptr<IHierarchyObject> m_contentNode;
    reference_ptr<IHierarchyObject> m_prevContentNode;
    reference_ptr<IHierarchyObject> m_showNextNode;
    reference_ptr<IHierarchyObject> m_miniZoomNode;
    reference_ptr<IHierarchyObject> m_popUpNode;
    reference_ptr<IHierarchyObject> m_popUpParticleNode;
    reference_ptr<CHierarchyObject2D> m_animGroup;
    reference_ptr<CWidget> m_frame;
    reference_ptr<CWidget> m_miniHOFrame;
    reference_ptr<CKeyVec2> m_zoomFirstKey;
    reference_ptr<CKeyVec2> m_zoomLastKey;
    reference_ptr<CKeyVec2> m_popUpScaleFirstKey;
    reference_ptr<CKeyVec2> m_popUpScaleLastKey;
    reference_ptr<CKeyVec2> m_popUpPositionFirstKey;
    reference_ptr<CKeyVec2> m_popUpPositionLastKey;
    reference_ptr<CKeyFloat> m_popUpRotationFirstKey;
    reference_ptr<CKeyFloat> m_popUpRotationLastKey;
    float m_defaultPopUpRotation = 0.5f;
    bool m_useDefaultPopUpRotation = true;
    reference_ptr<CKeyVec2> m_miniFirstKey;
    reference_ptr<CKeyVec2> m_miniLastKey;
    reference_ptr<CKeyVec2> m_miniLastKeyShow;
    reference_ptr<CKeyVec2> m_miniFirstKeyHide;
    float m_miniLeft = 250.0f;
    float m_miniTop = 250.0f;
    float m_miniRight = 774.0f;
    float m_miniBottom = 518.0f;
    bool m_hideAllOnLeave = false;
    bool m_wasVisible = false;
    bool m_lastHidePopUpsOnly = false;
    bool m_inTransition = false;
    // Frame time since the transition started; the warning is logged once.
    float m_transitionTime = 0.0f;
    bool m_transitionWarned = false;
    bool m_allowCustomSizeZooms = false;
    vec2 m_defaultZoomSize{640.0f, 480.0f};
};

void RegisterZoomSceneClasses();
} // namespace Tarvo
