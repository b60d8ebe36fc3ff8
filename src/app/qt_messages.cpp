/*
 * Installs a toolkit message handler that prints non-fatal messages to standard error. A fatal
 * message becomes either a bare platform error or a logged panic, chosen by an atomic flag that
 * mark_window_created sets.
 */
#include "app/qt_messages.h"

#include "base/panic.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvane {
namespace {

// Set once the receiver window exists; read by the message handler, which
// may run on any thread.
std::atomic<bool> g_window_created{false};

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    // _Exit skips destructors and atexit handlers, so standard error is flushed by hand before the
    // process ends with status 1.
    if (!g_window_created.load()) {
        std::fprintf(stderr, "Error: %s\n", message.toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::string report = "fatal error at ";
    report += context.file != nullptr ? context.file : "<qt>";
    report += ':' + std::to_string(context.line) + ":0:\n";
    report += message.toStdString();
    log_panic(report);
    std::_Exit(134);
}

}  // namespace

void install_qt_message_handler()
{
    qInstallMessageHandler(on_qt_message);
}

void mark_window_created()
{
    g_window_created.store(true);
}

}  // namespace korvane
