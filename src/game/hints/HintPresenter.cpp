/*
 * Turns the last entry of a search's result list into effects, a highlight position and comments.
 * PresentHint picks a template and its objects by hint type, and most kinds then go through
 * PlayFlyingHint, which clones the template for a flight or hands over to PlaceHintEffect when
 * flights are off. Both leave weak entries in the follow and delay lists, so the scene owns the
 * clones and this code only steers them. Update has to run every frame: it re-aims the clones at
 * moving objects, starts waiting legs and removes what a cancel stopped. CancelHint works on the
 * shared container, so it reaches only effects placed there.
 */
#include "game/hints/HintPresenter.h"

#include "effects/ParticleEffect2D.h"
#include "game/services/CommentService.h"
#include "game/services/HUDService.h"
#include "game/services/HintInventory.h"
#include "game/services/HintSources.h"
#include "game/services/ZoomService.h"
#include "io/IHierarchy.h"
#include "objects/GameServices.h"
#include "objects/HierarchySwitcher.h"
#include "objects/Key.h"
#include "objects/LogicObject.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "scene/ObjectCollection.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
constexpr const char* kTempObjectsParent = "HintTempObjectsParent";
constexpr float kZoomBackTime = 0.25f;
// What a cancel leaves on screen fades out over this time, then goes.
constexpr float kCancelFadeSeconds = 0.7f;

template <class T> std::shared_ptr<T> As(const std::shared_ptr<CHierarchyObject>& object)
{
    return std::dynamic_pointer_cast<T>(object);
}

template <class T> std::vector<std::shared_ptr<T>> ObjectsUnder(CHierarchyObject& root)
{
    // The result is a snapshot of strong references. CancelHint plays, stops and fades objects
    // while it loops, and the loop stays valid even if one of them leaves the scene meanwhile. A
    // root that yields no collection gives an empty list.
    std::vector<std::shared_ptr<T>> objects;
    const std::shared_ptr<IHierarchyObjectCollection> found = root.FindObjectsOfType(T::GetStaticTypeInfo());
    const int count = found ? found->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            objects.push_back(std::move(object));
    return objects;
}

std::shared_ptr<CHierarchyObject2D> HUDObject()
{
    return std::dynamic_pointer_cast<CHierarchyObject2D>(GetHUDService().GetHUD());
}

// The 2D object a track moves, or empty.
std::shared_ptr<CHierarchyObject2D> Animated(CTrack& track)
{
    return std::dynamic_pointer_cast<CHierarchyObject2D>(track.GetTarget());
}

// A global point as a position key of the track holds it: in the frame of
// the parent of the object the track moves (the point itself when the
// track moves no 2D object).
vec2 KeyPoint(CTrack& track, const vec2& global)
{
    // The start and end keys are first set through this conversion and UpdateFollowers repeats it
    // each frame, so both must use the same frame or the effect would jump on the first update.
    const std::shared_ptr<CHierarchyObject2D> animated = Animated(track);
    if (!animated)
        return global;
    vec2 local;
    return animated->ParentToLocal(local, global, false);
}
// The switcher text of a hint that names something to do behind a
// switcher (false for the other kinds): the object's, or the run's own.
bool TextBehindSwitcher(const SHintData& hint, std::string& text)
{
    const auto objectText = [&](const std::shared_ptr<CHierarchyObject>& object)
    {
        if (const auto game = std::dynamic_pointer_cast<CGameObject>(object))
            text = game->GetHintTextOnSwitcher();
        // True even when the text stays empty, as for an object that is no CGameObject or has no
        // text. The caller's backward walk then ends at this hint instead of going on to one
        // further from the switcher.
        return true;
    };
    switch (static_cast<EHintType>(hint.Type))
    {
    case EHintType::CollectObject:
        return objectText(hint.Pickable);
    case EHintType::UseObject:
    case EHintType::UseItemOnObject:
        return objectText(hint.Object);
    case EHintType::Minigame:
        return objectText(hint.Minigame);
    case EHintType::HoInstance:
        if (hint.HoInstance)
            text = GetHintHiddenObjects().GetHintTextOnSwitcher(*hint.HoInstance);
        return true;
    default:
        return false;
    }
}
} // namespace

CHintPresenter::CHintPresenter() = default;
CHintPresenter::~CHintPresenter() = default;

float CHintPresenter::FlightTime(float distance) const
{
    // With speed 100 and minimum 1, a distance of 250 takes 2.5 seconds, while a distance of 40
    // gives 0.4 and is raised to 1. The speed test also keeps a zero speed out of the division.
    float time = m_floatingSpeed > 0.0f ? distance / m_floatingSpeed : 0.0f;
    if (m_floatingMinTime > time)
        time = m_floatingMinTime;
    return time;
}

std::shared_ptr<CHierarchyObject> CHintPresenter::GetTempObjectsParent()
{
    // The cache is weak, so it does not keep the container alive. Once the container is gone, the
    // lock fails and the lookup below starts again from the current HUD.
    if (std::shared_ptr<CHierarchyObject> cached = m_tempObjectsParent.lock())
        return cached;
    const std::shared_ptr<CHierarchyObject> hud = GetHUDService().GetHUD();
    if (!hud)
        return nullptr;
    // Next to the HUD; a HUD that is the root of its scene holds it itself.
    std::shared_ptr<IHierarchyObject> parent = hud->GetParent();
    if (!parent)
        parent = hud;
    // Looked up by name before it is created, so a container that already stands under this parent
    // is used again and CancelHint finds all the clones in one place.
    auto container = std::dynamic_pointer_cast<CHierarchyObject>(parent->FindChildByName(kTempObjectsParent));
    if (!container)
        container =
            std::dynamic_pointer_cast<CHierarchyObject>(parent->CreateChild(kTempObjectsParent, "CHierarchyObject2D"));
    m_tempObjectsParent = container;
    return container;
}

std::shared_ptr<CScenario> CHintPresenter::CloneScenario(reference_ptr<CHierarchyObject>& effect,
                                                         const std::shared_ptr<CHierarchyObject>& parent)
{
    // Empty when the template is unset or no scenario, when there is no parent, or when the parent
    // belongs to no hierarchy. The clone is made through the parent's hierarchy, not the
    // template's, because it has to live where the parent does.
    const auto scenario = As<CScenario>(effect.lock());
    if (!scenario || !parent)
        return nullptr;
    const std::shared_ptr<IHierarchy> hierarchy = parent->GetHierarchy();
    return hierarchy ? std::dynamic_pointer_cast<CScenario>(hierarchy->CloneObject(scenario, parent)) : nullptr;
}

void CHintPresenter::Highlight(const std::shared_ptr<CHierarchyObject2D>& object)
{
    // Null is accepted, so PresentHint can pass the result of a cast or an unset hint field
    // without a test of its own.
    if (!object)
        return;
    const vec2& position = object->GetGlobalPosition();
    GetHintHighlight().NotifyHintPosition(position.x, position.y);
}

void CHintPresenter::Comment(const std::string& textKey)
{
    // An empty key shows nothing. PresentHint relies on this and hands over hint texts without
    // looking at them.
    if (!textKey.empty())
        GetCommentService().ShowMinorComment(textKey, m_commentShowTime, nullptr);
}

void CHintPresenter::PlayChainedHint(const std::vector<std::shared_ptr<CHierarchyObject2D>>& objects)
{
    float delay = 0.0f;
    std::shared_ptr<CHierarchyObject2D> previous;
    for (const std::shared_ptr<CHierarchyObject2D>& object : objects)
    {
        // An unset object changes neither the delay nor the previous object, so the next leg
        // starts from the last object that was really there.
        if (!object)
            continue;
        delay += PlayFlyingHint(m_aeHintScenario, object, previous, delay);
        previous = object;
    }
}

float CHintPresenter::PlayFlyingHint(reference_ptr<CHierarchyObject>& effect,
                                     const std::shared_ptr<CHierarchyObject2D>& target,
                                     const std::shared_ptr<CHierarchyObject2D>& start, float delay)
{
    // Without a target there is nothing to point at: no flight to a corner.
    if (!target)
        return delay;
    if (!m_floating)
    {
        // The delay is not used here: a placed effect starts at once. The 0 returned makes a
        // following leg start at once too, so without flights the item and the object it is used
        // on are marked together.
        PlaceHintEffect(effect, target, nullptr);
        return 0.0f;
    }
    const std::shared_ptr<CScenario> clone = CloneScenario(effect, GetTempObjectsParent());
    // Returning the delay unchanged lets a following leg keep its place in time although this one
    // could not be made.
    if (!clone)
        return delay;
    vec2 startPoint(0.0f, 0.0f);
    vec2 endPoint(0.0f, 0.0f);
    // Time of the second key in the template's own timing; it marks the moment the clone reaches
    // the target. It stays 0 when the track has no such key, and the arrival is then just the
    // delay.
    float keyOneTime = 0.0f;
    if (const std::shared_ptr<CTrack> track = clone->GetTrack(0))
    {
        const std::shared_ptr<CHierarchyObject2D> hud = HUDObject();
        const vec2 hudOffset = hud ? hud->GetPosition() : vec2(0.0f, 0.0f);
        // The keys are read and written through the track, which holds them
        // as key objects (a scene read from its XML) or as track data (one
        // read from its compiled twin); a key of another value type is left.
        for (unsigned i = 0; i < track->GetKeyCount(); ++i)
        {
            vec2 value(0.0f, 0.0f);
            if (!track->GetKeyValue(i, value))
                continue;
            if (i == 0)
            {
                // With a start object, the first key is set now and also registered, so it goes on
                // following a marker that moves. Without one, the template's own first key is the
                // starting point and nothing is registered for it.
                if (start)
                {
                    startPoint = KeyPoint(*track, start->GetGlobalPosition());
                    m_followKeys.push_back({track, i, start, hudOffset});
                }
                else
                    startPoint = value;
                // The HUD's position is added here and is also stored as the offset of the follow
                // entry, so that UpdateFollowers writes the same point again as long as nothing
                // has moved.
                track->SetKeyValue(i, vec2(startPoint.x + hudOffset.x, startPoint.y + hudOffset.y));
                continue;
            }
            if (target)
            {
                // Every later vec2 key gets the same end point, so the clone stays on the target
                // from the second key on. Each of these keys is registered by itself, because a
                // follow entry moves one key only.
                endPoint = KeyPoint(*track, target->GetGlobalPosition());
                m_followKeys.push_back({track, i, target, vec2(0.0f, 0.0f)});
            }
            track->SetKeyValue(i, endPoint);
            if (i == 1)
                track->GetKeyTimeOffset(i, keyOneTime);
        }
    }
    const float dx = endPoint.x - startPoint.x;
    const float dy = endPoint.y - startPoint.y;
    // From (100, 100) to (400, 500) the differences are 300 and 400, so the distance is 500 and at
    // speed 100 the flight takes 5 seconds.
    const float flight = FlightTime(std::sqrt(dx * dx + dy * dy));
    // Read before SetDuration below, since the arrival needs the template's unstretched length. If
    // the template lasts 2 seconds, its second key lies at 1.5 and the flight takes 3, the arrival
    // is 1.5 * 3 / 2 = 2.25 seconds after the start. With a delay of 1, the function returns 3.25.
    const float duration = clone->CalculateDuration();
    // A template of no length arrives at once.
    const float arrival = duration > 0.0f ? keyOneTime * flight / duration : 0.0f;
    if (duration > 0.0f)
        clone->SetDuration(flight);
    clone->SetAutoDelete(true);
    PlayDelayed(clone, delay);
    return arrival + delay;
}

std::shared_ptr<CHierarchyObject> CHintPresenter::PlaceHintEffect(reference_ptr<CHierarchyObject>& effect,
                                                                  const std::shared_ptr<CHierarchyObject2D>& target,
                                                                  const std::shared_ptr<CHierarchyObject>& given)
{
    // Without a given parent the effect goes into the shared container, where CancelHint can reach
    // it.
    const std::shared_ptr<CHierarchyObject> parent = given ? given : GetTempObjectsParent();
    const std::shared_ptr<CHierarchyObject> source = effect.lock();
    if (!source || !parent || !target)
        return nullptr;
    if (As<CScenario>(source))
    {
        const std::shared_ptr<CScenario> clone = CloneScenario(effect, parent);
        const std::shared_ptr<CTrack> track = clone ? clone->GetTrack(0) : nullptr;
        if (!track)
            return nullptr;
        clone->SetAutoDelete(true);
        if (const auto follower = std::dynamic_pointer_cast<CHierarchyObject2D>(track->GetTarget()); target && follower)
        {
            // The entry lets UpdateFollowers move the object with the target from the next update
            // on. The position is also set right here, before Play, so the effect does not begin
            // at the template's place.
            m_followers.push_back({clone, target, follower});
            follower->SetGlobalPosition(target->GetGlobalPosition());
        }
        clone->Play();
        return clone;
    }
    // A particle effect is positioned once and gets no follow entry, so it stays where the target
    // was when it was placed. A template that is neither a scenario nor a particle effect gives no
    // clone.
    if (As<CParticleEffect2D>(source))
    {
        const std::shared_ptr<IHierarchy> hierarchy = parent->GetHierarchy();
        const auto clone =
            hierarchy ? std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(source, parent)) : nullptr;
        if (!clone)
            return nullptr;
        if (target)
            clone->SetGlobalPosition(target->GetGlobalPosition());
        clone->SetAutoDelete(true);
        clone->Play();
        return clone;
    }
    return nullptr;
}

bool CHintPresenter::PlayGlimmer(const std::shared_ptr<CHierarchyObject2D>& object)
{
    if (!object)
        return true;
    const std::shared_ptr<IHierarchyObject> parent = object->GetParent();
    // The object's own parent is passed, so the cue lies outside the shared container and a cancel
    // leaves it alone. An object without a parent falls back to that container.
    PlaceHintEffect(m_glimmerScenario, object, std::dynamic_pointer_cast<CHierarchyObject>(parent));
    return true;
}

void CHintPresenter::PlayDelayed(const std::shared_ptr<CScenario>& clone, float delay)
{
    // A delay of 0 plays within this call and does not wait for the next Update, and such a clone
    // never counts as pending.
    if (delay <= 0.0f)
        clone->Play();
    else
        m_delayed.push_back({clone, delay});
}

void CHintPresenter::PresentHint(const HintList& results, const std::shared_ptr<CHierarchyObject2D>& start)
{
    if (results.empty() || !results.back())
        return;
    // Only the last result is presented. Earlier entries matter just for a location switcher,
    // which takes a comment from one of them.
    const SHintData& hint = *results.back();
    std::shared_ptr<CHierarchyObject2D> main;
    switch (EHintType(hint.Type))
    {
    case EHintType::UseItemOnObject:
    {
        const std::shared_ptr<IHintInventory> inventory = GetHintInventory();
        const auto itemObject = std::dynamic_pointer_cast<CHierarchyObject2D>(
            inventory ? inventory->GetItemHintObject(hint.Item) : nullptr);
        main = itemObject;
        float arrival = 0.0f;
        // An item in a slot gets the inventory's own cue and a flight from the start marker.
        // Otherwise no start is passed, and the flight begins at the template's own first key.
        if (inventory && inventory->IsItemInSlot(hint.Item))
        {
            inventory->ShowItemHint(hint.Item);
            arrival = PlayFlyingHint(m_itemInInvHintScenario, itemObject, start, 0.0f);
        }
        else
            arrival = PlayFlyingHint(m_itemHintScenario, itemObject, nullptr, 0.0f);
        Highlight(hint.Object);
        // The second leg starts at the item and waits until the first one arrives. Without an
        // inventory there is no item object: the first call returns 0, and this leg plays at once
        // from the template's own first key.
        PlayFlyingHint(m_aeHintScenario, hint.Object, itemObject, arrival);
        if (hint.Object)
            Comment(hint.Object->GetGPActionHint());
        break;
    }
    case EHintType::UseItemV2OnObject:
    {
        // The item of the second item system flies from the start to the
        // widget that shows it, and on from there to the object.
        main = hint.ItemV2 ? GetHintItemsV2().GetInstanceWidget(*hint.ItemV2) : nullptr;
        if (!hint.ItemV2)
            break;
        const float arrival = PlayFlyingHint(m_itemHintScenario, main, start, 0.0f);
        Highlight(hint.Object);
        PlayFlyingHint(m_aeHintScenario, hint.Object, main, arrival);
        if (hint.Object)
            Comment(hint.Object->GetGPActionHint());
        break;
    }
    case EHintType::CollectItemV2:
        // A pickup of the second item system: the flight goes to the widget
        // that shows its item.
        main = hint.ItemV2 ? GetHintItemsV2().GetInstanceWidget(*hint.ItemV2) : nullptr;
        if (!main)
            break;
        Highlight(main);
        PlayFlyingHint(m_itemHintScenario, main, start, 0.0f);
        break;
    case EHintType::UseObject:
        main = hint.Object;
        if (!hint.Object)
            break;
        // An object that shows its own hint gets no flight, but the highlight and the comment
        // below apply in both cases.
        if (hint.Object->ShowsOwnHint())
            hint.Object->ShowHint();
        else
            PlayFlyingHint(m_aeHintScenario, hint.Object, start, 0.0f);
        Highlight(hint.Object);
        Comment(hint.Object->GetGPActionHint());
        break;
    case EHintType::CollectObject:
        main = hint.Pickable;
        Highlight(hint.Pickable);
        PlayFlyingHint(m_itemHintScenario, hint.Pickable, start, 0.0f);
        if (hint.Pickable)
            Comment(hint.Pickable->GetPickUpHint());
        break;
    case EHintType::HoInstance:
        main = As<CHierarchyObject2D>(hint.HoInstance);
        Highlight(As<CHierarchyObject2D>(hint.HoItem));
        if (hint.HoItem)
            PlayFlyingHint(m_hoHintScenario, As<CHierarchyObject2D>(hint.HoItem), start, 0.0f);
        break;
    case EHintType::ZoomSwitcher:
        main = As<CHierarchyObject2D>(hint.ZoomSwitcher);
        Highlight(main);
        PlayFlyingHint(m_zoomSwitcherHintScenario, main, start, 0.0f);
        break;
    case EHintType::MinigameSwitcher:
        main = hint.Switcher;
        Highlight(main);
        PlayFlyingHint(m_mgSwitcherHintScenario, main, start, 0.0f);
        break;
    case EHintType::LocationSwitcher:
    {
        // The way out moves no highlight: what to do lies behind it.
        main = hint.Switcher;
        ShowLocationSwitcherHint(start, hint.Switcher);
        // The comment tells what waits behind the switcher: the nearest
        // hint before the switcher's own that names something to do.
        for (size_t i = results.size() >= 2 ? results.size() - 1 : 0; i-- > 0;)
        {
            std::string text;
            if (results[i] && TextBehindSwitcher(*results[i], text))
            {
                Comment(text);
                break;
            }
        }
        if (hint.Switcher)
            Comment(hint.Switcher->GetHintTextOnSwitcher());
        break;
    }
    case EHintType::Minigame:
        if (const auto game = As<CGameObject>(hint.Minigame))
            game->ShowHint();
        main = As<CHierarchyObject2D>(hint.Minigame);
        break;
    case EHintType::GameMap:
        // The hidden map's show-map button gets the chained flight; the map
        // names no object of a scene, so the highlight and the zoom stay.
        GetHintMapSource().ProvideTravelHint(hint.GameMap, [this](const std::shared_ptr<CHierarchyObject>& object)
                                             { PlayChainedHint({As<CHierarchyObject2D>(object)}); });
        return;
    case EHintType::CloseZoom:
        if (const auto content = std::dynamic_pointer_cast<IZoomContent>(GetGameObjectServices().GetShownZoomContent()))
            PlayFlyingHint(m_zoomSwitcherHintScenario, As<CHierarchyObject2D>(content->GetHintFrameObject()), start,
                           0.0f);
        return;
    default:
        return;
    }
    // For an item use, main is the object that shows the item, so its scene is the one that zooms
    // back, not the scene of the object it is used on. Cases that found no main object leave the
    // zoom as it is.
    if (main)
        if (const std::shared_ptr<CBaseScene2D> scene = main->GetParentScene())
            scene->ZoomToAnchor(kZoomBackTime);
}

void CHintPresenter::ShowLocationSwitcherHint(const std::shared_ptr<CHierarchyObject2D>& start,
                                              const std::shared_ptr<CHierarchySwitcher>& switcher)
{
    if (!switcher)
        return;
    // The way into a hidden-object scene has an effect of its own.
    if (GetHintHiddenObjects().IsHoSwitcher(*switcher))
    {
        PlayFlyingHint(m_hoSwitcherHintScenario, switcher, nullptr, 0.0f);
        return;
    }
    // With flights, the switcher's own effect starts when the flight arrives.
    const float arrival = m_floating ? PlayFlyingHint(m_flyToLocationSwitcherScenario, switcher, start, 0.0f) : 0.0f;
    // Only a scenario can take the image and be held back. A particle effect has already started
    // inside PlaceHintEffect and is left as it is.
    const auto clone = As<CScenario>(PlaceHintEffect(m_locationSwitcherHintScenario, switcher, nullptr));
    if (!clone)
        return;
    // The switcher's hint image (its own, else the picture of its cursor)
    // goes on the effect's panel, and the effect stays on the switcher.
    if (const std::string image = switcher->GetHintImage(); !image.empty())
        if (const std::shared_ptr<CTrack> track = clone->GetTrack(0))
        {
            if (const auto panel = std::dynamic_pointer_cast<CPanel>(track->GetTarget()))
                panel->SetTextureName(image);
            if (const unsigned keys = track->GetKeyCount(); keys > 0)
                for (const unsigned index : {0u, keys - 1})
                    if (vec2 value; track->GetKeyValue(index, value))
                        m_followKeys.push_back({track, index, switcher, vec2(0.0f, 0.0f)});
        }
    if (m_floating)
    {
        // PlaceHintEffect has already started the clone, so it is stopped and queued until the
        // flight arrives. An arrival of 0 starts it again at once.
        clone->Stop();
        PlayDelayed(clone, arrival);
    }
}

void CHintPresenter::Update(float timeStep)
{
    // Followers go first: keys of waiting clones are re-aimed too, so a flight that starts in this
    // same update already runs between the current positions.
    UpdateFollowers();
    UpdateDelayed(timeStep);
    UpdateCancelled(timeStep);
}

void CHintPresenter::UpdateFollowers()
{
    // This loop and the ones like it below run from the back, so erasing an entry moves only
    // entries that were already handled.
    for (size_t i = m_followKeys.size(); i-- > 0;)
    {
        const SFollowKey& entry = m_followKeys[i];
        const std::shared_ptr<CTrack> track = entry.track.lock();
        const std::shared_ptr<CHierarchyObject2D> followed = entry.followed.lock();
        // A track that left its scene (its clone ended) keeps no follower.
        if (!track || !followed || !track->GetHierarchy())
        {
            m_followKeys.erase(m_followKeys.begin() + std::ptrdiff_t(i));
            continue;
        }
        // The entry is kept but not written: with no object to move, KeyPoint would hand back the
        // global point unconverted.
        if (!Animated(*track))
            continue;
        const vec2 point = KeyPoint(*track, followed->GetGlobalPosition());
        if (!track->SetKeyValue(entry.index, vec2(point.x + entry.offset.x, point.y + entry.offset.y)))
            m_followKeys.erase(m_followKeys.begin() + std::ptrdiff_t(i));
    }
    for (size_t i = m_followers.size(); i-- > 0;)
    {
        const SFollowObject& entry = m_followers[i];
        const std::shared_ptr<CHierarchyObject> clone = entry.clone.lock();
        if (!clone)
        {
            m_followers.erase(m_followers.begin() + std::ptrdiff_t(i));
            continue;
        }
        const std::shared_ptr<CHierarchyObject2D> target = entry.target.lock();
        const std::shared_ptr<CHierarchyObject2D> follower = entry.follower.lock();
        // When the target is gone, the effect stays at its last position; the entry goes only with
        // the clone.
        if (target && follower)
            follower->SetGlobalPosition(target->GetGlobalPosition());
    }
}

void CHintPresenter::UpdateDelayed(float timeStep)
{
    for (size_t i = m_delayed.size(); i-- > 0;)
    {
        SDelayedPlay& entry = m_delayed[i];
        const std::shared_ptr<CScenario> clone = entry.clone.lock();
        if (!clone)
        {
            m_delayed.erase(m_delayed.begin() + std::ptrdiff_t(i));
            continue;
        }
        // With 2.25 seconds to wait and steps of 0.5, 0.25 is left after the fourth update and the
        // clone starts in the fifth. FastForward passes a huge step, so every waiting entry runs
        // out in one call.
        entry.timeLeft -= timeStep;
        if (entry.timeLeft <= 0.0f)
        {
            // The entry is erased before Play, so nothing that Play sets off finds it still
            // waiting. The local strong reference keeps the clone usable, as the entry may not be
            // touched any more.
            m_delayed.erase(m_delayed.begin() + std::ptrdiff_t(i));
            clone->Play();
        }
    }
}

void CHintPresenter::UpdateCancelled(float timeStep)
{
    for (size_t i = m_cancelled.size(); i-- > 0;)
    {
        SDelayedPlay& entry = m_cancelled[i];
        entry.timeLeft -= timeStep;
        // An entry whose clone is already gone is dropped early, without waiting for the fade time
        // to pass.
        if (entry.timeLeft > 0.0f && !entry.clone.expired())
            continue;
        const std::shared_ptr<CScenario> clone = entry.clone.lock();
        m_cancelled.erase(m_cancelled.begin() + std::ptrdiff_t(i));
        // A clone without a hierarchy has already left its scene, so there is nothing to destroy.
        if (const std::shared_ptr<IHierarchy> hierarchy = clone ? clone->GetHierarchy() : nullptr)
            hierarchy->DestroyObject(clone->GetGUID());
    }
}

namespace
{
bool Holds(const CHierarchyObject& container, const std::shared_ptr<IHierarchyObject>& object)
{
    // The walk starts at the object itself, so the container counts as holding itself.
    for (std::shared_ptr<IHierarchyObject> at = object; at; at = at->GetParent())
        if (at.get() == &container)
            return true;
    return false;
}
} // namespace

void CHintPresenter::CancelHint()
{
    const std::shared_ptr<CHierarchyObject> container = GetTempObjectsParent();
    if (!container)
        return;
    // Cleared before the scenarios are visited, so that no leg still waiting can start in a later
    // Update after the cancel.
    m_delayed.clear();
    // The widgets a stopped clone moves outside the container (a template
    // may fly an object of the HUD) fade out with the clones' own widgets.
    std::vector<std::shared_ptr<CWidget>> flown;
    for (const std::shared_ptr<CScenario>& scenario : ObjectsUnder<CScenario>(*container))
    {
        if (scenario->IsPlaying())
        {
            scenario->Stop();
            for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
            {
                const std::shared_ptr<CTrack> track = scenario->GetTrack(i);
                const std::shared_ptr<IHierarchyObject> target = track ? track->GetTarget() : nullptr;
                // Widgets inside the container are left out because the loop over its widgets
                // below fades them. The search in the list keeps a widget moved by several tracks
                // from being faded twice.
                if (const auto widget = std::dynamic_pointer_cast<CWidget>(target);
                    widget && !Holds(*container, target) &&
                    std::find(flown.begin(), flown.end(), widget) == flown.end())
                    flown.push_back(widget);
            }
            // A stopped clone never ends by itself: it goes with the fade.
            if (scenario->GetParent().get() == container.get())
                m_cancelled.push_back({scenario, kCancelFadeSeconds});
        }
        else
        {
            // This covers, among others, legs whose waiting entry was just cleared. Nothing else
            // would start them now, so they are played and fast-forwarded here and do not stay
            // behind in the container.
            scenario->Play();
            scenario->FastForward();
        }
    }
    // Particle effects placed as hints stop emitting; the live particles run
    // out and, auto-deleting, the effects go.
    if (const auto effect = As<CParticleEffect2D>(container))
        effect->StopEmitters();
    for (const std::shared_ptr<CParticleEffect2D>& effect : ObjectsUnder<CParticleEffect2D>(*container))
        effect->StopEmitters();
    for (const std::shared_ptr<CWidget>& widget : ObjectsUnder<CWidget>(*container))
    {
        // The container may itself be a widget. It must not fade, since the effects of later hints
        // are cloned into it.
        if (widget == container)
            continue;
        widget->SetEnforceColor(true);
        widget->FadeOut(kCancelFadeSeconds);
    }
    for (const std::shared_ptr<CWidget>& widget : flown)
    {
        widget->SetEnforceColor(true);
        widget->FadeOut(kCancelFadeSeconds);
    }
}
} // namespace Tarvo
