#pragma once

#include <QByteArrayView>

#include <span>
#include <string_view>

namespace skarvel::fuzz {

// One fuzz input through one parser. A harness stops the process (sanitizer report or abort)
// on a fault, and otherwise returns: every input from outside must be survivable.
using HarnessFunction = void (*)(QByteArrayView input);

struct Harness {
    std::string_view name;  // also the name of its seed and regression folders
    HarnessFunction run;
};

// Every harness, for the regression test that replays the seeds and the former crashes.
std::span<const Harness> Harnesses();

// Strict base64 decoding, checked against a round trip through an encoder.
void Base64DecodeHarness(QByteArrayView input);
// Arbitrary bytes loaded into the frame buffer the way the readers do, both frame tests and
// whichever decoder they choose.
void FrameDecodersHarness(QByteArrayView input);
// The OBC decoder on a frame that passes its test: fixed header, fuzzed information field.
void ObcFrameHarness(QByteArrayView input);
// The beacon decoder on a frame that passes its test: fixed header, fuzzed comma list.
void BeaconFrameHarness(QByteArrayView input);
// One frame through the three input paths (capture file, SatNOGS export, live link), which
// must decode it to the same record.
void ReaderAgreementHarness(QByteArrayView input);
// A KISS capture file.
void KissFileReaderHarness(QByteArrayView input);
// A SatNOGS export.
void SatnogsReaderHarness(QByteArrayView input);
// conf.ini, read from a folder as at start-up.
void ConfigReaderHarness(QByteArrayView input);
// The live link's stream assembly, fed in reads whose boundaries the input chooses, against
// the same bytes in one read; the frames then go through the live link's loading and decoding.
void KissStreamHarness(QByteArrayView input);

}  // namespace skarvel::fuzz
