/*
 * Runs the archive-range dialog: a read-only path line with a chooser, two UTC date-time edits,
 * preset buttons and a count line. Every change of archive or range ends in Count, which asks the
 * open ArchiveView to tally the records in the current range. Count then writes the beacon and OBC
 * totals, or the view's problem, into the label. The constructor opens the given archive first and
 * only then applies the whole-archive preset, so the edits start out spanning the archive's
 * records. SetRange blocks the edits' signals while it sets both ends, then counts once.
 */
#include "ui/archive_range_dialog.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace skarvel {

namespace {

// One hour in milliseconds, used by the presets: 24 hours is 86 400 000 ms.
constexpr qint64 HourMs = 3'600'000;

QDateTimeEdit* UtcEdit(const QString& objectName)
{
    // Created without a parent; adding it to the form layout later makes the dialog its parent.
    auto* edit = new QDateTimeEdit;
    edit->setObjectName(objectName);
    // With a UTC time spec, the shown time and dateTime() match the UTC milliseconds that SetRange
    // passes in.
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(u"yyyy-MM-dd HH:mm:ss"_qs);
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

ArchiveRangeDialog::ArchiveRangeDialog(QWidget* parent, const QString& archivePath, UtcMilliseconds now,
                                       std::function<QString()> chooseFile)
    : QDialog(parent), now_(now), chooseFile_(std::move(chooseFile))
{
    setWindowTitle(u"Open Archive Range"_qs);
    pathLine_ = new QLineEdit;
    pathLine_->setObjectName(u"ArchivePath"_qs);
    pathLine_->setReadOnly(true);
    // Room for a usual path; a longer one shows its end, the file's name, and whole as a tip.
    pathLine_->setMinimumWidth(pathLine_->fontMetrics().averageCharWidth() * 56);
    auto* chooseButton = new QPushButton(u"Choose..."_qs);
    chooseButton->setObjectName(u"ChooseArchive"_qs);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLine_, 1);
    pathRow->addWidget(chooseButton);

    fromEdit_ = UtcEdit(u"RangeFrom"_qs);
    toEdit_ = UtcEdit(u"RangeTo"_qs);

    // The presets, in the order a user narrows a look at the mission.
    auto* presets = new QHBoxLayout;
    const struct {
        const char* caption;
        const char* objectName;
        qint64 hours;  // 0: the whole archive
    } presetTable[] = {{"Last 24 hours", "LastDay", 24},
                       {"Last 7 days", "LastWeek", 7 * 24},
                       {"Last 30 days", "LastMonth", 30 * 24},
                       {"Whole archive", "WholeArchive", 0}};
    for (const auto& preset : presetTable) {
        auto* button = new QPushButton(QString::fromLatin1(preset.caption));
        button->setObjectName(QString::fromLatin1(preset.objectName));
        // Keeps a focused preset from taking Enter away from the Open button.
        button->setAutoDefault(false);
        // Copied into the lambda, which runs long after the constructor's preset table is gone.
        const qint64 hours = preset.hours;
        connect(button, &QPushButton::clicked, this, [this, hours] {
            if (hours > 0)
                ChooseLast(hours);
            else
                ChooseWholeArchive();
        });
        presets->addWidget(button);
    }

    countLabel_ = new QLabel;
    countLabel_->setObjectName(u"RangeCount"_qs);
    countLabel_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(u"Archive"_qs, pathRow);
    form->addRow(u"From (UTC)"_qs, fromEdit_);
    form->addRow(u"To (UTC)"_qs, toEdit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(presets);
    layout->addWidget(countLabel_);
    layout->addWidget(buttons);

    // An empty answer, as from a cancelled file chooser, leaves the current archive in place.
    connect(chooseButton, &QPushButton::clicked, this, [this] {
        if (const QString chosen = chooseFile_(); !chosen.isEmpty())
            ChooseArchive(chosen);
    });
    // A change made by the user counts again; the changes SetRange makes itself are blocked and
    // counted once.
    for (QDateTimeEdit* edit : {fromEdit_, toEdit_})
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, &ArchiveRangeDialog::Count);

    // The archive has to be open before the preset runs, because the preset reads the records'
    // times from it.
    ChooseArchive(archivePath);
    ChooseWholeArchive();
}

ArchiveRangeDialog::~ArchiveRangeDialog() = default;

QString ArchiveRangeDialog::ArchivePath() const
{
    return pathLine_->text();
}

TimeRange ArchiveRangeDialog::Range() const
{
    return {fromEdit_->dateTime().toMSecsSinceEpoch(), toEdit_->dateTime().toMSecsSinceEpoch()};
}

QString ArchiveRangeDialog::CountText() const
{
    return countLabel_->text();
}

void ArchiveRangeDialog::SetRange(UtcMilliseconds from, UtcMilliseconds to)
{
    // One count for both edits, not one each.
    const QSignalBlocker blockFrom(fromEdit_);
    const QSignalBlocker blockTo(toEdit_);
    fromEdit_->setDateTime(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC));
    toEdit_->setDateTime(QDateTime::fromMSecsSinceEpoch(to, Qt::UTC));
    Count();
}

void ArchiveRangeDialog::ChooseLast(qint64 hours)
{
    // For example, with now_ at 1 000 000 000 000 and 24 hours, the range runs from 999 913 600
    // 000 to now_.
    SetRange(now_ - hours * HourMs, now_);
}

void ArchiveRangeDialog::ChooseWholeArchive()
{
    // Without an archive, or when the tally fails, the loop below sees nothing and both times stay
    // unknown; an archive without records then falls back to the last 24 hours.
    const std::optional<RangeTallies> all = archive_ ? archive_->Tally({}) : std::nullopt;
    UtcMilliseconds first = UnknownTime;
    UtcMilliseconds last = UnknownTime;
    for (const RangeTally& tally : all.value_or(RangeTallies{})) {
        if (tally.records == 0)
            continue;
        // Empty tables are skipped; the first table that has records seeds both ends, and later
        // ones only widen them.
        first = first == UnknownTime ? tally.first : std::min(first, tally.first);
        // Rounding example: a first time of 5 678 ms starts the range at 5 000, and a last time of
        // 12 345 ms ends it at 13 000.
        last = last == UnknownTime ? tally.last : std::max(last, tally.last);
    }
    // The edits show whole seconds: the range ends after the second of the newest record.
    if (first == UnknownTime)
        SetRange(now_ - 24 * HourMs, now_);
    else
        SetRange(first - first % 1000, last - last % 1000 + 1000);
}

void ArchiveRangeDialog::ChooseArchive(const QString& path)
{
    pathLine_->setText(path);
    pathLine_->setToolTip(path);
    QString problem;
    // On failure Open returns null and fills in problem; the old view is replaced either way, so a
    // bad path leaves nothing to count.
    archive_ = ArchiveView::Open(path, problem);
    if (!archive_)
        countLabel_->setText(problem);
    else
        Count();
}

void ArchiveRangeDialog::Count()
{
    // With no archive the label keeps the problem that ChooseArchive wrote into it.
    if (!archive_)
        return;
    // Entry 0 holds the beacon tally and entry 1 the OBC tally; a failed tally shows the view's
    // Problem text instead.
    const std::optional<RangeTallies> tallies = archive_->Tally(Range());
    countLabel_->setText(tallies ? QStringLiteral("%1 beacon and %2 OBC records")
                                       .arg((*tallies)[0].records)
                                       .arg((*tallies)[1].records)
                                 : archive_->Problem());
}

}  // namespace skarvel
