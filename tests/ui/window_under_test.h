#pragma once

#include "core/receiver_window.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The program's receiver window, created and shown as start-up does, for
// tests that drive it in-process. The host goes before the receiver.
struct WindowUnderTest {
    korvane::ReceiverWindow receiver;
    korvane::WindowHost host;

    // Creates and shows the window and waits until it is on screen.
    [[nodiscard]] bool show()
    {
        return !host.create(receiver).has_value() && !receiver.show().has_value() &&
               QTest::qWaitForWindowExposed(host.quickWindow());
    }

    QQuickWindow* window() const { return host.quickWindow(); }

    // The first element called `name` in the visual tree, rows made by
    // repeaters and views included; a missing one ends the test program.
    QQuickItem* item(const QString& name) const
    {
        QQuickItem* found = find(window()->contentItem(), name);
        if (found == nullptr)
            qFatal("no element %s", qPrintable(name));
        return found;
    }

private:
    static QQuickItem* find(QQuickItem* root, const QString& name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = find(child, name))
                return found;
        }
        return nullptr;
    }
};

// Runs the test object of type Test in an application drawn offscreen and in
// software, unless the environment names a platform.
template <typename Test>
int run_window_test(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
