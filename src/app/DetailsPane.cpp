#include "app/DetailsPane.h"

#include "app/AccessibleEvents.h"
#include "app/AppTexts.h"
#include "app/KeyCaptureEdit.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <algorithm>
#include <cmath>

namespace tovek::app {
namespace {

// The places were made for text up to this many pixels high.
constexpr int DesignTextHeight = 16;

// The pane's places at that size, in pixels (left, top; width x height): the
// description 8, 6; 281 x 99, the key field's label 8, 112 and the field 8, 128;
// 121 x 21, the actions sharing its key beside the field, the explanation 8, 160; the
// texts keep 4 pixels from the pane's right edge.
constexpr int LeftMargin = 8;
constexpr int TopMargin = 6;
constexpr int RightMargin = 4;
constexpr int BottomMargin = 6;
constexpr int DescriptionHeight = 99;
constexpr int GapBelowDescription = 7; // 6 + 99 to 112
constexpr int KeyLabelHeight = 16;     // 112 to 128
constexpr int KeyFieldWidth = 121;
constexpr int KeyFieldHeight = 21;
constexpr int GapBesideKeyField = 6; // the shared-key text at 135
constexpr int GapBelowKeyField = 11; // 128 + 21 to 160
// Two lines of shared-key text fit beside the field without moving the explanation;
// more push it down, and keep this much from it.
constexpr int GapBelowSharedKeys = 4;
// The pane is never narrower than its texts were made for: narrower, they would need
// more lines than the window's height gives them.
constexpr int LeastWidth = 281;

// Multi-line texts keep single carriage returns; a label breaks lines at line feeds.
QString labelText(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel* makeTextLabel(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

DetailsPane::DetailsPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel"));

    m_actionLabel = makeTextLabel(this, "lblAction");
    m_actionLabel->setText(AppTexts::actionPlaceholder());

    m_keyEdit = new KeyCaptureEdit(this);
    m_keyEdit->setObjectName(QStringLiteral("edtNewKey2"));
    m_keyEdit->setAccessibleName(AppTexts::newKeyName());
    m_keyEdit->setAccessibleDescription(AppTexts::newKeyHint());
    m_keyEdit->setToolTip(AppTexts::newKeyHint());
    // The field takes keys, not text: a file dropped on it goes to the window, to open.
    m_keyEdit->setAcceptDrops(false);

    m_newKeyLabel = new QLabel(AppTexts::newKeyCaption(), this);
    m_newKeyLabel->setObjectName(QStringLiteral("lblNewKey"));
    m_newKeyLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_newKeyLabel->setBuddy(m_keyEdit);

    m_sharedKeyLabel = makeTextLabel(this, "lblSharedKey");
    // One line of it sits level with the field's text.
    m_sharedKeyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_extendedLabel = makeTextLabel(this, "lblExtended");
    m_extendedLabel->setText(labelText(AppTexts::extendedExplanation()));

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_actionLabel);
    m_belowAction = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(m_belowAction);
    m_layout->addWidget(m_newKeyLabel, 0, Qt::AlignLeft);
    // The field, and beside it the shared-key text, which reaches into the gap below the
    // field before it pushes the explanation down.
    m_keyRows = new QGridLayout;
    m_keyRows->setSpacing(0);
    m_keyRows->addWidget(m_keyEdit, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    m_keyRows->addWidget(m_sharedKeyLabel, 0, 1, 2, 1, Qt::AlignTop);
    m_keyRows->setColumnStretch(1, 1);
    m_layout->addLayout(m_keyRows);
    m_layout->addWidget(m_extendedLabel);
    m_layout->addStretch(1);
    fitToFont();
}

void DetailsPane::setDescription(const QString& text)
{
    m_actionLabel->setText(labelText(text));
}

void DetailsPane::setSharedKeyText(const QString& text)
{
    if (m_sharedKeyLabel->text() == text)
        return;
    m_sharedKeyLabel->setText(text);
    QAccessibleEvent changed(m_sharedKeyLabel, QAccessible::NameChanged);
    notifyAccessible(changed);
}

QSize DetailsPane::minimumSizeHint() const
{
    // At its narrowest the pane's texts take the most lines: that height keeps them
    // whole at any width the window gives it.
    const int width = std::max(m_layout->totalMinimumSize().width(),
                               static_cast<int>(std::lround(LeastWidth * fontScale())));
    return {width, m_layout->totalHeightForWidth(width)};
}

void DetailsPane::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToFont();
}

double DetailsPane::fontScale() const
{
    return std::max(1.0, static_cast<double>(fontMetrics().height()) / DesignTextHeight);
}

void DetailsPane::fitToFont()
{
    const double scale = fontScale();
    const auto designed = [scale](int pixels) {
        return static_cast<int>(std::lround(pixels * scale));
    };
    m_layout->setContentsMargins(designed(LeftMargin), designed(TopMargin), designed(RightMargin),
                                 designed(BottomMargin));
    // A description longer than its place pushes the rest down.
    m_actionLabel->setMinimumHeight(designed(DescriptionHeight));
    m_belowAction->changeSize(0, designed(GapBelowDescription), QSizePolicy::Minimum,
                              QSizePolicy::Fixed);
    // A font taller than its size says (a bitmap font's nearest size, a substitute with
    // leading) makes the label taller, and the field goes below it.
    m_newKeyLabel->setMinimumHeight(designed(KeyLabelHeight));
    m_keyEdit->setFixedSize(designed(KeyFieldWidth), designed(KeyFieldHeight));
    m_keyRows->setHorizontalSpacing(designed(GapBesideKeyField));
    m_sharedKeyLabel->setMinimumHeight(designed(KeyFieldHeight));
    m_keyRows->setRowMinimumHeight(1, designed(GapBelowKeyField - GapBelowSharedKeys));
    m_keyRows->setRowMinimumHeight(2, designed(GapBelowSharedKeys));
    m_layout->invalidate();
    updateGeometry();
}

} // namespace tovek::app
