#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>

namespace tovek::app {

// One change the player made to the document, as the Edit menu's Undo and Redo know it:
// its name there ("New Key for Shoot") and how to make it and take it back. Pushing it
// onto the window's history makes it.
class EditCommand final : public QUndoCommand
{
public:
    EditCommand(const QString& text, std::function<void()> make, std::function<void()> takeBack);

    void redo() override;
    void undo() override;

private:
    std::function<void()> m_make;
    std::function<void()> m_takeBack;
};

} // namespace tovek::app
