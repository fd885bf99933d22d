#include "app/QtFileDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace tovek::app {

namespace {

// The side bar shows a folder by its name only, "Tovek09" for every prefix's copy, and
// takes no label of ours; its tool tip, the folder's path, also says where that is. The
// side bar sets the path again whenever the dialog's file system model has read more of
// a folder: the names are set again then.
void nameSidebarPlaces(QFileDialog& dialog, const FileDialogRequest& request)
{
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (sidebar == nullptr)
        return;
    QHash<QString, QString> toolTips; // by the path the side bar gives as tool tip
    for (qsizetype i = 0; i < request.sidebarFolders.size() && i < request.sidebarNames.size();
         ++i) {
        if (request.sidebarNames.at(i).isEmpty())
            continue;
        const QString path =
            QDir::toNativeSeparators(QDir::cleanPath(request.sidebarFolders.at(i).toLocalFile()));
        toolTips.insert(path, request.sidebarNames.at(i) + QLatin1Char('\n') + path);
    }
    QAbstractItemModel* places = sidebar->model();
    const auto name = [places, toolTips] {
        for (int row = 0; row < places->rowCount(); ++row) {
            const QModelIndex place = places->index(row, 0);
            const auto toolTip = toolTips.constFind(place.data(Qt::ToolTipRole).toString());
            // Ours already reads otherwise than a path: setting it ends here.
            if (toolTip != toolTips.cend())
                places->setData(place, *toolTip, Qt::ToolTipRole);
        }
    };
    name();
    QObject::connect(places, &QAbstractItemModel::dataChanged, sidebar,
                     [name](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         if (roles.isEmpty() || roles.contains(Qt::ToolTipRole))
                             name();
                     });
}

// The dialog's side bar, columns and size are made for a small font, and a larger one
// (15 pt) cuts the places' names ("Co…"), the columns ("Date Modif") and the file type
// ("(use…"): room for them, in the font the dialog's parts draw with, up to a side bar
// that still leaves the files most of the room.
void fitToFont(QFileDialog& dialog)
{
    dialog.ensurePolished();
    const int em = dialog.fontMetrics().averageCharWidth();
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        // The places are named by their folders' names, which the dialog's file system
        // model reads in the background: the side bar widens as they come in.
        const auto fit = [sidebar, most = 40 * em] {
            const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                               sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            sidebar->setMinimumWidth(std::min(needed, most));
        };
        sidebar->ensurePolished();
        fit();
        QObject::connect(sidebar->model(), &QAbstractItemModel::dataChanged, sidebar, fit);
        QObject::connect(sidebar->model(), &QAbstractItemModel::rowsInserted, sidebar, fit);
    }
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->ensurePolished();
        // Size, type and date: their titles, or a date and time as the dialog writes it,
        // whichever is wider.
        const int dateAndTime = header->fontMetrics().horizontalAdvance(QLocale::system().toString(
            QDateTime(QDate(2000, 12, 28), QTime(20, 20, 20)), QLocale::ShortFormat));
        for (int column = 1; column < header->count(); ++column) {
            const QString title = files->model()->headerData(column, Qt::Horizontal).toString();
            const int needed = std::max(header->fontMetrics().horizontalAdvance(title),
                                        column == header->count() - 1 ? dateAndTime : 0) +
                               3 * em;
            if (header->sectionSize(column) < needed)
                header->resizeSection(column, needed);
        }
    }
    dialog.resize(dialog.size().expandedTo(dialog.sizeHint()).expandedTo(QSize(90 * em, 0)));
}

QString runDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    if (!request.nameFilters.isEmpty())
        dialog.selectNameFilter(request.nameFilters.constFirst());
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.initialFileName.isEmpty())
        dialog.selectFile(request.initialFileName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // "*.*" means every file to a Windows player, but as a pattern it wants a dot,
    // which would hide a Linux "user" file. Widen that one entry's pattern.
    const auto widenAllFiles = [&dialog](const QString& filter) {
        if (!filter.contains(QStringLiteral("(*.*)")))
            return;
        if (auto* model = dialog.findChild<QFileSystemModel*>())
            model->setNameFilters({QStringLiteral("*")});
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, widenAllFiles);
    // The game's files often live in dot-folders (~/.wine, ~/.local/share/Steam): the
    // folders found go to the side bar, and hidden folders are shown.
    if (!request.sidebarFolders.isEmpty()) {
        QList<QUrl> places = dialog.sidebarUrls();
        for (const QUrl& folder : request.sidebarFolders) {
            if (!places.contains(folder))
                places.append(folder);
        }
        dialog.setSidebarUrls(places);
        dialog.setFilter(dialog.filter() | QDir::Hidden);
        nameSidebarPlaces(dialog, request);
    }
    fitToFont(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

} // namespace

QString QtFileDialogs::getOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, QFileDialog::AcceptOpen);
}

QString QtFileDialogs::getSaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, QFileDialog::AcceptSave);
}

} // namespace tovek::app
