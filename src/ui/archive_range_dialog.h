#pragma once

#include "session/archive_view.h"

#include <QDialog>

#include <functional>
#include <memory>

class QDateTimeEdit;
class QLabel;
class QLineEdit;

namespace skarvel {

// "Open Archive Range...": which archive, and from and to in UTC (from inclusive, to
// exclusive), with presets; the records the choice holds are counted as it changes.
class ArchiveRangeDialog : public QDialog {
    Q_OBJECT
public:
    // now: the moment the "last ..." presets count back from; chooseFile asks for another
    // archive file (empty: none chosen).
    ArchiveRangeDialog(QWidget* parent, const QString& archivePath, UtcMilliseconds now,
                       std::function<QString()> chooseFile);
    ~ArchiveRangeDialog() override;

    QString ArchivePath() const;
    TimeRange Range() const;
    // The archive open for counting; null when the path names none.
    ArchiveView* Archive() const { return archive_.get(); }
    // The count line: "N beacon and M OBC records", or why the archive cannot be read.
    QString CountText() const;

    void SetRange(UtcMilliseconds from, UtcMilliseconds to);
    // The presets: the last hours back from now, or the whole archive.
    void ChooseLast(qint64 hours);
    void ChooseWholeArchive();
    void ChooseArchive(const QString& path);

private:
    void Count();

    UtcMilliseconds now_;
    std::function<QString()> chooseFile_;
    std::unique_ptr<ArchiveView> archive_;
    QLineEdit* pathLine_ = nullptr;
    QDateTimeEdit* fromEdit_ = nullptr;
    QDateTimeEdit* toEdit_ = nullptr;
    QLabel* countLabel_ = nullptr;
};

}  // namespace skarvel
