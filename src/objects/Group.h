#pragma once
// CGroup: a grouping node. It only holds children, so that content can keep
// related objects together and address, show or hide them as one branch of
// the tree. A marked group named like an anchor of its parent is flattened by
// the build pass (CHierarchy::BuildHierarchy) into prefixed children of the
// parent.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CGroup : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGroup, CHierarchyObject)

public:
    CGroup();
    ~CGroup() override;
};
} // namespace Tarvo
