#pragma once
// CRttiClass: the base of every reflectable engine object. It ties the object to
// its class descriptor, carries its identity (KELM_GUID), the object flags that
// flag fields store their bits in, the instance flags (run-time state) and the
// triggers instantiated on it, and answers IProperties, ISchema and (through
// CNullImplClass, neutrally) IHierarchyObject.
//
// Objects are always owned by shared pointers and made by their class's creator
// (ClassTypeInfo.h, ClassRegistration.h); GetSelf() is empty while an object is
// being destroyed and for the prototypes built in place at start-up.
//
// Declaring a reflectable class:
//     class CMyObject : public CRttiClass
//     {
//         TARVO_DECLARE_CLASS(CMyObject, CRttiClass)
//     public: ...
//     };
// and in its .cpp (see ClassRegistration.h):
//     TARVO_IMPLEMENT_CLASS(CMyObject, 0)
//     bool CMyObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type) { ...; return true; }
// The subsystem's registration function then calls CMyObject::GetStaticTypeInfo().
#include "values/Guid.h"
#include "reflection/Schema.h"
#include "reflection/TriggersList.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define TARVO_DECLARE_CLASS(ClassName, BaseName)                                                             \
public:                                                                                                      \
    using ThisClass = ClassName;                                                                             \
    using Base = BaseName;                                                                                   \
    static const std::shared_ptr<::Tarvo::CClassTypeInfo>& GetStaticTypeInfo();                              \
    const std::shared_ptr<::Tarvo::CClassTypeInfo>& GetClassTypeInfo() const override;                       \
    static bool RegisterFields(const std::shared_ptr<::Tarvo::CClassTypeInfo>& type);                        \
                                                                                                             \
private:

namespace Tarvo
{
// Instance flag bits (run-time state, never saved).
enum InstanceFlags : uint32_t
{
    kInstanceInitialized = 0x1, // attached to a live hierarchy
    kInstanceMarked = 0x2,
};

// A count of the ends of objects' lives: an object destroyed, or detached
// from its live hierarchy (its initialized flag cleared). An object seen
// alive and initialized at one count is both still while the count is the
// same, so a holder of its address can tell without touching the object or
// its shared pointer's count. Any thread.
namespace Reflection
{
extern std::atomic<uint64_t> g_objectLifeEnds;
inline void NoteObjectLifeEnd()
{
    g_objectLifeEnds.fetch_add(1, std::memory_order_relaxed);
}
} // namespace Reflection
inline uint64_t GetObjectLifeEnds()
{
    return Reflection::g_objectLifeEnds.load(std::memory_order_relaxed);
}

// Neutral answers to the scene-object operations for objects outside a scene.
class CNullImplClass : public IHierarchyObject
{
public:
    const std::string& GetName() const override;
    bool IsKindOfObject(const std::shared_ptr<ISchema>&) const override { return false; }
    std::shared_ptr<IHierarchy> GetHierarchy() const override { return nullptr; }
    std::shared_ptr<IHierarchyObject> GetOwnerObject() const override { return nullptr; }

    bool Rename(const std::string&) override { return false; }
    std::string GetFullName() const override { return std::string(); }
    std::shared_ptr<IHierarchyObject> GetSharedSelf() override { return nullptr; }
    std::shared_ptr<IHierarchyObject> GetParent() const override { return nullptr; }
    int GetChildCount() const override { return 0; }
    std::shared_ptr<IHierarchyObject> FindChildByName(const std::string&) const override { return nullptr; }
    std::shared_ptr<IHierarchyObject> GetChild(int) const override { return nullptr; }
    int GetChildIndex(const std::shared_ptr<IHierarchyObject>&) const override { return 0; }
    bool IsChildOf(const std::shared_ptr<IHierarchyObject>&) const override { return false; }
    bool IsDescendantOf(const std::shared_ptr<IHierarchyObject>&) const override { return false; }
    bool MoveUp() override { return false; }
    bool MoveDown() override { return false; }

    bool IsBusy() const override { return false; }
    void FastForward() override {}
    std::shared_ptr<IHierarchyObject> CreateChild(const std::string&, const std::string&) override
    {
        return nullptr;
    }
    bool MoveTo(const std::shared_ptr<IHierarchyObject>&, bool) override { return false; }
    bool RemoveChild(const std::shared_ptr<IHierarchyObject>&) override { return false; }
    // The identity matrix.
    const matrix4& GetGlobalTransform() const override;
    void Update(float) override {}
    void OnPropertyChange(const std::shared_ptr<CClassField>&) override {}
};

class CRttiClass : public CNullImplClass, public std::enable_shared_from_this<CRttiClass>
{
    TARVO_DECLARE_CLASS(CRttiClass, void)

public:
    CRttiClass();
    ~CRttiClass() override;
    CRttiClass(const CRttiClass&) = delete;
    CRttiClass& operator=(const CRttiClass&) = delete;

    // IProperties
    const KELM_GUID& GetGUID() const override { return m_guid; }
    int GetPropertyCount() const override;
    std::shared_ptr<IProperty> GetProperty(int index) override;
    int GetPropertyFlags(int index) const override;
    std::shared_ptr<IProperty> FindProperty(const std::string& name, const std::string& prefix) override;

    // ISchema
    const std::string& GetClassName() const override;
    int GetFunctionCount() const override;
    std::shared_ptr<CFunctionDef> GetFunction(int index) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                               const std::shared_ptr<CFunctionType>& type) const override;
    int GetTriggerDefCount() const override;
    std::shared_ptr<CTriggerDef> GetTriggerDef(int index) const override;
    int GetTriggerCount() const override;
    std::shared_ptr<CTrigger> GetTrigger(int index) const override;
    std::shared_ptr<CTrigger> FindTrigger(const std::string& name,
                                          const std::shared_ptr<CFunctionType>& type) const override;
    std::shared_ptr<CTrigger> FindTrigger(const std::shared_ptr<CTriggerDef>& definition) const override;
    std::shared_ptr<CTrigger> FindTrigger(const std::string& name) const override;
    std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::string& name,
                                                 const std::shared_ptr<CFunctionType>& type) override;
    std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::string& name) override;
    bool GetFunctionNamesOfType(const std::shared_ptr<CFunctionType>& type,
                                std::vector<std::string>& names) const override;
    bool GetFunctionNamesForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                       std::vector<std::string>& names) const override;
    bool GetFunctionNamesForTrigger(const std::shared_ptr<ITrigger>& trigger,
                                    std::vector<std::string>& names) const override;
    bool GetTriggerNamesOfType(const std::shared_ptr<CFunctionDef>& function,
                               std::vector<std::string>& names) const override;
    bool HasFieldPrefix(const std::string& prefix) const override;

    // IHierarchyObject: the operations every object answers itself.
    bool IsInitialized() const override { return (m_instanceFlags & kInstanceInitialized) != 0; }
    bool BindFunction(const std::string& functionName, IFunctionBase* connection) override;
    int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    int FireTrigger(const std::string& name) override;
    // The reporting forms log why a connection is refused.
    bool ConnectTriggerTo(const std::shared_ptr<CTriggerDef>& definition,
                          const std::shared_ptr<IHierarchyObject>& target,
                          const std::string& functionName) override;
    bool ConnectTriggerTo(const std::string& triggerName, const std::shared_ptr<IHierarchyObject>& target,
                          const std::string& functionName) override;
    bool ConnectUniqueTriggerTo(const std::shared_ptr<CTriggerDef>& definition,
                                const std::shared_ptr<IHierarchyObject>& target,
                                const std::string& functionName) override;
    bool ConnectUniqueTriggerTo(const std::string& triggerName,
                                const std::shared_ptr<IHierarchyObject>& target,
                                const std::string& functionName) override;
    bool DisconnectTriggerFrom(const std::shared_ptr<CTriggerDef>& definition,
                               const std::shared_ptr<IHierarchyObject>& target,
                               const std::string& functionName) override;
    bool DisconnectTriggerFrom(const std::string& triggerName,
                               const std::shared_ptr<IHierarchyObject>& target,
                               const std::string& functionName) override;
    bool RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    bool RemoveTrigger(const std::string& triggerName) override;
    void SetMarked(bool marked) override { SetInstanceFlag(kInstanceMarked, marked); }
    bool IsMarked() const override { return (m_instanceFlags & kInstanceMarked) != 0; }
    // The flag itself as set (SetMarked, or read from a file), whatever a
    // class answers through IsMarked (whose answer files and saves store).
    bool IsMarkSet() const { return (m_instanceFlags & kInstanceMarked) != 0; }
    bool IsKindOf(const std::shared_ptr<CClassTypeInfo>& type) const override;
    bool IsExactlyOfType(const std::shared_ptr<CClassTypeInfo>& type) const override;

    // The silent forms of the connect operations: only the trigger list's own
    // messages are logged.
    virtual bool ConnectTriggerToSilent(const std::shared_ptr<CTriggerDef>& definition,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName);
    virtual bool ConnectTriggerToSilent(const std::string& triggerName,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName);
    virtual bool ConnectUniqueTriggerToSilent(const std::shared_ptr<CTriggerDef>& definition,
                                              const std::shared_ptr<IHierarchyObject>& target,
                                              const std::string& functionName);
    virtual bool ConnectUniqueTriggerToSilent(const std::string& triggerName,
                                              const std::shared_ptr<IHierarchyObject>& target,
                                              const std::string& functionName);
    // Does nothing here; scene objects keep their name.
    virtual void SetName(const std::string& name);

    // Fires the trigger of that name with this object as sender and one argument
    // (defined in Trigger.h); 3 when the object has no such trigger.
    template <class T> int FireTrigger(const std::string& name, const T& argument);

    std::shared_ptr<CRttiClass> GetSelf() const
    {
        return std::const_pointer_cast<CRttiClass>(weak_from_this().lock());
    }
    // The identity, given by the creator (and by loaders that assign fresh GUIDs).
    void SetGuid(const KELM_GUID& guid) { m_guid = guid; }

    uint32_t GetInstanceFlags() const { return m_instanceFlags; }
    // The hide-from-editor requests made for this object's own properties
    // (IProperty::SetHiddenInEditor); an object that never had one holds none.
    void SetFieldHiddenInEditor(const CClassField* field, bool hidden);
    bool IsFieldHiddenInEditor(const CClassField* field) const;
    void SetInstanceFlag(uint32_t mask, bool value)
    {
        if (value)
            m_instanceFlags |= mask;
        else
            ClearInstanceFlag(mask);
    }
    // Clearing a set initialized flag counts as the end of a life (GetObjectLifeEnds).
    void ClearInstanceFlag(uint32_t mask)
    {
        if ((m_instanceFlags & mask & kInstanceInitialized) != 0)
            Reflection::NoteObjectLifeEnd();
        m_instanceFlags &= ~mask;
    }
    // The word flag fields keep their bits in.
    uint32_t GetObjectFlags() const { return m_objectFlags; }
    void SetObjectFlags(uint32_t flags) { m_objectFlags = flags; }

    // This object's class is the other object's class or derives from it.
    bool IsKindOfClassOf(const std::shared_ptr<CRttiClass>& other) const;
    bool IsSameClassAs(const std::shared_ptr<CRttiClass>& other) const;

    // ---- Stored forms. The XML form (ObjectXml.cpp): one "PROPERTY" child per
    // field that differs from its default and a "TRIGGERS" child. The binary
    // forms (ObjectBinary.cpp): a class record (tag 3, version 2) of field
    // records, trigger records and the custom data, written straight to a
    // stream (fields named by key) or through a CGameSaver (fields, triggers and
    // classes named by running id, see GameSerialize.h). Every GUID read takes
    // the scope of the loading hierarchy (LoadScope).

    // Writes the body into the node; always true.
    virtual bool SaveToNode(const std::shared_ptr<IXMLNode>& node);
    virtual void SaveFieldsToNode(const std::shared_ptr<IXMLNode>& node, const CClassTypeInfo& type);
    // Reads the body; false only for a missing node.
    virtual bool Load(const std::shared_ptr<IXMLNode>& node, CGuidReplacer* replacer);
    virtual void LoadField(const CClassTypeInfo& type, const std::shared_ptr<IXMLNode>& property,
                           CGuidReplacer* replacer);
    // Lets a class answer for properties that are not fields of its class
    // descriptor; the base answers empty and leaves wholeValue alone.
    virtual std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                          bool& wholeValue);
    // Called for a property nobody knows; overrides translate deprecated
    // fields and return true. The base returns false.
    virtual bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value);

    // Stream form: one class record; bytes receives its size. True unless the
    // writer failed.
    virtual bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes);
    // Reads one class record; bytes receives the bytes consumed. A record of
    // another kind or version is skipped by its size and still answers true;
    // false for a record that is cut short or damaged. A record that fits is
    // always left at its end, so the next one reads in step.
    virtual bool Load(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer, uint32_t& bytes);
    // The old record version 1, and the field reader of both versions; end is
    // the stream position where the enclosing record ends.
    bool LoadLegacy(const CClassTypeInfo& type, IStreamReader& reader, CGuidReplacer* replacer, uint32_t end,
                    uint32_t& bytes);
    bool LoadLegacyField(const CClassTypeInfo& type, IStreamReader& reader, uint32_t end, uint32_t& bytes);
    bool LoadField(const CClassTypeInfo& type, IStreamReader& reader, uint32_t end, uint32_t& bytes);
    // The count field records of version 2 from the stream's bytes in memory:
    // data holds the bytes of reader from its position up to end. The same
    // checks and results as count calls of LoadField; the reader is left after
    // the last record read.
    bool LoadFieldsInPlace(const CClassTypeInfo& type, IStreamReader& reader, const uint8_t* data, uint32_t end,
                           unsigned count);
    // The count trigger records of either version: each is loaded into the
    // object's trigger of that name, or skipped with a warning under function.
    bool LoadStreamTriggers(const CClassTypeInfo& type, IStreamReader& reader, uint32_t end, unsigned count,
                            const char* function);
    // Chunk form.
    virtual bool SaveToChunks(CGameSaver& saver);
    // False for a record of another kind or version and whenever the loader
    // fails (a truncated or damaged chunk).
    virtual bool Load(CGameLoader& loader, CGuidReplacer* replacer);

    // Custom data (CustomData.cpp): bytes a class keeps beyond its fields.
    // An override calls the base first. The base writes and reads nothing.
    virtual bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer);
    virtual bool LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer);
    // Stream form: U32 length and the bytes; bytes receives the bytes moved.
    bool WriteCustomDataBlock(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes);
    // False when the length does not fit in the bytes left before end.
    bool ReadCustomDataBlock(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer,
                             uint32_t end, uint32_t& bytes);
    // Chunk form: U8 0, or U8 1 and a string.
    bool WriteCustomDataString(CGameSaver& saver);
    bool ReadCustomDataString(CGameLoader& loader, CGuidReplacer* replacer);

    // The scope value of the object's hierarchy (0 without one).
    uint8_t LoadScope() const;

    CTriggersList& GetTriggersList() { return m_triggers; }
    const CTriggersList& GetTriggersList() const { return m_triggers; }

protected:
    // The word flag fields of derived classes view.
    uint32_t m_objectFlags = 0;

private:
    // A definition of this object's class or of one of its bases.
    bool AcceptsDefinition(const CTriggerDef* definition) const;
    bool ConnectByDefinition(const std::shared_ptr<CTriggerDef>& definition,
                             const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName,
                             bool unique, bool report);
    bool ConnectByName(const std::string& triggerName, const std::shared_ptr<IHierarchyObject>& target,
                       const std::string& functionName, bool unique, bool report);

    KELM_GUID m_guid;
    CTriggersList m_triggers;
    uint32_t m_instanceFlags = 0;
    std::unique_ptr<std::vector<const CClassField*>> m_hiddenInEditor;
};
} // namespace Tarvo
