#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqml.h>

namespace korvane {

// Fills one outline, antialiased, in item coordinates. The outline is written
// as path data: M x y (move), L x y (line), Q cx cy x y (quadratic curve),
// A r r 0 large sweep x y (circular arc) and Z (close), with absolute
// coordinates. Painted with QPainter, so it needs no Qt Quick Shapes: the
// window's small icons, segments and corner masks are drawn with it.
class FilledPath : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

    // The outline the path data describes; commands it does not know end it.
    static QPainterPath parse(const QString& data);

Q_SIGNALS:
    void pathChanged();
    void fillColorChanged();

private:
    QString path_;
    QPainterPath outline_;
    QColor fillColor_{Qt::transparent};
};

}  // namespace korvane
