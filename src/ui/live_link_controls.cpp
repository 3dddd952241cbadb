#include "ui/live_link_controls.h"

#include "live/live_link.h"
#include "ui/filled_shape.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QTimer>

namespace skarvel {

namespace {

constexpr int PollIntervalMs = 1000;

}  // namespace

LiveLinkControls::LiveLinkControls(const LiveLinkWidgets& widgets, LiveLink& link, std::function<void()> clearLog,
                                   bool tcpAutoconnect, QObject* parent)
    : QObject(parent), widgets_(widgets), link_(link), clearLog_(std::move(clearLog))
{
    FillStateLamp(SocketStateLooks[StateClosed].colour);

    widgets_.stateTimer->setInterval(PollIntervalMs);
    connect(widgets_.stateTimer, &QTimer::timeout, this, [this] { widgets_.stateLabel->setText(WinsockStateText()); });
    connect(widgets_.linkCheckBox, &QCheckBox::toggled, this, &LiveLinkControls::OnLinkBoxToggled);
    widgets_.stateTimer->start();

    if (tcpAutoconnect)
        widgets_.linkCheckBox->setChecked(true);
}

QString LiveLinkControls::WinsockStateText()
{
    const SocketStateLook& look = SocketStateLooks[static_cast<std::size_t>(link_.StateNumber())];
    FillStateLamp(look.colour);
    return look.text.toString();
}

void LiveLinkControls::OnLinkBoxToggled(bool ticked)
{
    if (ticked) {
        link_.Start();
        widgets_.stateTimer->start();
        clearLog_();
    } else {
        link_.Stop();
        widgets_.stateLabel->setText(WinsockStateText());
        widgets_.stateTimer->stop();
    }
}

void LiveLinkControls::FillStateLamp(const StateColour& colour)
{
    widgets_.stateLamp->SetFillColour(QColor(colour.red, colour.green, colour.blue));
}

}  // namespace skarvel
