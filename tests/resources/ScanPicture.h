#pragma once
// A scene object of the resource scan tests (defined in HierarchyScanTest.cpp):
// a picture ("Image", "Sound": file names) with a caption ("Caption", a
// display text) drawn in a font ("Font Name"), and a plain "Note".
#include "scene/HierarchyObject.h"

#include <string>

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
};
} // namespace Tarvo::Test
