#pragma once

#include "app/FileDialogs.h"

namespace tovek::app {

// The real dialogs. On Windows the system's own; elsewhere Qt's, which behaves the
// same under every desktop and lets "All Files (*.*)" list files without a dot.
class QtFileDialogs final : public FileDialogs
{
public:
    QString getOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString getSaveFileName(QWidget* parent, const FileDialogRequest& request) override;
};

} // namespace tovek::app
