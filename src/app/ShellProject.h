#pragma once
// The shell's view of the running project (declared with the project).
#include "project/ShellProject.h"
