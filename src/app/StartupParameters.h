#pragma once
// The application's name for the engine core's start-up record.
#include "core/StartupParams.h"

namespace Tarvo
{
using SStartupParameters = SKelmStartupParams;
} // namespace Tarvo
