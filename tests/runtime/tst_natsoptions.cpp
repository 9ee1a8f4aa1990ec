// The options for a broker: what a user may give, and where.

#include "nats/natssettings.h"

#include <QCommandLineParser>
#include <QHash>
#include <QTest>

using namespace tavro::runtime;

class tst_NatsOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presetsCanBeUsed();
    void problemsAreFound_data();
    void problemsAreFound();
    void problemIsShortAndOneLine();
    void credentialsAreTakenOutOfAddresses_data();
    void credentialsAreTakenOutOfAddresses();
    void settingsNameTheirPlaces();
    void eachSettingIsReadFromTheFile();
    void commandLineHoldsOverTheFile();
    void environmentHoldsOverTheFile();
    void credentialsAreNotReadFromTheCommandLine();
    void wrongSettingsAreTold_data();
    void wrongSettingsAreTold();
};

namespace {

struct Given {
    QStringList arguments;
    QHash<QString, QString> environment;
    QHash<QString, QString> file;
};

SettingLookup lookup(const QHash<QString, QString> &values)
{
    return [&values](const QString &name) {
        return values.contains(name) ? std::optional<QString>(values.value(name)) : std::nullopt;
    };
}

NatsOptions read(const Given &given, QString &problem)
{
    QCommandLineParser parser;
    addNatsOptions(parser);
    if (!parser.parse(QStringList{QStringLiteral("program")} + given.arguments)) {
        problem = parser.errorText();
        return {};
    }
    return readNatsOptions(parser, lookup(given.environment), lookup(given.file), problem);
}

} // namespace

void tst_NatsOptions::presetsCanBeUsed()
{
    QString problem;
    const NatsOptions options = read({}, problem);
    QCOMPARE(problem, QString());
    QCOMPARE(options.servers, QStringList{QStringLiteral("nats://127.0.0.1:4222")});
    QCOMPARE(options.prefix, QStringLiteral("zvaiassistant"));
    QCOMPARE(options.group, QStringLiteral("default"));
    QVERIFY(!options.tls);
}

void tst_NatsOptions::problemsAreFound_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("good");
    const QString server = QStringLiteral("nats://broker.example:4222");
    const QString prefix = QStringLiteral("site");
    const QString group = QStringLiteral("news");
    QTest::newRow("usual") << server << prefix << group << true;
    QTest::newRow("tls") << QStringLiteral("tls://broker.example:4222") << prefix << group << true;
    QTest::newRow("no port") << QStringLiteral("nats://broker.example") << prefix << group << true;
    QTest::newRow("prefix of parts") << server << QStringLiteral("site.one-two_3") << group << true;
    QTest::newRow("another scheme") << QStringLiteral("http://broker.example") << prefix << group << false;
    QTest::newRow("no scheme") << QStringLiteral("broker.example:4222") << prefix << group << false;
    QTest::newRow("no host") << QStringLiteral("nats://") << prefix << group << false;
    QTest::newRow("a path") << QStringLiteral("nats://broker.example/x") << prefix << group << false;
    QTest::newRow("empty prefix") << server << QString() << group << false;
    QTest::newRow("empty part") << server << QStringLiteral("site..two") << group << false;
    QTest::newRow("wildcard") << server << QStringLiteral("site.*") << group << false;
    QTest::newRow("group of parts") << server << prefix << QStringLiteral("a.b") << false;
    QTest::newRow("group with a blank") << server << prefix << QStringLiteral("a b") << false;
    QTest::newRow("group with a line") << server << prefix << QStringLiteral("a\n") << false;
    QTest::newRow("empty group") << server << prefix << QString() << false;
    QTest::newRow("longest group") << server << prefix << QString(64, QLatin1Char('a')) << true;
    QTest::newRow("group that is too long") << server << prefix << QString(65, QLatin1Char('a')) << false;
    QTest::newRow("group with another script") << server << prefix << QStringLiteral("\u00fc") << false;
    QTest::newRow("group that hears all") << server << prefix << QStringLiteral(">") << false;
}

void tst_NatsOptions::problemsAreFound()
{
    QFETCH(QString, server);
    QFETCH(QString, prefix);
    QFETCH(QString, group);
    QFETCH(bool, good);
    NatsOptions options;
    options.servers = QStringList{server};
    options.prefix = prefix;
    options.group = group;
    const QString problem = problemOf(options);
    QVERIFY2(problem.isEmpty() == good, qPrintable(problem));
}

void tst_NatsOptions::problemIsShortAndOneLine()
{
    for (QString NatsOptions::*const name : {&NatsOptions::group, &NatsOptions::prefix}) {
        NatsOptions options;
        options.*name = QStringLiteral("a\nb") + QString(100'000, QLatin1Char('x'));
        const QString problem = problemOf(options);
        QVERIFY(problem.contains(QLatin1String("a b")));
        QVERIFY(problem.contains(QLatin1String("1 to 64")));
        QVERIFY(problem.size() < 250 && !problem.contains(QLatin1Char('\n')));
    }
}

void tst_NatsOptions::credentialsAreTakenOutOfAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    const QString plain = QStringLiteral("nats://broker:4222");
    QTest::newRow("none") << plain << plain;
    QTest::newRow("user and password") << QStringLiteral("nats://user:pass@broker:4222") << plain;
    QTest::newRow("token") << QStringLiteral("nats://token@broker:4222") << plain;
    QTest::newRow("@ in the password") << QStringLiteral("nats://user:p@ss@broker:4222") << plain;
    QTest::newRow("no scheme") << QStringLiteral("user:pass@broker") << QStringLiteral("broker");
}

void tst_NatsOptions::credentialsAreTakenOutOfAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(withoutCredentials(address), shown);
}

void tst_NatsOptions::settingsNameTheirPlaces()
{
    int secrets = 0;
    for (const NatsSetting &setting : natsSettings()) {
        secrets += setting.isSecret ? 1 : 0;
        QVERIFY(setting.iniName().startsWith(QLatin1String("nats/")));
        QCOMPARE(setting.optionName().isEmpty(), setting.isSecret);
        QCOMPARE(setting.environmentName().isEmpty(), !setting.isSecret);
        QVERIFY(!setting.text.isEmpty());
    }
    QCOMPARE(secrets, 3);
}

void tst_NatsOptions::eachSettingIsReadFromTheFile()
{
    Given given;
    given.file = {{QStringLiteral("nats/servers"), QStringLiteral("nats://a:1, tls://b:2")},
                  {QStringLiteral("nats/prefix"), QStringLiteral("site")},
                  {QStringLiteral("nats/group"), QStringLiteral("news")},
                  {QStringLiteral("nats/machine"), QStringLiteral("studio one")},
                  {QStringLiteral("nats/tls"), QStringLiteral("yes")},
                  {QStringLiteral("nats/ca-file"), QStringLiteral("/etc/ca.pem")},
                  {QStringLiteral("nats/user"), QStringLiteral("operator")},
                  {QStringLiteral("nats/password"), QStringLiteral("secret")}};
    QString problem;
    const NatsOptions options = read(given, problem);
    QCOMPARE(problem, QString());
    QCOMPARE(options.servers, (QStringList{QStringLiteral("nats://a:1"), QStringLiteral("tls://b:2")}));
    QCOMPARE(options.prefix, QStringLiteral("site"));
    QCOMPARE(options.group, QStringLiteral("news"));
    QCOMPARE(options.machine, QStringLiteral("studio one"));
    QVERIFY(options.tls);
    QCOMPARE(options.caFile, QStringLiteral("/etc/ca.pem"));
    QCOMPARE(options.user, QStringLiteral("operator"));
    QCOMPARE(options.password, QStringLiteral("secret"));
    given.file = {{QStringLiteral("nats/token"), QStringLiteral("secret")}};
    QCOMPARE(read(given, problem).token, QStringLiteral("secret"));
}

void tst_NatsOptions::commandLineHoldsOverTheFile()
{
    Given given;
    given.arguments = QStringList{QStringLiteral("--nats-group"), QStringLiteral("sport")};
    given.file = {{QStringLiteral("nats/group"), QStringLiteral("news")},
                  {QStringLiteral("nats/prefix"), QStringLiteral("site")}};
    QString problem;
    const NatsOptions options = read(given, problem);
    QCOMPARE(problem, QString());
    QCOMPARE(options.group, QStringLiteral("sport"));
    QCOMPARE(options.prefix, QStringLiteral("site"));
}

void tst_NatsOptions::environmentHoldsOverTheFile()
{
    Given given;
    given.environment = {{QStringLiteral("ASSISTANT_NATS_TOKEN"), QStringLiteral("from the environment")}};
    given.file = {{QStringLiteral("nats/token"), QStringLiteral("from the file")}};
    QString problem;
    QCOMPARE(read(given, problem).token, QStringLiteral("from the environment"));
    QCOMPARE(problem, QString());
}

void tst_NatsOptions::credentialsAreNotReadFromTheCommandLine()
{
    for (const char *key : {"user", "password", "token"}) {
        Given given;
        given.arguments = QStringList{QStringLiteral("--nats-%1=x").arg(QLatin1String(key))};
        QString problem;
        read(given, problem);
        QVERIFY2(problem.contains(QLatin1String(key)), key);
    }
}

void tst_NatsOptions::wrongSettingsAreTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("no address") << QStringLiteral("nats/servers") << QStringLiteral(" , ");
    QTest::newRow("wrong address") << QStringLiteral("nats/servers") << QStringLiteral("broker");
    QTest::newRow("credentials in an address")
        << QStringLiteral("nats/servers") << QStringLiteral("nats://user:hidden@broker");
    QTest::newRow("wrong address with credentials")
        << QStringLiteral("nats/servers") << QStringLiteral("http://user:hidden@broker");
    QTest::newRow("wrong group") << QStringLiteral("nats/group") << QStringLiteral("a b");
    QTest::newRow("neither yes nor no") << QStringLiteral("nats/tls") << QStringLiteral("true");
    QTest::newRow("password alone") << QStringLiteral("nats/password") << QStringLiteral("hidden");
}

void tst_NatsOptions::wrongSettingsAreTold()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    Given given;
    given.file = {{name, value}};
    QString problem;
    read(given, problem);
    QVERIFY(!problem.isEmpty());
    QVERIFY2(!problem.contains(QLatin1String("hidden")), qPrintable(problem));
}

QTEST_GUILESS_MAIN(tst_NatsOptions)
#include "tst_natsoptions.moc"
