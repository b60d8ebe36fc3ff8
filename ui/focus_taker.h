#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace korvane {

// Gives the keyboard focus back to `scope` on every press in the window,
// except a press in the text input that holds the focus, which keeps its
// focus and selection. It looks at each press before the window delivers it
// and takes nothing from it: the press still goes where it lands, and the
// cursor stays that of the element under the pointer. Draws nothing.
class FocusTaker : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)

public:
    explicit FocusTaker(QQuickItem* parent = nullptr);

    QQuickItem* scope() const { return scope_; }
    void setScope(QQuickItem* scope);

Q_SIGNALS:
    void scopeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);

    QPointer<QQuickItem> scope_;
    QPointer<QQuickWindow> watched_;
};

}  // namespace korvane
