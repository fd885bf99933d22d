// Open + list fill of big key files, as a player gets by opening a wrong, huge file
// through "All Files". Prints time per Open and heap bytes per row beyond the record.
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "TfrmConfigControl.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>

namespace {

class NoDialogs final : public FileDialogs
{
public:
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString getSaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
};

class FailOnError final : public MessageBoxes
{
public:
    Answer askSaveChanges(QWidget*) override { return Answer::No; }
    void showError(QWidget*, const QString& message) override
    {
        qFatal("unexpected error: %s", qPrintable(message));
    }
};

QString writeFile(const QTemporaryDir& dir, std::int64_t records)
{
    const QString path = dir.filePath(QStringLiteral("user%1.log").arg(records));
    QByteArray bytes(static_cast<qsizetype>(8 + 12 * records), '\0');
    auto* words = reinterpret_cast<std::uint32_t*>(bytes.data() + 4);
    for (std::int64_t i = 0; i < records; ++i) {
        words[3 * i] = static_cast<std::uint32_t>(i % 256);     // every code, extended or not
        words[3 * i + 1] = 0;
        words[3 * i + 2] = static_cast<std::uint32_t>(i % 40); // some indices without a row
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

std::int64_t heapInUse()
{
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

void BM_OpenAndFillList(benchmark::State& state)
{
    const std::int64_t records = state.range(0);
    QTemporaryDir dir;
    const QString path = writeFile(dir, records);
    NoDialogs dialogs;
    FailOnError boxes;
    TfrmConfigControl window(dialogs, boxes);
    window.show();
    QApplication::processEvents();

    // Memory: what one Open adds to an empty window, beyond the 12-byte records.
    const std::int64_t before = heapInUse();
    window.actFileOpenAccept(path);
    QApplication::processEvents();
    const std::int64_t bytesPerRow = (heapInUse() - before) / records - 12;

    // Time: each Open also clears the previous document, as a player's second Open does.
    for (auto _ : state) {
        window.actFileOpenAccept(path);
        QApplication::processEvents(); // the one repaint of the filled list
    }
    state.counters["rows"] = static_cast<double>(records);
    state.counters["heap_B_per_row_beyond_record"] = static_cast<double>(bytesPerRow);
    state.SetItemsProcessed(state.iterations() * records);
}

} // namespace

BENCHMARK(BM_OpenAndFillList)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
