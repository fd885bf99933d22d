#pragma once

#include <QIcon>
#include <QString>

namespace tovek::app {

// One of the editor's icons by its name ("open", "save", "tovek-keys", …): drawn from
// its SVG where Qt has the SVG plugins, else from the PNG renditions of the same
// picture at 16 to 48 pixels (a Qt built without its SVG module, as for Windows).
QIcon icon(const QString& name);

} // namespace tovek::app
