#pragma once

// What a player waits for in a list editor, measured the same way for the editor and
// for the minimal editor it is compared with: Open until the list is painted, the
// memory held and at its peak (the kernel's figures, VmRSS and VmHWM), and the keys
// that move the selection. Prints one "name value" line per figure. Started with
// --start-up instead, a program shows its empty window and ends at its first frame.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tovek::bench {

#ifndef NDEBUG
inline constexpr bool OptimisedBuild = false;
#else
inline constexpr bool OptimisedBuild = true;
#endif

// An editor under measurement: opens a file and shows it in `view()`.
struct Editor
{
    std::function<void(const QString&)> open;
    QWidget* window = nullptr;
    QTableView* view = nullptr;
};

// VmRSS and VmHWM of this process, in bytes.
struct Resident
{
    double now = 0;
    double peak = 0;
};

inline Resident resident()
{
    std::ifstream status("/proc/self/status");
    Resident figures;
    for (std::string line; std::getline(status, line);) {
        const auto value = [&line] {
            return std::stod(line.substr(line.find(':') + 1)) * 1024;
        };
        if (line.rfind("VmRSS:", 0) == 0)
            figures.now = value();
        else if (line.rfind("VmHWM:", 0) == 0)
            figures.peak = value();
    }
    return figures;
}

// Starts a new peak from the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline void print(const char* name, double value)
{
    std::printf("%s %.4f\n", name, value);
    std::fflush(stdout);
}

// Presses `key` on the list and waits until what it changed has been drawn; milliseconds.
inline double press(const Editor& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(editor.view, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(editor.view, &up);
    // Whatever the key changed is drawn when the window's update request is handled.
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Opens `file` and draws the list; milliseconds.
inline double openAndPaint(const Editor& editor, const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    editor.open(file);
    QApplication::processEvents();
    editor.window->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Ends the process once the first frame of a window has been drawn: the time to that
// frame is then the whole process's, measured from outside. What the program does after
// the frame, and its clean-up, are left out.
inline void exitAfterFirstFrame()
{
    struct FirstFrame final : QObject
    {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow()) {
                // Queued: it runs once this frame's widgets have all been painted, before
                // anything the frame's painting queues in turn.
                QMetaObject::invokeMethod(
                    qApp,
                    [] {
                        std::fflush(nullptr);
                        std::_Exit(0);
                    },
                    Qt::QueuedConnection);
                qApp->removeEventFilter(this);
            }
            return false;
        }
    };
    qApp->installEventFilter(new FirstFrame);
}

// The figures for one file: the first Open of this process, then `warmOpens` more, then
// the keys. `records` is the file's number of bindings.
inline int measure(const Editor& editor, const QString& file, double records, int warmOpens)
{
    if (!OptimisedBuild) {
        std::fprintf(stderr, "refusing to time a build without optimisation (NDEBUG unset)\n");
        return 2;
    }
    editor.window->resize(800, 600);
    editor.window->show();
    QApplication::processEvents();
    editor.window->repaint();

    resetPeak();
    const double before = resident().now;
    print("open_first_ms", openAndPaint(editor, file));
    const Resident first = resident();
    print("held_B_per_record", (first.now - before) / records);
    print("peak_B_per_record", (first.peak - before) / records);

    std::vector<double> warm;
    double secondPeak = 0;
    for (int i = 0; i < warmOpens; ++i) {
        resetPeak();
        warm.push_back(openAndPaint(editor, file));
        if (i == 0)
            secondPeak = resident().peak;
    }
    print("open_warm_ms", median(warm));
    print("second_open_peak_MB", secondPeak / 1e6);

    editor.view->setFocus();
    std::vector<double> moves;
    press(editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40; ++i)
        moves.push_back(press(editor, Qt::Key_Down));
    print("select_move_ms", median(moves));

    std::vector<double> ends;
    std::vector<double> pageUps;
    for (int i = 0; i < 5; ++i) {
        ends.push_back(press(editor, Qt::Key_End, Qt::ControlModifier));
        pageUps.push_back(press(editor, Qt::Key_PageUp));
        pageUps.push_back(press(editor, Qt::Key_PageUp));
        press(editor, Qt::Key_Home, Qt::ControlModifier);
    }
    print("ctrl_end_ms", median(ends));
    print("page_up_ms", median(pageUps));
    return 0;
}

} // namespace tovek::bench
