/*
 * Turns drag and drop on one widget into a call with a file path. The filter accepts a drag only
 * while it carries a local file. On a drop it queues onFile with the first such path on the event
 * loop, so the handler runs after the drop has returned.
 */
#include "ui/chart_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace skarvel {

namespace {

// The first local file the drop carries; empty when it carries none.
QString FirstDroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

}  // namespace

ChartDropTarget::ChartDropTarget(QWidget* chart, std::function<void(const QString& path)> onFile, QObject* parent)
    : QObject(parent), onFile_(std::move(onFile))
{
    chart->setAcceptDrops(true);
    chart->installEventFilter(this);
}

bool ChartDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (FirstDroppedFile(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Returning true keeps the widget's own handlers from seeing the drag.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = FirstDroppedFile(drop->mimeData());
        // A drop that carries no local file is consumed without being accepted.
        if (path.isEmpty())
            return true;
        drop->acceptProposedAction();
        QTimer::singleShot(0, this, [this, path] { onFile_(path); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace skarvel
