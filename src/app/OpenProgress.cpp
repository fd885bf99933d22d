/*
 * Times the read from construction and, on an advance() call late enough, creates the dialog.
 * Cancel only sets a flag while events are handled; advance() then throws, unwinding the reader.
 */
#include "app/OpenProgress.h"

#include "app/AppTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace tovek::app {

namespace {
constexpr int Steps = 1000;
} // namespace

OpenProgress::OpenProgress(QWidget* window, const QString& fileName,
                           std::chrono::milliseconds showAfter)
    : m_window(window), m_fileName(fileName), m_showAfter(showAfter)
{
    m_clock.start();
}

OpenProgress::~OpenProgress()
{
    // A QPointer, so null if the parent window has already deleted the dialog.
    delete m_dialog;
}

void OpenProgress::advance(std::uint64_t done, std::uint64_t total)
{
    if (m_dialog == nullptr && m_clock.elapsed() >= m_showAfter.count()) {
        m_dialog = new QProgressDialog(AppTexts::OpeningFile.arg(QFileInfo(m_fileName).fileName()),
                                       AppTexts::CancelCaption, 0, Steps, m_window);
        m_dialog->setObjectName(QStringLiteral("dlgOpenProgress"));
        m_dialog->setWindowTitle(AppTexts::ApplicationTitle);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        // Otherwise reaching the maximum would reset and hide the dialog before the destructor
        // removes it.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        connect(m_dialog, &QProgressDialog::canceled, this, &OpenProgress::cancel);
        m_dialog->show();
    }
    // Scaled because the bar counts in int: 3 of 4 gives 750. A zero total shows as complete
    // instead of dividing by zero.
    if (m_dialog != nullptr)
        m_dialog->setValue(total == 0 ? Steps : static_cast<int>(done * Steps / total));
    // Once the dialog shows, it keeps the window's input from the window.
    QCoreApplication::processEvents(m_dialog != nullptr ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
    // Thrown here, not in cancel(), so the exception never passes through Qt's event handling.
    if (m_cancelled)
        throw Cancelled();
}

} // namespace tovek::app
