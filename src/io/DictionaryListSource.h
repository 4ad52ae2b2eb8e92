#pragma once
// Where the locale system takes its default dictionary list from when no load
// information names the dictionaries (the engine core's porting manager).
#include <string>

namespace Tarvo
{
class IDictionaryListSource
{
public:
    virtual ~IDictionaryListSource() = default;
    // The dictionary file names, separated by ";".
    virtual std::string GetDictionaries() = 0;
};
} // namespace Tarvo
