// Frame benchmark for what a user feels most, in the real program's window
// (its whole start-up, offscreen, software renderer, 1400 x 900):
//   1. a key typed into the search box until the frame that shows the new
//      list has been rendered ("c", "n", Backspace, Backspace, repeated, so
//      the list goes 664 rows -> fewer -> fewer -> 664);
//   2. the 664-row list scrolled by wheel steps, each step until the frame
//      that shows the list moved;
//   3. as the floor, in the same process and run, a bare window of the same
//      size whose one full-size rectangle changes colour each frame.
// Each figure is the time from sending the event (or the change) to the
// window's frameSwapped of the first frame that shows its result, split into
// the event's handling, the wait for the frame to start and the frame itself
// (polish, sync and render: from the window's update request to
// frameSwapped). Steps start at irregular moments, as a hand's do, so that
// no step lines up with the window's timers. Prints figures, checks nothing.
//
//   QT_QPA_PLATFORM=offscreen build/bench/ui_frame_bench [--rounds N]
#include "app/startup.h"
#include "core/receiver_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Samples {
    std::vector<double> latency_ms;
    std::vector<double> handling_ms;  // inside the event's delivery
    std::vector<double> frame_ms;     // update request to frameSwapped
    int missed = 0;                   // steps whose result no frame showed within the bound
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

void print_samples(const char* name, const Samples& s, const char* goal)
{
    std::printf("%-34s median %6.2f  p95 %6.2f  max %6.2f ms | handling %5.2f | frame median %5.2f  p95 %5.2f"
                "  (%zu steps%s)%s\n",
                name, percentile(s.latency_ms, 0.5), percentile(s.latency_ms, 0.95),
                percentile(s.latency_ms, 1.0), percentile(s.handling_ms, 0.5), percentile(s.frame_ms, 0.5),
                percentile(s.frame_ms, 0.95), s.latency_ms.size(),
                s.missed > 0 ? ", some steps showed in no frame" : "", goal);
}

// Runs `steps` actions one after another on `window`: each action changes
// something and returns a test that tells, at a frame's synchronisation,
// whether that frame shows the change; the time to the first such frame is
// taken. The next action runs a few irregular milliseconds after that frame
// (or after a bound, counted as missed). Calls `done` at the end.
class FrameStepper : public QObject {
public:
    using Shown = std::function<bool()>;

    FrameStepper(QQuickWindow* window, int steps, std::function<Shown(int)> action, Samples& out,
                 std::function<void()> done)
        : window_(window), steps_(steps), action_(std::move(action)), out_(out), done_(std::move(done))
    {
        window_->installEventFilter(this);
        connect(window_, &QQuickWindow::beforeSynchronizing, this, [this] {
            if (waiting_ && !showing_)
                showing_ = shown_();
        }, Qt::DirectConnection);
        connect(window_, &QQuickWindow::frameSwapped, this, &FrameStepper::on_frame, Qt::DirectConnection);
        bound_.setSingleShot(true);
        bound_.setInterval(1000);
        connect(&bound_, &QTimer::timeout, this, [this] {
            ++out_.missed;
            waiting_ = false;
            next();
        });
    }

    void start() { QTimer::singleShot(50, this, [this] { next(); }); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window starts a frame on an update request.
        if (watched == window_ && event->type() == QEvent::UpdateRequest && waiting_)
            frame_.start();
        return false;
    }

private:
    void next()
    {
        if (step_ == steps_) {
            done_();
            return;
        }
        waiting_ = true;
        showing_ = false;
        frame_.invalidate();
        since_.start();
        shown_ = action_(step_++);
        handling_ms_ = static_cast<double>(since_.nsecsElapsed()) / 1e6;
        bound_.start();
    }

    void on_frame()
    {
        if (!waiting_ || !showing_)
            return;
        waiting_ = false;
        bound_.stop();
        out_.latency_ms.push_back(static_cast<double>(since_.nsecsElapsed()) / 1e6);
        out_.handling_ms.push_back(handling_ms_);
        if (frame_.isValid())
            out_.frame_ms.push_back(static_cast<double>(frame_.nsecsElapsed()) / 1e6);
        // Let the frame's own events settle, then wait an irregular while:
        // 2 to 18 ms, the same sequence in every run.
        QTimer::singleShot(2 + static_cast<int>(phase_() % 17), Qt::PreciseTimer, this, [this] { next(); });
    }

    QQuickWindow* window_;
    int steps_;
    int step_ = 0;
    std::function<Shown(int)> action_;
    Samples& out_;
    std::function<void()> done_;
    Shown shown_;
    bool waiting_ = false;
    bool showing_ = false;  // a frame under way shows the step's result
    double handling_ms_ = 0;
    QElapsedTimer since_;
    QElapsedTimer frame_;
    QTimer bound_;
    std::minstd_rand phase_{14};
};

// The item of that object name under `item` in the visual tree.
QQuickItem* find_item(QQuickItem* item, const QString& name)
{
    if (item == nullptr || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = find_item(child, name))
            return found;
    }
    return nullptr;
}

// Types the step's key into the focused search box; returns the text the
// box then holds.
QString send_key(QQuickWindow* window, QQuickItem* input, int step)
{
    static const struct {
        Qt::Key key;
        const char* text;
    } kKeys[] = {{Qt::Key_C, "c"}, {Qt::Key_N, "n"}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}};
    const auto& k = kKeys[step % 4];
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
    QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    return input->property("text").toString();
}

void send_wheel(QQuickWindow* window, QPointF at, bool down)
{
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A real wheel's events carry the time they happened; a view may work
    // out its scrolling speed from them.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    wheel.setTimestamp(static_cast<quint64>(clock.elapsed()) + 1);
    QCoreApplication::sendEvent(window, &wheel);
}

struct Run {
    int rounds = 25;
    Samples keys;
    Samples scroll;
    Samples bare;
    std::vector<int> counts;  // the list's row count after each keystroke
    std::unique_ptr<FrameStepper> stepper;
    std::unique_ptr<QQmlEngine> bare_engine;
    std::unique_ptr<QObject> bare_window;
};

void finish(Run& run, korvane::ReceiverWindow& receiver)
{
    std::printf("window 1400 x 900, offscreen, software renderer; times from the event to the frameSwapped"
                " of the first frame showing its result\n");
    print_samples("bare window, full-size change:", run.bare, "");
    print_samples("keystroke in the search box:", run.keys, " (goal: median and p95 <= 16 ms)");
    print_samples("wheel step over the station list:", run.scroll, " (goal: p95 <= 16 ms)");
    if (!run.counts.empty()) {
        const auto [lo, hi] = std::minmax_element(run.counts.begin(), run.counts.end());
        std::printf("list rows seen after keystrokes: %d to %d\n", *lo, *hi);
    }
    std::fflush(stdout);
    Q_EMIT receiver.closeWindow();
}

void measure_bare(Run& run, korvane::ReceiverWindow& receiver)
{
    run.bare_engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(run.bare_engine.get());
    component.setData("import QtQuick\n"
                      "Window { width: 1400; height: 900; visible: true; flags: Qt.Window | Qt.FramelessWindowHint\n"
                      "  property int tick: 0\n"
                      "  Rectangle { anchors.fill: parent; color: tick % 2 ? \"#0a0b0c\" : \"#141516\" } }\n",
                      QUrl());
    run.bare_window.reset(component.create());
    auto* window = qobject_cast<QQuickWindow*>(run.bare_window.get());
    if (window == nullptr) {
        std::fprintf(stderr, "bare window: %s\n", component.errorString().toUtf8().constData());
        finish(run, receiver);
        return;
    }
    run.stepper = std::make_unique<FrameStepper>(
        window, run.rounds * 4,
        [window](int step) {
            window->setProperty("tick", step + 1);
            return [] { return true; };
        },
        run.bare,
        [&run, &receiver] {
            run.bare_window->deleteLater();
            run.bare_window.release();
            finish(run, receiver);
        });
    QTimer::singleShot(200, run.stepper.get(), [&run] { run.stepper->start(); });
}

void measure_scroll(Run& run, korvane::ReceiverWindow& receiver, QQuickWindow* window)
{
    auto* list = find_item(window->contentItem(), QStringLiteral("stationList"));
    if (list == nullptr) {
        std::fprintf(stderr, "no station list in the window\n");
        finish(run, receiver);
        return;
    }
    const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    const int steps = run.rounds * 4;
    run.stepper = std::make_unique<FrameStepper>(
        window, steps * 2,
        [window, list, at, steps](int step) -> FrameStepper::Shown {
            const qreal before = list->property("contentY").toReal();
            send_wheel(window, at, step < steps);
            return [list, before] { return list->property("contentY").toReal() != before; };
        },
        run.scroll, [&run, &receiver] { measure_bare(run, receiver); });
    run.stepper->start();
}

void measure_keys(Run& run, korvane::ReceiverWindow& receiver)
{
    auto* window = qobject_cast<QQuickWindow*>(receiver.window());
    auto* input = window == nullptr ? nullptr
                                    : find_item(window->contentItem(), QStringLiteral("searchInput"));
    if (input == nullptr) {
        std::fprintf(stderr, "no search box in the window\n");
        Q_EMIT receiver.closeWindow();
        return;
    }
    window->requestActivate();
    input->forceActiveFocus();
    if (window->activeFocusItem() != input)
        std::fprintf(stderr, "warning: the search box did not take the focus\n");
    auto* list = find_item(window->contentItem(), QStringLiteral("stationList"));
    run.stepper = std::make_unique<FrameStepper>(
        window, run.rounds * 4,
        [&run, &receiver, window, input, list](int step) -> FrameStepper::Shown {
            const QString text = send_key(window, input, step);
            const int rows = receiver.stationRows()->rowCount();
            run.counts.push_back(rows);
            // By its synchronisation the frame has laid out the new list.
            return [input, list, text, rows] {
                return input->property("text").toString() == text && list != nullptr &&
                       list->property("count").toInt() == rows;
            };
        },
        run.keys, [&run, &receiver, window] { measure_scroll(run, receiver, window); });
    run.stepper->start();
}

}  // namespace

int main(int argc, char** argv)
{
    Run run;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            run.rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    korvane::StartupHooks hooks;
    hooks.on_shown = [&run](korvane::ReceiverWindow& receiver) {
        // Let the first frames and the start-up timers settle first.
        QTimer::singleShot(500, &receiver, [&run, &receiver] { measure_keys(run, receiver); });
    };
    return korvane::run_receiver(argc, argv, hooks);
}
