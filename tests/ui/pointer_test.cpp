// The receiver window under a real pointer: the cursor the window shows over
// each kind of element, with and without a dialog open. The window is the
// program's own, filled from the built-in catalog; no handlers are needed.
#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/receiver_window.h"
#include "core/station_list.h"
#include "window_under_test.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

enum class Dialog { None, Link, Settings };

}  // namespace

Q_DECLARE_METATYPE(Dialog)

class PointerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowUnderTest> shown_;

    QQuickWindow* window() const { return shown_->window(); }
    QQuickItem* item(const QString& name) const { return shown_->item(name); }

private Q_SLOTS:
    // One window for every case: a case changes only the dialog flags and
    // where the pointer is.
    void initTestCase()
    {
        shown_ = std::make_unique<WindowUnderTest>();
        QVERIFY(shown_->show());
        korvane::AppState state = korvane::build_app_state(korvane::load_builtin_catalog(), korvane::Saved{}, 70,
                                                           korvane::Settings{});
        korvane::rebuild_station_list(shown_->receiver, state);
        QTRY_VERIFY(item(QStringLiteral("stationList"))->property("count").toInt() > 10);
    }

    void cleanupTestCase()
    {
        shown_.reset();
    }

    // One element of each kind; `at` is the point inside it, as fractions of
    // its size.
    void cursorIsTheOneItsElementNames_data()
    {
        QTest::addColumn<Dialog>("dialog");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<Qt::CursorShape>("cursor");
        const QPointF centre(0.5, 0.5);
        const auto hand = Qt::PointingHandCursor;
        const auto arrow = Qt::ArrowCursor;
        QTest::newRow("window button") << Dialog::None << "closeButton" << centre << hand;
        QTest::newRow("power button") << Dialog::None << "powerButton" << centre << hand;
        QTest::newRow("view tab") << Dialog::None << "viewTab1" << centre << hand;
        QTest::newRow("genre chip") << Dialog::None << "genreChip0" << centre << hand;
        QTest::newRow("area chip") << Dialog::None << "areaChip0" << centre << hand;
        QTest::newRow("station row") << Dialog::None << "rowName" << QPointF(0.1, 0.5) << hand;
        QTest::newRow("star") << Dialog::None << "starBox" << centre << hand;
        QTest::newRow("key") << Dialog::None << "memoryKey1" << QPointF(0.5, 0.7) << hand;
        QTest::newRow("text input") << Dialog::None << "searchInput" << centre << Qt::IBeamCursor;
        QTest::newRow("search clear button") << Dialog::None << "searchClear" << centre << arrow;
        QTest::newRow("add-link button") << Dialog::None << "addLinkButton" << centre << arrow;
        QTest::newRow("title bar") << Dialog::None << "subtitleArea" << QPointF(0.2, 0.5) << arrow;
        QTest::newRow("toggle row") << Dialog::Settings << "shuffleRow" << QPointF(0.3, 0.5) << hand;
        QTest::newRow("done button") << Dialog::Settings << "doneButton" << centre << hand;
        QTest::newRow("settings scrim over the rows") << Dialog::Settings << "stationList" << QPointF(0.3, 0.2)
                                                      << arrow;
        QTest::newRow("settings panel background") << Dialog::Settings << "settingsPanel" << QPointF(0.5, 0.02)
                                                   << arrow;
        QTest::newRow("confirm button") << Dialog::Link << "confirmButton" << centre << hand;
        QTest::newRow("cancel button") << Dialog::Link << "cancelButton" << centre << hand;
        QTest::newRow("dialog text input") << Dialog::Link << "urlInput" << centre << Qt::IBeamCursor;
        QTest::newRow("link scrim over a tab") << Dialog::Link << "viewTab0" << centre << arrow;
        QTest::newRow("link scrim over a key") << Dialog::Link << "memoryKey5" << QPointF(0.5, 0.7) << arrow;
    }

    void cursorIsTheOneItsElementNames()
    {
        QFETCH(Dialog, dialog);
        QFETCH(QString, element);
        QFETCH(QPointF, at);
        QFETCH(Qt::CursorShape, cursor);
        shown_->receiver.setLinkDialogOpen(dialog == Dialog::Link);
        shown_->receiver.setSettingsOpen(dialog == Dialog::Settings);
        // The clear button shows only with a search text.
        shown_->receiver.setSearchText(element == QStringLiteral("searchClear") ? QStringLiteral("北京") : QString());
        QQuickItem* target = item(element);
        QVERIFY(target->isVisible());
        const QPoint point =
            target->mapToScene(QPointF(target->width() * at.x(), target->height() * at.y())).toPoint();
        // Start somewhere else, so that the move is a real one.
        QTest::mouseMove(window(), QPoint(700, 880));
        QTest::mouseMove(window(), point);
        QTRY_COMPARE(window()->cursor().shape(), cursor);
    }
};

int main(int argc, char** argv)
{
    return run_window_test<PointerTest>(argc, argv);
}

#include "pointer_test.moc"
