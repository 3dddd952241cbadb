/*
 * Tests the generated mission set. capturegen::WriteMissionSet writes a folder of SatNOGS CSV
 * exports and daily KISS captures. The fixture reads each file into one ProgramState with the
 * reader that matches its extension. A ReceptionLedger, set as the state's frame filter, records
 * each telemetry frame with the station and file it came from. Checks cover counts, one reception
 * per station, the spread of first hearings, time order within files, same output for the same
 * seed, and naming a folder that cannot be made.
 */
#include "core/record_streams.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include "mission_set.h"
#include "support/capture_fixture.h"
#include "support/file_bytes.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <set>

namespace skarvel::test {
namespace {

struct Heard {
    int station;
    UtcMilliseconds time;
};

// Every telemetry frame the readers hand the state, by its bytes: which station heard it and
// when, and the file each reception came from. (The empty line after an export's last line end
// is handed on too, as no telemetry.)
class ReceptionLedger : public FrameFilter {
public:
    // Set by the fixture before each file, so every frame admitted while it is read is charged to
    // this station.
    int station = 0;
    QString file;
    // Keyed by the frame's bytes. Each entry is one reception, so the vector size is how many
    // stations heard that frame.
    std::map<QByteArray, std::vector<Heard>> frames;
    std::map<TableKind, std::set<QByteArray>> kinds;
    std::map<QString, std::vector<UtcMilliseconds>> timesByFile;  // in the order read

    // Frames with no table are admitted without being recorded. Every frame is admitted, so the
    // ledger only watches and never changes what is stored.
    bool Admits(QByteArrayView identity, UtcMilliseconds time, std::optional<TableKind> table) override
    {
        if (!table)
            return true;
        const QByteArray bytes = identity.toByteArray();
        frames[bytes].push_back({station, time});
        kinds[*table].insert(bytes);
        timesByFile[file].push_back(time);
        return true;
    }
};

capturegen::MissionSettings SmallMission(std::uint64_t seed)
{
    capturegen::MissionSettings settings;
    settings.days = 3;
    settings.passesPerDay = 4;
    // 1200 frames over 3 days with 4 passes each; seed alone decides which frames go where.
    settings.frames = 1200;
    settings.seed = seed;
    return settings;
}

QString DayOf(UtcMilliseconds time)
{
    // The UTC date of a time, as written at the front of each daily capture's file name.
    return QDateTime::fromMSecsSinceEpoch(time, QTimeZone::utc()).toString(u"yyyy-MM-dd");
}

class MissionSetTest : public CaptureFixture {
protected:
    ReceptionLedger ledger;

    capturegen::MissionSetWritten WriteAndRead(const capturegen::MissionSettings& settings)
    {
        const auto written = capturegen::WriteMissionSet(settings, folder.path());
        EXPECT_TRUE(written.problem.isEmpty()) << written.problem.toStdString();
        state.streams.SetFilter(&ledger);
        for (const QString& name : written.files) {
            SCOPED_TRACE(name.toStdString());
            const bool isExport = name.endsWith(u".csv");
            // For an export, the number from its eighth character up to the four-character
            // extension is taken as a 1-based station and made 0-based. Captures get
            // satnogsStations, one index past the last export station.
            ledger.station = isExport ? name.mid(7).chopped(4).toInt() - 1 : settings.satnogsStations;
            ledger.file = name;
            const QString path = folder.filePath(name);
            // Every generated file must give frames; a file that reads as empty or reports a
            // problem fails here.
            EXPECT_EQ(isExport ? ReadSatnogsCsv(path, state, sink) : ReadKissFile(path, state, sink),
                      ReadOutcome::FramesFound);
        }
        return written;
    }
};

// The set as the project's readers see it: the frames the generator counted, none sent twice,
// each heard by one to four stations and by some station first, the files in time order.
TEST_F(MissionSetTest, ReadersFindEveryFrameOnceOrMoreAcrossStations)
{
    const auto settings = SmallMission(7);
    const auto written = WriteAndRead(settings);

    EXPECT_EQ(written.beacons + written.obcFrames, settings.frames);
    // Distinct frame bytes must equal the generated frame count, so the generator made no two
    // frames alike.
    EXPECT_EQ(ledger.frames.size(), static_cast<size_t>(settings.frames));
    EXPECT_EQ(ledger.kinds[TableKind::Beacon].size(), static_cast<size_t>(written.beacons));
    EXPECT_EQ(ledger.kinds[TableKind::Obc].size(), static_cast<size_t>(written.obcFrames));
    // The tables keep every reception, so a frame heard by three stations is stored three times.
    EXPECT_EQ(state.tables.BeaconCount + state.tables.ObcCount, written.receptions);

    const int stations = settings.satnogsStations + 1;
    std::vector<int> heardFirst(static_cast<size_t>(stations));
    int shared = 0;
    for (const auto& [frame, receptions] : ledger.frames) {
        std::set<int> by;
        for (const Heard& h : receptions)
            by.insert(h.station);
        // A set smaller than its vector means one station heard the same frame more than once.
        ASSERT_EQ(by.size(), receptions.size()) << "a station heard a frame twice";
        ASSERT_LE(receptions.size(), static_cast<size_t>(stations));
        shared += receptions.size() > 1 ? 1 : 0;
        const auto first = std::min_element(receptions.begin(), receptions.end(),
                                            [](const Heard& a, const Heard& b) { return a.time < b.time; });
        heardFirst[static_cast<size_t>(first->station)] += 1;
    }
    // More than a quarter of the frames, over 300 of 1200, must be heard by more than one station.
    EXPECT_GT(shared, settings.frames / 4);
    // Each station, the capture one included, must be first to hear at least one frame.
    for (int station = 0; station < stations; ++station)
        EXPECT_GT(heardFirst[static_cast<size_t>(station)], 0) << "station " << station;

    for (const auto& [file, times] : ledger.timesByFile) {
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << file.toStdString();
        if (file.endsWith(u".kss")) {
            // In a capture, every frame's UTC day must match the date in the file's name.
            for (UtcMilliseconds time : times)
                ASSERT_EQ(DayOf(time) + "_quorrel.kss", file);
        }
    }
}

TEST_F(MissionSetTest, SameSeedSameBytesAnotherSeedOthers)
{
    // Names and contents are interleaved, so a renamed file or changed bytes both make the lists
    // differ.
    const auto bytesOf = [](const capturegen::MissionSettings& settings, const QString& path) {
        const auto written = capturegen::WriteMissionSet(settings, path);
        QByteArrayList files;
        for (const QString& name : written.files)
            files << name.toLatin1() << FileBytes(QDir(path).filePath(name));
        return files;
    };
    const QByteArrayList first = bytesOf(SmallMission(7), folder.filePath("a"));
    EXPECT_EQ(bytesOf(SmallMission(7), folder.filePath("b")), first);
    // A different seed must change at least one name or byte.
    EXPECT_NE(bytesOf(SmallMission(8), folder.filePath("c")), first);
}

TEST_F(MissionSetTest, AFolderThatCannotBeMadeIsNamed)
{
    const QString blocked = WriteFile("not a folder", "blocked");
    // blocked is a regular file, so no folder can be made under it; the problem starts with its
    // path and no files are listed.
    const auto written = capturegen::WriteMissionSet(SmallMission(7), blocked + "/mission");
    EXPECT_TRUE(written.problem.startsWith(blocked)) << written.problem.toStdString();
    EXPECT_TRUE(written.files.isEmpty());
}

}  // namespace
}  // namespace skarvel::test
