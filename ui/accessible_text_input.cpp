#include "accessible_text_input.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>

namespace korvane {

namespace {

// A property of the input's attached Accessible object ("Accessible.name"),
// or an invalid value when the QML does not set it.
QVariant attached(QQuickItem* item, const char* name)
{
    const QQmlProperty property(item, QStringLiteral("Accessible.") + QLatin1String(name), qmlContext(item));
    return property.isValid() ? property.read() : QVariant();
}

QRect screen_rect(const QQuickItem* item, const QRectF& local)
{
    QQuickWindow* window = item->window();
    if (window == nullptr || !item->isVisible())
        return {};
    const QRectF scene = item->mapRectToScene(local);
    return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

// One of the window's single-line text inputs (a QML TextInput) as
// assistive technology sees it: an editable text with a value, a cursor and
// one selection. Value and selection are set through the input itself, so
// the input's edit handler runs for every value set (the same text too) and
// nothing runs for a new selection. Over a platform bridge (AT-SPI) the
// value is set through the editable-text interface: replacing, inserting or
// deleting text gives the input its whole new text as one edit.
class AccessibleTextInput : public QAccessibleObject,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextInput(QQuickItem* item) : QAccessibleObject(item) {}

    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return item()->window(); }

    // The nearest ancestor that is itself in the accessibility tree, or the
    // window when there is none below its content item.
    QAccessibleInterface* parent() const override
    {
        QQuickWindow* window = item()->window();
        const QQuickItem* content = window != nullptr ? window->contentItem() : nullptr;
        for (QQuickItem* up = item()->parentItem(); up != nullptr; up = up->parentItem()) {
            if (up == content)
                return QAccessible::queryAccessibleInterface(window);
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(up))
                return iface;
        }
        return window != nullptr ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }

    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        switch (type) {
        case QAccessible::Name:
            return attached(item(), "name").toString();
        case QAccessible::Description:
            return attached(item(), "description").toString();
        case QAccessible::Value:
            return item()->property("text").toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text type, const QString& text) override
    {
        if (type == QAccessible::Value)
            set_value(text);
    }

    QRect rect() const override { return screen_rect(item(), item()->boundingRect()); }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* input = item();
        const QQuickWindow* window = input->window();
        state.invisible = window == nullptr || !window->isVisible() || !input->isVisible() ||
                          qFuzzyIsNull(input->opacity());
        state.disabled = !input->isEnabled();
        state.editable = true;
        state.readOnly = input->property("readOnly").toBool();
        state.focusable = true;
        state.focused = input->hasActiveFocus();
        state.searchEdit = attached(item(), "searchEdit").toBool();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    // Text interface.

    void selection(int index, int* start, int* end) const override
    {
        *start = index == 0 ? item()->property("selectionStart").toInt() : 0;
        *end = index == 0 ? item()->property("selectionEnd").toInt() : 0;
    }

    int selectionCount() const override
    {
        return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }

    // The input has one selection: adding one replaces it.
    void addSelection(int start, int end) override { select(start, end); }

    void removeSelection(int index) override
    {
        if (index == 0)
            QMetaObject::invokeMethod(item(), "deselect");
    }

    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            select(start, end);
    }

    int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }

    void setCursorPosition(int position) override { item()->setProperty("cursorPosition", position); }

    QString text(int start, int end) const override
    {
        return text(QAccessible::Value).mid(start, end - start);
    }

    int characterCount() const override { return static_cast<int>(text(QAccessible::Value).size()); }

    QRect characterRect(int offset) const override
    {
        QRectF local;
        QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, local), Q_ARG(int, offset));
        return screen_rect(item(), local);
    }

    int offsetAtPoint(const QPoint&) const override { return -1; }

    void scrollToSubstring(int, int) override {}

    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        return {};
    }

    // Editable-text interface. Offsets are cut to the text; a range given
    // backwards counts from its lower end.

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }

    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        QString value = this->text(QAccessible::Value);
        const auto length = static_cast<int>(value.size());
        const int from = std::clamp(std::min(startOffset, endOffset), 0, length);
        const int to = std::clamp(std::max(startOffset, endOffset), 0, length);
        set_value(value.replace(from, to - from, text));
    }

private:
    // The input's own set-value action replaces the text and runs its edit
    // handler, also for the text it holds already; an input without one
    // only takes the text.
    void set_value(const QString& text)
    {
        if (!QMetaObject::invokeMethod(item(), "inputSetText", Q_ARG(QVariant, QVariant(text))))
            item()->setProperty("text", text);
    }

    // The anchor goes to `start` and the cursor to `end`, each cut to the
    // text (the input itself ignores a range that leaves it).
    void select(int start, int end)
    {
        const int length = characterCount();
        QMetaObject::invokeMethod(item(), "select", Q_ARG(int, std::clamp(start, 0, length)),
                                  Q_ARG(int, std::clamp(end, 0, length)));
    }
};

QAccessibleInterface* text_input_factory(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || !object->inherits("QQuickTextInput"))
        return nullptr;
    return new AccessibleTextInput(item);
}

}  // namespace

void install_text_input_accessibility()
{
    // Factories installed later are asked first, so this one takes the text
    // inputs before the toolkit's own.
    QAccessible::installFactory(&text_input_factory);
}

}  // namespace korvane
