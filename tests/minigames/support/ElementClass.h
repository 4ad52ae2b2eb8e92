#pragma once
// The check that a minigame's board element answers with its own registered
// class: found by name in the class registry, the element's descriptor and
// class name, and no scene object (content can neither make nor load one).
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiClass.h"
#include "reflection/RttiSystem.h"
#include "scene/HierarchyObject.h"

#include <gtest/gtest.h>

#include <string>

namespace Tarvo::Test
{
inline void ExpectOwnElementClass(const CRttiClass& element, const std::string& className)
{
    SCOPED_TRACE(className);
    const std::shared_ptr<CClassTypeInfo> registered = CRTTISystem::Get().FindType(className);
    ASSERT_NE(registered, nullptr) << "registered under its name";
    EXPECT_EQ(element.GetClassTypeInfo(), registered);
    EXPECT_EQ(element.GetClassName(), className);
    EXPECT_TRUE(element.IsKindOf(registered));
    EXPECT_FALSE(element.IsKindOf(CHierarchyObject::GetStaticTypeInfo())) << "no scene object";
    EXPECT_EQ(registered->CreateInstance(KELM_GUID(), "Made by content"), nullptr) << "content cannot make one";
}
} // namespace Tarvo::Test
