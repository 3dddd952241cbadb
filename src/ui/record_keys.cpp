/*
 * Maps six navigation keys to scroll bar actions. An event filter installed on the scroll bar and
 * on each extra widget catches these key presses, so they step the records instead of reaching the
 * widget.
 */
#include "ui/record_keys.h"

#include <QAbstractSlider>
#include <QKeyEvent>

#include <array>

namespace skarvel {

namespace {

struct KeyStep {
    int key;
    QAbstractSlider::SliderAction action;
};

// Each entry pairs a key with the scroll bar action it triggers. Page keys use the scroll bar's
// page step, and Home and End go to its minimum and maximum.
constexpr std::array<KeyStep, 6> KeySteps = {{
    {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
    {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
    {Qt::Key_End, QAbstractSlider::SliderToMaximum},
}};

}  // namespace

// The filter is parented to the scroll bar, so it is deleted together with it.
RecordKeys::RecordKeys(QAbstractSlider* scrollBar, std::initializer_list<QWidget*> alsoOn)
    : QObject(scrollBar), scrollBar_(scrollBar)
{
    scrollBar_->installEventFilter(this);
    for (QWidget* widget : alsoOn)
        widget->installEventFilter(this);
}

bool RecordKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A key press that Step handles is swallowed, so the watched widget's own key handling never
    // sees it.
    if (event->type() == QEvent::KeyPress && Step(static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool RecordKeys::Step(const QKeyEvent* event)
{
    // Any modifier other than the keypad one lets the key pass unchanged, so a Shift or Ctrl
    // combination keeps its usual meaning while keypad arrows still step.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    for (const KeyStep& step : KeySteps) {
        if (event->key() == step.key) {
            scrollBar_->triggerAction(step.action);
            return true;
        }
    }
    return false;
}

}  // namespace skarvel
