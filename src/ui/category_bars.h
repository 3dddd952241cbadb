#pragma once

#include <qcustomplot.h>

namespace skarvel {

// Bars of a category chart. Where many records share a pixel column, which is the rule for
// a full table, each column is filled once from the base to the extreme values it holds:
// the picture is the same as bar by bar, at a small part of the cost.
class CategoryBars : public QCPBars {
public:
    using QCPBars::QCPBars;

    // The key distance between neighbouring records: 1 on the record axis, the usual time
    // between records on the time axis.
    void SetCategorySpacing(double keys) { categorySpacing_ = keys; }

protected:
    void draw(QCPPainter* painter) override;

private:
    double categorySpacing_ = 1;
};

}  // namespace skarvel
