#pragma once
// The conditions on close-ups and locations. Each reads its
// target afresh at every evaluation and changes nothing; a reference that
// does not resolve gives the undecided result (false, reversed or not).
//
//  - CZoomFinishedCondition: the "Zoom" content has expired ("Expired Counter" 0).
//  - CZoomShownCondition: the "Zoom" content has been shown once ("Shown").
//  - CZoomCurrentlyOpenCondition: the "Zoom" content is visible now (its
//    force-visible flag counts).
//  - CIsLocationVisitedCondition: the "Location" node's scene is loaded and
//    visited; undecided when the node has no project or its scene is not loaded.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CProject_Location;
class CZoomContent;

class CZoomFinishedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CZoomFinishedCondition, CCondition)

public:
    CZoomFinishedCondition();
    ~CZoomFinishedCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CZoomContent> m_zoom;
};

class CZoomShownCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CZoomShownCondition, CCondition)

public:
    CZoomShownCondition();
    ~CZoomShownCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CZoomContent> m_zoom;
};

class CZoomCurrentlyOpenCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CZoomCurrentlyOpenCondition, CCondition)

public:
    CZoomCurrentlyOpenCondition();
    ~CZoomCurrentlyOpenCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CZoomContent> m_zoom;
};

class CIsLocationVisitedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsLocationVisitedCondition, CCondition)

public:
    CIsLocationVisitedCondition();
    ~CIsLocationVisitedCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CProject_Location> m_location;
};

void RegisterZoomConditionClasses();
} // namespace Tarvo
