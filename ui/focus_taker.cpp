/*
 * Watches the window this item sits in through an event filter and, while a scope is set, moves
 * active focus to that scope on each mouse press, unless the press lands inside a focused text
 * input. The filter follows the item from window to window as its scene changes.
 */
#include "focus_taker.h"

#include <QMouseEvent>
#include <QQuickWindow>

namespace korvane {

FocusTaker::FocusTaker(QQuickItem* parent) : QQuickItem(parent) {}

void FocusTaker::setScope(QQuickItem* scope)
{
    if (scope_ == scope)
        return;
    scope_ = scope;
    Q_EMIT scopeChanged();
}

void FocusTaker::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange)
        watch(value.window);
    QQuickItem::itemChange(change, value);
}

void FocusTaker::watch(QQuickWindow* window)
{
    if (watched_ != nullptr)
        watched_->removeEventFilter(this);
    watched_ = window;
    if (window != nullptr)
        window->installEventFilter(this);
}

bool FocusTaker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || watched != watched_ || scope_ == nullptr)
        return false;
    const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
    QQuickItem* focused = watched_->activeFocusItem();
    // Every path returns false, so the window still delivers the press normally; the filter only
    // observes it.
    if (focused != nullptr && focused->inherits("QQuickTextInput") && focused->contains(focused->mapFromScene(at)))
        return false;
    scope_->forceActiveFocus(Qt::MouseFocusReason);
    return false;
}

}  // namespace korvane
