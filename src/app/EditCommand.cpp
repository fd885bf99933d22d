/*
 * Runs a change and its reversal from two stored functions; both must be non-empty, since calling
 * an empty std::function throws.
 */
#include "app/EditCommand.h"

namespace tovek::app {

EditCommand::EditCommand(const QString& text, std::function<void()> make,
                         std::function<void()> takeBack)
    : QUndoCommand(text), m_make(std::move(make)), m_takeBack(std::move(takeBack))
{}

void EditCommand::redo()
{
    m_make();
}

void EditCommand::undo()
{
    m_takeBack();
}

} // namespace tovek::app
