#include "store/ApplicationFolder.h"
#include "store/DatabaseLocation.h"
#include "store/StoreError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which database the program works on, and how it names it in messages.
class TestDatabaseLocation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DatabaseLocation::setCommandLine({}); }

    void describesWithoutPassword_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("described");
        QTest::newRow("server, port and password")
            << "postgresql://office:s3cret@db.example:5433/orvanta?sslmode=require"
            << "database \"orvanta\" on the server db.example:5433";
        QTest::newRow("socket folder") << "postgres:///clients?host=%2Frun%2Fpostgresql"
                                       << "database \"clients\" on the server /run/postgresql";
        QTest::newRow("file") << "/home/office/Dravolin.mdb"
                              << "/home/office/Dravolin.mdb";
    }

    void describesWithoutPassword()
    {
        QFETCH(QString, location);
        QFETCH(QString, described);
        QCOMPARE(DatabaseLocation::describe(location), described);
        QVERIFY(!DatabaseLocation::describe(location).contains(QLatin1String("s3cret")));
    }

    void choosesCommandLineThenConfigurationThenFile_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QByteArray>("configuration"); // "-" for no Database.conf
        QTest::addColumn<QString>("chosen");           // "FILE" for Dravolin.mdb; "!" for an error
        QTest::newRow("nothing") << "" << QByteArray("-") << "FILE";
        QTest::newRow("configuration with a comment and blank lines")
            << "" << QByteArray("# the office server\n\npostgresql://srv/orvanta\r\n") << "postgresql://srv/orvanta";
        QTest::newRow("command line first")
            << "--database postgresql://other/db" << QByteArray("postgresql://srv/orvanta") << "postgresql://other/db";
        QTest::newRow("command line with =")
            << "--database=postgresql://other/db" << QByteArray("-") << "postgresql://other/db";
        QTest::newRow("empty configuration") << "" << QByteArray("\n") << "!";
        QTest::newRow("two lines") << "" << QByteArray("postgresql://a/b\npostgresql://c/d\n") << "!";
        QTest::newRow("another scheme") << "" << QByteArray("mysql://srv/orvanta") << "!";
    }

    void choosesCommandLineThenConfigurationThenFile()
    {
        QFETCH(QString, arguments);
        QFETCH(QByteArray, configuration);
        QFETCH(QString, chosen);
        QTemporaryDir folder;
        ApplicationFolder::setPath(folder.path());
        if (configuration != "-") {
            QFile file(folder.filePath(QStringLiteral("Database.conf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(configuration);
        }
        QStringList argv{QStringLiteral("orvanta")};
        argv += arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        DatabaseLocation::setCommandLine(DatabaseLocation::fromArguments(argv));
        if (chosen == QLatin1String("!")) {
            QVERIFY_THROWS_EXCEPTION(StoreError, DatabaseLocation::current());
            return;
        }
        QCOMPARE(DatabaseLocation::current(),
                 chosen == QLatin1String("FILE") ? folder.filePath(QStringLiteral("Dravolin.mdb")) : chosen);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_DatabaseLocation.moc"
