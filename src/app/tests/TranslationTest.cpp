// Every text the editor shows or gives screen readers is asked of the translator when the
// window is made: a translation installed before it reaches all of them. A translator of
// the test's own marks each text it is asked for, and the window's texts must all be
// marked; a text built in place, or kept from before the translator came, is not.

#include "WindowFixture.h"
#include "app/KeyFileStartPage.h"
#include "app/QtMessageBoxes.h"
#include "app/StartArguments.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

using namespace tovek::app;

namespace {

// Translates the editor's texts, and only those, into the same words between « and ».
class MarkingTranslator final : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "AppTexts") != 0)
            return {};
        return QStringLiteral("«") + QString::fromUtf8(sourceText) + QStringLiteral("»");
    }
    bool isEmpty() const override { return false; }
};

bool marked(const QString& text)
{
    return text.startsWith(QStringLiteral("«")) && text.endsWith(QStringLiteral("»"));
}

} // namespace

class TranslationTest : public QObject, private WindowFixture
{
    Q_OBJECT

    MarkingTranslator m_translator;

    // Where a text lives that comes from elsewhere: the core's names and sentences, Qt's
    // names of keys.
    QStringList m_foreign;

    // The texts of `root`, its widgets and its actions that are not marked, each with
    // its widget's objectName (or class) and what it is.
    QStringList unmarkedTexts(QWidget* root) const
    {
        QStringList found;
        const auto check = [&](const QObject* owner, const char* what, const QString& text) {
            const QString name = owner->objectName().isEmpty()
                                     ? QString::fromLatin1(owner->metaObject()->className())
                                     : owner->objectName();
            const QString where = name + QLatin1Char('.') + QString::fromLatin1(what);
            if (!text.isEmpty() && !marked(text) && !m_foreign.contains(where))
                found << where + QStringLiteral(": ") + text;
        };
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (const QWidget* widget : widgets) {
            check(widget, "accessibleName", widget->accessibleName());
            check(widget, "accessibleDescription", widget->accessibleDescription());
            check(widget, "toolTip", widget->toolTip());
            if (widget->isWindow() || qobject_cast<const QToolBar*>(widget) != nullptr)
                check(widget, "windowTitle", widget->windowTitle());
            if (widget->isWindow())
                check(widget, "windowIconText", widget->windowIconText());
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                check(widget, "text", label->text());
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                check(widget, "text", button->text());
            if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
                check(widget, "placeholderText", edit->placeholderText());
        }
        for (const QAction* action : root->findChildren<QAction*>()) {
            if (action->isSeparator())
                continue;
            check(action, "text", action->text());
            check(action, "toolTip", action->toolTip());
        }
        return found;
    }

private Q_SLOTS:
    // As a translated editor would: the translator comes before the window.
    void initTestCase() { QCoreApplication::installTranslator(&m_translator); }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }
    void init()
    {
        m_foreign = {
            // The key sequence Qt names for the notice's button.
            QStringLiteral("btnNoticeAction.accessibleDescription"),
            // The notice's tool tip: the core's findings (its end is checked below).
            QStringLiteral("lblNoticeText.toolTip"),
        };
        createWindow();
    }
    void cleanup() { destroyWindow(); }

    void windowAtStart()
    {
        const QStringList unmarked = unmarkedTexts(&window());
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1Char('\n'))));
        QVERIFY(marked(actionLabel()->text()));
        QVERIFY(marked(extendedLabel()->text()));
        QVERIFY(marked(control<QLabel>("lblStartHint")->text()));
        for (int column = 0; column < rows().columnCount(); ++column)
            QVERIFY(marked(rows().headerData(column, Qt::Horizontal).toString()));

        control<KeyFileStartPage>("pnlStartPage")
            ->setEntries({{QStringLiteral("~/Games/Tovek09"), QStringLiteral("/x/user.log")}});
        QVERIFY(marked(control<QLabel>("lblStartHint")->text()));
    }

    // A Tovek 09 file in a folder naming no edition, its first key bound twice: the
    // notice, the shared-key texts and Save's question.
    void windowWithADoubtfulFile()
    {
        open(QStringLiteral("Games"), keyFile09(2, 1, {{30, 0, 0}, {30, 0, 1}, {45, 0, 2}}));
        bindingList()->selectRow(0);
        window().updateIdleState();
        const QStringList unmarked = unmarkedTexts(&window());
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1Char('\n'))));
        QVERIFY(marked(control<QLabel>("lblNoticeText")->text()));
        QVERIFY(marked(control<QToolButton>("btnNoticeAction")->text()));
        QVERIFY(marked(sharedKeyLabel()->text()));
        const QModelIndex first = rows().index(0, 0);
        QVERIFY(marked(first.data(Qt::ToolTipRole).toString()));
        QVERIFY(marked(first.data(Qt::AccessibleTextRole).toString()));

        // The finding of a size that fits the other layout ends in the edition list's hint.
        auto* text = control<QLabel>("lblNoticeText");
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), text->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(text, &hover);
        QVERIFY2(text->toolTip().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("»")),
                 qPrintable(text->toolTip()));

        commitKey(44);
        window().updateIdleState();
        saveAction()->trigger();
        QCOMPARE(m_boxes.misfitQuestions.size(), 1);
        QVERIFY2(marked(m_boxes.misfitQuestions[0]), qPrintable(m_boxes.misfitQuestions[0]));

        saveAsAction()->trigger();
        QCOMPARE(m_dialogs.saveRequests.size(), std::size_t(1));
        for (const QString& filter : m_dialogs.saveRequests[0].nameFilters)
            QVERIFY2(marked(filter), qPrintable(filter));
    }

    // A Tovek 2005-08 file in a Tovek 09 folder: the notice offers a menu of editions.
    void noticeOfTheOlderLayout()
    {
        open(QStringLiteral("Tovek09"), keyFile2005(2, {{30, 0, 0}}));
        const QString notice = control<QLabel>("lblNoticeText")->text();
        QVERIFY2(marked(notice), qPrintable(notice));
        // "Tovek 2005 to 08" is a text of its own inside it.
        QVERIFY2(notice.contains(QStringLiteral("«Tovek 2005 to 08»")), qPrintable(notice));
        QVERIFY(marked(control<QToolButton>("btnNoticeAction")->text()));
    }

    void questionBox()
    {
        QtMessageBoxes boxes;
        QStringList texts;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            texts << box->windowTitle() << box->text();
            for (const QAbstractButton* button : box->buttons())
                texts << button->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(boxes.askSaveChanges(nullptr), MessageBoxes::Answer::Cancel);
        QCOMPARE(texts.size(), 5);
        for (const QString& text : texts)
            QVERIFY2(marked(text), qPrintable(text));
    }

    void commandLine()
    {
        const StartArguments help =
            parseStartArguments({QStringLiteral("tovek-keys"), QStringLiteral("--help")});
        QVERIFY2(help.output.contains(QStringLiteral(
                     "«Edits the key bindings of the Tovek hockey games (user.log).»")),
                 qPrintable(help.output));
        QVERIFY2(help.output.contains(QStringLiteral("«The key file (user.log) to open.»")),
                 qPrintable(help.output));
        const StartArguments twoFiles = parseStartArguments(
            {QStringLiteral("tovek-keys"), QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY2(marked(twoFiles.error.trimmed()), qPrintable(twoFiles.error));
        QVERIFY2(
            twoFiles.error.contains(QStringLiteral("«only one file can be opened at a time.»")),
            qPrintable(twoFiles.error));
    }
};

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
