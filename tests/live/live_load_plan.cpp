#include "live_load_plan.h"

#include "core/kiss.h"
#include "live/kiss_stream.h"

#include "capture_encoding.h"
#include "pass_model.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <random>
#include <set>

namespace skarvel::test {

namespace {

constexpr std::uint8_t DataPort0 = 0x00;
constexpr std::uint8_t DataPort1 = 0x10;

enum class Delivery {
    Burst,    // the whole group in one write
    Ragged,   // writes of up to a few frames, cut anywhere
    Trickle,  // single bytes or a few, every escape pair split somewhere
};

class PlanBuilder {
public:
    explicit PlanBuilder(std::uint32_t seed) : random_(seed) {}

    LoadPlan Build(int frames, int restarts)
    {
        const int beacons = frames / 2;
        const std::vector<capturegen::PassFrame> pass = capturegen::SimulatePass(
            {beacons, frames - beacons, QDateTime(QDate(2022, 8, 30), QTime(8, 0), QTimeZone::utc()), 10000});
        std::set<int> cutOff;
        for (int r = 1; r <= restarts; ++r)
            cutOff.insert(frames * r / (restarts + 1));
        const int overlongAt = Uniform(1, frames - 1);

        OpenConnection();
        for (int i = 0; i < frames; ++i) {
            const QByteArray& ax25 = pass[static_cast<size_t>(i)].frame;
            const bool obc = ax25.startsWith(capturegen::ObcHeaderBytes());
            if (i == overlongAt)
                overlongPending_ = true;
            if (cutOff.contains(i)) {
                CutOff(KissBytes(ax25, obc));
                continue;
            }
            if (framesLeftInGroup_ == 0)
                StartGroup();
            if (synchronised_)
                AddBetweenFrames();
            const QByteArray kiss = KissBytes(ax25, obc);
            unsent_ += kiss;
            plan_.blocks << kiss;
            ++(obc ? plan_.obcFrames : plan_.beacons);
            synchronised_ = true;
            if (--framesLeftInGroup_ == 0)
                FlushGroup();
        }
        FlushGroup();
        return std::move(plan_);
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // Bytes that are never FEND: noise outside frames, junk inside them.
    QByteArray Noise(int size)
    {
        QByteArray bytes(size, '\0');
        for (char& c : bytes) {
            do {
                c = static_cast<char>(Uniform(0, 255));
            } while (c == Fend);
        }
        return bytes;
    }

    // Mostly port 0, some port 1; the OBC frame's closing byte, which no decoder reads, is
    // often made FEND or FESC so the frame travels with an escape pair.
    QByteArray KissBytes(QByteArray ax25, bool obc)
    {
        if (obc) {
            const int closing = Uniform(0, 3);
            if (closing == 0)
                ax25.back() = Fend;
            else if (closing == 1)
                ax25.back() = Fesc;
        }
        return capturegen::KissFrame(Chance(0.1) ? DataPort1 : DataPort0, ax25);
    }

    void Write(const QByteArray& bytes)
    {
        plan_.steps.push_back({ServerStep::Kind::Write, bytes});
        ++plan_.writes;
    }

    void Pause(int milliseconds)
    {
        if (milliseconds > 0)
            plan_.steps.push_back({ServerStep::Kind::Pause, {}, milliseconds});
    }

    // A new connection begins with noise up to its first FEND, which the link takes for a
    // frame, as it must for TNCs that send no FEND before their first frame: one that decodes
    // to nothing.
    void OpenConnection()
    {
        synchronised_ = false;
        const QByteArray noise = Noise(Uniform(1, 60));
        unsent_ += noise;
        plan_.blocks << Fend + noise + Fend;
        ++plan_.junkFrames;
    }

    void StartGroup()
    {
        const int pick = Uniform(0, 99);
        if (backlogNext_) {
            // What a restarted server kept while it was down, sent the moment the link is back.
            delivery_ = Delivery::Burst;
            framesLeftInGroup_ = Uniform(400, 600);
            backlogNext_ = false;
        } else if (pick < 35) {
            delivery_ = Delivery::Burst;
            framesLeftInGroup_ = Uniform(20, 150);
        } else if (pick < 65) {
            delivery_ = Delivery::Ragged;
            framesLeftInGroup_ = Uniform(5, 40);
        } else {
            delivery_ = Delivery::Trickle;
            framesLeftInGroup_ = Uniform(1, 4);
            singleBytes_ = Chance(0.5);
        }
    }

    void AddBetweenFrames()
    {
        if (overlongPending_) {
            unsent_ += Noise(static_cast<int>(MaxKissFrameBytes) + Uniform(1, 500));
            ++plan_.overlongRuns;
            overlongPending_ = false;
        } else if (Chance(0.03)) {
            // Between two FENDs, so the link must take it for a frame: one that decodes to nothing.
            const QByteArray junk = Noise(Uniform(1, 80));
            unsent_ += junk;
            plan_.blocks << Fend + junk + Fend;
            ++plan_.junkFrames;
        } else if (Chance(0.03)) {
            unsent_ += QByteArray(Uniform(1, 3), Fend);
        }
    }

    void FlushGroup()
    {
        if (unsent_.isEmpty())
            return;
        switch (delivery_) {
        case Delivery::Burst:
            Write(unsent_);
            Pause(Uniform(0, 8));
            break;
        case Delivery::Ragged:
            WriteInPieces(1500, 4);
            break;
        case Delivery::Trickle:
            WriteInPieces(singleBytes_ ? 1 : 48, 16);
            break;
        }
        unsent_.clear();
        framesLeftInGroup_ = 0;
    }

    // Writes of 1 to longest bytes; after one write in pauseEvery, on average, a pause of a
    // millisecond lets the link read what has come so far.
    void WriteInPieces(int longest, int pauseEvery)
    {
        for (qsizetype at = 0; at < unsent_.size();) {
            const qsizetype size = std::min<qsizetype>(Uniform(1, longest), unsent_.size() - at);
            Write(unsent_.sliced(at, size));
            at += size;
            if (Uniform(1, pauseEvery) == 1)
                Pause(1);
        }
    }

    // The server dies part-way through a frame, half the time just after an FESC, and comes
    // back on the same port a little later; the frame is never completed.
    void CutOff(const QByteArray& kiss)
    {
        FlushGroup();
        qsizetype cut = Uniform(2, static_cast<int>(kiss.size()) - 2);
        const qsizetype fesc = kiss.indexOf(Fesc);
        if (fesc > 0 && Chance(0.5))
            cut = fesc + 1;
        Write(kiss.first(cut));
        Pause(20);
        plan_.steps.push_back({ServerStep::Kind::Restart, {}, 150});
        ++plan_.cutOffFrames;
        OpenConnection();
        backlogNext_ = true;
    }

    std::mt19937 random_;
    LoadPlan plan_;
    QByteArray unsent_;
    Delivery delivery_ = Delivery::Burst;
    int framesLeftInGroup_ = 0;
    bool singleBytes_ = false;
    bool synchronised_ = false;
    bool overlongPending_ = false;
    bool backlogNext_ = false;
};

}  // namespace

LoadPlan MakeLoadPlan(std::uint32_t seed, int frames, int restarts)
{
    return PlanBuilder(seed).Build(frames, restarts);
}

}  // namespace skarvel::test
