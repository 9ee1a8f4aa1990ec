#include "openai/upstreamaddress.h"

#include <QTest>

using namespace tavro::assistantservice;

class UpstreamAddressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFormIsUnderstood_data();
    void everyFormIsUnderstood();
    void otherTextsAreRefused_data();
    void otherTextsAreRefused();
    void endpointsFollowTheBase();
    void hostHeaderHasTheBracketsAndThePort();
};

void UpstreamAddressTest::everyFormIsUnderstood_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("base");
    QTest::newRow("whole") << "http://127.0.0.1:11434/v1"
                           << "http://127.0.0.1:11434/v1";
    QTest::newRow("without version") << "http://127.0.0.1:11434"
                                     << "http://127.0.0.1:11434/v1";
    QTest::newRow("slash at the end") << "http://localhost:8080/v1/"
                                      << "http://localhost:8080/v1";
    QTest::newRow("slash alone") << "http://localhost:8080/"
                                 << "http://localhost:8080/v1";
    QTest::newRow("blanks around") << "  http://localhost:8080/v1\n"
                                   << "http://localhost:8080/v1";
    QTest::newRow("without scheme") << "localhost:1234"
                                    << "http://localhost:1234/v1";
    QTest::newRow("chat endpoint") << "https://ai.example/v1/chat/completions"
                                   << "https://ai.example/v1";
    QTest::newRow("old endpoint") << "https://ai.example/v1/completions"
                                  << "https://ai.example/v1";
    QTest::newRow("slashes before it") << "https://ai.example/v1//chat/completions"
                                       << "https://ai.example/v1";
    QTest::newRow("models endpoint") << "https://ai.example/v1/models/"
                                     << "https://ai.example/v1";
    QTest::newRow("picture endpoint") << "http://h:1/v1/images/generations"
                                      << "http://h:1/v1";
    QTest::newRow("path of its own") << "https://gate.example/team/openai/v1"
                                     << "https://gate.example/team/openai/v1";
    QTest::newRow("standard port") << "https://ai.example:443/v1"
                                   << "https://ai.example/v1";
    QTest::newRow("IPv6") << "http://[::1]:8080"
                          << "http://[::1]:8080/v1";
    QTest::newRow("capitals") << "HTTPS://AI.Example/V1"
                              << "https://ai.example/V1";
}

void UpstreamAddressTest::everyFormIsUnderstood()
{
    QFETCH(QString, given);
    QFETCH(QString, base);
    const auto address = parseUpstreamAddress(given);
    QVERIFY(address.has_value());
    QCOMPARE(address->text(), base);
}

void UpstreamAddressTest::otherTextsAreRefused_data()
{
    QTest::addColumn<QString>("given");
    QTest::newRow("nothing") << "";
    QTest::newRow("blanks") << "  ";
    QTest::newRow("other scheme") << "ftp://host/v1";
    QTest::newRow("no host") << "http:///v1";
    QTest::newRow("key in it") << "http://user:key@host/v1";
    QTest::newRow("query") << "http://host/v1?key=x";
    QTest::newRow("fragment") << "http://host/v1#x";
    QTest::newRow("port 0") << "http://host:0/v1";
    QTest::newRow("port too large") << "http://host:70000/v1";
    QTest::newRow("blank within") << "http://ho st/v1";
}

void UpstreamAddressTest::otherTextsAreRefused()
{
    QFETCH(QString, given);
    QVERIFY(!parseUpstreamAddress(given).has_value());
}

void UpstreamAddressTest::endpointsFollowTheBase()
{
    QCOMPARE(parseUpstreamAddress(QStringLiteral("http://h/a%20b/v1"))->target("/models"),
             QStringLiteral("/a%20b/v1/models"));
}

void UpstreamAddressTest::hostHeaderHasTheBracketsAndThePort()
{
    QCOMPARE(parseUpstreamAddress(QStringLiteral("http://[::1]:8080"))->authority(), QStringLiteral("[::1]:8080"));
    QCOMPARE(parseUpstreamAddress(QStringLiteral("https://ai.example"))->authority(), QStringLiteral("ai.example"));
    QCOMPARE(parseUpstreamAddress(QStringLiteral("https://ai.example:80"))->authority(),
             QStringLiteral("ai.example:80"));
}

QTEST_GUILESS_MAIN(UpstreamAddressTest)
#include "tst_upstreamaddress.moc"
