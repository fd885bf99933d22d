#include "app/QtFileDialogs.h"

#include <QDir>
#include <QWidget>
#include <shobjidl.h>
#include <vector>
#include <windows.h>
#include <wrl/client.h>

namespace tovek::app {

namespace {

using Microsoft::WRL::ComPtr;

// COM for the dialog's thread, for as long as the dialog runs. Qt has usually started
// it already; then this only counts one more use of it.
class ComApartment final
{
public:
    ComApartment()
        : m_started(
              SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {}
    ~ComApartment()
    {
        if (m_started)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_started;
};

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// "Description (pattern pattern)" as the system's dialog takes it: the entry shown as
// it stands, and its patterns separated by semicolons.
struct FileType
{
    std::wstring name;
    std::wstring patterns;
};

FileType fileType(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {wide(filter), wide(filter)};
    const QStringList patterns =
        filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {wide(filter), wide(patterns.join(QLatin1Char(';')))};
}

// The system's own dialog, which Qt's cannot give places of our own: the folders found
// are added at the top of its navigation pane, in the order found.
QString runDialog(QWidget* parent, const FileDialogRequest& request, bool save)
{
    const ComApartment apartment;
    ComPtr<IFileDialog> dialog;
    const HRESULT created =
        save ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.ReleaseAndGetAddressOf()))
             : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.ReleaseAndGetAddressOf()));
    if (FAILED(created))
        return {};

    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    if (!save)
        options |= FOS_FILEMUSTEXIST;
    if (save && request.confirmOverwrite)
        options |= FOS_OVERWRITEPROMPT;
    else
        options &= ~FILEOPENDIALOGOPTIONS(FOS_OVERWRITEPROMPT);
    // Wine prefixes and VirtualStore lie below hidden folders.
    if (!request.sidebarFolders.isEmpty())
        options |= FOS_FORCESHOWHIDDEN;
    dialog->SetOptions(options);

    std::vector<FileType> types;
    for (const QString& filter : request.nameFilters)
        types.push_back(fileType(filter));
    std::vector<COMDLG_FILTERSPEC> filters;
    for (const FileType& type : types)
        filters.push_back({type.name.c_str(), type.patterns.c_str()});
    if (!filters.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(filters.size()), filters.data());
        dialog->SetFileTypeIndex(1); // one-based: the first entry
    }
    if (!request.initialFileName.isEmpty())
        dialog->SetFileName(wide(request.initialFileName).c_str());
    if (!request.folder.isEmpty()) {
        ComPtr<IShellItem> start;
        const std::wstring path = wide(QDir::toNativeSeparators(request.folder));
        if (SUCCEEDED(SHCreateItemFromParsingName(path.c_str(), nullptr,
                                                  IID_PPV_ARGS(start.GetAddressOf()))))
            dialog->SetFolder(start.Get());
    }

    for (auto folder = request.sidebarFolders.crbegin(); folder != request.sidebarFolders.crend();
         ++folder) {
        ComPtr<IShellItem> place;
        const std::wstring path = wide(QDir::toNativeSeparators(folder->toLocalFile()));
        if (SUCCEEDED(SHCreateItemFromParsingName(path.c_str(), nullptr,
                                                  IID_PPV_ARGS(place.GetAddressOf()))))
            dialog->AddPlace(place.Get(), FDAP_TOP);
    }

    const HWND owner =
        parent != nullptr ? reinterpret_cast<HWND>(parent->window()->winId()) : nullptr;
    if (FAILED(dialog->Show(owner))) // the player cancelled, or the dialog could not show
        return {};
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.GetAddressOf())))
        return {};
    PWSTR path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return {};
    const QString fileName = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    // As Qt's dialogs give names: with forward slashes.
    return QDir::fromNativeSeparators(fileName);
}

} // namespace

QString QtFileDialogs::getOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, false);
}

QString QtFileDialogs::getSaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runDialog(parent, request, true);
}

} // namespace tovek::app
