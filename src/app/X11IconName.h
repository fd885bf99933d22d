#pragma once

#include <QObject>

class QWidget;

namespace tovek::app {

// Keeps a window's icon text in the X11 icon name that older task bars and icon boxes
// read (WM_ICON_NAME). Qt writes the text only as _NET_WM_ICON_NAME. Does nothing on
// other platforms.
class X11IconName final : public QObject
{
    Q_OBJECT

public:
    // Follows the window's icon text from now on; the window owns the follower.
    static void follow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void write(QWidget* window);
};

} // namespace tovek::app
