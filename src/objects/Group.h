#pragma once
// Plain nodes that let content structure a scene; neither has behaviour of
// its own.
//
// CGroup: a grouping node. It only holds children, so that content can keep
// related objects together and address, show or hide them as one branch of
// the tree. A marked group named like an anchor of its parent is flattened by
// the build pass (CHierarchy::BuildHierarchy) into prefixed children of the
// parent.
//
// CLink: a node that names another object ("Target", a name that need not
// resolve) and says whether that object is shared among locations
// ("Shared"); both are kept and saved, and nothing in the engine reads them.
#include "scene/HierarchyObject.h"

#include <string>

namespace Tarvo
{
class CGroup : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGroup, CHierarchyObject)

public:
    CGroup();
    ~CGroup() override;
};

class CLink : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CLink, CHierarchyObject)

public:
    CLink();
    ~CLink() override;

    bool IsShared() const { return m_shared; }
    const std::string& GetTarget() const { return m_target; }

private:
    bool m_shared = false;
    std::string m_target;
};
} // namespace Tarvo
