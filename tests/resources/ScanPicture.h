#pragma once
// A scene object of the resource scan tests (defined in HierarchyScanTest.cpp):
// a picture ("Image", "Sound": file names) with a caption ("Caption", a
// display text) drawn in a font ("Font Name"), a plain "Note", and names it
// uses outside its properties (collected).
#include "scene/HierarchyObject.h"

#include <string>
#include <vector>

namespace Tarvo::Test
{
class CScanPicture : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CScanPicture, CHierarchyObject)

public:
    std::string image;
    std::string sound;
    std::string caption;
    std::string font;
    std::string note;
    std::vector<std::string> collected;

    void CollectStrings(std::vector<std::string>& strings) override
    {
        strings.insert(strings.end(), collected.begin(), collected.end());
    }
};
} // namespace Tarvo::Test
