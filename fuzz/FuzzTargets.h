#pragma once
// The fuzz targets that the corpus replay program holds, by name.
#include <cstddef>
#include <cstdint>

struct SFuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const SFuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;
