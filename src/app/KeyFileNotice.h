#pragma once

#include "document/Edition.h"
#include "document/KeyFileFit.h"

#include <QFrame>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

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

    // The file check's sentences, asked for only when the tool tip is about to show:
    // the check reads every binding, and most notices are never hovered.
    using Findings = std::function<QStringList()>;

    // Shows what `fit` says of the file just opened from `fileName`, read as `readAs`,
    // and that no edition was named for it unless `editionNamed` (by its folder or the
    // player); hides when there is nothing to say. `findings` give the tool tip.
    void showFor(const document::KeyFileFit& fit, bool editionNamed, const QString& fileName,
                 std::optional<document::Edition> readAs, Findings findings);

    QString text() const;

Q_SIGNALS:
    // The player asks to open the file again as `edition`.
    void reopenRequested(document::Edition edition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offer(std::span<const document::EditionInfo> editions);

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_action = nullptr;
    QToolButton* m_close = nullptr;
    QMenu* m_editionMenu = nullptr;
    Findings m_findings;
};

} // namespace tovek::app
