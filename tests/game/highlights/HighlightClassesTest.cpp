// The highlights' class table: the names, bases, fields (in order, with their
// types, kinds, defaults and groups) and functions that content and saves rely
// on, for the highlights, their spots, the clip window, the eye, the hierarchy
// pointer and the two actions.
#include "game/actions/ActionTestSupport.h"
#include "game/ClassTables.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"

#include <gtest/gtest.h>

namespace HighlightClassesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr uint32_t kList = 0xA0; // event lists: 0x80, with the 0x20 the reflection layer adds
// The compiler joins the two literals with nothing between them, so the ;; that ends the first one
// is what separates the KELM filter from the "All image formats" entry. The three texture rows
// below share this text.
const char* const kImages = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;"
                            "All image formats (*.dds *.jpg *.jpeg *.png)";

// The table is a function-local static, built on the first call and kept until the program ends,
// so the returned reference stays valid for the caller.
const std::vector<RegisteredClass>& Family()
{
    // A row gives the class, its base, a number and then its fields, each as name, type, kind and
    // default, with trailing members left out where they are not needed. Defaults are written as
    // text whatever the type, so a vec2 reads "0:0", and "-> " before a type marks a pointer to
    // that class. CHighLightEx has CLogicObject as its base, not CHighLight, so fields found in
    // both are spelled out twice and may differ: "Show time" is 7 in one and 0 in the other.
    static const std::vector<RegisteredClass> rows = {
        {"CHighLight",
         "CLogicObject",
         0,
         {{"Target", "-> CWidget", 0, ""},
          {"Offset", "vec2", 0, "0:0"},
          {"Radius", "float", 0, "100"},
          {"Show Speed", "float", 0, "50"},
          {"Text enter delay", "float", 0, "0"},
          {"Show time", "float", 0, "7"},
          {"Max alpha", "int32", 0, "200"},
          {"Delay time", "float", 0, "0"},
          {"Label", "-> CLabel", 0, ""},
          {"Background texture", "string", 4, "", "", "", kImages},
          {"Spot texture", "string", 4, "spot.png", "", "", kImages},
          {"Fade time", "float", 0, "0.3"},
          {"Follow the cursor", "bool", 0, "0"},
          {"Move HL to HUD", "bool", 0, "1"},
          {"Flashlight Spot", "-> CHierarchyObject2D", 0, ""},
          {"Catch input", "bool", 0, "1"},
          {"Flashlight follow Speed", "float", 0, "1100"},
          {"HL Active", "bool", 1, "0"},
          {"ParentObject", "-> CRttiClass", 1, ""},
          {"DoFlashlightDrop", "", kList, "", "Events", "Events"},
          {"OnShow", "", kList, "", "Events", "Events"},
          {"OnHLFinished", "", kList, "", "Events", "Events"},
          {"OnDropFlashlight", "", kList, "", "Events", "Events"},
          {"OnFlashlightReachTarget", "", kList, "", "Events", "Events"}}},
        {"CHighLightEx",
         "CLogicObject",
         0,
         {{"Spot texture", "string", 4, "spot.png", "", "", kImages},
          {"Show time", "float", 0, "0"},
          {"Max alpha", "int32", 0, "200"},
          {"Hide on click", "bool", 0, "0"},
          {"Fade time", "float", 0, "0.3"},
          {"ParentObject", "-> CRttiClass", 1, ""},
          {"OnShow", "", kList, "", "Events", "Events"},
          {"OnStepForward", "", kList, "", "Events", "Events"},
          {"OnHLFinished", "", kList, "", "Events", "Events"}}},
        {"CHighLightSpot",
         "CHierarchyObject",
         0,
         {{"Target", "-> CWidget", 0, ""}, {"Offset", "vec2", 0, "0:0"}, {"Radius", "float", 0, "100"}}},
        {"CClipWindow", "CPanel", 0, {{"Panel 1", "-> CPanel", 0, ""}, {"Panel 2", "-> CPanel", 0, ""}}},
        {"CEyeObject", "CPanel", 0, {{"Eye Panel", "-> CPanel", 0, ""}, {"Move Radius", "float", 0, "50"}}},
        {"CHierarchyPointer", "CHierarchyObject", 0, {{"Target", "-> CProject_Hierarchy", 0, ""}}},
        {"CInvokeHLAction", "CActionLogic", 0, {{"Highlight", "-> CRttiClass", 0, ""}}},
        {"CCloseHLAction", "CActionLogic", 0, {{"Highlight", "-> CRttiClass", 0, ""}}},
    };
    return rows;
}

// The empty fixture gives the suite its own name and inherits Make, which the factory below needs.
class HighlightClassesTest : public ActionFixture
{
};

// The table is checked first, then what its rows do not hold: the function and the descriptions.
TEST_F(HighlightClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    // The factory returns every class through the common CRttiClass type and derives the object
    // name from the class, so CClipWindow becomes "FreshCClipWindow".
    ExpectRegistered(Family(), [&](const std::string& className)
                     { return Make<CRttiClass>("Fresh" + className, className); });
    const std::shared_ptr<CClassTypeInfo> highlight = CRTTISystem::Get().FindType("CHighLight");
    // A fatal assertion ends the test here, before the pointer is dereferenced below.
    ASSERT_NE(highlight, nullptr);
    EXPECT_NE(highlight->FindFunction("OnAnyItemSelected"), nullptr);
    // Finding the function by name would still pass if another were added. Counting against the
    // base closes that gap: with three functions on the base, CHighLight must report exactly four.
    EXPECT_EQ(highlight->GetFunctionCount(), highlight->GetBaseClass()->GetFunctionCount() + 1u);
    // The descriptions the editor shows for the actions' targets.
    EXPECT_EQ(CRTTISystem::Get().FindType("CInvokeHLAction")->FindField("Highlight", "")->GetDescription(),
              "Target Highlight object to be shown by this action.");
    EXPECT_EQ(CRTTISystem::Get().FindType("CCloseHLAction")->FindField("Highlight", "")->GetDescription(),
              "Target Highlight object to be closed by this action.");
}
} // namespace
} // namespace HighlightClassesTests
