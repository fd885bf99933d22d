#pragma once

#include "document/ActionTables.h"
#include "document/KeyDocument.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The rows of the binding list: one per record, in file order. A row's texts are
// fixed when it is built; the key field's commit refreshes the key texts of one row.
//
// Rows are kept compact so that a huge file opened by mistake stays usable: row i
// refers to record i of the document's list, the extended mark is one bit, the action
// name is looked up in the constant table of the edition that was current when the
// list was filled, and the key name is an index into the names made during that fill
// (few differ, as only the low 7 bits of a code name the key).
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

    explicit BindingListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Removes every row; rows must go before the records they refer to.
    void clear();

    // Appends a row for every record, naming actions from `table`. Appends only: the
    // list is expected to be empty. Views see one reset, drawn once at the end.
    void appendRows(tovek::document::BindingList& records,
                    const tovek::document::ActionTable& table);

    // The record a row refers to.
    tovek::document::TKeyBinding* record(int row) const
    {
        return &(*mRecords)[static_cast<std::size_t>(row)];
    }

    // Gives the row's record the key `code` and makes the row's "Extended" and "Key"
    // texts afresh for it.
    void commitKey(int row, std::uint32_t code);

    // Rows whose key code another row also holds: two actions on one key is the most
    // common mistake in a key file. Derived from the records, never stored in them.
    bool hasSharedKey(int row) const;
    // "Also bound to: <action names>" for a row with a shared key, else empty.
    QString sharedKeyText(int row) const;

    QString extendedText(int row) const;
    QString actionText(int row) const;
    QString keyText(int row) const;

private:
    // Bit 15: the extended mark; bits 0..14: index into mKeyNames.
    using Row = std::uint16_t;
    static constexpr Row ExtendedBit = 0x8000;

    Row makeRow(std::uint32_t code, std::uint16_t keyName) const;
    std::uint16_t keyNameIndex(std::uint32_t code);
    std::uint32_t rowsWithCode(std::uint32_t code) const;
    std::uint32_t codeOf(int row) const { return record(row)->ScanCode; }

    tovek::document::BindingList* mRecords = nullptr;
    std::vector<Row> mRows;
    const tovek::document::ActionTable* mTable = nullptr;
    std::vector<QString> mKeyNames;
    std::array<std::int16_t, 128> mNameOfScan{}; // -1: not named yet in this fill
    std::unordered_map<std::uint32_t, std::uint32_t> mRowsPerCode;
};
