#pragma once
// The three interfaces every reflectable object answers:
//  - IProperties: its reflected fields seen as properties (views made on demand);
//  - ISchema: names, functions and triggers (events) of its class;
//  - IHierarchyObject: the scene-object operations. Objects outside a scene
//    answer them neutrally (CNullImplClass); the scene classes override them.
// A schema selection (PropertySelection.h) answers IProperties and ISchema for
// several objects at once.
#include "reflection/ReflectionFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
struct matrix4;

class IProperties
{
public:
    virtual ~IProperties() = default;
    virtual const KELM_GUID& GetGUID() const = 0;
    virtual int GetPropertyCount() const = 0;
    // A new view of the field at that position, bound to this object; empty out of range.
    virtual std::shared_ptr<IProperty> GetProperty(int index) = 0;
    // The editor kind of the field at that position; 0 when there is none.
    virtual int GetPropertyFlags(int index) const = 0;
    // A new view of the field keyed "prefix.name" (the name alone for an empty prefix).
    virtual std::shared_ptr<IProperty> FindProperty(const std::string& name, const std::string& prefix) = 0;
};

class ISchema : public IProperties
{
public:
    virtual const std::string& GetName() const = 0;
    virtual const std::string& GetClassName() const = 0;
    virtual int GetFunctionCount() const = 0;
    virtual std::shared_ptr<CFunctionDef> GetFunction(int index) const = 0;
    virtual std::shared_ptr<CFunctionDef> FindFunction(const std::string& name) const = 0;
    virtual std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                                       const std::shared_ptr<CFunctionType>& type) const = 0;
    virtual int GetTriggerDefCount() const = 0;
    virtual std::shared_ptr<CTriggerDef> GetTriggerDef(int index) const = 0;
    // The triggers instantiated on this object.
    virtual int GetTriggerCount() const = 0;
    virtual std::shared_ptr<CTrigger> GetTrigger(int index) const = 0;
    virtual std::shared_ptr<CTrigger> FindTrigger(const std::string& name,
                                                  const std::shared_ptr<CFunctionType>& type) const = 0;
    virtual std::shared_ptr<CTrigger> FindTrigger(const std::shared_ptr<CTriggerDef>& definition) const = 0;
    virtual std::shared_ptr<CTrigger> FindTrigger(const std::string& name) const = 0;
    virtual std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::string& name,
                                                         const std::shared_ptr<CFunctionType>& type) = 0;
    virtual std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::string& name) = 0;
    // Appends the names of the class's functions of exactly that type; true when
    // the list is not empty afterwards.
    virtual bool GetFunctionNamesOfType(const std::shared_ptr<CFunctionType>& type,
                                        std::vector<std::string>& names) const = 0;
    virtual bool GetFunctionNamesForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                               std::vector<std::string>& names) const = 0;
    virtual bool GetFunctionNamesForTrigger(const std::shared_ptr<ITrigger>& trigger,
                                            std::vector<std::string>& names) const = 0;
    // Appends the names of the class's trigger definitions whose signature is the function's type.
    virtual bool GetTriggerNamesOfType(const std::shared_ptr<CFunctionDef>& function,
                                       std::vector<std::string>& names) const = 0;
    // True when the other object's owner object exists and this object's class
    // is that object's class or derives from it.
    virtual bool IsKindOfObject(const std::shared_ptr<ISchema>& other) const = 0;
    virtual std::shared_ptr<IHierarchy> GetHierarchy() const = 0;
    // The scene object this schema describes; a scene object answers itself.
    virtual std::shared_ptr<IHierarchyObject> GetOwnerObject() const = 0;
    virtual const std::shared_ptr<CClassTypeInfo>& GetClassTypeInfo() const = 0;
    // True when a field of the class has exactly that prefix.
    virtual bool HasFieldPrefix(const std::string& prefix) const = 0;
};

// The scene-object surface. The scene hierarchy's classes override the stubs
// that CNullImplClass gives every object.
class IHierarchyObject : public ISchema
{
public:
    // Tree (stubs outside a scene).
    virtual bool Rename(const std::string& name) = 0;
    virtual std::string GetFullName() const = 0;
    virtual std::shared_ptr<IHierarchyObject> GetSharedSelf() = 0;
    virtual std::shared_ptr<IHierarchyObject> GetParent() const = 0;
    virtual int GetChildCount() const = 0;
    virtual std::shared_ptr<IHierarchyObject> FindChildByName(const std::string& name) const = 0;
    virtual std::shared_ptr<IHierarchyObject> GetChild(int index) const = 0;
    virtual int GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const = 0;
    virtual bool IsChildOf(const std::shared_ptr<IHierarchyObject>& parent) const = 0;
    virtual bool IsDescendantOf(const std::shared_ptr<IHierarchyObject>& ancestor) const = 0;
    virtual bool MoveUp() = 0;
    virtual bool MoveDown() = 0;

    // Attached to a live hierarchy (instance flag bit 0).
    virtual bool IsInitialized() const = 0;

    // Triggers and bound functions.
    virtual bool BindFunction(const std::string& functionName, IFunctionBase* connection) = 0;
    virtual int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual int FireTrigger(const std::string& name) = 0;
    virtual bool ConnectTriggerTo(const std::shared_ptr<CTriggerDef>& definition,
                                  const std::shared_ptr<IHierarchyObject>& target,
                                  const std::string& functionName) = 0;
    virtual bool ConnectTriggerTo(const std::string& triggerName,
                                  const std::shared_ptr<IHierarchyObject>& target,
                                  const std::string& functionName) = 0;
    virtual bool ConnectUniqueTriggerTo(const std::shared_ptr<CTriggerDef>& definition,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName) = 0;
    virtual bool ConnectUniqueTriggerTo(const std::string& triggerName,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName) = 0;
    virtual bool DisconnectTriggerFrom(const std::shared_ptr<CTriggerDef>& definition,
                                       const std::shared_ptr<IHierarchyObject>& target,
                                       const std::string& functionName) = 0;
    virtual bool DisconnectTriggerFrom(const std::string& triggerName,
                                       const std::shared_ptr<IHierarchyObject>& target,
                                       const std::string& functionName) = 0;
    virtual bool RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual bool RemoveTrigger(const std::string& triggerName) = 0;

    // Scene operations (stubs outside a scene).
    virtual bool IsBusy() const = 0;
    virtual void FastForward() = 0;
    virtual std::shared_ptr<IHierarchyObject> CreateChild(const std::string& name, const std::string& className) = 0;
    // keepGlobalPosition: a 2D object stays where it is on the screen.
    virtual bool MoveTo(const std::shared_ptr<IHierarchyObject>& newParent, bool keepGlobalPosition) = 0;
    virtual bool RemoveChild(const std::shared_ptr<IHierarchyObject>& child) = 0;
    virtual const matrix4& GetGlobalTransform() const = 0;
    virtual void Update(float timeStep) = 0;
    // Told by a property view after it changed one of this object's fields.
    virtual void OnPropertyChange(const std::shared_ptr<CClassField>& field) = 0;

    virtual void SetMarked(bool marked) = 0;
    virtual bool IsMarked() const = 0;
    // This object's class is that class or derives from it.
    virtual bool IsKindOf(const std::shared_ptr<CClassTypeInfo>& type) const = 0;
    virtual bool IsExactlyOfType(const std::shared_ptr<CClassTypeInfo>& type) const = 0;
};
} // namespace Tarvo
