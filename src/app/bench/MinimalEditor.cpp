// The baseline the editor is measured against: a few lines that read a key file's
// 12-byte records into memory and show them in a bare table.

#include "BenchHarness.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reads a key file whole into a vector and lets a table view draw straight from it. The harness
// calls the editor's open function, which runs load(); the model reset there makes the view ask
// for rows and cells afresh. With --start-up no file is loaded and the process ends at its first
// frame.
struct Record
{
    std::uint32_t code;
    std::uint32_t extra;
    std::uint32_t action;
};

class RecordModel final : public QAbstractTableModel
{
public:
    void load(const QString& fileName)
    {
        beginResetModel();
        // Swapping gives the old buffer back before the new one is allocated; clear() would keep
        // its capacity.
        std::vector<Record>().swap(m_records);
        std::FILE* file = std::fopen(fileName.toLocal8Bit().constData(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 4, SEEK_SET);
        // Records start at byte 4, yet 8 bytes of the file are not records: 44 bytes give (44 - 8)
        // / 12 = 3. The division drops a partial record.
        m_records.resize(static_cast<std::size_t>(size - 8) / sizeof(Record));
        // A short read leaves an empty table, not rows of zeros.
        if (std::fread(m_records.data(), sizeof(Record), m_records.size(), file) !=
            m_records.size())
            m_records.clear();
        std::fclose(file);
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override
    {
        return static_cast<int>(m_records.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const Record& record = m_records[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case 0:
            return record.code >= 128 ? QStringLiteral("Y") : QStringLiteral("N");
        case 1:
            return QString::number(record.action);
        default:
            return QString::number(record.code);
        }
    }

private:
    std::vector<Record> m_records;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool startUp = argc == 2 && std::strcmp(argv[1], "--start-up") == 0;
    if (argc < 4 && !startUp)
        return 2;
    // Declared before the view, which does not own it, so it is destroyed after the view.
    RecordModel model;
    QTableView view;
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    if (startUp) {
        tovek::bench::exitAfterFirstFrame();
        view.resize(632, 426);
        view.show();
        return QApplication::exec();
    }
    // The view is its own window, so it fills both roles.
    const tovek::bench::Editor editor{[&model](const QString& file) { model.load(file); }, &view,
                                      &view};
    return tovek::bench::measure(editor, QString::fromLocal8Bit(argv[1]), std::atof(argv[2]),
                                 std::atoi(argv[3]));
}
