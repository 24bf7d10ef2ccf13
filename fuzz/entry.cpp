// The libFuzzer entry points around a target named at compile time.
#include <cstdlib>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* libdir = std::getenv("MORVU_LIBDIR");
    morvu_fuzz_environment(libdir ? libdir : MORVU_FUZZ_LIBDIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return MORVU_FUZZ_TARGET(data, size);
}
