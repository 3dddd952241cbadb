#pragma once

#include "ui/channel_widgets.h"

#include <QObject>
#include <QPoint>

#include <array>

class QRadioButton;
class QWidget;

namespace skarvel {

// The channels' option buttons, value boxes and unit labels, on the pages "Beacon" and
// "OBC Telemetry". It tells which channel the user chose and leaves what to show to others.
class ChannelGrid : public QObject {
    Q_OBJECT
public:
    // Places on a page were measured from the tab control's corner: pageOrigin is where a
    // page begins in it.
    ChannelGrid(QPoint pageOrigin, QObject* parent);

    const ChannelWidgets& Widgets() const { return channels_; }
    // The grids of the pages "Beacon" and "OBC Telemetry", to be placed on their pages.
    const std::array<QWidget*, 2>& Pages() const { return pages_; }

    // The platform's fonts run wider than the design's: the columns grow until every caption,
    // the widest value texts and every unit fit. Call it once the grids have the window's fonts.
    void FitToTexts();
    // Channel captions into the option buttons, units into the unit labels.
    void FillCaptions();
    // Ticks the channel's option button, as a click would, without telling anyone.
    void Tick(int channel);

signals:
    // A click on the channel's option button; combined (Shift held, or a right click) asks for
    // the channel's group chart.
    void ChannelChosen(int channel, bool combined);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildPage(int firstChannel, int lastChannel, QPoint pageOrigin);
    int ChannelOf(const QRadioButton* option) const;

    ChannelWidgets channels_;
    std::array<QWidget*, 2> pages_{};
    Qt::KeyboardModifiers clickModifiers_;
};

}  // namespace skarvel
