#pragma once
namespace Tarvo
{
// Registers the diary, its button, tabs, pages, page contents, page-number
// labels and actions, and installs the scenes' question whether the diary
// catches input (wrapping the answers installed before).
void RegisterDiaryClasses();
} // namespace Tarvo
