#include "app/BindingListModel.h"

#include "keys/KeyNames.h"

#include <QIcon>
#include <QStringList>
#include <algorithm>

namespace {

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

BindingListModel::BindingListModel(QObject* parent) : QAbstractTableModel(parent)
{
    mNameOfScan.fill(-1);
}

int BindingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int BindingListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BindingListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.column() == KeyColumn && (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
        if (!hasSharedKey(index.row()))
            return {};
        if (role == Qt::ToolTipRole)
            return sharedKeyText(index.row());
        static const QIcon warning(QStringLiteral(":/icons/shared-key.svg"));
        return warning;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ExtendedColumn:
        return extendedText(index.row());
    case ActionColumn:
        return actionText(index.row());
    case KeyColumn:
        return keyText(index.row());
    default:
        return {};
    }
}

QVariant BindingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ExtendedColumn:
        return QStringLiteral("Extended");
    case ActionColumn:
        return QStringLiteral("Action");
    case KeyColumn:
        return QStringLiteral("Key");
    default:
        return {};
    }
}

void BindingListModel::clear()
{
    beginResetModel();
    std::vector<Row>().swap(mRows);
    mKeyNames.clear();
    mNameOfScan.fill(-1);
    mRowsPerCode.clear();
    mTable = nullptr;
    mRecords = nullptr;
    endResetModel();
}

void BindingListModel::appendRows(tovek::document::BindingList& records,
                                  const tovek::document::ActionTable& table)
{
    beginResetModel();
    // However the appending ends, the view is told the rows changed and redraws.
    struct ResetEnd
    {
        BindingListModel* model;
        ~ResetEnd() { model->endResetModel(); }
    } resetEnd{this};

    mTable = &table;
    mRecords = &records;
    mRows.reserve(records.size());
    for (const tovek::document::TKeyBinding& record : records) {
        mRows.push_back(makeRow(record.ScanCode, keyNameIndex(record.ScanCode)));
        ++mRowsPerCode[record.ScanCode];
    }
}

BindingListModel::Row BindingListModel::makeRow(std::uint32_t code, std::uint16_t keyName) const
{
    return static_cast<Row>(keyName | (tovek::keys::IsExtendedKeyCode(code) ? ExtendedBit : 0));
}

void BindingListModel::commitKey(int row, std::uint32_t code)
{
    tovek::document::TKeyBinding& target = *record(row);
    if (target.ScanCode != code) {
        if (--mRowsPerCode[target.ScanCode] == 0)
            mRowsPerCode.erase(target.ScanCode);
        ++mRowsPerCode[code];
    }
    target.ScanCode = code;

    // A commit names its key afresh, even when this fill named the same scan code.
    const QString name = toQString(tovek::keys::ScanCodeToText(static_cast<std::int32_t>(code)));
    auto known = std::find(mKeyNames.begin(), mKeyNames.end(), name);
    if (known == mKeyNames.end())
        known = mKeyNames.insert(mKeyNames.end(), name);
    mRows[static_cast<std::size_t>(row)] =
        makeRow(code, static_cast<std::uint16_t>(known - mKeyNames.begin()));
    // Sharing can start or end for any row that holds either code: refresh the key cells.
    Q_EMIT dataChanged(index(row, ExtendedColumn), index(row, ExtendedColumn));
    if (!mRows.empty())
        Q_EMIT dataChanged(index(0, KeyColumn), index(rowCount() - 1, KeyColumn));
}

std::uint32_t BindingListModel::rowsWithCode(std::uint32_t code) const
{
    const auto found = mRowsPerCode.find(code);
    return found == mRowsPerCode.end() ? 0 : found->second;
}

bool BindingListModel::hasSharedKey(int row) const
{
    return rowsWithCode(codeOf(row)) > 1;
}

QString BindingListModel::sharedKeyText(int row) const
{
    if (!hasSharedKey(row))
        return {};
    // Names are gathered on demand: a tooltip is rare, a fill of a huge file is not.
    constexpr int MaxNames = 10;
    const std::uint32_t code = codeOf(row);
    QStringList names;
    int others = 0;
    for (int other = 0; other < rowCount(); ++other) {
        if (other == row || codeOf(other) != code)
            continue;
        if (++others <= MaxNames)
            names << actionText(other);
    }
    QString text = QStringLiteral("Also bound to: ") + names.join(QStringLiteral(", "));
    if (others > MaxNames)
        text += QStringLiteral(" and %1 more").arg(others - MaxNames);
    return text;
}

QString BindingListModel::extendedText(int row) const
{
    return toQString((mRows[static_cast<std::size_t>(row)] & ExtendedBit) != 0 ? u"Y" : u"N");
}

QString BindingListModel::actionText(int row) const
{
    return toQString(tovek::document::ActionNameText(*mTable, record(row)->ActionIndex));
}

QString BindingListModel::keyText(int row) const
{
    return mKeyNames[mRows[static_cast<std::size_t>(row)] & ~ExtendedBit];
}

std::uint16_t BindingListModel::keyNameIndex(std::uint32_t code)
{
    std::int16_t& slot = mNameOfScan[code & 127u];
    if (slot < 0) {
        mKeyNames.push_back(
            toQString(tovek::keys::ScanCodeToText(static_cast<std::int32_t>(code))));
        slot = static_cast<std::int16_t>(mKeyNames.size() - 1);
    }
    return static_cast<std::uint16_t>(slot);
}
