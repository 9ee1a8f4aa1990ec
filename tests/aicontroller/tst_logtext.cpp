#include "common/logtext.h"

#include <QTest>

using namespace tavro::aiassistant;

class LogTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textStaysOnItsLine_data();
    void textStaysOnItsLine();
    void addressHasNoCredentials_data();
    void addressHasNoCredentials();
    void longAddressIsCut();
    void credentialsWithinAText();
};

void LogTextTest::textStaysOnItsLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("plain \u5c71 \u0448") << QStringLiteral("plain \u5c71 \u0448");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("breaks") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\\r\\nb\\tc");
    QTest::newRow("other controls") << QStringLiteral("\u001b[31m\u0085\u009b")
                                    << QStringLiteral("\\u001b[31m\\u0085\\u009b");
    QTest::newRow("separators") << QStringLiteral("\u2028\u2029") << QStringLiteral("\\u2028\\u2029");
    QTest::newRow("directions") << QStringLiteral("\u202ea\u2066") << QStringLiteral("\\u202ea\\u2066");
}

void LogTextTest::textStaysOnItsLine()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(loggable(text), written);
    QCOMPARE(loggable(text.toStdString()), written.toStdString());
}

void LogTextTest::addressHasNoCredentials_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << QStringLiteral("http://host/a?b=c#d") << QStringLiteral("http://host/a?b=c#d");
    QTest::newRow("both") << QStringLiteral("http://me:secret@host:80/a") << QStringLiteral("http://host:80/a");
    QTest::newRow("at in the password") << QStringLiteral("http://me:a@b@host/") << QStringLiteral("http://host/");
    QTest::newRow("blank in the password") << QStringLiteral("http://me:a b@host/") << QStringLiteral("http://host/");
    QTest::newRow("at in the path") << QStringLiteral("http://host/a@b") << QStringLiteral("http://host/a@b");
    QTest::newRow("no scheme") << QStringLiteral("//me:secret@host") << QStringLiteral("//host");
    QTest::newRow("no address") << QStringLiteral("me@home") << QStringLiteral("me@home");
}

void LogTextTest::addressHasNoCredentials()
{
    QFETCH(QString, address);
    QFETCH(QString, written);
    QCOMPARE(loggableAddress(address), written);
}

void LogTextTest::longAddressIsCut()
{
    const QString address = QStringLiteral("http://host/") + QString(100'000, QLatin1Char('x'));
    QVERIFY(loggableAddress(address).size() < 4'200);
    QVERIFY(loggableAddress(address).endsWith(QStringLiteral("... (100012 characters)")));
}

void LogTextTest::credentialsWithinAText()
{
    QCOMPARE(withoutCredentials(QStringLiteral("Error transferring http://me:secret@host/a - server replied: x@y")),
             QStringLiteral("Error transferring http://host/a - server replied: x@y"));
}

QTEST_GUILESS_MAIN(LogTextTest)

#include "tst_logtext.moc"
