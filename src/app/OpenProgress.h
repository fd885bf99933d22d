#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>

class QProgressDialog;
class QWidget;

namespace tovek::app {

// Keeps the window alive while Open reads a large file on the GUI thread: between the
// pieces read the events are handled, and once the read has taken a moment a progress
// dialog offers Cancel. Until that dialog shows, the player's input waits: the window
// must not start anything else while its document is half read.
class OpenProgress final : public QObject
{
    Q_OBJECT

public:
    // Thrown by advance() once the Open is cancelled.
    struct Cancelled
    {};

    OpenProgress(QWidget* window, const QString& fileName, std::chrono::milliseconds showAfter);
    ~OpenProgress() override;

    // Told between the pieces read; throws Cancelled when the player has cancelled.
    void advance(std::uint64_t done, std::uint64_t total);
    void cancel() { m_cancelled = true; }

private:
    QWidget* m_window;
    QString m_fileName;
    std::chrono::milliseconds m_showAfter;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

} // namespace tovek::app
