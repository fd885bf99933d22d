#pragma once

#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QSpacerItem;

namespace tovek::app {

class KeyCaptureEdit;

// The pane right of the binding list: the selected binding's action description, the key
// field with its label and the other actions bound to the same key, and the fixed
// explanation of extended keys, from top to bottom.
//
// Its places are made for text up to 16 pixels high; a larger font (a style sheet, a
// desktop setting) grows the fixed sizes in proportion, and texts that need more room
// than their place push what lies below them down. The pane asks for the room its texts
// need, so the window never cuts them.
class DetailsPane final : public QWidget
{
    Q_OBJECT

public:
    explicit DetailsPane(QWidget* parent = nullptr);

    KeyCaptureEdit* keyEdit() const { return m_keyEdit; }

    // The selected binding's action description; its carriage returns break lines.
    void setDescription(const QString& text);
    // "Also bound to ..." for the key in the field, or nothing; screen readers hear it
    // change, as sighted players see it appear next to the key they just pressed.
    void setSharedKeyText(const QString& text);

    // Room for every text at the pane's narrowest: the height its texts need at that width.
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // How much larger than the places were made for the pane's font is; 1 up to that.
    double fontScale() const;
    void fitToFont();

    QLabel* m_actionLabel = nullptr;
    QLabel* m_newKeyLabel = nullptr;
    KeyCaptureEdit* m_keyEdit = nullptr;
    QLabel* m_sharedKeyLabel = nullptr;
    QLabel* m_extendedLabel = nullptr;
    QBoxLayout* m_layout = nullptr;
    QGridLayout* m_keyRows = nullptr;
    QSpacerItem* m_belowAction = nullptr;
};

} // namespace tovek::app
