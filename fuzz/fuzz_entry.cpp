// libFuzzer's entry point; the build names the harness each fuzz target runs.
#include "fuzz/harnesses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SKARVEL_FUZZ_HARNESS(QByteArrayView(data, static_cast<qsizetype>(size)));
    return 0;
}
