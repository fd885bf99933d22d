#include "app/QtFileDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <iterator>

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

// A file's type as the dialog's list writes it, by the file's name alone: its MIME type's
// description.
QString typeName(const QString& fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

// The dialog's side bar, columns and size are made for a small font, and a larger one
// (15 pt) cuts the places' names ("Co…"), the columns ("Date Modif") and the file type
// ("(use…"): room for them, in the font the dialog's parts draw with, up to a side bar
// that still leaves the files most of the room. The size and type columns are too narrow
// for a key file's at any font ("136…tes", "app…log"): room for those too, the type of
// files named `fileName`.
void fitToFont(QFileDialog& dialog, const QString& fileName)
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
    // Wide enough for the side bar and every column of the files, on the screen.
    int least = 90 * em;
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->ensurePolished();
        // Size, type and date: their titles, or what the dialog writes in them for a key
        // file (a few hundred bytes, its type, a date and time), whichever is wider.
        const QFontMetrics cells = files->fontMetrics();
        const QString contents[] = {
            QString(), QLocale::system().formattedDataSize(999), typeName(fileName),
            QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 20, 20)),
                                       QLocale::ShortFormat)};
        for (int column = 1; column < header->count(); ++column) {
            const QString title = files->model()->headerData(column, Qt::Horizontal).toString();
            const QString content =
                column < static_cast<int>(std::size(contents)) ? contents[column] : QString();
            const int needed = std::max(header->fontMetrics().horizontalAdvance(title),
                                        cells.horizontalAdvance(content)) +
                               3 * em;
            if (header->sectionSize(column) < needed)
                header->resizeSection(column, needed);
        }
        const auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        // The frames, the splitter, the scroll bar and the dialog's margins: a few more.
        least =
            std::max(least, header->length() + (sidebar ? sidebar->minimumWidth() : 0) + 8 * em);
    }
    if (const QScreen* screen = dialog.screen())
        least = std::min(least, screen->availableGeometry().width());
    dialog.resize(dialog.size().expandedTo(dialog.sizeHint()).expandedTo(QSize(least, 0)));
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
    fitToFont(dialog, request.initialFileName.isEmpty() ? QStringLiteral("user.log")
                                                        : request.initialFileName);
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
