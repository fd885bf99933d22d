#pragma once

#include <QTableView>

namespace tovek::app {

// The binding list: a table that behaves like a report-style list view. Whole rows are
// the unit of everything the keyboard does (Home and End go to the first and last row,
// typing finds a row by its first column, the focus frame surrounds the row), there is
// no focused row until the user picks one, and the columns are wide enough for every
// text they can hold in the font in use.
class BindingListView final : public QTableView
{
    Q_OBJECT

public:
    explicit BindingListView(QWidget* parent = nullptr);

    // The widths the columns were designed with, for an 11-pixel (8-point) font; a
    // larger font widens them in proportion.
    static constexpr int DesignFontPixels = 11;
    static constexpr int DesignWidths[] = {60, 170, 55};

    // Where the focus frame is drawn while the list has the focus, in viewport
    // coordinates: the current row across all columns, or, while no row is current (after
    // an Open), the rows' whole area, so that the focus shows all the same.
    QRect focusFrameRect() const;

    // Fits the columns to the model's texts as well.
    void setModel(QAbstractItemModel* model) override;
    void keyboardSearch(const QString& search) override;
    // Widens the Key column where the keys' names have grown wider (another keyboard
    // layout names them); a column the player has made wider stays as it is.
    void fitKeyNames();
    // Room for every column whole, without scrolling sideways: the window keeps it.
    QSize minimumSizeHint() const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToFont();
    int neededWidth(int column) const;
};

} // namespace tovek::app
