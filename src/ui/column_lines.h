#pragma once

#include <qcustomplot.h>

namespace skarvel {

// A line graph for tables of thousands of records. Where more points are in view than the
// plot has pixel columns, each column is drawn as one upright stroke over the values in it,
// joined to the columns beside it: the picture the line would give, at a cost that grows with
// the plot's width instead of the record count. Fewer points are drawn as the usual smooth
// line. A point with no neighbour to join (a single record, or one between two breaks) is
// drawn as a dot.
class ColumnLines : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void draw(QCPPainter* painter) override;

private:
    void DrawColumns(QCPPainter* painter, QCPGraphDataContainer::const_iterator begin,
                     QCPGraphDataContainer::const_iterator end);
    void DrawLonePoints(QCPPainter* painter, QCPGraphDataContainer::const_iterator begin,
                        QCPGraphDataContainer::const_iterator end);
};

}  // namespace skarvel
