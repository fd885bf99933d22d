#pragma once

#include <QLabel>
#include <QString>

namespace tovek::app {

// A one-line label that shows as much of its text as its place holds, with "…" in the
// middle for the rest (a long path keeps its start and its file name), and the whole
// text as its tool tip and to screen readers. It never widens the window it is in.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace tovek::app
