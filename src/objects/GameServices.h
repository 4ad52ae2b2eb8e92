#pragma once
// IGameObjectServices: what the logic and game objects of this layer (and the
// switchers built on them, and the project's back key) ask of the game
// subsystems above it: comments, the inventory, the close-up zooms, the
// hints. The game installs its answers at start-up; without them there are
// no comments to hide, no item is ever held, no zoom content is shown (or
// closed) and no hint is shown to cancel. A subsystem may
// wrap the answers installed before it (GetInstalledGameObjectServices) and
// pass on the questions that are not its own.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class CHierarchyObject;
class CItem;
class CItemV2Instance;

class IGameObjectServices
{
public:
    virtual ~IGameObjectServices() = default;
    // Hides every comment on screen (through the comment hider, when one is set).
    virtual void HideAllComments();
    // An inventory exists and holds an item picked onto the cursor.
    virtual bool IsItemPicked() { return false; }
    // The zoom content shown at the front of the active zoom scene when it is
    // active, else empty.
    virtual std::shared_ptr<CHierarchyObject> GetShownZoomContent() { return nullptr; }
    // Makes the item instance the selected one (empty: none selected), so
    // that conditions on the item in hand see it.
    virtual void SelectItemInstance(const std::shared_ptr<CItemV2Instance>& /*item*/) {}
    // The automatic play-through uses the inventory item on the object as the
    // player would. Without an inventory: an error line, nothing else.
    virtual void FastForwardUseItem(const std::shared_ptr<CItem>& item,
                                    const std::shared_ptr<CHierarchyObject>& object);
    // The automatic play-through picks the item instance from the owner that
    // holds it (a pickup hands it to the inventory); false when the item has
    // no owner or no item system answers.
    virtual bool FastForwardPickItem(const std::shared_ptr<CItemV2Instance>& /*item*/) { return false; }
    // Ends the hint shown by the hint system, if any.
    virtual void CancelHint() {}
    // The back key (Escape, Device Back) in play, before the in-game menu:
    // closes the inventory's bar when it is open and may close; true when
    // it did.
    virtual bool CloseOpenInventory() { return false; }
    // The back key with a zoom content shown: the item the cursor holds goes
    // back to its place and the content closes; false when none is shown.
    virtual bool CloseShownZoomContent() { return false; }
};

// A link of the chain of answers: every question goes on to the answers
// installed before it (the defaults when there were none), so that a
// subsystem overrides only the questions that are its own and a question
// added to the interface reaches every subsystem below.
class CGameObjectServicesLink : public IGameObjectServices
{
public:
    explicit CGameObjectServicesLink(std::shared_ptr<IGameObjectServices> next) : m_next(std::move(next)) {}

    void HideAllComments() override { Next().HideAllComments(); }
    bool IsItemPicked() override { return Next().IsItemPicked(); }
    std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return Next().GetShownZoomContent(); }
    void SelectItemInstance(const std::shared_ptr<CItemV2Instance>& item) override { Next().SelectItemInstance(item); }
    void FastForwardUseItem(const std::shared_ptr<CItem>& item,
                            const std::shared_ptr<CHierarchyObject>& object) override
    {
        Next().FastForwardUseItem(item, object);
    }
    bool FastForwardPickItem(const std::shared_ptr<CItemV2Instance>& item) override
    {
        return Next().FastForwardPickItem(item);
    }
    void CancelHint() override { Next().CancelHint(); }
    bool CloseOpenInventory() override { return Next().CloseOpenInventory(); }
    bool CloseShownZoomContent() override { return Next().CloseShownZoomContent(); }

protected:
    IGameObjectServices& Next();

private:
    std::shared_ptr<IGameObjectServices> m_next;
};

// The walk that hides every comment, set by the comments' subsystem (null: none).
void SetCommentHider(void (*hider)());

// Installs the game's answers (null: the defaults again).
void SetGameObjectServices(std::shared_ptr<IGameObjectServices> services);
// The installed answers, empty when the defaults are in use.
std::shared_ptr<IGameObjectServices> GetInstalledGameObjectServices();
IGameObjectServices& GetGameObjectServices();
} // namespace Tarvo
