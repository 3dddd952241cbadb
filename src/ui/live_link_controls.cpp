/*
 * Binds the live link's check box, state lamp, state label and poll timer to a LiveLink. Ticking
 * the box empties the log and starts the link; unticking stops it, clears the tool tips and shows
 * the state once before the timer stops. While running, the timer reads the link's state each
 * second to colour the lamp and set the label. Reasons from a lost link or from the settings go
 * into both tool tips, and into the log only when they differ from the last one logged.
 */
#include "ui/live_link_controls.h"

#include "core/feedback.h"
#include "session/config.h"
#include "session/session.h"
#include "ui/filled_shape.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QTimer>

namespace skarvel {

namespace {

constexpr int PollIntervalMs = 1000;

}  // namespace

LiveLinkControls::LiveLinkControls(const LiveLinkWidgets& widgets, LiveLink& link, Feedback& log,
                                   std::function<void()> clearLog, const Config& settings, QObject* parent)
    : QObject(parent),
      widgets_(widgets),
      link_(link),
      log_(log),
      clearLog_(std::move(clearLog)),
      settingsProblem_(settings.LinkProblem)
{
    // The closed state's colour fills the lamp until the timer's first poll.
    FillStateLamp(SocketStateLooks[StateClosed].colour);

    widgets_.stateTimer->setInterval(PollIntervalMs);
    connect(widgets_.stateTimer, &QTimer::timeout, this, [this] { widgets_.stateLabel->setText(WinsockStateText()); });
    connect(widgets_.linkCheckBox, &QCheckBox::toggled, this, &LiveLinkControls::OnLinkBoxToggled);
    connect(&link_, &LiveLink::Lost, this, &LiveLinkControls::ShowReason);
    connect(&link_, &LiveLink::Connected, this, [this] {
        // Forgetting the last reason lets the same failure be logged again after a later loss.
        loggedReason_.clear();
        ShowReason({});
    });
    widgets_.stateTimer->start();

    // Ticking after the connections are made runs OnLinkBoxToggled, so the link starts.
    if (settings.TcpAutoConnect)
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
        clearLog_();
        loggedReason_.clear();
        link_.Start();
        widgets_.stateTimer->start();
        // The link refuses such settings without a word.
        if (!settingsProblem_.isEmpty())
            ShowReason(settingsProblem_);
    } else {
        link_.Stop();
        ShowReason({});
        // The timer stops next, so the final state is shown here once.
        widgets_.stateLabel->setText(WinsockStateText());
        widgets_.stateTimer->stop();
    }
}

void LiveLinkControls::FillStateLamp(const StateColour& colour)
{
    widgets_.stateLamp->SetFillColour(QColor(colour.red, colour.green, colour.blue));
}

void LiveLinkControls::ShowReason(const QString& reason)
{
    widgets_.stateLamp->setToolTip(reason);
    widgets_.stateLabel->setToolTip(reason);
    // An empty reason only clears the tool tips and is never logged.
    if (reason.isEmpty() || reason == loggedReason_)
        return;
    loggedReason_ = reason;
    log_.LogLine(u"TCP client: "_qs + reason);
}

}  // namespace skarvel
