#include "mission_model.h"

#include "telemetry_frames.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace skarvel::capturegen {

namespace {

const QDate FirstDay(2022, 8, 30);
constexpr qint64 DayMilliseconds = 86'400'000;

// A station hears about half the passes, and most frames of those it hears.
constexpr double HearsPass = 0.55;
constexpr double HearsFrame = 0.88;
// How late a station receives a frame: a few ms to a second, its own for every frame.
constexpr int EarliestDelay = 2;
constexpr int LatestDelay = 1000;

constexpr int LongestMission = 3650;
constexpr int MostStations = 20;
// Passes of a day take turns in equal slots, each long enough for a pass and its latest reception.
constexpr int MostPassesPerDay = static_cast<int>(DayMilliseconds / (PassSeconds * 1000 + LatestDelay + 1));

// The draws of one pass (SplitMix64): the same on any machine for a seed and a pass.
class PassDraws {
public:
    PassDraws(std::uint64_t seed, int pass)
        : state_(seed ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(pass + 1)))
    {
    }

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    bool Chance(double probability) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < probability; }
    int Below(qint64 bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

struct Reception {
    qint64 utcMilliseconds;
    QByteArray frame;
};

// The first frame of a pass, counted over the mission: the frames shared out evenly.
qint64 FirstFrameOf(const MissionSettings& settings, int pass)
{
    return static_cast<qint64>(settings.frames) * pass / MissionPasses(settings);
}

QByteArray SentFrame(qint64 index, double seconds, qint64 sentMilliseconds, std::uint32_t upBefore)
{
    // Even frames are beacons, odd ones OBC telemetry; each kind counts its own.
    const int ofKind = static_cast<int>(index / 2);
    if (index % 2 == 0)
        return BeaconFrame(BeaconFieldsAt(seconds, ofKind, upBefore));
    const auto unixSeconds = static_cast<std::uint32_t>(sentMilliseconds / 1000);
    return ObcFrame(ObcPayloadAt(seconds, unixSeconds, ofKind, upBefore));
}

}  // namespace

QString MissionProblem(const MissionSettings& s)
{
    if (s.days < 1 || s.days > LongestMission)
        return QStringLiteral("the days must be 1 to %1").arg(LongestMission);
    if (s.satnogsStations < 1 || s.satnogsStations > MostStations)
        return QStringLiteral("the SatNOGS stations must be 1 to %1").arg(MostStations);
    if (s.passesPerDay < 1 || s.passesPerDay > MostPassesPerDay)
        return QStringLiteral("the passes a day must be 1 to %1").arg(MostPassesPerDay);
    // A millisecond apart at least, so no two frames of a pass are sent at once.
    const qint64 mostFrames = static_cast<qint64>(MissionPasses(s)) * PassSeconds * 1000;
    if (s.frames < 1 || s.frames > mostFrames)
        return QStringLiteral("the frames must be 1 to %1").arg(mostFrames);
    return {};
}

int MissionPasses(const MissionSettings& settings)
{
    return settings.days * settings.passesPerDay;
}

HeardPass HearPass(const MissionSettings& settings, int pass)
{
    PassDraws draws(settings.seed, pass);
    const int dayIndex = pass / settings.passesPerDay;
    const qint64 slot = DayMilliseconds / settings.passesPerDay;
    const qint64 slack = slot - PassSeconds * 1000 - LatestDelay;
    const qint64 missionStart = QDateTime(FirstDay, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 passStart =
        missionStart + dayIndex * DayMilliseconds + (pass % settings.passesPerDay) * slot + draws.Below(slack);
    const auto upBefore = static_cast<std::uint32_t>((passStart - missionStart) / 1000);

    const int stations = settings.satnogsStations + 1;
    std::vector<int> hearing;
    for (int station = 0; station < stations; ++station)
        if (draws.Chance(HearsPass))
            hearing.push_back(station);
    if (hearing.empty())
        hearing.push_back(draws.Below(stations));

    HeardPass heard;
    heard.day = FirstDay.addDays(dayIndex);
    std::vector<std::vector<Reception>> received(static_cast<size_t>(stations));
    const qint64 first = FirstFrameOf(settings, pass);
    const qint64 end = FirstFrameOf(settings, pass + 1);
    const qint64 interval = end > first ? PassSeconds * 1000 / (end - first) : 0;
    for (qint64 index = first; index < end; ++index) {
        const qint64 sent = passStart + (index - first) * interval;
        const QByteArray frame = SentFrame(index, static_cast<double>(sent - passStart) / 1000.0, sent, upBefore);
        (index % 2 == 0 ? heard.beacons : heard.obcFrames) += 1;
        const auto receive = [&](int station) {
            received[static_cast<size_t>(station)].push_back(
                {sent + EarliestDelay + draws.Below(LatestDelay - EarliestDelay + 1), frame});
        };
        bool anyHeard = false;
        for (int station : hearing) {
            if (draws.Chance(HearsFrame)) {
                receive(station);
                anyHeard = true;
            }
        }
        // Frames nobody received would be no part of the set.
        if (!anyHeard)
            receive(hearing[static_cast<size_t>(draws.Below(static_cast<qint64>(hearing.size())))]);
    }

    heard.stations.resize(received.size());
    for (size_t station = 0; station < received.size(); ++station) {
        auto& receptions = received[station];
        std::stable_sort(receptions.begin(), receptions.end(),
                         [](const Reception& a, const Reception& b) { return a.utcMilliseconds < b.utcMilliseconds; });
        auto& frames = heard.stations[station];
        frames.reserve(receptions.size());
        for (auto& r : receptions)
            frames.push_back({QDateTime::fromMSecsSinceEpoch(r.utcMilliseconds, QTimeZone::utc()), std::move(r.frame)});
    }
    return heard;
}

}  // namespace skarvel::capturegen
