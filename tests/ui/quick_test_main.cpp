#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/receiver_window.h"
#include "receiver_image_provider.h"
#include "core/station_list.h"
#include "window_host.h"

#include <QAccessible>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <QVariantList>
#include <vector>

// Gives every test file a way to make a fresh ReceiverWindow and to load the
// real window on it: `Receivers.create()` and `Receivers.load(receiver)`; and
// to replace its list models with rows made up by the test.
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

    // Replaces the station rows with `count` made-up stations: number from
    // "01", name "Station N", every third one HLS, every fifth a favourite.
    Q_INVOKABLE void fillStations(QObject* receiver, int count)
    {
        std::vector<korvane::StationItem> rows;
        for (int i = 0; i < count; ++i) {
            korvane::StationItem row;
            row.province = QStringLiteral("北京");
            row.number = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            row.hls = i % 3 == 0;
            row.badge = row.hls ? QStringLiteral("HLS") : QStringLiteral("128k");
            row.name = QStringLiteral("Station %1").arg(i + 1);
            row.tagText = QStringLiteral("新闻 / 音乐");
            row.favourite = i % 5 == 0;
            rows.push_back(row);
        }
        window(receiver)->setStationRows(std::move(rows));
    }

    // Replaces the station rows with the given records (objects with the
    // StationItem fields; a missing field is empty or false).
    Q_INVOKABLE void setStations(QObject* receiver, const QVariantList& records)
    {
        std::vector<korvane::StationItem> rows;
        for (const QVariant& value : records) {
            const QVariantMap map = value.toMap();
            rows.push_back({map.value(QStringLiteral("province")).toString(),
                            map.value(QStringLiteral("number")).toString(),
                            map.value(QStringLiteral("badge")).toString(),
                            map.value(QStringLiteral("name")).toString(),
                            map.value(QStringLiteral("tagText")).toString(),
                            map.value(QStringLiteral("favourite")).toBool(),
                            map.value(QStringLiteral("hls")).toBool()});
        }
        window(receiver)->setStationRows(std::move(rows));
    }

    // Replaces "viewTabs", "genreChips" or "areaChips" with the given records
    // (objects with countText, label, count, selected).
    Q_INVOKABLE void setSidebar(QObject* receiver, const QString& model, const QVariantList& records)
    {
        std::vector<korvane::SidebarItem> rows;
        for (const QVariant& value : records) {
            const QVariantMap map = value.toMap();
            rows.push_back({map.value(QStringLiteral("countText")).toString(),
                            map.value(QStringLiteral("label")).toString(),
                            map.value(QStringLiteral("count")).toInt(),
                            map.value(QStringLiteral("selected")).toBool()});
        }
        auto* target = window(receiver);
        if (model == QStringLiteral("viewTabs"))
            target->setViewTabs(std::move(rows));
        else if (model == QStringLiteral("genreChips"))
            target->setGenreChips(std::move(rows));
        else if (model == QStringLiteral("areaChips"))
            target->setAreaChips(std::move(rows));
        else
            qWarning("no sidebar model %s", qPrintable(model));
    }

    // Fills all four models the way the application does: the built-in
    // catalog through the real list builder. `options` may give the view
    // `tab` (0..3), the search `query`, a `genre` key and a `region` name.
    Q_INVOKABLE void buildLists(QObject* receiver, const QVariantMap& options = {})
    {
        korvane::AppState state = korvane::build_app_state(korvane::load_builtin_catalog(), korvane::Saved{}, 70,
                                                           korvane::Settings{});
        state.tab = static_cast<korvane::ViewTab>(options.value(QStringLiteral("tab"), 0).toUInt());
        state.query = options.value(QStringLiteral("query")).toString().toStdString();
        state.genre = options.value(QStringLiteral("genre")).toString().toStdString();
        state.region = options.value(QStringLiteral("region")).toString().toStdString();
        korvane::rebuild_station_list(*window(receiver), state);
    }

private:
    static korvane::ReceiverWindow* window(QObject* receiver)
    {
        auto* target = qobject_cast<korvane::ReceiverWindow*>(receiver);
        if (target == nullptr)
            qFatal("not a ReceiverWindow");
        return target;
    }

    QQmlEngine* engine_;
};

// Counts the key presses that reach `item` from a child that held the focus
// and did not take them: the window hands a press the focused item leaves to
// its parent, then to the parent's parent.
class PassedKeys : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count)
public:
    // Lives as long as `item`.
    explicit PassedKeys(QObject* item) : QObject(item) { item->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++count_;
        return false;
    }

private:
    int count_ = 0;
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

    // Starts counting the key presses passed on to `item` (see PassedKeys).
    Q_INVOKABLE QObject* countPassedKeys(QObject* item)
    {
        auto* counter = new PassedKeys(item);
        QQmlEngine::setObjectOwnership(counter, QQmlEngine::CppOwnership);
        return counter;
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
        korvane::register_receiver_types();
        engine->rootContext()->setContextProperty(QStringLiteral("Receivers"), new Receivers(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("TestTools"), new TestTools(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(korvane_ui, Setup)

#include "quick_test_main.moc"
