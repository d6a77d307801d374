#include "AccessibleTextCheck.h"
#include "PgTestDatabase.h"
#include "TestSupport.h"
#include "app/MDIBaseForm.h"
#include "app/frmAbout.h"
#include "documents/DocumentLibraryVersions.h"
#include "store/DatabaseLocation.h"
#include "store/StoreLibraryVersions.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QUrl>

namespace {

bool seen(const QWidget* widget)
{
    return widget && widget->isVisible() && !widget->size().isEmpty();
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void opensFromTheHelpMenuAndNamesWhatRuns_data();
    void opensFromTheHelpMenuAndNamesWhatRuns();
    void libpqNumbersReadAsVersions_data();
    void libpqNumbersReadAsVersions();
};

void TestAbout::opensFromTheHelpMenuAndNamesWhatRuns_data()
{
    QTest::addColumn<QString>("commandLine"); // --database, empty for the folder's own database
    QTest::addColumn<bool>("closeWithEscape");
    QTest::newRow("the folder's database, Escape") << QString() << true;
    QTest::newRow("a server named with a password, Close")
        << QStringLiteral("postgresql://clerk:s3cr3t-word@127.0.0.1:1/office?sslmode=disable") << false;
}

void TestAbout::opensFromTheHelpMenuAndNamesWhatRuns()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, closeWithEscape);
    TestAppFolder folder;
    DatabaseLocation::setCommandLine(commandLine);
    const auto reset = qScopeGuard([] { DatabaseLocation::setCommandLine(QString()); });
    MDIBaseForm main;
    main.UserLevel = 99; // no explorer opens
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    // The item is the last of the Help menu, after a separator.
    QMenu* help = main.menuItem(QStringLiteral("mnuHelp"))->menu();
    QVERIFY(help);
    const QList<QAction*> items = help->actions();
    QVERIFY(items.size() >= 2);
    QCOMPARE(items.last()->objectName(), QStringLiteral("mnuAbout"));
    QCOMPARE(items.at(items.size() - 2)->objectName(), QStringLiteral("mnuHelpSep"));
    QVERIFY(items.at(items.size() - 2)->isSeparator());
    QAction* item = items.last();
    QCOMPARE(item->text(), QStringLiteral("&About Orvanta..."));
    QVERIFY(item->isVisible() && item->isEnabled());
    help->popup(main.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QVERIFY(!help->actionGeometry(item).isEmpty());
    QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(item).center());

    QPointer<frmAbout> about;
    QTRY_VERIFY((about = main.findChild<frmAbout*>()) && about->isVisible());
    QCOMPARE(about->objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(about->windowTitle(), QStringLiteral("About Orvanta"));
    QVERIFY(about->windowModality() != Qt::NonModal);
    auto* text = about->findChild<QTextBrowser*>(QStringLiteral("txtAbout"));
    QVERIFY(seen(text));
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(text->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));

    const QString shown = about->text();
    QVERIFY2(shown.contains(QStringLiteral("Orvanta " ORVANTA_VERSION)), qPrintable(shown));
    const QString location = commandLine.isEmpty() ? folder.location() : commandLine;
    if (DatabaseLocation::isServer(location)) {
        const QUrl url(location);
        QVERIFY2(shown.contains(QStringLiteral("Database engine: PostgreSQL")), qPrintable(shown));
        QVERIFY2(shown.contains(url.path().mid(1)), qPrintable(shown));
        if (!commandLine.isEmpty()) {
            QVERIFY2(shown.contains(QStringLiteral("127.0.0.1:1")), qPrintable(shown));
            QVERIFY2(!shown.contains(QStringLiteral("s3cr3t")), qPrintable(shown));
        }
    } else {
        QVERIFY2(shown.contains(QStringLiteral("Database engine: SQLite")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Database: ") +
                                QDir::toNativeSeparators(folder.file(QStringLiteral("Dravolin.mdb")))),
                 qPrintable(shown));
    }
    // Every library the program links, with the version it runs with.
    QList<LibraryVersion> libraries = StoreLibraryVersions::list() + DocumentLibraryVersions::list();
    QStringList names;
    for (const LibraryVersion& library : std::as_const(libraries)) {
        names << library.name;
        QVERIFY2(!library.version.isEmpty() && !library.licence.isEmpty(), qPrintable(library.name));
        // A row of the table: its cells one a line in the plain text.
        QVERIFY2(shown.contains(QStringList({library.name, library.version, library.licence}).join(QLatin1Char('\n'))),
                 qPrintable(library.name + QStringLiteral(" in ") + shown));
    }
    QCOMPARE(names, QStringList({QStringLiteral("SQLite"), QStringLiteral("libpq"), QStringLiteral("libsodium"),
                                 QStringLiteral("poppler"), QStringLiteral("libzip")}));
    QVERIFY2(shown.contains(QStringLiteral("Qt\n%1\nLGPL-3.0").arg(QString::fromLatin1(qVersion()))),
             qPrintable(shown));

    // A screen reader reads the same text.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(text);
    QVERIFY(face && face->textInterface());
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("About Orvanta"));
    QCOMPARE(face->text(QAccessible::Value), shown);
    QVERIFY(face->textInterface()
                ->text(0, face->textInterface()->characterCount())
                .contains(QStringLiteral(ORVANTA_VERSION)));
    QCOMPARE(AccessibleTextCheck::mismatches(*about), QStringList());

    auto* close = about->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(seen(close));
    if (closeWithEscape)
        QTest::keyClick(about, Qt::Key_Escape);
    else
        QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!about);
}

void TestAbout::libpqNumbersReadAsVersions_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("version");
    QTest::newRow("15.5") << 150005 << QStringLiteral("15.5");
    QTest::newRow("10.0") << 100000 << QStringLiteral("10.0");
    QTest::newRow("9.6.24") << 90624 << QStringLiteral("9.6.24");
}

void TestAbout::libpqNumbersReadAsVersions()
{
    QFETCH(int, number);
    QFETCH(QString, version);
    QCOMPARE(StoreLibraryVersions::libpqVersionText(number), version);
}

QTEST_MAIN(TestAbout)
#include "tst_frmAbout.moc"
