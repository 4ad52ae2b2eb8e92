#pragma once
// A case of the check that a class hands itself out under its own type
// (GetSelf): the object a shared pointer holds is what it gives, and an object
// no shared pointer holds gives nothing.
#include "reflection/Schema.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tarvo::Test
{
struct SelfCase
{
    const char* className;
    // Checks the object the registry made under className; false when it is
    // not of the class.
    bool (*made)(const std::shared_ptr<IHierarchyObject>& object);
    // Checks an object of the class that no shared pointer holds.
    bool (*loose)();
};

template <class T> SelfCase OwnTypeSelfCase(const char* className)
{
    return {className,
            [](const std::shared_ptr<IHierarchyObject>& object)
            {
                const std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
                if (!typed)
                    return false;
                const std::shared_ptr<T> self = typed->GetSelf();
                EXPECT_EQ(self, typed);
                return true;
            },
            []
            {
                const std::unique_ptr<T> loose = std::make_unique<T>();
                return loose->GetSelf() == nullptr;
            }};
}
} // namespace Tarvo::Test
