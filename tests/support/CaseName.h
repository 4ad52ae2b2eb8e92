#pragma once
// The test name of a case of a parameterised suite whose parameter describes
// itself in `name`: the letters and digits of that description, the only
// characters a test name may hold.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace Tarvo::Test
{
struct CaseName
{
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    }
};
} // namespace Tarvo::Test
