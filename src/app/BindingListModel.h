#pragma once

#include "document/ActionTables.h"
#include "document/KeyDocument.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

namespace tovek::app {

// The rows of the binding list: one per binding of the document, in file order. The
// model reads the document and is told when it changed: refill() after an Open,
// clear() before one, keyCodeChanged() after a binding took a new key.
//
// Rows hold nothing of their own: each text is made from the binding when it is shown,
// the action name from the constant table of the edition that was current when the list
// was filled, the key name from the keyboard layout in use.
class BindingListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ExtendedColumn,
        ActionColumn,
        KeyColumn,
        ColumnCount
    };

    explicit BindingListModel(const document::KeyDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Removes every row, before the document lets go of its bindings.
    void clear();

    // Makes a row for every binding of the document, naming actions from `table`.
    // Views see one reset, drawn once at the end.
    void refill(const document::ActionTable& table);

    // Makes the row's "Extended" and "Key" texts afresh for its binding's new key.
    void keyCodeChanged(int row);

    // Names every row's key afresh, after the keyboard layout changed; the rows, and
    // with them the selection, stay.
    void renameKeys();

    // Rows whose key code another row also holds: two actions on one key is the most
    // common mistake in a key file.
    bool hasSharedKey(int row) const;
    // "Also bound to: <action names>" for a row with a shared key, else empty.
    QString sharedKeyText(int row) const;

    // Every text a column's cells can show under any edition and keyboard layout, so
    // that the view can make each column wide enough for all of them.
    static QStringList columnTexts(Column column);

    QString extendedText(int row) const;
    QString actionText(int row) const;
    QString keyText(int row) const;

private:
    const document::KeyDocument& m_document;
    int m_rowCount = 0;
    const document::ActionTable* m_table = nullptr;
};

} // namespace tovek::app
