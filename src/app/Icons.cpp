#include "app/Icons.h"

namespace tovek::app {

QIcon icon(const QString& name)
{
    // Without Qt's SVG icon engine (or image plugin) the icon holds no picture. Asked of
    // the icon itself: asking Qt's list of image formats would load every image plugin.
    const QIcon svg(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    if (!svg.isNull())
        return svg;
    QIcon pngs;
    for (const int size : {16, 24, 32, 48}) {
        pngs.addFile(QStringLiteral(":/icons/png/%1-%2.png").arg(name).arg(size),
                     QSize(size, size));
    }
    return pngs;
}

} // namespace tovek::app
