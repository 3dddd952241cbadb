/*
 * Names each fuzz harness for the regression test, which finds its seed and crash folders by that
 * name.
 */
#include "fuzz/harnesses.h"

#include <array>

namespace skarvel::fuzz {

std::span<const Harness> Harnesses()
{
    // Raise the size with each new harness; extra initializers fail to compile.
    static constexpr std::array<Harness, 9> all{{
        {"base64_decode", Base64DecodeHarness},
        {"frame_decoders", FrameDecodersHarness},
        {"obc_frame", ObcFrameHarness},
        {"beacon_frame", BeaconFrameHarness},
        {"reader_agreement", ReaderAgreementHarness},
        {"kiss_file_reader", KissFileReaderHarness},
        {"satnogs_reader", SatnogsReaderHarness},
        {"config_reader", ConfigReaderHarness},
        {"kiss_stream", KissStreamHarness},
    }};
    return all;
}

}  // namespace skarvel::fuzz
