#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;
class QLabel;
class QListWidget;
class QModelIndex;

namespace tovek::app {

// What the empty binding list shows before a file is open: how to open one, and the key
// files the search found, one line each, opened by a double click or Enter. It lies over
// the list's rows (the list's header stays in sight) as a sibling of the list, so that
// the keyboard and screen readers reach it as a control of its own.
class KeyFileStartPage final : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString text;     // the line shown
        QString fileName; // the file it opens
    };

    // `list`'s parent becomes the page's parent.
    explicit KeyFileStartPage(QAbstractScrollArea* list);

    // Lists `entries` below the hint; none leaves the hint alone. Called again as more
    // are found, it keeps the current row.
    void setEntries(const QList<Entry>& entries);

    // The list of files found, hidden while it is empty.
    QListWidget* fileList() const { return m_files; }

Q_SIGNALS:
    void fileChosen(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cover();
    void choose(const QModelIndex& index);

    QAbstractScrollArea* m_list = nullptr;
    QLabel* m_hint = nullptr;
    QListWidget* m_files = nullptr;
};

} // namespace tovek::app
