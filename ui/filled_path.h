#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

namespace korvane {

// Fills one outline, antialiased, in item coordinates. The outline is written
// as path data: M x y (move), L x y (line), Q cx cy x y (quadratic curve),
// A r r 0 large sweep x y (circular arc) and Z (close), with absolute
// coordinates. Painted with QPainter, so it needs no Qt Quick Shapes: the
// window's small icons, segments and corner masks are drawn with it. Only the
// pixels the outline touches are kept: a picture of its bounding box (cut to
// the item), not of the whole item.
class FilledPath : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)

public:
    explicit FilledPath(QQuickItem* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& path);
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);

    // The outline painted as the window shows it: the pixels of its bounding
    // box, cut to the item, at the given pixel ratio; null when none is touched.
    QImage picture(qreal pixel_ratio) const;

    // The outline the path data describes; commands it does not know end it.
    static QPainterPath parse(const QString& data);

Q_SIGNALS:
    void pathChanged();
    void fillColorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void repaint();

    bool changed_ = true;  // the picture must be painted again
    QString path_;
    QPainterPath outline_;
    QColor fillColor_{Qt::transparent};
};

}  // namespace korvane
