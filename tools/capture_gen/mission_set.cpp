/*
 * Writes a mission set by walking the passes from the last back to the first. Each pass's SatNOGS
 * export is appended to every station file, and its live-capture KISS bytes go to LiveDay, which
 * holds one day at a time. Because passes arrive newest first, the station files come out newest
 * line first without buffering, while LiveDay reverses each day's passes into time order when the
 * day changes. The first problem stops the writing and comes back as text naming the file.
 */
#include "mission_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace skarvel::capturegen {

namespace {

QString Problem(const QFile& file)
{
    return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
}

// Writes whole or says why not.
QString Write(QFile& file, const QByteArray& bytes)
{
    // A short write counts as a failure, just as a returned -1 does.
    return file.write(bytes) == bytes.size() ? QString() : Problem(file);
}

// The last of the buffer written, or why not.
QString Close(QFile& file)
{
    // Flushing first lets a failed final write show up here, since close returns no result of its
    // own.
    const bool flushed = file.flush();
    file.close();
    return flushed ? QString() : Problem(file);
}

QString OpenAfresh(QFile& file)
{
    // Truncate drops the tail of a longer file left from an earlier run.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) ? QString() : Problem(file);
}

// The live capture's day, its passes gathered from the last back and written in time order
// once the day is whole.
class LiveDay {
public:
    explicit LiveDay(const QDir& folder) : folder_(folder) {}

    // Empty, or why the day before could not be written.
    QString Take(const QDate& day, QByteArray pass)
    {
        QString problem;
        // day_ starts null, so the first call always differs, but Flush then has nothing to write.
        if (day != day_)
            problem = Flush();
        day_ = day;
        // A pass the live capture did not hear brings empty bytes, so a day made only of such
        // passes writes no file.
        if (!pass.isEmpty())
            passes_.push_back(std::move(pass));
        return problem;
    }

    QString Flush()
    {
        if (passes_.empty())
            return {};
        // As the live capture names its daily files.
        const QString name = day_.toString(u"yyyy-MM-dd") + QStringLiteral("_quorrel.kss");
        QFile file(folder_.filePath(name));
        QString problem = OpenAfresh(file);
        // Passes were pushed last first, so walking them in reverse writes the day in time order.
        for (auto it = passes_.rbegin(); problem.isEmpty() && it != passes_.rend(); ++it)
            problem = Write(file, *it);
        if (problem.isEmpty())
            problem = Close(file);
        passes_.clear();
        // Days are flushed latest first, so prepending keeps the list in date order.
        days_.prepend(name);
        return problem;
    }

    const QStringList& Files() const { return days_; }

private:
    QDir folder_;
    QDate day_;
    std::vector<QByteArray> passes_;
    QStringList days_;
};

}  // namespace

MissionSetWritten WriteMissionSet(const MissionSettings& settings, const QString& folderPath)
{
    MissionSetWritten written;
    const QDir folder(folderPath);
    if (!folder.mkpath(QStringLiteral("."))) {
        written.problem = QStringLiteral("%1: cannot make the folder").arg(folderPath);
        return written;
    }
    QStringList exportNames;
    // QFile is a QObject and can be neither copied nor moved, hence the pointers.
    std::vector<std::unique_ptr<QFile>> exports;
    for (int station = 1; station <= settings.satnogsStations; ++station) {
        exportNames << QStringLiteral("station%1.csv").arg(station);
        exports.push_back(std::make_unique<QFile>(folder.filePath(exportNames.last())));
        written.problem = OpenAfresh(*exports.back());
        if (!written.problem.isEmpty())
            return written;
    }

    LiveDay live(folder);
    for (int pass = MissionPasses(settings) - 1; pass >= 0; --pass) {
        const HeardPass heard = HearPass(settings, pass);
        written.beacons += heard.beacons;
        written.obcFrames += heard.obcFrames;
        // exports has one entry fewer than heard.stations, so this loop skips the live capture,
        // which is the last entry.
        for (size_t station = 0; station < exports.size(); ++station) {
            written.receptions += static_cast<qint64>(heard.stations[station].size());
            written.problem = Write(*exports[station], SatnogsExport(heard.stations[station]));
            if (!written.problem.isEmpty())
                return written;
        }
        const auto& liveFrames = heard.stations.back();
        written.receptions += static_cast<qint64>(liveFrames.size());
        written.problem = live.Take(heard.day, KissCapture(liveFrames, StampKinds::TextOnly));
        if (!written.problem.isEmpty())
            return written;
    }
    // The mission's first day is still held here, because it is taken last.
    written.problem = live.Flush();
    for (auto& file : exports)
        if (written.problem.isEmpty())
            written.problem = Close(*file);
    if (!written.problem.isEmpty())
        return written;

    written.files = exportNames + live.Files();
    for (const QString& name : written.files)
        written.bytes += QFileInfo(folder.filePath(name)).size();
    return written;
}

}  // namespace skarvel::capturegen
