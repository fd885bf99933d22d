#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tovek::app {

// Runs work once, after the first frame of a window has been drawn: what that frame does
// not show need not hold it up. Owned by the window; gone once the work has run.
class AfterFirstFrame final : public QObject
{
    Q_OBJECT

public:
    AfterFirstFrame(QWidget& window, std::function<void()> work);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_work;
};

} // namespace tovek::app
