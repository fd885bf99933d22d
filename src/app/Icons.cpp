/*
 * Builds icons from the program's Qt resources, choosing between one SVG and a set of PNG sizes.
 */
#include "app/Icons.h"

#include <QImageReader>

namespace tovek::app {

QIcon icon(const QString& name)
{
    // Asked once; the answer holds for every later icon.
    static const bool svg = QImageReader::supportedImageFormats().contains("svg");
    if (svg)
        return QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    QIcon pngs;
    for (const int size : {16, 24, 32, 48}) {
        pngs.addFile(QStringLiteral(":/icons/png/%1-%2.png").arg(name).arg(size),
                     QSize(size, size));
    }
    return pngs;
}

} // namespace tovek::app
