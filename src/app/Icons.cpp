#include "app/Icons.h"

namespace tovek::app {

QIcon icon(const QString& name)
{
    QIcon svg(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    // Whether Qt draws SVG here (a Qt without its SVG module, as for Windows, draws none)
    // is told by the first icon's picture. Asking Qt which image formats it reads would
    // load every image plugin there is, before the window's first frame.
    static const bool drawsSvg = !svg.pixmap(16, 16).isNull();
    if (drawsSvg)
        return svg;
    QIcon pngs;
    for (const int size : {16, 24, 32, 48}) {
        pngs.addFile(QStringLiteral(":/icons/png/%1-%2.png").arg(name).arg(size),
                     QSize(size, size));
    }
    return pngs;
}

} // namespace tovek::app
