/*
 * Builds one icon from every readable receiver-icon PNG in the icon resource folder, adding one
 * pixmap per file so that each drawn size is available.
 */
#include "receiver_icon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

namespace korvane {

QIcon receiver_icon()
{
    QIcon icon;
    const QDir pictures(QStringLiteral(":/Korvane/icon"));
    for (const QString& name : pictures.entryList({QStringLiteral("receiver-icon-*.png")}, QDir::Files)) {
        const QImage picture(pictures.filePath(name));
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace korvane
