#include "cachefolder.h"
#include "controllertest.h"
#include "picturebytes.h"

#include <sys/stat.h>

/// Addresses of pictures that are none: they come from the service, or from another machine.
class PictureAddressesTest : public ControllerTest {
    Q_OBJECT

private Q_SLOTS:
    void fetchOfAnotherSchemeFails_data();
    void fetchOfAnotherSchemeFails();
    void downloadOfAnotherSchemeFails_data();
    void downloadOfAnotherSchemeFails();
    void commandsOfSuchAPictureAreNotAnnounced();
    void schemeMayBeWrittenInCapitals();
    void redirectNamesItsTarget_data();
    void redirectNamesItsTarget();
    void redirectedDownloadIsNotSaved();
    void logLinesAreNeitherForgedNorIndiscreet();

private:
    QString address(const QString &kind) const;
    QString requestPath() const { return f->server.url() + QStringLiteral("/pictures/1"); }

    CacheFolder m_cache;
};

namespace {

void addAddresses()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind :
         {"file", "pipe", "file://host", "path", "qrc:/img/resource/images/loading.gif", "ftp://127.0.0.1:1/a.png",
          "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7", "unix:/tmp/x", "word", ""})
        QTest::newRow(*kind ? kind : "empty") << QString::fromLatin1(kind);
}

} // namespace

QString PictureAddressesTest::address(const QString &kind) const
{
    const QString file = m_cache.root() + QStringLiteral("/secret.png");
    if (kind == QStringLiteral("pipe")) {
        const QString pipe = m_cache.root() + QStringLiteral("/pipe");
        ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
        return QStringLiteral("file://") + pipe;
    }
    QFile secret(file);
    if (!secret.open(QFile::WriteOnly) || secret.write(picturebytes::encoded("png")) < 0)
        return {};
    if (kind == QStringLiteral("file"))
        return QStringLiteral("file://") + file;
    if (kind == QStringLiteral("file://host"))
        return QStringLiteral("file://other-host") + file;
    return kind == QStringLiteral("path") ? file : kind;
}

void PictureAddressesTest::fetchOfAnotherSchemeFails_data()
{
    addAddresses();
}

void PictureAddressesTest::fetchOfAnotherSchemeFails()
{
    QFETCH(QString, kind);
    PicturedGeneratedPack pack;
    pack.content = "a mountain";
    pack.source.url = address(kind).toStdString();
    const ExpectedLog refusal(f->log, QStringLiteral("only http and https"));
    const ExpectedLog failure(f->log, QStringLiteral("slotQueryImageDataFinished_ errorcode 301 url "));
    f->controller.queryImageData(pack);
    QCOMPARE(f->signalled.summary(), QString());
    QVERIFY(f->signalled.generatePictureFinished.waitFor(1));
    QVERIFY(f->repliesDone());
    QCOMPARE(f->signalled.generatePictureFinished.argument<0>(0), QStringLiteral("a mountain"));
    QVERIFY(f->signalled.generatePictureFinished.argument<2>(0).pixmap.isNull());
    QVERIFY(f->signalled.generatePictureFinished.argument<2>(0).url.empty());
    QCOMPARE(f->signalled.summary(), QStringLiteral("generatePictureFinished:1"));
    QVERIFY(f->d.pendingImagePack.source.url.empty());
}

void PictureAddressesTest::downloadOfAnotherSchemeFails_data()
{
    addAddresses();
}

void PictureAddressesTest::downloadOfAnotherSchemeFails()
{
    QFETCH(QString, kind);
    const ExpectedLog refusal(f->log, QStringLiteral("only http and https"));
    const ExpectedLog failure(f->log, QStringLiteral("slotDownloadImageFinished_ errorcode 301 url "));
    f->controller.downloadPicture(address(kind));
    QCOMPARE(failure.seen(), 0);
    QVERIFY(f->repliesDone());
    QCOMPARE(f->signalled.summary(), QString());
    QCOMPARE(m_cache.names(), QStringList());
}

void PictureAddressesTest::commandsOfSuchAPictureAreNotAnnounced()
{
    const QString url = address(QStringLiteral("file"));
    const ExpectedLog refusal(f->log, QStringLiteral("only http and https"), 2);
    const ExpectedLog failures(f->log, QStringLiteral("errorcode 301"), 2);
    QVERIFY(f->askPicture());
    QVERIFY(f->poll(ControllerFixture::ready(
        {{QStringLiteral("answers"), QJsonArray{url}},
         {QStringLiteral("agentCmds"), QJsonArray{QJsonObject{{QStringLiteral("cmdType"), 0}}}}})));
    QVERIFY(f->signalled.generatePictureFinished.waitFor(1));
    QVERIFY(f->repliesDone());
    QCOMPARE(f->signalled.summary(), QStringLiteral("generatePictureFinished:1"));
    QVERIFY(f->d.bPlayAfterDownload);
    QCOMPARE(m_cache.names(), QStringList());
}

void PictureAddressesTest::schemeMayBeWrittenInCapitals()
{
    const CacheFolder cache;
    f->server.expect("GET", "/pictures/1", ScriptedAnswer::bytes("picture"));
    f->controller.downloadPicture(requestPath().replace(QStringLiteral("http:"), QStringLiteral("HTTP:")));
    QVERIFY(f->repliesDone());
    QCOMPARE(f->signalled.summary(), QStringLiteral("downloadPictureFinished:1"));
}

void PictureAddressesTest::redirectNamesItsTarget_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("told");
    QTest::newRow("another server") << 302 << QByteArray("http://elsewhere/x.png")
                                    << QStringLiteral("http://elsewhere/x.png");
    QTest::newRow("a file") << 301 << QByteArray("file:///etc/passwd") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("with a password") << 307 << QByteArray("http://me:secret@elsewhere/")
                                     << QStringLiteral("http://elsewhere/ ");
    QTest::newRow("nowhere") << 308 << QByteArray() << QStringLiteral("nowhere");
}

void PictureAddressesTest::redirectNamesItsTarget()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(QString, told);
    f->server.expect("GET", "/pictures/1", ScriptedAnswer::redirect(status, location));
    const ExpectedLog refusal(f->log, QStringLiteral("status %1, which leads to %2").arg(status).arg(told));
    const ExpectedLog failure(f->log, QStringLiteral("slotQueryImageDataFinished_ errorcode 10 url "));
    PicturedGeneratedPack pack;
    pack.source.url = requestPath().toStdString();
    f->controller.queryImageData(pack);
    QVERIFY(f->signalled.generatePictureFinished.waitFor(1));
    QVERIFY(f->repliesDone());
    QCOMPARE(f->server.requestCount(), 1);
}

void PictureAddressesTest::redirectedDownloadIsNotSaved()
{
    f->server.expect(
        "GET", "/pictures/1",
        ScriptedAnswer::bytes(picturebytes::html(), "text/html").withStatus(302).withHeader("Location", "/login"));
    const ExpectedLog refusal(f->log, QStringLiteral("status 302, which leads to /login "));
    const ExpectedLog failure(f->log, QStringLiteral("slotDownloadImageFinished_ errorcode 10 url "));
    f->controller.downloadPicture(requestPath());
    QVERIFY(f->repliesDone());
    QCOMPARE(f->signalled.summary(), QString());
    QCOMPARE(m_cache.names(), QStringList());
}

// As many roads as an address takes into either log.
void PictureAddressesTest::logLinesAreNeitherForgedNorIndiscreet()
{
    const ExpectedLog failures(f->log, QRegularExpression(QStringLiteral("errorcode|refused: ")), 4);
    const QString url = QStringLiteral("ftp://me:se cret@host/a\n2026 [error] \u202eforged");
    for (int round = 0; round < 2; ++round) {
        QVERIFY(f->askPicture());
        QVERIFY(f->poll(ControllerFixture::readyPicture(url)));
    }
    QVERIFY(f->signalled.generatePictureFinished.waitFor(1));
    f->controller.downloadPicture(url);
    QVERIFY(f->repliesDone());
    const QString written = QStringLiteral("ftp://host/a\\n2026 [error] \\u202eforged");
    for (const char *line : {"notifyGeneratePictureFinished url ", "slotQueryImageDataFinished_ errorcode 301 url ",
                             "slotDownloadImageFinished_ errorcode 301 url "})
        QCOMPARE(f->log.count(QLatin1String(line) + written + QStringLiteral(" \n //")), 1);
    QVERIFY(!f->log.contains(QStringLiteral("cret")));
    const QVector<LogLine> lines = f->log.lines();
    for (const LogLine &line : lines)
        QVERIFY2(!line.text.contains(QStringLiteral("\n2026")) && !line.text.contains(QChar(0x202e)),
                 qPrintable(line.text));
}

QTEST_MAIN(PictureAddressesTest)

#include "tst_pictureaddresses.moc"
