#include "filled_path.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>
#include <QStringView>

#include <cmath>
#include <numbers>
#include <vector>

namespace korvane {

namespace {

// Appends the circular arc of radius r from the path's current point to `to`,
// the SVG way: `large` picks the longer of the two arcs, `sweep` the one
// that runs clockwise on screen.
void arc_to(QPainterPath& path, double r, bool large, bool sweep, QPointF to) {
    const QPointF from = path.currentPosition();
    const QPointF half = (to - from) / 2;
    const double chord = std::hypot(half.x(), half.y());
    if (chord == 0)
        return;
    r = std::max(r, chord);
    const double h = std::sqrt(std::max(0.0, r * r - chord * chord));
    // The centre lies on the chord's perpendicular, on the side that makes
    // the arc run the asked way round.
    const QPointF normal(-half.y() / chord, half.x() / chord);
    const QPointF mid = from + half;
    const QPointF centre = large == sweep ? mid - normal * h : mid + normal * h;
    const auto angle = [&](QPointF p) {
        return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180 / std::numbers::pi;
    };
    const double start = angle(from);
    double span = angle(to) - start;
    // QPainterPath counts angles counter-clockwise on screen.
    if (sweep && span > 0)
        span -= 360;
    if (!sweep && span < 0)
        span += 360;
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), start, span);
}

}  // namespace

FilledPath::FilledPath(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void FilledPath::setPath(const QString& path) {
    if (path == path_)
        return;
    path_ = path;
    outline_ = parse(path);
    repaint();
    Q_EMIT pathChanged();
}

void FilledPath::setFillColor(const QColor& color) {
    if (color == fillColor_)
        return;
    fillColor_ = color;
    repaint();
    Q_EMIT fillColorChanged();
}

void FilledPath::repaint() {
    changed_ = true;
    update();
}

void FilledPath::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        repaint();  // the item's edge cuts the outline elsewhere
}

void FilledPath::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        repaint();  // painted again at the new screen's pixel size
}

QImage FilledPath::picture(qreal pixel_ratio) const {
    // In device pixels: the item's whole pixels, and those the outline's
    // bounding box touches.
    const QRect item(0, 0, qCeil(width() * pixel_ratio), qCeil(height() * pixel_ratio));
    const QRectF bounds = outline_.boundingRect();
    const QRect box = QRectF(bounds.topLeft() * pixel_ratio, bounds.size() * pixel_ratio).toAlignedRect() & item;
    if (box.isEmpty() || fillColor_.alpha() == 0)
        return {};
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-box.topLeft());
    painter.scale(pixel_ratio, pixel_ratio);
    painter.fillPath(outline_, fillColor_);
    painter.end();
    image.setDevicePixelRatio(pixel_ratio);
    image.setOffset(box.topLeft());
    return image;
}

QSGNode* FilledPath::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (!changed_ && node != nullptr)
        return node;
    changed_ = false;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QImage image = picture(ratio);
    if (image.isNull()) {
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
    }
    node->setTexture(window()->createTextureFromImage(image));
    node->setSourceRect(QRectF(QPointF(0, 0), image.size()));
    node->setRect(QRectF(QPointF(image.offset()) / ratio, QSizeF(image.size()) / ratio));
    return node;
}

QPainterPath FilledPath::parse(const QString& data) {
    QPainterPath path;
    const QStringView text(data);
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < text.size() && (text[i].isSpace() || text[i] == u','))
            ++i;
    };
    // The next n numbers, or none when the data ends or holds something else.
    const auto numbers = [&](int n) {
        std::vector<double> values;
        for (int k = 0; k < n; ++k) {
            skip();
            qsizetype end = i;
            while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u'-'
                                         || text[end] == u'+' || text[end] == u'e' || text[end] == u'E'))
                ++end;
            bool ok = false;
            const double value = text.sliced(i, end - i).toDouble(&ok);
            if (!ok)
                return std::vector<double>{};
            values.push_back(value);
            i = end;
        }
        return values;
    };
    for (;;) {
        skip();
        if (i >= text.size())
            return path;
        const QChar command = text[i++];
        if (command == u'Z') {
            path.closeSubpath();
            continue;
        }
        const int count = command == u'M' || command == u'L' ? 2 : command == u'Q' ? 4 : command == u'A' ? 7 : 0;
        const std::vector<double> v = count > 0 ? numbers(count) : std::vector<double>{};
        if (v.empty())
            return path;
        if (command == u'M')
            path.moveTo(v[0], v[1]);
        else if (command == u'L')
            path.lineTo(v[0], v[1]);
        else if (command == u'Q')
            path.quadTo(v[0], v[1], v[2], v[3]);
        else
            arc_to(path, v[0], v[3] != 0, v[4] != 0, QPointF(v[5], v[6]));
    }
}

}  // namespace korvane
