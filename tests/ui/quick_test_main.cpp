#include "main/receiver_window.h"
#include "receiver_image_provider.h"
#include "window_host.h"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Gives every test file a way to make a fresh ReceiverWindow and to load the
// real window on it: `Receivers.create()` and `Receivers.load(receiver)`.
class Receivers : public QObject {
    Q_OBJECT
public:
    explicit Receivers(QQmlEngine* engine) : engine_(engine) {}

    Q_INVOKABLE QObject* create()
    {
        auto* receiver = new korvane::ReceiverWindow();
        QQmlEngine::setObjectOwnership(receiver, QQmlEngine::JavaScriptOwnership);
        return receiver;
    }

    // The window from ui/app.qml, built on `receiver`; the caller destroys it.
    Q_INVOKABLE QObject* load(QObject* receiver)
    {
        // The window's pictures come from this receiver, as in the program.
        engine_->removeImageProvider(QStringLiteral("receiver"));
        engine_->addImageProvider(QStringLiteral("receiver"),
                                  new korvane::ReceiverImageProvider(qobject_cast<korvane::ReceiverWindow*>(receiver)));
        QQmlComponent component(engine_, QUrl(QStringLiteral("qrc:/Korvane/app.qml")));
        QVariantMap props{{QStringLiteral("receiver"), QVariant::fromValue(receiver)}};
        QObject* window = component.createWithInitialProperties(props);
        if (window == nullptr) {
            qWarning("%s", qPrintable(component.errorString()));
            return nullptr;
        }
        QQmlEngine::setObjectOwnership(window, QQmlEngine::JavaScriptOwnership);
        return window;
    }

private:
    QQmlEngine* engine_;
};

// What a test cannot do from QML alone: act through the accessibility
// interface as assistive technology does, and hand the window pictures.
class TestTools : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Sets an element's accessible value (the set-value action).
    Q_INVOKABLE bool setAccessibleValue(QObject* item, const QString& text)
    {
        QAccessibleInterface* iface = accessible(item);
        if (iface == nullptr)
            return false;
        iface->setText(QAccessible::Value, text);
        return true;
    }

    Q_INVOKABLE QString accessibleValue(QObject* item)
    {
        QAccessibleInterface* iface = accessible(item);
        return iface == nullptr ? QString() : iface->text(QAccessible::Value);
    }

    Q_INVOKABLE QString accessibleName(QObject* item)
    {
        QAccessibleInterface* iface = accessible(item);
        return iface == nullptr ? QString() : iface->text(QAccessible::Name);
    }

    Q_INVOKABLE int accessibleRole(QObject* item)
    {
        QAccessibleInterface* iface = accessible(item);
        return iface == nullptr ? -1 : static_cast<int>(iface->role());
    }

    // Gives `receiver` a solid picture of the given size as its "grille" or
    // "knob" image.
    Q_INVOKABLE void setPicture(QObject* receiver, const QString& which, int width, int height,
                                const QColor& color)
    {
        auto* window = qobject_cast<korvane::ReceiverWindow*>(receiver);
        if (window == nullptr)
            return;
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(color);
        if (which == QStringLiteral("grille"))
            window->setGrilleImage(image);
        else
            window->setKnobImage(image);
    }

private:
    static QAccessibleInterface* accessible(QObject* item)
    {
        QAccessible::setActive(true);
        return item == nullptr ? nullptr : QAccessible::queryAccessibleInterface(item);
    }
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        korvane::register_stored_fonts();
        engine->rootContext()->setContextProperty(QStringLiteral("Receivers"), new Receivers(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("TestTools"), new TestTools(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(korvane_ui, Setup)

#include "quick_test_main.moc"
