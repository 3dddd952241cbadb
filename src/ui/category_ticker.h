#pragma once

#include <qcustomplot.h>

#include <QString>
#include <QVector>

namespace skarvel {

// Ticks of the record axis: one category per record at keys 1..rows, labelled with the
// record's time of day. The labels live in a vector indexed by record, so neither setting
// 32767 of them nor drawing costs more than the ticks actually shown.
class CategoryTicker : public QCPAxisTicker {
public:
    CategoryTicker();

    void SetLabels(QVector<QString> labels);
    const QVector<QString>& Labels() const { return labels_; }
    // Every step rows gets a tick and a label; 0 lets the ticker choose whole-record steps.
    void SetFixedStep(int step);
    int FixedStep() const { return fixedStep_; }

    // The fixed step for a row count: none up to 100 rows, above that rows / 50 rounded
    // half to even.
    static int StepForRows(int rows);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    QVector<QString> labels_;
    int fixedStep_ = 0;
};

}  // namespace skarvel
