#pragma once
// CLogDebugInfoAction: writes "Log text" to the log as an information line
// of level "Log level" (the text is never taken as a format); true.
#include "scene/ActionLogic.h"

#include <string>

namespace Tarvo
{
class CLogDebugInfoAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CLogDebugInfoAction, CActionLogic)

public:
    CLogDebugInfoAction();
    ~CLogDebugInfoAction() override;

    bool DoFireAction() override;

private:
    int m_logLevel = 1;
    std::string m_logText;
};
} // namespace Tarvo
