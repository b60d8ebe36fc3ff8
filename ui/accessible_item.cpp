#include "accessible_item.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

// The toolkit's interface for an accessible item, and its flag that says
// whether an item is one (the item's QML sets an Accessible property).
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace korvane {

namespace {

class AccessibleItem : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    // The toolkit's rectangle (its place, and its size with the fallbacks
    // for an item of no size) with the size as drawn: through the scale of
    // the item's ancestors.
    QRect rect() const override
    {
        const QRect unscaled = QAccessibleQuickItem::rect();
        if (unscaled.isEmpty())
            return unscaled;
        const QQuickItem* it = item();
        const QSizeF drawn = it->mapRectToScene(QRectF(QPointF(0, 0), QSizeF(unscaled.size()))).size();
        return QRect(unscaled.topLeft(), QSize(static_cast<int>(drawn.width()), static_cast<int>(drawn.height())));
    }
};

QAccessibleInterface* item_factory(const QString&, QObject* object)
{
    if (object == nullptr || !object->isQuickItemType() || object->inherits("QQuickTextInput"))
        return nullptr;
    auto* item = static_cast<QQuickItem*>(object);
    if (!QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new AccessibleItem(item);
}

}  // namespace

void install_item_accessibility()
{
    QAccessible::installFactory(&item_factory);
}

}  // namespace korvane
