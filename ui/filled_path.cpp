#include "filled_path.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numbers>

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

void FilledPath::setFillColor(const QColor& color) {
    if (color == fillColor_)
        return;
    fillColor_ = color;
    repaint();
    Q_EMIT fillColorChanged();
}

void FilledPath::reshape() {
    // Described once all the properties a window file sets are there.
    if (!isComponentComplete())
        return;
    outline_ = describe();
    repaint();
}

void FilledPath::repaint() {
    changed_ = true;
    update();
}

void FilledPath::componentComplete() {
    QQuickItem::componentComplete();
    reshape();
}

void FilledPath::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        reshape();  // stretched anew, and the item's edge cuts it elsewhere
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

void FilledPolygon::setCorners(const QList<QPointF>& corners) {
    if (corners == corners_)
        return;
    corners_ = corners;
    reshape();
    Q_EMIT cornersChanged();
}

void FilledPolygon::setUnitSize(const QSizeF& size) {
    if (size == unitSize_)
        return;
    unitSize_ = size;
    reshape();
    Q_EMIT unitSizeChanged();
}

void FilledPolygon::setCornerRadius(qreal radius) {
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    reshape();
    Q_EMIT cornerRadiusChanged();
}

QPainterPath FilledPolygon::describe() const {
    QPainterPath path;
    if (corners_.size() < 3)
        return path;
    const double sx = unitSize_.isEmpty() ? 1.0 : width() / unitSize_.width();
    const double sy = unitSize_.isEmpty() ? 1.0 : height() / unitSize_.height();
    QList<QPointF> points;
    points.reserve(corners_.size());
    for (const QPointF& c : corners_)
        points.append(QPointF(c.x() * sx, c.y() * sy));
    const qsizetype n = points.size();
    if (cornerRadius_ <= 0) {
        path.moveTo(points[0]);
        for (qsizetype i = 1; i < n; ++i)
            path.lineTo(points[i]);
        path.lineTo(points[0]);
        path.closeSubpath();
        return path;
    }
    // The point `cornerRadius` from `from` toward `to`, at most half way.
    const auto toward = [&](QPointF from, QPointF to) {
        const double dx = to.x() - from.x();
        const double dy = to.y() - from.y();
        const double length = std::hypot(dx, dy);
        if (length == 0)
            return from;
        const double step = std::min(static_cast<double>(cornerRadius_), length / 2) / length;
        return QPointF(from.x() + dx * step, from.y() + dy * step);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF corner = points[i];
        const QPointF before = toward(corner, points[(i + n - 1) % n]);
        const QPointF after = toward(corner, points[(i + 1) % n]);
        if (i == 0)
            path.moveTo(before);
        else
            path.lineTo(before);
        path.quadTo(corner, after);
    }
    path.closeSubpath();
    return path;
}

void CornerMask::setCorner(Qt::Corner corner) {
    if (corner == corner_)
        return;
    corner_ = corner;
    reshape();
    Q_EMIT cornerChanged();
}

void CornerMask::setRadius(qreal radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    reshape();
    Q_EMIT radiusChanged();
}

QPainterPath CornerMask::describe() const {
    // From the corner of the square along its edge to where the arc starts,
    // round the arc to the other edge and back to the corner; in units of
    // the radius.
    struct Outline {
        QPointF corner, arc_start, arc_end;
    };
    const Outline o = [&]() -> Outline {
        switch (corner_) {
        case Qt::TopRightCorner:
            return {{1, 0}, {1, 1}, {0, 0}};
        case Qt::BottomRightCorner:
            return {{1, 1}, {0, 1}, {1, 0}};
        case Qt::BottomLeftCorner:
            return {{0, 1}, {0, 0}, {1, 1}};
        case Qt::TopLeftCorner:
            break;
        }
        return {{0, 0}, {1, 0}, {0, 1}};
    }();
    QPainterPath path;
    if (radius_ <= 0)
        return path;
    const double r = radius_;
    path.moveTo(o.corner * r);
    path.lineTo(o.arc_start * r);
    arc_to(path, r, false, false, o.arc_end * r);
    path.closeSubpath();
    return path;
}

}  // namespace korvane
