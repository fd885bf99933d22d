#include "app/EditorStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

namespace tovek::app {
namespace {

// One of a style's own icons, asked of the style when it is first drawn or measured, and
// from then on drawn as that icon draws. Every call passes on what QIcon handed this
// engine, so the pictures, sizes and device pixel ratios are the style's icon's own.
class DeferredIconEngine final : public QIconEngine
{
public:
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(style), m_which(which), m_direction(direction)
    {}

    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    // QIcon asks for this one at a device pixel ratio of 1, and for scaledPixmap above it.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    // The style has the picture: what uses the icon may ask before it is drawn.
    bool isNull() override { return false; }

private:
    const QIcon& icon()
    {
        if (!m_asked && m_style) {
            // As the bars ask: the style reads only the option's direction.
            QStyleOption option;
            option.direction = m_direction;
            m_icon = m_style->standardIcon(m_which, &option);
            m_asked = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    bool m_asked = false;
    QIcon m_icon;
};

} // namespace

EditorStyle::EditorStyle(QStyle* style) : QProxyStyle(style) {}

QIcon EditorStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The direction as Qt's styles take it: the option's, else the application's.
    const Qt::LayoutDirection direction =
        option != nullptr ? option->direction : QGuiApplication::layoutDirection();
    QIcon& arrow = m_arrows[icon == SP_ToolBarVerticalExtensionButton ? 1 : 0]
                           [direction == Qt::RightToLeft ? 1 : 0];
    if (arrow.isNull())
        arrow = QIcon(new DeferredIconEngine(baseStyle(), icon, direction));
    return arrow;
}

} // namespace tovek::app
