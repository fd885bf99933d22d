#pragma once

#include <QIcon>
#include <QProxyStyle>

namespace tovek::app {

// The application's style as Qt chose it, but for the arrow of the bars' extension
// buttons. Each tool bar and menu bar asks for that arrow as it is made, and the style
// reads it from image files there and then (the first read loads every image plugin to
// ask whether it reads PNG); the button shows only in a window too narrow for its bar.
// Here every bar shares one arrow, which asks the style for its pictures when first drawn.
class EditorStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes `style` over, as QProxyStyle does.
    explicit EditorStyle(QStyle* style);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // Horizontal and vertical, each left to right and right to left.
    mutable QIcon m_arrows[2][2];
};

} // namespace tovek::app
