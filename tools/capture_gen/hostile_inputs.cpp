/*
 * Builds the generator's hostile inputs from a fixed table of named makers. Each maker turns a
 * byte count into file contents for either the KISS reader or the SatNOGS reader. HostileInputs
 * hands out the whole table, and FindHostileInput looks one entry up by its exact name.
 */
#include "hostile_inputs.h"

#include "capture_encoding.h"
#include "pass_model.h"
#include "telemetry_frames.h"

#include <array>

namespace skarvel::capturegen {

namespace {

constexpr char Fend = '\xC0';

QByteArray LineEnds(qsizetype size)
{
    return QByteArray(size, '\n');
}

// Two-character lines, never the same twice in a row, so none is dropped as a repeat.
QByteArray ShortLines(qsizetype size)
{
    QByteArray bytes(size, '\n');
    // Even positions get a letter, alternating a and b, and odd positions stay line ends; for
    // example, size 5 gives a, LF, b, LF, LF.
    for (qsizetype i = 0; i + 1 < size; i += 2)
        bytes[i] = (i / 2) % 2 == 0 ? 'a' : 'b';
    return bytes;
}

QByteArray Fends(qsizetype size)
{
    return QByteArray(size, Fend);
}

// What a giant frame carries: the beacon's header and beacon text, then filler.
QByteArray GiantFrameBytes(qsizetype size)
{
    QByteArray frame = BeaconFrame(BeaconFieldsAt(0, 1));
    // A size below the beacon frame's own length returns the frame unshortened, so the result can
    // be longer than size.
    if (size > frame.size())
        frame.append(QByteArray(size - frame.size(), 'x'));
    return frame;
}

QByteArray GiantFrame(qsizetype size)
{
    // Three bytes are left for the opening FEND, the port-0 command byte and the closing FEND;
    // escapes inside the beacon bytes can add more.
    return KissDataFrame(GiantFrameBytes(size - 3));
}

QByteArray GiantLine(qsizetype size)
{
    // 22 bytes cover the 20-character time stamp with its separator, plus CR LF; each frame byte
    // takes two hex digits, hence the halving.
    return QByteArray("2022-08-30 12:00:00|") + GiantFrameBytes((size - 22) / 2).toHex().toUpper() + "\r\n";
}

constexpr std::array<HostileInput, 5> Inputs = {{
    {"line-ends", "a SatNOGS export of bare line ends", ".csv", LineEnds},
    {"short-lines", "a SatNOGS export of one-character lines", ".csv", ShortLines},
    {"fends", "a KISS capture of FEND bytes alone", ".kss", Fends},
    {"giant-frame", "a KISS capture of one frame the size of the file, with a beacon's header", ".kss", GiantFrame},
    {"giant-line", "a SatNOGS export of one line the size of the file, with a beacon's header", ".csv", GiantLine},
}};

}  // namespace

std::span<const HostileInput> HostileInputs()
{
    return Inputs;
}

const HostileInput* FindHostileInput(const QString& name)
{
    for (const HostileInput& input : Inputs) {
        // The match is exact and case-sensitive against the table's names.
        if (name == QLatin1StringView(input.name))
            return &input;
    }
    return nullptr;
}

}  // namespace skarvel::capturegen
