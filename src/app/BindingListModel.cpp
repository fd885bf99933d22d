#include "app/BindingListModel.h"

#include "app/Icons.h"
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
{
    m_nameOfScan.fill(-1);
}

int BindingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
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
    std::vector<Row>().swap(m_rows);
    m_keyNames.clear();
    m_nameOfScan.fill(-1);
    m_table = nullptr;
    endResetModel();
}

void BindingListModel::refill(const document::ActionTable& table)
{
    beginResetModel();
    // However the filling ends, the view is told the rows changed and redraws.
    struct ResetEnd
    {
        BindingListModel* model;
        ~ResetEnd() { model->endResetModel(); }
    } resetEnd{this};

    std::vector<Row>().swap(m_rows);
    m_keyNames.clear();
    m_nameOfScan.fill(-1);
    m_table = &table;
    m_rows.reserve(m_document.bindingCount());
    for (const document::KeyBinding& binding : m_document.bindings())
        m_rows.push_back(makeRow(binding.keyCode, keyNameIndex(binding.keyCode)));
}

BindingListModel::Row BindingListModel::makeRow(std::uint32_t code, std::uint16_t keyName) const
{
    return static_cast<Row>(keyName | (keys::isExtendedKeyCode(code) ? ExtendedBit : 0));
}

void BindingListModel::keyCodeChanged(int row)
{
    const std::uint32_t code = m_document.binding(static_cast<std::size_t>(row)).keyCode;
    // A new key is named afresh, even when this fill named the same scan code.
    const QString name = toQString(keys::scanCodeToText(static_cast<std::int32_t>(code)));
    auto known = std::find(m_keyNames.begin(), m_keyNames.end(), name);
    if (known == m_keyNames.end())
        known = m_keyNames.insert(m_keyNames.end(), name);
    m_rows[static_cast<std::size_t>(row)] =
        makeRow(code, static_cast<std::uint16_t>(known - m_keyNames.begin()));
    // Sharing can start or end for any row that holds either code, and its mark sits
    // in the first column: refresh every row.
    Q_EMIT dataChanged(index(0, ExtendedColumn), index(rowCount() - 1, KeyColumn));
}

void BindingListModel::renameKeys()
{
    m_keyNames.clear();
    m_nameOfScan.fill(-1);
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const std::uint32_t code = m_document.binding(row).keyCode;
        m_rows[row] = makeRow(code, keyNameIndex(code));
    }
    if (!m_rows.empty())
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
    // Names are gathered on demand: a tooltip is rare, a fill of a huge file is not.
    constexpr std::size_t MaxNames = 10;
    const std::vector<std::size_t> others =
        m_document.duplicateKeys().othersOf(static_cast<std::size_t>(row));
    QStringList names;
    for (std::size_t i = 0; i < others.size() && i < MaxNames; ++i)
        names << actionText(static_cast<int>(others[i]));
    QString text = QStringLiteral("Also bound to: ") + names.join(QStringLiteral(", "));
    if (others.size() > MaxNames)
        text += QStringLiteral(" and %1 more").arg(others.size() - MaxNames);
    return text;
}

QStringList BindingListModel::columnTexts(Column column)
{
    QStringList texts;
    switch (column) {
    case ExtendedColumn:
        texts << toQString(keys::extendedMark(0)) << toQString(keys::extendedMark(128));
        break;
    case ActionColumn:
        for (document::Edition edition = 0; edition < document::EditionCount; ++edition) {
            for (std::u16string_view name : document::actionTableFor(edition).names)
                texts << toQString(name);
        }
        break;
    case KeyColumn:
        // Only the low 7 bits of a code name its key.
        for (std::int32_t scan = 0; scan < 128; ++scan)
            texts << toQString(keys::scanCodeToText(scan));
        break;
    case ColumnCount:
        break;
    }
    texts.removeDuplicates();
    return texts;
}

QString BindingListModel::extendedText(int row) const
{
    return toQString((m_rows[static_cast<std::size_t>(row)] & ExtendedBit) != 0 ? u"Y" : u"N");
}

QString BindingListModel::actionText(int row) const
{
    return toQString(document::actionNameText(
        *m_table, m_document.binding(static_cast<std::size_t>(row)).actionIndex));
}

QString BindingListModel::keyText(int row) const
{
    return m_keyNames[m_rows[static_cast<std::size_t>(row)] & ~ExtendedBit];
}

std::uint16_t BindingListModel::keyNameIndex(std::uint32_t code)
{
    std::int16_t& slot = m_nameOfScan[code & 127u];
    if (slot < 0) {
        m_keyNames.push_back(toQString(keys::scanCodeToText(static_cast<std::int32_t>(code))));
        slot = static_cast<std::int16_t>(m_keyNames.size() - 1);
    }
    return static_cast<std::uint16_t>(slot);
}

} // namespace tovek::app
