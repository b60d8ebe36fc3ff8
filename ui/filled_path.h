#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqml.h>

namespace korvane {

// Fills one outline, antialiased, in item coordinates. Painted with QPainter,
// so it needs no Qt Quick Shapes: the window's small icons, segments and
// corner masks are drawn with it. Only the pixels the outline touches are
// kept: a picture of its bounding box (cut to the item), not of the whole
// item. The outline is the subclass's: it describes it from its own
// geometry whenever that or the item's size changes.
class FilledPath : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)

public:
    explicit FilledPath(QQuickItem* parent = nullptr);

    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);

    // The outline painted as the window shows it: the pixels of its bounding
    // box, cut to the item, at the given pixel ratio; null when none is touched.
    QImage picture(qreal pixel_ratio) const;

Q_SIGNALS:
    void fillColorChanged();

protected:
    // The outline from the subclass's geometry and the item's size.
    virtual QPainterPath describe() const { return {}; }
    // Describes the outline again and paints it.
    void reshape();

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    void repaint();

    bool changed_ = true;  // the picture must be painted again
    QPainterPath outline_;
    QColor fillColor_{Qt::transparent};
};

// A closed polygon through `corners`, given in a box of `unitSize` units
// stretched over the item (in item units when the size is empty). With a
// `cornerRadius` each corner is cut that far along both of its edges (at most
// half an edge) and the cut bridged by a quadratic curve through the corner.
class FilledPolygon : public FilledPath {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QPointF> corners READ corners WRITE setCorners NOTIFY cornersChanged)
    Q_PROPERTY(QSizeF unitSize READ unitSize WRITE setUnitSize NOTIFY unitSizeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    using FilledPath::FilledPath;

    QList<QPointF> corners() const { return corners_; }
    void setCorners(const QList<QPointF>& corners);
    QSizeF unitSize() const { return unitSize_; }
    void setUnitSize(const QSizeF& size);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

Q_SIGNALS:
    void cornersChanged();
    void unitSizeChanged();
    void cornerRadiusChanged();

protected:
    QPainterPath describe() const override;

private:
    QList<QPointF> corners_;
    QSizeF unitSize_;
    qreal cornerRadius_ = 0;
};

// What lies outside a rounded corner: the item's square less the quarter
// disc of `radius` that rounds its `corner` of a larger outline.
class CornerMask : public FilledPath {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Qt::Corner corner READ corner WRITE setCorner NOTIFY cornerChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    using FilledPath::FilledPath;

    Qt::Corner corner() const { return corner_; }
    void setCorner(Qt::Corner corner);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);

Q_SIGNALS:
    void cornerChanged();
    void radiusChanged();

protected:
    QPainterPath describe() const override;

private:
    Qt::Corner corner_ = Qt::TopLeftCorner;
    qreal radius_ = 0;
};

}  // namespace korvane
