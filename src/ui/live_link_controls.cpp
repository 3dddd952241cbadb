#include "ui/live_link_controls.h"

#include "app/live_link.h"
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
    FillShape10(SocketStateLooks[StateClosed].colour);

    widgets_.Timer1->setInterval(PollIntervalMs);
    connect(widgets_.Timer1, &QTimer::timeout, this, [this] { widgets_.Label2->setText(WinsockStateText()); });
    connect(widgets_.Check5, &QCheckBox::toggled, this, &LiveLinkControls::OnCheck5Toggled);
    widgets_.Timer1->start();

    if (tcpAutoconnect)
        widgets_.Check5->setChecked(true);
}

QString LiveLinkControls::WinsockStateText()
{
    const SocketStateLook& look = SocketStateLooks[static_cast<std::size_t>(link_.StateNumber())];
    FillShape10(look.colour);
    return look.text.toString();
}

void LiveLinkControls::OnCheck5Toggled(bool ticked)
{
    if (ticked) {
        link_.Start();
        widgets_.Timer1->start();
        clearLog_();
    } else {
        link_.Stop();
        widgets_.Label2->setText(WinsockStateText());
        widgets_.Timer1->stop();
    }
}

void LiveLinkControls::FillShape10(const StateColour& colour)
{
    widgets_.Shape10->SetFillColour(QColor(colour.red, colour.green, colour.blue));
}

}  // namespace skarvel
