#pragma once

#include <QApplication>
#include <functional>

// The application object. It offers one hook that sees every event before anything
// else does with it — before application event filters (the menu bar installs one
// while Alt is down), shortcuts and the receiver — and may consume it.
class TovekApplication final : public QApplication
{
    Q_OBJECT

public:
    // Returns true when the event is consumed.
    using MessageHook = std::function<bool(QObject* receiver, QEvent* event)>;

    TovekApplication(int& argc, char** argv);

    void setMessageHook(MessageHook hook) { mHook = std::move(hook); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageHook mHook;
};
