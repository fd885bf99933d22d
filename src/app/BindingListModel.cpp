#include "app/BindingListModel.h"

#include "app/AppTexts.h"
#include "app/Icons.h"
#include "document/Edition.h"
#include "keys/KeyNames.h"

#include <QIcon>
#include <QStringList>
#include <algorithm>

namespace tovek::app {
namespace {

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

BindingListModel::BindingListModel(const document::KeyDocument& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{}

int BindingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int BindingListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BindingListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The shared-key mark goes beside the one-letter "Extended" text, where it hides
    // nothing; the key name keeps its column to itself. The notice is on the whole row.
    if (role == Qt::ToolTipRole)
        return hasSharedKey(index.row()) ? QVariant(sharedKeyText(index.row())) : QVariant();
    // The mark is a picture; screen readers read this in its place.
    if (role == Qt::AccessibleTextRole || role == Qt::AccessibleDescriptionRole) {
        if (index.column() != ExtendedColumn || !hasSharedKey(index.row()))
            return {};
        return role == Qt::AccessibleTextRole
                   ? QVariant(AppTexts::sharedKeyMark(extendedText(index.row())))
                   : QVariant(sharedKeyText(index.row()));
    }
    if (role == Qt::DecorationRole) {
        if (index.column() != ExtendedColumn || !hasSharedKey(index.row()))
            return {};
        static const QIcon warning = icon(QStringLiteral("shared-key"));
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
        return AppTexts::extendedColumn();
    case ActionColumn:
        return AppTexts::actionColumn();
    case KeyColumn:
        return AppTexts::keyColumn();
    default:
        return {};
    }
}

void BindingListModel::clear()
{
    beginResetModel();
    m_rowCount = 0;
    m_named.reset();
    m_table = nullptr;
    endResetModel();
}

void BindingListModel::refill(const document::ActionTable& table)
{
    beginResetModel();
    m_named.reset();
    m_table = &table;
    m_rowCount = static_cast<int>(m_document.bindingCount());
    endResetModel();
}

void BindingListModel::keyCodeChanged(int row)
{
    const std::uint32_t code = m_document.binding(static_cast<std::size_t>(row)).keyCode;
    m_named.reset(code & 127u);
    // Sharing can start or end for any row that holds either code, and its mark sits
    // in the first column: refresh every row.
    Q_EMIT dataChanged(index(0, ExtendedColumn), index(rowCount() - 1, KeyColumn));
}

void BindingListModel::renameKeys()
{
    // Rows keep no names of their own: forgetting the ones made is enough.
    m_named.reset();
    if (m_rowCount > 0)
        Q_EMIT dataChanged(index(0, KeyColumn), index(rowCount() - 1, KeyColumn));
}

bool BindingListModel::hasSharedKey(int row) const
{
    return m_document.duplicateKeys().isShared(static_cast<std::size_t>(row));
}

QString BindingListModel::sharedKeyText(int row) const
{
    if (!hasSharedKey(row))
        return {};
    constexpr std::size_t MaxNames = 10;
    static_assert(MaxNames < document::DuplicateKeys::KeptRows);
    // The names shown and the number of rows: both known without a look at every row.
    const document::DuplicateKeys& duplicates = m_document.duplicateKeys();
    const auto selected = static_cast<std::size_t>(row);
    const std::vector<std::size_t> others = duplicates.othersOf(selected, MaxNames);
    const std::size_t otherCount =
        duplicates.rowsWithCode(m_document.binding(selected).keyCode) - 1;
    QStringList names;
    for (const std::size_t other : others)
        names << actionText(static_cast<int>(other));
    return AppTexts::alsoBoundTo(
        names, otherCount > MaxNames ? static_cast<int>(otherCount - MaxNames) : 0);
}

QStringList BindingListModel::columnTexts(Column column)
{
    QStringList texts;
    switch (column) {
    case ExtendedColumn:
        texts << toQString(keys::extendedMark(0)) << toQString(keys::extendedMark(128));
        break;
    case ActionColumn:
        for (const document::EditionInfo& edition : document::Editions) {
            for (std::u16string_view name : edition.actions.names)
                texts << toQString(name);
        }
        break;
    case KeyColumn:
        // Only the low 7 bits of a code name its key.
        for (std::int32_t scan = 0; scan < 128; ++scan)
            texts << toQString(keys::keyName(scan));
        break;
    case ColumnCount:
        break;
    }
    texts.removeDuplicates();
    return texts;
}

QString BindingListModel::extendedText(int row) const
{
    return toQString(keys::extendedMark(m_document.binding(static_cast<std::size_t>(row)).keyCode));
}

QString BindingListModel::actionText(int row) const
{
    return toQString(document::actionNameText(
        *m_table, m_document.binding(static_cast<std::size_t>(row)).actionIndex));
}

QString BindingListModel::keyText(int row) const
{
    return keyName(m_document.binding(static_cast<std::size_t>(row)).keyCode);
}

const QString& BindingListModel::keyName(std::uint32_t code) const
{
    const std::uint32_t scan = code & 127u;
    if (!m_named.test(scan)) {
        m_keyNames[scan] = toQString(keys::keyName(static_cast<std::int32_t>(code)));
        m_named.set(scan);
    }
    return m_keyNames[scan];
}

} // namespace tovek::app
