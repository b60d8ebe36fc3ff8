// Runs the program's real start-up and shows the direct links; the test then
// acts on the window through the X server as a user would. On standard
// output, one line each, flushed at once:
//   rows X,Y X,Y ...   where to click each listed row, in window coordinates
//                      (once, when the rows are laid out; only those shown
//                      when the list holds more)
//   status TEXT        the status line, at start and whenever it changes
// The window closes after a time limit, so that a run always ends.
#include "core/receiver_window.h"
#include "app/startup.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void print_line(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void find_row_areas(QQuickItem* item, std::vector<QQuickItem*>& found)
{
    if (item->objectName() == QStringLiteral("rowClickArea") && item->isVisible() && item->width() > 0)
        found.push_back(item);
    for (QQuickItem* child : item->childItems())
        find_row_areas(child, found);
}

// The rows' click points, top to bottom, once all `wanted` are laid out, or
// as many as the list shows when it holds more (the same number as at the
// last look, `seen`).
std::string row_points(QQuickWindow& quick, std::size_t wanted, std::size_t& seen)
{
    std::vector<QQuickItem*> areas;
    find_row_areas(quick.contentItem(), areas);
    const bool settled = !areas.empty() && areas.size() == seen;
    seen = areas.size();
    if (areas.size() < wanted && !settled)
        return {};
    std::vector<QPointF> points;
    for (QQuickItem* area : areas)
        points.push_back(area->mapToScene(QPointF(area->width() * 0.3, area->height() / 2)));
    std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    std::string line = "rows";
    for (QPointF p : points)
        line += " " + std::to_string(static_cast<int>(p.x())) + "," + std::to_string(static_cast<int>(p.y()));
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    korvane::StartupHooks hooks;
    hooks.on_shown = [](korvane::ReceiverWindow& window) {
        Q_EMIT window.selectView(3);
        print_line("status " + window.statusText().toStdString());
        QObject::connect(&window, &korvane::ReceiverWindow::statusTextChanged, &window,
                         [&window] { print_line("status " + window.statusText().toStdString()); });
        auto* watch = new QTimer(&window);
        const auto started = std::chrono::steady_clock::now();
        QObject::connect(watch, &QTimer::timeout, &window,
                         [&window, started, rows_shown = false, seen = std::size_t{0}]() mutable {
            auto* quick = qobject_cast<QQuickWindow*>(window.window());
            if (!rows_shown && quick != nullptr) {
                const std::string rows =
                    row_points(*quick, static_cast<std::size_t>(window.stationRows()->rowCount()), seen);
                if (!rows.empty()) {
                    print_line(rows);
                    rows_shown = true;
                }
            }
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(240))
                Q_EMIT window.closeWindow();
        });
        watch->start(50);
    };
    return korvane::run_receiver(argc, argv, hooks);
}
