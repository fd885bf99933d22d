#include "app/KeyFileNotice.h"

#include "app/AccessibleEvents.h"
#include "app/AppTexts.h"

#include <QAccessible>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace tovek::app {
namespace {

QString editionText(document::Edition edition)
{
    const std::u16string_view name = document::editionInfo(edition).name;
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

// "Tovek 2005 to 08", or "Tovek 09" alone: the editions whose files have `layout`.
QString editionsText(document::FileLayout layout)
{
    const auto editions = document::editionsUsing(layout);
    QString text = editionText(editions.front().edition);
    if (editions.size() > 1) {
        const std::string_view last = editions.back().number;
        text = AppTexts::editionRange(
            text, QString::fromLatin1(last.data(), static_cast<qsizetype>(last.size())));
    }
    return text;
}

QString noticeText(const document::KeyFileFit& fit, const QString& fileName,
                   std::optional<document::Edition> readAs)
{
    if (const std::optional<document::FileLayout> fitting = fit.fittingLayout()) {
        // One edition that fits is named as the one to pick.
        const auto editions = fit.editions();
        if (editions.size() == 1)
            return AppTexts::sizeFitsLayout(
                editionsText(*fitting),
                AppTexts::pickEditionAndOpenAgain(editionText(editions.front().edition)));
        return AppTexts::sizeFitsOtherLayout(editionsText(*fitting), editionsText(fit.layout));
    }
    if (!fit.sizeFits())
        return AppTexts::sizeFitsNoLayout();
    const QString folder = QFileInfo(fileName).dir().dirName();
    if (!readAs)
        return AppTexts::folderNamesNoEdition(folder);
    return AppTexts::folderNamesNoEditionReadAs(folder, editionText(*readAs));
}

} // namespace

KeyFileNotice::KeyFileNotice(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ntfKeyFile"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAccessibleName(AppTexts::noticeName());

    // The icons are drawn when the notice first shows (showFor): most windows never show it.
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("lblNoticeIcon"));
    m_icon->setAccessibleName(AppTexts::noticeIconName());

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblNoticeText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setForegroundRole(QPalette::ToolTipText);
    m_text->installEventFilter(this);

    m_action = new QToolButton(this);
    m_action->setObjectName(QStringLiteral("btnNoticeAction"));
    m_action->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Tab reaches both buttons while the notice shows (the window puts them after its
    // four controls); Alt+O reaches this one from anywhere, the key field included, whose
    // capture lets Alt keys pass.
    m_action->setFocusPolicy(Qt::StrongFocus);
    m_editionMenu = new QMenu(m_action);
    m_editionMenu->setObjectName(QStringLiteral("mnuNoticeEditions"));

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("btnNoticeClose"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setAccessibleName(AppTexts::closeNotice());
    m_close->setToolTip(AppTexts::closeNotice());
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    hide();
}

QString KeyFileNotice::text() const
{
    return m_text->text();
}

QList<QWidget*> KeyFileNotice::buttons() const
{
    return {m_action, m_close};
}

void KeyFileNotice::offer(std::span<const document::EditionInfo> editions)
{
    m_editionMenu->clear();
    disconnect(m_action, &QToolButton::clicked, nullptr, nullptr);
    if (editions.size() == 1) {
        const document::Edition edition = editions.front().edition;
        m_action->setMenu(nullptr);
        m_action->setPopupMode(QToolButton::DelayedPopup);
        m_action->setText(AppTexts::openAsEdition(editionText(edition)));
        connect(m_action, &QToolButton::clicked, this,
                [this, edition] { Q_EMIT reopenRequested(edition); });
        return;
    }
    for (const document::EditionInfo& row : editions) {
        const document::Edition edition = row.edition;
        QAction* entry = m_editionMenu->addAction(editionText(edition));
        connect(entry, &QAction::triggered, this,
                [this, edition] { Q_EMIT reopenRequested(edition); });
    }
    m_action->setText(AppTexts::openAsMenu());
    m_action->setMenu(m_editionMenu);
    m_action->setPopupMode(QToolButton::InstantPopup);
}

void KeyFileNotice::showFor(const document::KeyFileFit& fit, bool editionNamed,
                            const QString& fileName, std::optional<document::Edition> readAs,
                            Findings findings)
{
    m_findings = std::move(findings);
    // A wrong trailer alone is for Save to ask about: the file was read as written.
    if (fit.sizeFits() && editionNamed) {
        hide();
        return;
    }
    if (m_close->icon().isNull()) {
        const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        m_icon->setPixmap(style()
                              ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                              .pixmap(iconSize, iconSize));
        m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    }
    m_text->setText(noticeText(fit, fileName, readAs));
    setAccessibleDescription(m_text->text());
    offer(fit.editions());
    // Screen readers say the shortcut: the one the button's text marks, in any language.
    m_action->setAccessibleDescription(
        QKeySequence::mnemonic(m_action->text()).toString(QKeySequence::NativeText));
    show();
    // Screen readers read an alert out at once, wherever the focus is.
    QAccessibleEvent alert(this, QAccessible::Alert);
    notifyAccessible(alert);
}

bool KeyFileNotice::eventFilter(QObject* watched, QEvent* event)
{
    // Made afresh each time: the bindings may have changed since the Open.
    if (watched == m_text && event->type() == QEvent::ToolTip)
        m_text->setToolTip(m_findings ? m_findings().join(QLatin1Char('\n')) : QString());
    // The event goes on to the label, which then shows the tip just set; an empty one shows
    // nothing.
    return QFrame::eventFilter(watched, event);
}

} // namespace tovek::app
