#include "session/input_kinds.h"

#include "session/session.h"
#include "support/capture_fixture.h"
#include "support/test_frames.h"

#include "capture_encoding.h"

namespace skarvel::test {
namespace {

// The problems the sink is told of, apart from the rest of the log.
class ProblemSink : public RecordingSink {
public:
    QStringList problems;
    void InputNotRead(const QString& problem) override { problems.append(problem); }
};

class InputKindsTest : public CaptureFixture {};

// A file that holds no frame of the kind its name gives says so and what kind it looks like; an
// empty file, and a capture whose frames are none of the satellite's, are of the right kind.
TEST_F(InputKindsTest, FileOfTheWrongKindSaysSoAndWhatKindItLooksLike)
{
    const QByteArray capture =
        capturegen::KissDataFrame(PassBeaconFrame(0)) + capturegen::KissDataFrame(PassObcFrame(0));
    const QByteArray exportText = "2022-08-30 12:00:00|" + PassBeaconFrame(0).toHex().toUpper() + "\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fileName;
        QString problem;  // after the path
    } cases[] = {
        {"export named .kss", exportText, "pass.kss", " holds no KISS frame; it looks like a SatNOGS export"},
        {"export with a header named .kss", "timestamp|frame\n" + exportText, "pass.kss",
         " holds no KISS frame; it looks like a SatNOGS export"},
        {"capture named .csv", capture, "pass.csv", " holds no \"time stamp|hex\" line; it looks like a KISS capture"},
        {"text named .kss", "a shopping list\n", "notes.kss",
         " holds no KISS frame; it looks like neither a KISS capture nor a SatNOGS export"},
        {"FEND bytes alone", QByteArray(100, '\xC0'), "fends.kss",
         " holds no KISS frame; it looks like neither a KISS capture nor a SatNOGS export"},
        {"header line alone", "timestamp|frame\r\n", "pass.csv",
         " holds no \"time stamp|hex\" line; it looks like neither a KISS capture nor a SatNOGS export"},
        {"a capture's frame never closed", capture.chopped(1).sliced(capture.indexOf('\xC0', 1)), "cut.kss",
         " holds no KISS frame"},
        {"empty capture", {}, "day.kss", {}},
        {"empty export", {}, "day.csv", {}},
        {"capture without telemetry", capturegen::KissDataFrame("a frame of someone else"), "others.kss", {}},
        {"export without telemetry", "2022-08-30 12:00:00|4142\r\n", "others.csv", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(c.bytes, c.fileName);
        Session session;
        ProblemSink problems;
        session.ReadFile(path, *InputKindOf(path), problems);
        EXPECT_EQ(problems.problems, c.problem.isEmpty() ? QStringList() : QStringList(path + c.problem));
    }
}

TEST(InputKinds, FileOfAnUnknownEndingIsNamedWithTheKindsThatAreRead)
{
    EXPECT_FALSE(InputKindOf("notes.txt"));
    EXPECT_EQ(UnknownKindProblem("notes.txt"),
              "notes.txt is not a valid input file: inputs are .kss (KISS capture) or .csv (SatNOGS export)");
}

}  // namespace
}  // namespace skarvel::test
