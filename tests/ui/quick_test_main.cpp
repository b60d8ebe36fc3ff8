#include "main/receiver_window.h"
#include "window_host.h"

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

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        korvane::register_stored_fonts();
        engine->rootContext()->setContextProperty(QStringLiteral("Receivers"), new Receivers(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(korvane_ui, Setup)

#include "quick_test_main.moc"
