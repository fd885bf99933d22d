#include "app/Icons.h"

namespace tovek::app {

QIcon icon(const QString& name)
{
    // An icon of an SVG file is null where Qt draws no SVG; the PNGs then serve, from the
    // first icon on. The icon itself tells: asking Qt which image formats it reads would
    // load every image plugin there is, before the window's first frame.
    static bool svg = true;
    if (svg) {
        QIcon drawn(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
        if (!drawn.isNull())
            return drawn;
        svg = false;
    }
    QIcon pngs;
    for (const int size : {16, 24, 32, 48}) {
        pngs.addFile(QStringLiteral(":/icons/png/%1-%2.png").arg(name).arg(size),
                     QSize(size, size));
    }
    return pngs;
}

} // namespace tovek::app
