#pragma once

#include <qcustomplot.h>

namespace skarvel {

// Bars of a category chart. Where many records share a pixel column, which is the rule for
// a full table, each column is filled once from the base to the extreme values it holds:
// the picture is the same as bar by bar, at a small part of the cost.
class CategoryBars : public QCPBars {
public:
    using QCPBars::QCPBars;

protected:
    void draw(QCPPainter* painter) override;
};

}  // namespace skarvel
