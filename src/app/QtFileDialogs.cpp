#include "app/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QStyle>
#include <algorithm>

namespace tovek::app {

namespace {

// The side bar shows a folder by its name only, "Tovek09" for every prefix's copy, and
// takes no label of ours; its tool tip, the folder's path, also says where that is.
void nameSidebarPlaces(QFileDialog& dialog, const FileDialogRequest& request)
{
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (sidebar == nullptr)
        return;
    QAbstractItemModel* places = sidebar->model();
    for (qsizetype i = 0; i < request.sidebarFolders.size() && i < request.sidebarNames.size();
         ++i) {
        if (request.sidebarNames.at(i).isEmpty())
            continue;
        const QString path =
            QDir::toNativeSeparators(QDir::cleanPath(request.sidebarFolders.at(i).toLocalFile()));
        for (int row = 0; row < places->rowCount(); ++row) {
            const QModelIndex place = places->index(row, 0);
            if (place.data(Qt::ToolTipRole).toString() == path)
                places->setData(place,
                                QString(request.sidebarNames.at(i) + QLatin1Char('\n') + path),
                                Qt::ToolTipRole);
        }
    }
}

// The dialog's side bar and size are made for a small font, and a larger one (15 pt)
// cuts the places' names ("Co…") and the file type ("(use…"): room for them, in the
// dialog's own font, up to a width that still leaves the files most of the room.
void fitToFont(QFileDialog& dialog)
{
    const QFontMetrics metrics(dialog.font());
    const int em = metrics.averageCharWidth();
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        int widest = 0;
        const QAbstractItemModel* places = sidebar->model();
        for (int row = 0; row < places->rowCount(); ++row)
            widest = std::max(widest,
                              metrics.horizontalAdvance(places->index(row, 0).data().toString()));
        const int room = widest + sidebar->iconSize().width() + 2 * sidebar->frameWidth() +
                         sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * em;
        sidebar->setMinimumWidth(std::min(room, 30 * em));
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
