/*
 * Presents the document's bindings as a flat, read-only table and turns each binding into text
 * only when a view asks for it. refill() fixes the row count and the table of action names, and
 * data() then goes through the text methods, which read the document afresh on each call. Changes
 * in the document therefore show only once a reset or dataChanged makes the views ask again. The
 * number of bindings has to stay the same between refill() and the next refill() or clear().
 */
#include "app/BindingListModel.h"

#include "app/AppTexts.h"
#include "app/Icons.h"
#include "document/DuplicateKeys.h"
#include "document/Edition.h"
#include "keys/KeyNames.h"

#include <QIcon>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tovek::app {
namespace {

// The length is passed along because a string view need not end in a zero; the QString gets its
// own copy of the characters.
QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Keeps a reference, not a copy, so the document must outlive the model. There are no rows until
// the first refill().
BindingListModel::BindingListModel(const document::KeyDocument& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{}

// Cells have no children, so a valid parent has no rows; only the root has the bindings below it.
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
        // Loaded at the first request and then shared by all rows, since data() runs for each cell
        // drawn.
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

// The row count drops to 0 together with the table pointer, inside one reset, so views have no row
// left to ask about and actionText() is not reached through them with a null table.
void BindingListModel::clear()
{
    beginResetModel();
    m_rowCount = 0;
    m_table = nullptr;
    endResetModel();
}

// Only the table's address is kept, so the table must live until the next refill() or clear().
// That is also why an edition change alone does not rename the rows already listed.
void BindingListModel::refill(const document::ActionTable& table)
{
    beginResetModel();
    m_table = &table;
    m_rowCount = static_cast<int>(m_document.bindingCount());
    endResetModel();
}

void BindingListModel::keyCodeChanged(int)
{
    // Sharing can start or end for any row that holds either code, and its mark sits
    // in the first column: refresh every row.
    Q_EMIT dataChanged(index(0, ExtendedColumn), index(rowCount() - 1, KeyColumn));
}

// An empty list is skipped because its last row would be -1, which gives no valid index to report.
void BindingListModel::renameKeys()
{
    // Rows keep no names of their own: the view asks for them afresh.
    if (m_rowCount > 0)
        Q_EMIT dataChanged(index(0, KeyColumn), index(rowCount() - 1, KeyColumn));
}

bool BindingListModel::hasSharedKey(int row) const
{
    return document::isSharedKey(m_document.bindings(), static_cast<std::size_t>(row));
}

QString BindingListModel::sharedKeyText(int row) const
{
    constexpr std::size_t MaxNames = 10;
    const std::vector<std::size_t> others =
        document::rowsSharingKey(m_document.bindings(), static_cast<std::size_t>(row));
    if (others.empty())
        return {};
    QStringList names;
    for (std::size_t i = 0; i < std::min(others.size(), MaxNames); ++i)
        names << actionText(static_cast<int>(others[i]));
    // With 12 rows in `others`, ten are named and 2 are passed as left unnamed; with exactly 10,
    // all are named and the count is 0.
    return AppTexts::alsoBoundTo(
        names, others.size() > MaxNames ? static_cast<int>(others.size() - MaxNames) : 0);
}

QStringList BindingListModel::columnTexts(Column column)
{
    QStringList texts;
    switch (column) {
    // The two codes differ only in bit 7, the one above the seven bits that name a key, so they
    // stand for a code without the extended bit and one with it.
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
    // Names can recur between editions and keys; each text needs measuring only once.
    texts.removeDuplicates();
    return texts;
}

QString BindingListModel::extendedText(int row) const
{
    return toQString(keys::extendedMark(m_document.binding(static_cast<std::size_t>(row)).keyCode));
}

// Needs the table set by refill(), and a row from 0 to rowCount() - 1; neither is checked here.
QString BindingListModel::actionText(int row) const
{
    return toQString(document::actionNameText(
        *m_table, m_document.binding(static_cast<std::size_t>(row)).actionIndex));
}

// The whole code is passed on, extended bit included. Code 200, for example, is 128 + 72, so its
// low seven bits are 72.
QString BindingListModel::keyText(int row) const
{
    const std::uint32_t code = m_document.binding(static_cast<std::size_t>(row)).keyCode;
    return toQString(keys::keyName(static_cast<std::int32_t>(code)));
}

} // namespace tovek::app
