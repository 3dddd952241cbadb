#include "core/frame.h"
#include "inputs/frame_key.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include "hostile_inputs.h"
#include "support/capture_fixture.h"

namespace skarvel::test {
namespace {

constexpr qsizetype Size = 2 * 1024 * 1024;

class HostileInputsTest : public CaptureFixture {};

// Files made as hard on the readers as a file can be; their time and memory at the size
// bound are measured by bench/cli/run_hostile_bench.sh. Here: each read ends with what the
// file holds, finds whether it holds a frame of its kind, and the window has its turn while the
// lines are counted and decoded.
TEST_F(HostileInputsTest, EachIsReadToItsEndAndTheWindowGetsItsTurns)
{
    const struct {
        const char* kind;
        QStringList log;
        int beacons;
        ReadOutcome outcome;
    } cases[] = {
        {"line-ends", {"records from SatNOGS: 2097152", "after removing duplicates: 1"}, 0, ReadOutcome::NoFrameFound},
        {"short-lines",
         {"records from SatNOGS: 1048576", "after removing duplicates: 1048576"},
         0,
         ReadOutcome::NoFrameFound},
        {"fends", {"kiss frames: 2097152"}, 0, ReadOutcome::NoFrameFound},
        {"giant-frame", {"kiss frames: 2"}, 1, ReadOutcome::FramesFound},
        {"giant-line", {"records from SatNOGS: 1", "after removing duplicates: 1"}, 1, ReadOutcome::FramesFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        state = ProgramState();
        sink = RecordingSink();
        sink.Watch(state);
        const capturegen::HostileInput* input = capturegen::FindHostileInput(QString::fromLatin1(c.kind));
        ASSERT_NE(input, nullptr);
        const QString path =
            WriteFile(input->make(Size), QString::fromLatin1(c.kind) + QLatin1StringView(input->suffix));
        const ReadOutcome outcome = QString::fromLatin1(input->suffix) == ".kss" ? ReadKissFile(path, state, sink)
                                                                                 : ReadSatnogsCsv(path, state, sink);
        EXPECT_EQ(outcome, c.outcome);
        for (const QString& line : c.log)
            EXPECT_TRUE(sink.log.contains(line)) << line.toStdString() << " in " << sink.log.join('|').toStdString();
        EXPECT_EQ(state.tables.BeaconCount, c.beacons);
        EXPECT_EQ(state.tables.ObcCount, 0);
        EXPECT_EQ(sink.selectedChannels, std::vector<int>{1});
        if (c.beacons > 0) {
            EXPECT_EQ(sink.addressLines, QStringList{"QX7KVN->CQ"});
        }
    }
}

TEST_F(HostileInputsTest, SignatureDeepInAGiantFrameCountsFromAnEvenOrAnOddDigit)
{
    const QByteArray signature(BeaconHeader.data(), static_cast<qsizetype>(BeaconHeader.size()));
    // The frame's own header is none; the signature that counts stands far beyond it.
    const QByteArray ownHeader = QByteArray::fromHex(QByteArray(signature).replace("86A2", "86A3"));
    const QByteArray odd(4 * LongestFrameHeld + 1, '1');
    const QByteArray even(4 * LongestFrameHeld, '1');
    const struct {
        const char* name;
        QByteArray hex;
        int beacons;
    } cases[] = {
        {"from an even digit", even + signature, 1},
        {"from an odd digit", odd + signature + "0", 1},
        {"first digit off", odd + "9" + signature.mid(1) + "0", 0},
        {"last digit off", odd + signature.chopped(1) + "1" + "0", 0},
    };
    for (const auto& c : cases) {
        state = ProgramState();
        const QByteArray frame = ownHeader + QByteArray::fromHex(c.hex);
        ReadKissFile(WriteFile(QByteArray(1, '\xC0') + '\0' + frame + '\xC0', "giant.kss"), state, sink);
        EXPECT_EQ(state.tables.BeaconCount, c.beacons) << c.name;
    }
}

}  // namespace
}  // namespace skarvel::test
