// Writes the window that bench_text_floor shows: the program starts as it
// always does, and after its first frame every text it shows is written out
// as a QML Text at the same place, in the same font, size, weight and
// spacing, in a window of the receiver's size with nothing else in it.
//
//     bench_text_floor_describe OUT.qml
#include "app/startup.h"
#include "core/receiver_window.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

QString quoted(const QString& text)
{
    // A JSON string is a QML string literal too.
    QByteArray json = QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The enumerations by name: QML takes no numbers for them.
QString enum_name(QQuickItem& item, const char* property)
{
    const QMetaObject* meta = item.metaObject();
    const QMetaProperty p = meta->property(meta->indexOfProperty(property));
    return QStringLiteral("Text.") + QString::fromLatin1(p.enumerator().valueToKey(item.property(property).toInt()));
}

void describe_text(QTextStream& out, QQuickItem& text)
{
    const QFont font = text.property("font").value<QFont>();
    const QPointF at = text.mapToScene(QPointF(0, 0));
    out << "    Text { x: " << at.x() << "; y: " << at.y() << "; width: " << text.width()
        << "; height: " << text.height() << "; color: \"" << text.property("color").value<QColor>().name(QColor::HexArgb)
        << "\"; font.family: " << quoted(font.family());
    if (font.pixelSize() > 0)
        out << "; font.pixelSize: " << font.pixelSize();
    else
        out << "; font.pointSize: " << font.pointSizeF();
    out << "; font.weight: " << font.weight() << "; font.letterSpacing: " << font.letterSpacing()
        << "; horizontalAlignment: " << enum_name(text, "horizontalAlignment")
        << "; verticalAlignment: " << enum_name(text, "verticalAlignment") << "; elide: " << enum_name(text, "elide")
        << "; wrapMode: " << enum_name(text, "wrapMode")
        << "; text: " << quoted(text.property("text").toString()) << " }\n";
}

// The QML component an item is an instance of ("Header" for
// Header_QMLTYPE_12), or the toolkit's class name for a plain element.
QString component_of(const QQuickItem& item)
{
    QString name = QString::fromLatin1(item.metaObject()->className());
    const qsizetype cut = name.indexOf(QStringLiteral("_QML"));
    return cut > 0 ? name.left(cut) : name;
}

// Prints how many elements the window holds at its first frame, hidden ones
// included (each was made), and how many of them each component instance
// holds, largest first: where the element tree's making goes.
void count_elements(QQuickWindow& window)
{
    std::map<QString, std::pair<int, int>> components;  // name -> (instances, elements under them)
    const std::function<int(QQuickItem*)> size = [&](QQuickItem* item) {
        int n = 1;
        for (QQuickItem* child : item->childItems())
            n += size(child);
        return n;
    };
    int total = 0;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        ++total;
        const QString name = component_of(*item);
        if (!name.startsWith(QStringLiteral("QQuick"))) {
            auto& [instances, elements] = components[name];
            ++instances;
            elements += size(item);
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(window.contentItem());
    std::vector<std::pair<QString, std::pair<int, int>>> sorted(components.begin(), components.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    std::fprintf(stderr, "%d elements; in each component's instances (count x, elements with nested ones):\n", total);
    for (const auto& [name, counts] : sorted)
        std::fprintf(stderr, "  %-20s %3dx %4d\n", name.toUtf8().constData(), counts.first, counts.second);
}

bool describe(QQuickWindow& window, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "import QtQuick\n"
        << "Window {\n    width: " << window.width() << "; height: " << window.height()
        << "; visible: true; flags: Qt.Window | Qt.FramelessWindowHint; color: \"#0a0b0c\"\n";
    int count = 0;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (item->inherits("QQuickText")) {
            describe_text(out, *item);
            ++count;
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(window.contentItem());
    out << "}\n";
    out.flush();
    std::fprintf(stderr, "%d texts\n", count);
    count_elements(window);
    return file.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_text_floor_describe OUT.qml\n");
        return 2;
    }
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString out = QString::fromLocal8Bit(argv[1]);
    int status = 1;
    korvane::StartupHooks hooks;
    hooks.on_shown = [&](korvane::ReceiverWindow& receiver) {
        auto* window = qobject_cast<QQuickWindow*>(receiver.window());
        if (window == nullptr) {
            QCoreApplication::quit();
            return;
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&status, window, out] {
                status = describe(*window, out) ? 0 : 1;
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    };
    char* args[] = {argv[0], nullptr};
    const int exit = korvane::run_receiver(1, args, hooks);
    return exit != 0 ? exit : status;
}
