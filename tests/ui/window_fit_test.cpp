// The window on a screen whose work area is smaller than 1400 x 900: the fit
// itself (size, place, scale) for a table of work areas, and the program's
// window fitted to a work area of 1366 x 768 (offscreen), where what is drawn
// at a point is what a click there reaches: keys, the window buttons, the
// title bar's drag, the dialog's scrim and the cursors; and what assistive
// technology is told of an element's place.
#include "core/receiver_window.h"
#include "window_host.h"
#include "window_under_test.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<korvane::WindowFit>)

using korvane::fit_to_work_area;
using korvane::WindowFit;

Q_DECLARE_METATYPE(Qt::CursorShape)

class WindowFitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowUnderTest> shown_;
    qreal scale_ = 1;

    QQuickWindow* window() const { return shown_->window(); }
    QQuickItem* item(const QString& name) const { return shown_->item(name); }

    // Where a point of an element (in its own coordinates) is drawn in the
    // window: its place in the 1400 x 900 content, scaled.
    QPointF drawnAt(QQuickItem* target, QPointF local) const
    {
        return target->mapToItem(item(QStringLiteral("content")), local) * scale_;
    }

    // Where the point `at` (fractions of the element's size) of an element is
    // drawn.
    QPoint drawn(const QString& name, QPointF at = QPointF(0.5, 0.5)) const
    {
        QQuickItem* target = item(name);
        return drawnAt(target, QPointF(target->width() * at.x(), target->height() * at.y())).toPoint();
    }

private Q_SLOTS:
    void fitsTheWorkArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<std::optional<WindowFit>>("expected");
        const auto fit = [](QSize size, QPoint at, qreal scale) {
            return std::optional<WindowFit>(WindowFit{size, at, scale});
        };
        const std::optional<WindowFit> none;
        QTest::newRow("full HD at 100 %") << QRect(0, 0, 1920, 1040) << none;
        QTest::newRow("exactly the content") << QRect(0, 0, 1400, 900) << none;
        QTest::newRow("one pixel short in height")
            << QRect(0, 0, 1400, 899) << fit(QSize(1398, 899), QPoint(1, 0), 1398.0 / 1400);
        QTest::newRow("one pixel short in width")
            << QRect(0, 0, 1399, 900) << fit(QSize(1399, 899), QPoint(0, 0), 899.0 / 900);
        QTest::newRow("full HD at 125 %") << QRect(0, 0, 1536, 864) << fit(QSize(1344, 864), QPoint(96, 0), 0.96);
        QTest::newRow("full HD at 150 %") << QRect(0, 0, 1280, 720) << fit(QSize(1120, 720), QPoint(80, 0), 0.8);
        QTest::newRow("full HD at 150 % above a taskbar")
            << QRect(0, 0, 1280, 680) << fit(QSize(1057, 680), QPoint(111, 0), 1057.0 / 1400);
        QTest::newRow("1366 x 768 at 100 %")
            << QRect(0, 0, 1366, 768) << fit(QSize(1194, 768), QPoint(86, 0), 1194.0 / 1400);
        QTest::newRow("a taskbar on the left and one on top")
            << QRect(60, 30, 1306, 738) << fit(QSize(1148, 738), QPoint(139, 30), 1148.0 / 1400);
        QTest::newRow("a second screen to the left")
            << QRect(-1280, 0, 1280, 720) << fit(QSize(1120, 720), QPoint(-1200, 0), 0.8);
        QTest::newRow("narrow and tall") << QRect(0, 0, 1000, 1000) << fit(QSize(999, 642), QPoint(0, 179), 642.0 / 900);
        QTest::newRow("no work area") << QRect() << none;
        QTest::newRow("a work area of no height") << QRect(0, 0, 1280, 0) << none;
    }

    void fitsTheWorkArea()
    {
        QFETCH(QRect, available);
        QFETCH(std::optional<WindowFit>, expected);
        const std::optional<WindowFit> fit = fit_to_work_area(QSize(1400, 900), available);
        QCOMPARE(fit.has_value(), expected.has_value());
        if (!fit)
            return;
        QCOMPARE(fit->size, expected->size);
        QCOMPARE(fit->position, expected->position);
        QVERIFY2(qAbs(fit->scale - expected->scale) < 1e-9, qPrintable(QString::number(fit->scale, 'g', 12)));
        // The scaled content fills the window without leaving it, and the
        // window lies in the work area.
        QVERIFY(1400 * fit->scale <= fit->size.width() + 1e-9 && 900 * fit->scale <= fit->size.height() + 1e-9);
        QVERIFY(fit->size.width() - 1400 * fit->scale < 1 && fit->size.height() - 900 * fit->scale < 1);
        QVERIFY(available.contains(QRect(fit->position, fit->size)));
    }

    void initTestCase()
    {
        shown_ = std::make_unique<WindowUnderTest>();
        QVERIFY(!shown_->host.create(shown_->receiver).has_value());
        // Offscreen the window is not fitted to the screen: it stays as it
        // is, and is then fitted to a work area of 1366 x 768 with a taskbar
        // on the left.
        shown_->host.fitToScreen();
        QCOMPARE(window()->size(), QSize(1400, 900));
        const QRect available(40, 0, 1326, 768);
        const auto fit = fit_to_work_area(QSize(1400, 900), available);
        QVERIFY(fit.has_value());
        scale_ = fit->scale;
        shown_->host.fitToWorkArea(available);
        QVERIFY(!shown_->receiver.show().has_value());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QCOMPARE(window()->geometry(), QRect(fit->position, fit->size));
        QCOMPARE(window()->minimumSize(), fit->size);
        QCOMPARE(window()->maximumSize(), fit->size);
    }

    void cleanupTestCase()
    {
        shown_.reset();
    }

    // A click where an element is drawn reaches it.
    void aClickWhereAnElementIsDrawnReachesIt()
    {
        korvane::ReceiverWindow& receiver = shown_->receiver;
        QSignalSpy volume(&receiver, &korvane::ReceiverWindow::volumeStep);
        QTest::mouseClick(window(), Qt::LeftButton, {}, drawn(QStringLiteral("volumeUpKey"), QPointF(0.5, 0.7)));
        QCOMPARE(volume.count(), 1);
        QCOMPARE(volume.first().first().toInt(), 5);

        QSignalSpy station(&receiver, &korvane::ReceiverWindow::selectStation);
        QTest::mouseClick(window(), Qt::LeftButton, {}, drawn(QStringLiteral("memoryKey9"), QPointF(0.5, 0.7)));
        QCOMPARE(station.count(), 1);
        QCOMPARE(station.first().first().toInt(), 8);

        QSignalSpy close(&receiver, &korvane::ReceiverWindow::closeWindow);
        QTest::mouseClick(window(), Qt::LeftButton, {}, drawn(QStringLiteral("closeButton")));
        QCOMPARE(close.count(), 1);

        // The title bar's drag and double click, away from its buttons.
        QSignalSpy drag(&receiver, &korvane::ReceiverWindow::dragWindow);
        QSignalSpy maximize(&receiver, &korvane::ReceiverWindow::toggleMaximize);
        const QPoint bar = drawn(QStringLiteral("subtitleArea"), QPointF(0.1, 0.5));
        QTest::mousePress(window(), Qt::LeftButton, {}, bar);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, bar);
        QCOMPARE(drag.count(), 1);
        QTest::mouseDClick(window(), Qt::LeftButton, {}, bar);
        QCOMPARE(maximize.count(), 1);
    }

    // Where an element is drawn the pointer shows its cursor.
    void theCursorIsTheDrawnElementsOne_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::newRow("close button") << "closeButton" << QPointF(0.5, 0.5) << Qt::PointingHandCursor;
        QTest::newRow("title bar") << "subtitleArea" << QPointF(0.2, 0.5) << Qt::ArrowCursor;
        QTest::newRow("key") << "memoryKey1" << QPointF(0.5, 0.7) << Qt::PointingHandCursor;
        QTest::newRow("search box") << "searchInput" << QPointF(0.5, 0.5) << Qt::IBeamCursor;
    }

    void theCursorIsTheDrawnElementsOne()
    {
        QFETCH(QString, element);
        QFETCH(QPointF, at);
        QFETCH(Qt::CursorShape, cursor);
        // Start from the LCD, which has no cursor of its own.
        QTest::mouseMove(window(), drawn(QStringLiteral("stationNameLine")));
        QTest::mouseMove(window(), drawn(element, at));
        QTRY_COMPARE(window()->cursor().shape(), cursor);
    }

    // The settings dialog and its scrim cover the whole window: a click at
    // the window's far corner, on the scrim, closes the dialog; a click on
    // the drawn toggle row toggles its setting.
    void theDialogCoversTheWindow()
    {
        korvane::ReceiverWindow& receiver = shown_->receiver;
        receiver.setSettingsOpen(true);
        QTRY_VERIFY(item(QStringLiteral("settingsScrim"))->isVisible());
        QSignalSpy toggled(&receiver, &korvane::ReceiverWindow::settingToggled);
        QTest::mouseClick(window(), Qt::LeftButton, {}, drawn(QStringLiteral("shuffleRow"), QPointF(0.3, 0.5)));
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.first().first().toString(), QStringLiteral("shuffle"));
        const QPoint corner(window()->width() - 2, window()->height() - 2);
        QTest::mouseClick(window(), Qt::LeftButton, {}, corner);
        QTRY_VERIFY(!receiver.settingsOpen());
    }

    // What assistive technology is told of an element's place is where it
    // is drawn on the screen.
    void theAccessibleGeometryIsTheDrawnOne_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("search box") << "searchInput";
        QTest::newRow("station name") << "stationNameLine";
        QTest::newRow("station list") << "stationList";
    }

    void theAccessibleGeometryIsTheDrawnOne()
    {
        QFETCH(QString, element);
        QQuickItem* target = item(element);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
        QVERIFY(iface != nullptr);
        // An input's place is its text's, any other element's its box.
        const QRectF local = target->inherits("QQuickTextInput") ? target->boundingRect()
                                                                 : QRectF(0, 0, target->width(), target->height());
        const QPointF topLeft = drawnAt(target, local.topLeft()) + window()->position();
        const QRect rect = iface->rect();
        QVERIFY2(qAbs(rect.x() - topLeft.x()) <= 1 && qAbs(rect.y() - topLeft.y()) <= 1,
                 qPrintable(QStringLiteral("at %1,%2, drawn at %3,%4")
                                .arg(rect.x()).arg(rect.y()).arg(topLeft.x()).arg(topLeft.y())));
        QVERIFY2(qAbs(rect.width() - local.width() * scale_) <= 1 &&
                     qAbs(rect.height() - local.height() * scale_) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(rect.width()).arg(rect.height())));
    }
};

int main(int argc, char** argv)
{
    return run_window_test<WindowFitTest>(argc, argv);
}

#include "window_fit_test.moc"
