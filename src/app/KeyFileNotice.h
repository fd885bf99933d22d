#pragma once

#include "document/Edition.h"
#include "document/LayoutFit.h"

#include <QFrame>

class QLabel;
class QMenu;
class QToolButton;

namespace tovek::app {

// The bar above the list that tells the player a file was read in doubt: its size does
// not fit the layout it was read in, or its folder named no edition. Like a browser's
// information bar it blocks nothing; its button opens the file again as the edition
// that fits (a menu when several do), and it hides when closed or at the next Open.
class KeyFileNotice final : public QFrame
{
    Q_OBJECT

public:
    explicit KeyFileNotice(QWidget* parent = nullptr);

    // Shows what `fit` says of the file just opened from `fileName`, read as `readAs`;
    // hides when there is nothing to say. `findings` (the file check's sentences) go
    // into the tool tip.
    void showFor(const document::LayoutFit& fit, const QString& fileName, document::Edition readAs,
                 const QStringList& findings);

    QString text() const;

Q_SIGNALS:
    // The player asks to open the file again as `edition`.
    void reopenRequested(document::Edition edition);

private:
    void offer(const std::vector<document::Edition>& editions);

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_action = nullptr;
    QToolButton* m_close = nullptr;
    QMenu* m_editionMenu = nullptr;
};

} // namespace tovek::app
