// The XML form of a scene document: loading and saving "OBJECT" records.
#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "platform/ProcessInfo.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/GuidIndex.h"
#include "scene/GuidText.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene/LoadReport.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace Tarvo
{
namespace
{
bool IsObjectElement(const IXMLNode& node)
{
    return node.IsName("OBJECT");
}

// An absent attribute and one whose value is null both come back as an empty string, so callers
// can compare or parse the result without a null test of their own.
std::string Attribute(const IXMLNode& node, const char* name)
{
    const char* value = node.HasAttribute(name) ? node.GetAttribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

// The deepest nesting of "OBJECT" records below the node (1 for records
// without child records, 0 for none); iterative, so deep input is safe.
int RecordNesting(const std::shared_ptr<IXMLNode>& node, size_t& records)
{
    int deepest = 0;
    std::vector<std::pair<std::shared_ptr<IXMLNode>, int>> stack{{node, 0}};
    while (!stack.empty())
    {
        // Copied out by value, because pop_back destroys the stack entry and the pushes below may
        // move the vector's storage.
        auto [current, level] = stack.back();
        stack.pop_back();
        // Only direct "OBJECT" children are followed, so a record sitting inside some other
        // element is neither counted nor descended into. The loading walks choose records in the
        // same way, which keeps this count in step with what they visit.
        for (uint32_t i = 0; i < current->GetChildCount(); ++i)
        {
            const std::shared_ptr<IXMLNode> child = current->GetChild(i);
            if (child && IsObjectElement(*child))
            {
                // Adds to the caller's count without resetting it; callers start it at zero. For a
                // node holding A with a child A1, and B beside A, the count grows by 3 and the
                // nesting is 2.
                ++records;
                deepest = std::max(deepest, level + 1);
                stack.push_back({child, level + 1});
            }
        }
    }
    return deepest;
}
} // namespace

// Estimates a document's cost without making an object. The results are added to, or raised in,
// the measure passed in, so what it already holds counts too.
void CHierarchy::MeasureXmlScene(const std::shared_ptr<IXMLNode>& document, SSceneMeasure& measure)
{
    // Iterative, as RecordNesting; the class sizes are looked up once per name.
    std::map<std::string, uint64_t, std::less<>> sizes;
    std::vector<std::pair<std::shared_ptr<IXMLNode>, int>> stack{{document, 0}};
    while (!stack.empty())
    {
        auto [current, level] = stack.back();
        stack.pop_back();
        uint64_t children = 0;
        for (uint32_t i = 0; i < current->GetChildCount(); ++i)
        {
            std::shared_ptr<IXMLNode> child = current->GetChild(i);
            if (!child || !IsObjectElement(*child))
                continue;
            ++children;
            ++measure.objects;
            measure.levels = std::max(measure.levels, level + 1);
            const char* className = child->HasAttribute("CLASSNAME") ? child->GetAttribute("CLASSNAME") : "";
            // The transparent comparator of the map lets this look-up use a string_view; a
            // std::string key is built only when a class name is met for the first time.
            auto size = sizes.find(std::string_view(className));
            if (size == sizes.end())
            {
                // An unknown class is entered with size 0, so its records still count with the
                // flat per-object estimate and the failed look-up is not repeated for each of
                // them.
                const std::shared_ptr<CClassTypeInfo> type = FindType(className);
                size = sizes.emplace(className, type ? uint64_t(type->GetSize()) : 0).first;
            }
            measure.memory += size->second + kObjectMemoryEstimate;
            stack.push_back({std::move(child), level + 1});
        }
        // The document's own element lists the top records, not an object's children.
        if (level > 0)
            measure.mostChildren = std::max(measure.mostChildren, children);
    }
}

// The state of one load, shared by the pass that hands out GUIDs and the recursion that makes the
// objects. The list is filled completely before the first Find, so the entry pointers Find returns
// stay valid while objects are being made.
struct CHierarchy::SXmlLoad
{
    std::shared_ptr<CGuidReplacer> replacer = std::make_shared<CGuidReplacer>();
    // The GUID each record gets, decided before any object is made, in the
    // order the records come in the document.
    struct SAssigned
    {
        // Serves as an identity only: Find compares the address and does not read through it.
        const IXMLNode* record;
        KELM_GUID guid;
        // The record made its object (which took the reservation).
        bool made = false;
    };
    std::vector<SAssigned> assigned;
    // Records are made in document order, leaving out whole subtrees at
    // most: the next record made lies at or after this place of the list.
    size_t next = 0;

    // The entry of the record, or null when it has none.
    SAssigned* Find(const IXMLNode* record)
    {
        // Scans forward from the last hit, so entries of skipped subtrees are passed over once.
        // With records A, A1, A2, B at places 0 to 3 and A left out, next is 1 after A; the search
        // for B passes 1 and 2, hits 3 and sets next to 4. A miss leaves next where it was.
        for (size_t i = next; i < assigned.size(); ++i)
            if (assigned[i].record == record)
            {
                next = i + 1;
                return &assigned[i];
            }
        return nullptr;
    }
};

// Adds the document's records under the parent, or at the top when parent is null. A document
// without records passes and loads nothing, unlike in LoadFromNodeCleared. True means the load
// ran; single records may still have been left out, which is logged or noted in the load report.
bool CHierarchy::LoadFromNode(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& parent,
                              SLoadOptions* options)
{
    ScopedLock lock(GetGlobalLock());
    if (!node)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: no document");
        return false;
    }
    std::shared_ptr<CHierarchyObject> parentObject;
    if (parent)
    {
        parentObject = ResolveParent(parent);
        if (!parentObject)
            return false;
    }
    size_t records = 0;
    const int nesting = RecordNesting(node, records);
    return LoadRecords(node, parentObject, options, records, nesting);
}

// The common part of both load paths, called with the global lock held. It works in stages:
// reserve a GUID for each record, make the objects, run their load hooks, then drop the
// reservations that were not used. The GUIDs come first so that references to records further down
// the document can already be mapped.
bool CHierarchy::LoadRecords(const std::shared_ptr<IXMLNode>& node,
                             const std::shared_ptr<CHierarchyObject>& parentObject, SLoadOptions* options,
                             size_t records, int nesting)
{
    // The depth the top records will get. Under a parent at depth 3 the base is 4, so a nesting of
    // 2 puts the deepest object at 4 + 2 - 1 = 5, and that number is held against the limit. A
    // nesting of 0 has no deepest object and skips the test.
    const int base = parentObject ? parentObject->GetDepth() + 1 : 0;
    if (nesting > 0 && base + nesting - 1 > kMaxHierarchyDepth)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: its objects are nested deeper than %d levels",
                        kMaxHierarchyDepth);
        return false;
    }

    SXmlLoad load;
    // Every record's GUID, in scope, reserved before any object is made.
    {
        // The registry stays locked over the whole pass, so that between the test whether a GUID
        // is registered and its reservation no other user of the lock can take it.
        ObjectRegistry::Lock();
        ObjectRegistry::PrepareFor(records);
        // The stored GUIDs met so far (the number is unused).
        CGuidIndex seen;
        seen.Reserve(records);
        load.assigned.reserve(records);
        std::vector<std::shared_ptr<IXMLNode>> stack{node};
        while (!stack.empty())
        {
            const std::shared_ptr<IXMLNode> current = stack.back();
            stack.pop_back();
            // Children are pushed last to first so that the first one is popped next. For A with
            // child A1, then B, the list becomes A, A1, B: the order in which DoLoadNode recurses,
            // and which SXmlLoad::Find needs for its forward search.
            for (uint32_t i = current->GetChildCount(); i-- > 0;)
            {
                const std::shared_ptr<IXMLNode> child = current->GetChild(i);
                if (child && IsObjectElement(*child))
                    stack.push_back(child);
            }
            // The walk starts from the container element, which is not a record and gets no entry.
            if (current == node)
                continue;
            const std::string text = Attribute(*current, "GUID");
            KELM_GUID stored = ParseGuidText(text);
            // Asked before the scope is set below, since a GUID with a scope may no longer compare
            // as null.
            const bool missing = stored.IsNull();
            if (!missing && !GuidTextFits(text))
                CLoadReport::Note(ELoadProblem::GuidOutOfRange, Attribute(*current, "NAME"));
            stored.scope = m_guidScope;
            KELM_GUID given = stored;
            // Needed besides the registry test: the first record with a GUID has reserved it by
            // now, so IsRegistered alone could not tell a repeat inside this document from a clash
            // with an object that was there before.
            const bool repeated = !missing && seen.Find(stored) != CGuidIndex::kNone;
            if (missing || repeated || ObjectRegistry::IsRegistered(stored))
            {
                // Say X is already registered and two records store it. The first gets a fresh Y
                // and the replacer learns X to Y; the second is a repeat and gets a fresh Z
                // without an entry. References to X in the document therefore lead to the first
                // record.
                given = NewObjectGuid();
                if (missing || repeated)
                    CLoadReport::Note(missing ? ELoadProblem::MissingGuid : ELoadProblem::RepeatedGuid,
                                      Attribute(*current, "NAME"));
                else
                    load.replacer->Add(stored, given);
            }
            seen.Insert(stored, 0);
            ObjectRegistry::Reserve(given);
            load.assigned.push_back({current.get(), given});
        }
        ObjectRegistry::Unlock();
    }

    // Under a parent, a stored root record gives its children to the parent.
    Profiler::PushQuery("DoLoadNode");
    std::shared_ptr<IXMLNode> start = node;
    // Only the first child is tested for being a root record. If it is one, the loop below runs
    // over its children instead, and the root record itself makes no object; its reservation is
    // released at the end.
    if (parentObject && node->GetChildCount() > 0)
    {
        const std::shared_ptr<IXMLNode> first = node->GetChild(0);
        if (first && IsObjectElement(*first) && Attribute(*first, "CLASSNAME") == "CHierarchyRoot")
            start = first;
    }
    // Holds just the top objects of this load; their descendants are reached through the tree.
    std::vector<std::shared_ptr<CHierarchyObject>> loaded;
    for (uint32_t i = 0; i < start->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> child = start->GetChild(i);
        if (!child || !IsObjectElement(*child))
            continue;
        // A record that fails is left out and the loop goes on, so one bad record does not stop
        // the load.
        if (std::shared_ptr<CHierarchyObject> object = DoLoadNode(child, parentObject, load))
            loaded.push_back(std::move(object));
    }
    Profiler::PopQuery();
    {
        // Runs after the whole document has been made, so an OnLoad hook can find objects from
        // later records as well.
        Profiler::Scope section("DoCallOnLoad");
        for (const std::shared_ptr<CHierarchyObject>& object : loaded)
            DoCallOnLoad(object, *load.replacer);
    }
    // A separate pass after DoCallOnLoad, which has by then called LoadResources on the loaded
    // objects; an OnLoadResources hook can thus count on that step having been run for the others
    // too.
    if (m_resourcesLoaded)
        for (const std::shared_ptr<CHierarchyObject>& object : loaded)
            for (CHierarchyIterator walk(object); walk.Current(); walk.Advance())
                walk.Current()->OnLoadResources();

    // Reservations of records that made no object (skipped, failed) go again.
    for (const SXmlLoad::SAssigned& entry : load.assigned)
        if (!entry.made && !ObjectRegistry::Find(entry.guid))
            ObjectRegistry::Unregister(entry.guid);
    // The replacer is shared with a caller that asks for it, who can then map further stored GUIDs
    // the way this load did.
    if (options && options->wanted)
        options->replacer = load.replacer;
    // Appends, so a caller can gather the top objects of several loads in one list.
    if (options && options->made)
        options->made->insert(options->made->end(), loaded.begin(), loaded.end());
    return true;
}

// Makes the object of one record, fills it from its "SCHEMA" element and then recurses into the
// child records. Returning null leaves out the whole subtree, since children are made only from
// here. Must be called in document order because of SXmlLoad::Find.
std::shared_ptr<CHierarchyObject> CHierarchy::DoLoadNode(const std::shared_ptr<IXMLNode>& element,
                                                         const std::shared_ptr<CHierarchyObject>& parent,
                                                         SXmlLoad& load)
{
    SXmlLoad::SAssigned* found = load.Find(element.get());
    if (!found || !ObjectRegistry::IsRegistered(found->guid))
    {
        TARVO_LOG_ERROR(1, "Failed to load object! Wrong GUID! This should't happen!");
        return nullptr;
    }
    // The mere presence of the attribute counts, whatever its value. The skipped records keep
    // their entries unmade, and LoadRecords releases those reservations.
    if (element->HasAttribute("EDITORONLY") && !m_editor)
        return nullptr;
    const std::string name = Attribute(*element, "NAME");
    const std::string className = Attribute(*element, "CLASSNAME");
    std::shared_ptr<CHierarchyObject> object = DoCreateObject(found->guid, name, className, parent, true);
    if (!object)
    {
        // An unknown class was noted as such.
        if (FindType(className))
            CLoadReport::Note(ELoadProblem::ObjectFailed, name);
        return nullptr;
    }
    // From here on the GUID belongs to the object, and the clean-up in LoadRecords must not
    // unregister it.
    found->made = true;
    // Only the exact text "1" marks the object; a missing attribute reads as empty and clears the
    // mark.
    object->SetMarked(Attribute(*element, "HIDDEN") == "1");
    std::shared_ptr<IXMLNode> schema;
    // If there are several "SCHEMA" children, the last one is used.
    for (uint32_t i = 0; i < element->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> child = element->GetChild(i);
        if (child && child->IsName("SCHEMA"))
            schema = child;
    }
    if (schema)
        object->Load(schema, load.replacer.get());
    // The recursion is bounded: the nesting was checked against the depth limit.
    for (uint32_t i = 0; i < element->GetChildCount(); ++i)
    {
        // The result is ignored on purpose of the loop: a child that fails is missing from the
        // tree, while its parent and siblings stay.
        const std::shared_ptr<IXMLNode> child = element->GetChild(i);
        if (child && IsObjectElement(*child))
            DoLoadNode(child, object, load);
    }
    return object;
}

// Finishes one loaded subtree, object by object in the iterator's order. References are remapped
// before OnLoad, so the hook already sees the GUIDs given by this load; resources follow only if
// the hierarchy has its own loaded.
void CHierarchy::DoCallOnLoad(const std::shared_ptr<CHierarchyObject>& object, const CGuidReplacer& replacer)
{
    // Strong pointers first: the hooks may change the tree.
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    // The list also fixes which objects are visited: one added by a hook is not picked up by this
    // loop, and one removed stays alive until the loop ends.
    for (CHierarchyIterator walk(object); walk.Current(); walk.Advance())
        objects.push_back(walk.Current());
    for (const std::shared_ptr<CHierarchyObject>& each : objects)
    {
        RemapObjectGuids(*each, replacer);
        each->OnLoad();
        if (m_resourcesLoaded)
            each->LoadResources();
    }
}

// Covers two places that hold GUIDs of other objects: the reference fields described by the class,
// and the targets of trigger connections, which are reached through their callers. An object
// without type information still gets its triggers handled.
void CHierarchy::RemapObjectGuids(CHierarchyObject& object, const CGuidReplacer& replacer)
{
    if (const std::shared_ptr<CClassTypeInfo>& type = object.GetClassTypeInfo())
        for (const std::shared_ptr<CClassField>& field : type->GetFields())
            if (field && field->IsReference())
                field->RemapGuids(&object, replacer);
    for (int i = 0; i < object.GetTriggerCount(); ++i)
    {
        const std::shared_ptr<CTrigger> trigger = object.GetTrigger(i);
        if (!trigger)
            continue;
        for (unsigned c = 0; c < trigger->GetConnectionCount(); ++c)
            if (FunctionBase* connection = trigger->GetConnection(c))
                if (CallerBase* caller = connection->GetCaller(false))
                    caller->SetTargetGuid(replacer.Replace(caller->GetTargetGuid()));
    }
}

// Loads a document as a whole scene, with no parent. The checks that can refuse the document come
// before Clear, so that a refusal leaves the present scene untouched.
bool CHierarchy::LoadFromNodeCleared(const std::shared_ptr<IXMLNode>& node, bool clear)
{
    ScopedLock lock(GetGlobalLock());
    size_t records = 0;
    const int nesting = node ? RecordNesting(node, records) : 0;
    if (records == 0)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: the document holds no objects");
        return false;
    }
    // LoadRecords makes the same test, but only after the clearing; here the base depth is 0,
    // which leaves nesting - 1 as the deepest level.
    if (nesting - 1 > kMaxHierarchyDepth)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: its objects are nested deeper than %d levels",
                        kMaxHierarchyDepth);
        return false;
    }
    if (clear)
    {
        // The first record becomes the scene's root: without a class that can
        // be made, clearing would leave an empty scene in place of the old one.
        std::shared_ptr<IXMLNode> rootRecord;
        for (uint32_t i = 0; i < node->GetChildCount() && !rootRecord; ++i)
        {
            const std::shared_ptr<IXMLNode> child = node->GetChild(i);
            if (child && IsObjectElement(*child))
                rootRecord = child;
        }
        const std::string className = rootRecord ? Attribute(*rootRecord, "CLASSNAME") : std::string();
        std::string fault;
        if (!rootRecord)
            fault = "the document has no root record";
        else if (className.empty())
            fault = "its root record names no class";
        else if (!FindType(className))
            fault = "its root record names an unknown class " + className;
        if (!fault.empty())
        {
            TARVO_LOG_ERROR(1, "Failed to load hierarchy: %s", fault.c_str());
            return false;
        }
        Clear();
    }
    // Calls LoadRecords directly with the counts already taken, which saves a second walk over the
    // document.
    return LoadRecords(node, nullptr, nullptr, records, nesting);
}

bool CHierarchy::LoadFromXml(const std::shared_ptr<IStreamReader>& reader, bool clear)
{
    // Read before parsing, because the reader's remaining size shrinks as the text is consumed.
    const uint32_t size = reader ? reader->GetRemaining() : 0u;
    bool parsed = false;
    std::shared_ptr<IXMLNode> document = reader ? LoadXML(reader, 0, &parsed) : nullptr;
    bool loaded = false;
    // Both are tested: a document object alone does not show that the text parsed to its end.
    if (!document || !parsed)
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: the XML does not parse");
    else
        loaded = LoadFromNodeCleared(document, clear);
    // The parsed document takes several times the text's size and is gone
    // now; after a large one that memory goes back to the system instead of
    // staying with the process as free heap.
    document.reset();
    Os::ReleaseFreeMemoryAfter(size);
    return loaded;
}

// Writes the object into the given element and, if recursive, its descendants into new child
// elements. The explicit stack keeps deep trees from using up the call stack.
bool CHierarchy::SaveObjectToNode(const std::shared_ptr<CHierarchyObject>& object,
                                  const std::shared_ptr<IXMLNode>& node, bool recursive)
{
    if (!object || !node)
        return false;
    // Depth-first with an explicit stack of (object, element) pairs.
    std::vector<std::pair<std::shared_ptr<CHierarchyObject>, std::shared_ptr<IXMLNode>>> stack{{object, node}};
    while (!stack.empty())
    {
        auto [current, element] = stack.back();
        stack.pop_back();
        element->SetName("OBJECT");
        element->SetAttribute("NAME", current->GetName());
        element->SetAttribute("CLASSNAME", current->GetClassName());
        element->SetAttribute("GUID", FormatGuidText(current->GetGUID()));
        if (current->IsMarked())
            element->SetAttribute("HIDDEN", "1");
        const std::shared_ptr<IXMLNode> schema = element->AddChild();
        schema->SetName("SCHEMA");
        current->SaveToNode(schema);
        // The schema is still the last child at this point, which is what makes the index right;
        // the removal therefore has to come before child elements are added.
        if (schema->GetChildCount() == 0)
            element->RemoveChild(element->GetChildCount() - 1);
        if (!recursive)
            continue;
        std::vector<std::pair<std::shared_ptr<CHierarchyObject>, std::shared_ptr<IXMLNode>>> children;
        // The elements are added in child order here, which fixes their order in the document;
        // each gets its name and attributes when its pair is popped.
        for (int i = 0; i < current->GetChildCount(); ++i)
            children.push_back({current->GetChildObject(i), element->AddChild()});
        // Pushed in reverse so that the first child is written first, giving a depth-first walk in
        // document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return true;
}

bool CHierarchy::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    if (!node)
    {
        TARVO_LOG_ERROR(1, "Can't save hierarchy %s: there is no node to write into", m_name.c_str());
        return false;
    }
    const std::shared_ptr<CHierarchyRoot> root = GetRootObject();
    if (!root)
        return false;
    // Loading refuses documents nested beyond the same limit, so a deeper tree is turned down here
    // before anything is written to the node.
    if (root->GetSubtreeHeight() > kMaxHierarchyDepth)
    {
        TARVO_LOG_ERROR(1, "Can't save hierarchy %s: it is deeper than %d levels", m_name.c_str(),
                        kMaxHierarchyDepth);
        return false;
    }
    node->SetName("HIERARCHY");
    return SaveObjectToNode(root, node->AddChild());
}

bool CHierarchy::SaveToNode(const std::shared_ptr<IXMLNode>& node,
                            const std::shared_ptr<IHierarchyObject>& object, bool recursive)
{
    Profiler::Scope section("SAVE");
    const std::shared_ptr<CHierarchyObject> ours = std::dynamic_pointer_cast<CHierarchyObject>(object);
    // The missing node is reported separately only when the object does belong here; otherwise the
    // ownership message below applies, with "(none)" standing in for a null object.
    if (!node && ours && Owns(*ours))
    {
        TARVO_LOG_ERROR(1, "Can't save object %s of hierarchy %s: there is no node to write into",
                        ours->GetName().c_str(), m_name.c_str());
        return false;
    }
    if (!node || !ours || !Owns(*ours))
    {
        TARVO_LOG_ERROR(1, "Can't save object %s: it is not an object of hierarchy %s",
                        object ? object->GetName().c_str() : "(none)", m_name.c_str());
        return false;
    }
    node->SetName("HIERARCHY");
    return SaveObjectToNode(ours, node->AddChild(), recursive);
}

// Builds the whole document in memory first, so a hierarchy that cannot be saved fails before a
// byte goes to the writer.
bool CHierarchy::SaveToStream(const std::shared_ptr<IStreamWriter>& writer)
{
    Profiler::Scope section("__SAVE__");
    std::shared_ptr<IXMLNode> document;
    {
        Profiler::Scope create("Create Node");
        document = CreateXMLNode();
    }
    {
        Profiler::Scope save("Save Hierarchy to node");
        if (!SaveToNode(document))
            return false;
    }
    Profiler::Scope write("Save to stream");
    // Without a stream the document says so ("Empty write stream pointer!").
    if (!document->SaveToStream(writer))
    {
        if (writer)
            TARVO_LOG_ERROR(1, "Failed to write hierarchy %s", m_name.c_str());
        return false;
    }
    // Cleared only after the write succeeded; on each failure path above the hierarchy still
    // counts as modified.
    m_modified = false;
    return true;
}
} // namespace Tarvo
