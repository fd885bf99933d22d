// Open + list fill of big key files, as a player gets by opening a wrong, huge file
// through "All Files". Prints time per Open and heap bytes per row beyond the record.
#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tovek::app;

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
    bool askSaveOverChangedFile(QWidget*) override { return false; }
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
        words[3 * i] = static_cast<std::uint32_t>(i % 256); // every code, extended or not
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
    MainWindow window(dialogs, boxes);
    window.show();
    QApplication::processEvents();

    // Memory: what one Open adds to an empty window, beyond the 12-byte records.
    const std::int64_t before = heapInUse();
    window.open(path);
    QApplication::processEvents();
    const std::int64_t bytesPerRow = (heapInUse() - before) / records - 12;

    // Time: each Open also clears the previous document, as a player's second Open does.
    for (auto _ : state) {
        window.open(path);
        QApplication::processEvents(); // the one repaint of the filled list
    }
    state.counters["rows"] = static_cast<double>(records);
    state.counters["heap_B_per_row_beyond_record"] = static_cast<double>(bytesPerRow);
    state.SetItemsProcessed(state.iterations() * records);
}

std::int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

std::int64_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// A 200 MB file opened by mistake: how much memory the editor holds afterwards, and
// at its peak, per byte of file, and how long scrolling to its last row and drawing it
// takes. Runs first, so that the peak is its own.
void BM_OpenHugeFile(benchmark::State& state)
{
    const std::int64_t records = (200 * 1024 * 1024 - 8) / 12;
    const std::int64_t fileBytes = 8 + 12 * records;
    QTemporaryDir dir;
    const QString path = writeFile(dir, records);
    NoDialogs dialogs;
    FailOnError boxes;
    for (auto _ : state) {
        MainWindow window(dialogs, boxes);
        window.show();
        QApplication::processEvents();
        malloc_trim(0);
        const std::int64_t before = residentBytes();
        window.open(path);
        QApplication::processEvents();
        const std::int64_t after = residentBytes();

        QElapsedTimer scrolling;
        scrolling.start();
        auto* list = window.findChild<QTableView*>(QStringLiteral("lstScanCodes"));
        list->scrollToBottom();
        list->selectRow(static_cast<int>(records - 1));
        QApplication::processEvents();
        state.counters["scroll_to_end_ms"] = static_cast<double>(scrolling.elapsed());
        state.counters["held_per_file_byte"] =
            static_cast<double>(after - before) / static_cast<double>(fileBytes);
        state.counters["peak_per_file_byte"] =
            static_cast<double>(peakResidentBytes() - before) / static_cast<double>(fileBytes);
    }
    state.counters["file_MB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_OpenHugeFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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
