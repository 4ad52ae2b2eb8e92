#pragma once
// CTrack: one lane of a scenario. It animates one property ("Property") of one
// target object ("Object") along the scenario's clock. Its items are its own
// children: keys (CKey kinds), each one value at one time offset, and tween
// actions (CAction kinds), each running over a span of time. The track keeps
// both in time order, steps through its keys while the scenario plays forwards
// or backwards, and writes the value between the two current keys into the
// target's property, blended by the earlier key's blend mode. Tween actions
// animate themselves; the track orders them, starts them and passes on time.
//
// Saved in binary form under a scenario that asks for it, a track turns its
// keys into compact track data (CTrackData), writes it as a custom-data chunk
// and drops the key objects; a track loaded from such a record plays from the
// track data alone.
//
// CFireActionsTrack: the track kind whose keys (CKeyFireAction) fire their
// "OnFire" actions when the scenario's time passes them.
#include "objects/Key.h"
#include "reflection/Reference.h"
#include "scene/BuildServices.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CAction;
class CDropDownList;
class CTrackData;
class IProperty;
struct color;
struct vec2;
struct vec3;

class CTrack : public CHierarchyObject, public IBuildCompactable
{
    TARVO_DECLARE_CLASS(CTrack, CHierarchyObject)

public:
    CTrack();
    ~CTrack() override;

    // ---- Items
    unsigned GetActionCount() const;
    // Empty beyond the end.
    std::shared_ptr<CAction> GetAction(unsigned index) const;
    std::shared_ptr<CAction> GetLastAction() const;
    // The track data's count when there is track data, else the key objects'.
    unsigned GetKeyCount() const;
    // Sorts first when marked unsorted; empty beyond the end.
    std::shared_ptr<CKey> GetKey(unsigned index);
    bool HasTrackData() const;
    // Drops the flat copies of the keys' times, blend modes and values (a key
    // calls it when it changes; the next frame step copies them again).
    void ForgetFlatKeys() { m_flatValid = false; }

    // ---- Target
    std::shared_ptr<IHierarchyObject> GetTarget();
    // Write "Object" and "Property" through the track's own properties.
    void SetTargetObject(const std::shared_ptr<IHierarchyObject>& target);
    void SetPropertyName(const std::string& name);
    const std::string& GetPropertyName() const { return m_property; }
    // ---- Editor support
    // The choices an editor offers for "Property": the full names ("prefix.name")
    // of the target's reflected properties, in their order. Refilled, while the
    // core has an editor, when the track is loaded (not a fire-actions track,
    // which uses no property) and whenever "Object" changes; the editor's
    // listener is then told. Empty without an editor or a target.
    const std::vector<std::string>& GetPropertyChoices() const { return m_propertyChoices; }
    void RefreshPropertyChoices();
    // The same names as a drop-down list of strings, for any object that is a
    // CTrack; empty for other objects (and without entries without a target).
    static std::shared_ptr<CDropDownList> GetTargetPropertyList(const std::shared_ptr<CRttiClass>& object);
    // The target's property named by "Property" ("prefix.name" finds a
    // property declared with a key prefix); empty when it does not resolve.
    std::shared_ptr<IProperty> GetTargetProperty();

    // ---- Playback
    // With two keys or more: sets the clock and direction, forgets the
    // current key, shows the value at the time and plays. With fewer keys:
    // starts every action.
    virtual void Start(float time, bool forward);
    virtual void SetForward(bool forward);
    // With keys: playing becomes !paused; without: every action's SetPaused.
    virtual void SetPaused(bool paused);
    // Jumps: mode 0 the first key, 1 the last key, 2 the value at time.
    virtual void SkipTo(float time, int mode);
    // The first key for position 0, else the last key.
    virtual void SkipToEdge(float position);
    // Sets the clock and passes the time to every action.
    virtual void SetTime(float time);
    // The last key's time offset, else the last action's end, else 0.
    virtual float GetLength();
    // Without actions and with keys: shows the value at the time.
    void ApplyAtTime(float time);
    bool IsPlaying() const { return m_playing; }
    bool IsForward() const { return m_forward; }
    float GetCurrentTime() const { return m_currentTime; }

    // ---- Order
    // The last key whose time offset is not after the time (0 before the first
    // key); -1 without keys.
    int FindKeyIndex(float time);
    int FindActionIndex(float time);
    std::shared_ptr<CKey> GetNearestKey(float time);
    // Keys by time offset, or (without keys) actions by their end.
    virtual void SortItems();
    void DisableAutoSort();
    // Sets auto sort and sorts.
    void EnableAutoSort();
    // Every action's ResetInitState.
    void ResetActions();

    // ---- Key values (from the track data when present, else the key objects)
    bool GetKeyValue(unsigned index, std::string& out);
    bool GetKeyValue(unsigned index, vec3& out);
    bool GetKeyValue(unsigned index, vec2& out);
    bool GetKeyValue(unsigned index, color& out);
    bool GetKeyValue(unsigned index, bool& out);
    bool GetKeyValue(unsigned index, float& out);
    bool SetKeyValue(unsigned index, const std::string& value);
    bool SetKeyValue(unsigned index, const vec3& value);
    bool SetKeyValue(unsigned index, const vec2& value);
    bool SetKeyValue(unsigned index, const color& value);
    bool SetKeyValue(unsigned index, bool value);
    bool SetKeyValue(unsigned index, float value);
    bool GetKeyBlendMode(unsigned index, int& out);
    bool GetKeyTimeOffset(unsigned index, float& out);
    bool SetKeyTimeOffset(unsigned index, float time);
    bool KeysHaveSameValue(unsigned first, unsigned second);
    // Whether a binary save turns the keys into track data: the parent
    // scenario's answer; false without one.
    virtual bool UsesTrackData() const;

    // The build pass's reduction: true when the track has no keys and no
    // actions (the pass destroys it); otherwise drops every inner key equal
    // to both neighbours and answers false.
    bool Compact() override;

    // ---- Scene object
    void Update(float timeStep) override;
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    void RemChild(int index) override;
    void Destroy() override;
    bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer) override;
    bool LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer) override;
    // The XML form carries track data as the property "Track Data" (its bytes
    // as hex text), read back here.
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node) override;
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    // The track data, when the keys are compact (empty otherwise).
    const std::shared_ptr<CTrackData>& GetTrackData() const { return m_trackData; }
    // Another object holds key objects of this track by reference (a zoom
    // scene writes the opening's values into them): a binary save keeps the
    // key objects instead of turning them into track data, so that the
    // references still find them in the compiled scene and after a saved
    // game. Not stored; the referencing object says so again at each load.
    void KeepKeyObjects() { m_keepsKeyObjects = true; }
    bool KeepsKeyObjects() const { return m_keepsKeyObjects; }
    // The common value-type code of the key objects (3 float, 5 bool, 6
    // string, 8 vec2, 9 vec3, 10 quaternion, 11 color); 0 for mixed kinds,
    // another kind or no keys.
    int DetectKeyType() const;

protected:
    // Show the first or last key, or the value at the time.
    void ApplyFirstKey();
    void ApplyLastKey();
    void ApplyBetweenKeys(float time);
    // The same with the key found for the time already known.
    void ApplyFromKey(int index, float time);
    // The same with the count and the time offsets read through keyTime.
    template <class Time> void ApplyFromKeyWith(int index, float time, unsigned keys, const Time& keyTime);
    // A frame step of a playing track with keys: moves the clock and the
    // current key, then shows the value (the key times read through keyTime).
    template <class Time> void StepKeys(float timeStep, int keys, const Time& keyTime);
    // The time offset of key index without sorting (the per-frame reads).
    bool KeyTime(unsigned index, float& out) const;
    // Writes the value of key index blended towards the next key by the
    // fraction; false without a target property or when nothing applies.
    bool ApplyKey(unsigned index, float fraction);
    // The target property resolved once per target and name (not owned).
    IProperty* ResolveTargetProperty();
    void ForgetTargetProperty();
    template <class T> bool ApplyKeyObjects(IProperty& property, unsigned index, float fraction);
    template <class T> bool KeyObjectValue(unsigned index, T& out) const;
    // Builds the track data from the key objects and removes them.
    void ConvertKeysToTrackData();
    void StartAndAdvanceActions(float timeStep);
    // DetectKeyType, kept until the key list changes.
    int KeyKind();
    // Copies the key objects' times and blend modes (and values of float and
    // vec2 keys) into the flat arrays a frame step reads.
    void BuildFlatKeys();
    // Copies the span of the current key from the flat array (when the step
    // left the track playing forwards inside one).
    void CopySpan(int keys);
    void CopyDataSpan(int keys);
    // A forward frame step that stays inside the copied span: moves the
    // clock and writes the blend; false (nothing done) when it would leave
    // the span or the span does not serve.
    bool StepInSpan(float timeStep, const CTrackData* data);
    // A span is copied and was copied from what the track steps through now.
    bool SpanServes() const;
    // The frame step of Update beyond the common step inside the span (which
    // it tries unless spanTried).
    void StepFrame(float timeStep, bool spanTried);

    // The resolved object is alive and initialized: known without touching
    // it while no object's life has ended since it was last seen so (see
    // GetObjectLifeEnds), else checked through its weak pointer.
    bool ResolvedObjectLives();

    // ---- What a frame step reads comes first, together: a step inside the
    // copied span reads nothing else of the track (the span's values last; a
    // linear blend reads only the middle two).
    bool m_playing = false;
    bool m_autoSort = true;
    bool m_forward = true;
    bool m_needsSort = true;
    // Set while the flat array holds the key objects' times, blend modes
    // and (m_flatCode: float or vec2 keys) values, in list order.
    bool m_flatValid = false;
    // Set while a frame step applies: the reference and the name were checked
    // when the run started (and every write through the track's properties
    // forgets the resolution), so the step only checks that the object lives.
    bool m_inFrameStep = false;
    // Set while m_actions holds an action.
    bool m_hasActions = false;
    float m_currentTime = 0.0f;
    int m_currentKey = -1;
    // The span a forward step is in, copied from the flat array: key
    // m_spanKey's and the next key's times, the blend mode, the key count
    // and the values of keys m_spanKey - 1 to m_spanKey + 2 (the neighbours
    // a smooth blend reads; x alone for float keys). A step that stays
    // inside the span reads nothing else. -1 while no span is copied; valid
    // only while m_flatValid is (building the flat array drops it) or, for a
    // span of track data, while the track keeps that data (a new one drops
    // it).
    int m_spanKey = -1;
    // The value type of the span (float or vec2).
    int m_spanCode = 0;
    int m_spanMode = 0;
    unsigned m_spanCount = 0;
    float m_spanStart = 0.0f;
    float m_spanEnd = 0.0f;
    // The value-type code of the resolved property.
    int m_resolvedCode = 0;
    // The count of track data changes (CTrackData::GetRevision) when the
    // span was copied from track data.
    uint32_t m_spanRevision = 0;
    // GetObjectLifeEnds when the resolved object was last seen alive and
    // initialized.
    uint64_t m_resolvedLifeEnds = 0;
    // The resolved object (valid while m_resolvedTarget has not expired)
    // and its property (held by m_resolvedProperty).
    CRttiClass* m_resolvedObject = nullptr;
    IProperty* m_resolvedView = nullptr;
    // The track data the span was copied from (none for a span of key objects).
    const CTrackData* m_spanData = nullptr;
    float m_spanValues[8] = {};

    std::vector<std::shared_ptr<CAction>> m_actions;
    std::shared_ptr<CTrackData> m_trackData;
    std::vector<std::shared_ptr<CKey>> m_keys;
    int m_flatCode = 0;
    // One record per key: its time, blend mode and value (x alone for a
    // float key), side by side so that a step reads a key and its
    // neighbours from one place.
    struct SFlatKey
    {
        float time;
        int mode;
        float x;
        float y;
    };
    std::vector<SFlatKey> m_flatKeys;

private:
    // The resolved target property and what it was resolved for.
    std::shared_ptr<IProperty> m_resolvedProperty;
    std::weak_ptr<CRttiClass> m_resolvedTarget;
    // The common kind of the key objects (DetectKeyType), or -1 when the list
    // changed since it was found.
    int m_keyKind = -1;
    bool m_keepsKeyObjects = false;
    KELM_GUID m_resolvedGuid;
    std::string m_resolvedName;
    std::vector<std::string> m_propertyChoices;

protected:
    reference_ptr<CRttiClass> m_target;
    std::string m_property;
};

class CFireActionsTrack : public CTrack
{
    TARVO_DECLARE_CLASS(CFireActionsTrack, CTrack)

public:
    CFireActionsTrack();
    ~CFireActionsTrack() override;

    void Start(float time, bool forward) override;
    void SetPaused(bool paused) override;
    void SkipTo(float time, int mode) override;
    void SkipToEdge(float position) override;
    // Fires "OnFire" of every key the clock passes going to the time.
    void SetTime(float time) override;
    float GetLength() override;
    void SortItems() override;
    bool UsesTrackData() const override { return false; }
    void Update(float timeStep) override;

private:
    // The last key whose time offset is not after the time; -1 when none is.
    int LastKeyAtOrBefore(float time);
    void FireKey(int index);
};

template <class T> bool CTrack::KeyObjectValue(unsigned index, T& out) const
{
    return index < m_keys.size() && m_keys[index]->TryGetValue(out);
}

} // namespace Tarvo
