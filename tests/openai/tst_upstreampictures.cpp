#include "openai/upstreampictures.h"
#include "pictures/picturepainter.h"
#include "upstream.h"

#include <QJsonDocument>
#include <QTest>

using namespace tavro::assistantservice;
using tavro::testsupport::ScriptedAnswer;
using tavro::testsupport::ScriptedServer;

namespace {

QByteArray redPng()
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return encodePng(picture, std::atomic<bool>(false));
}

ScriptedAnswer pictureAnswer(const QJsonObject &picture)
{
    return ScriptedAnswer::json({{QStringLiteral("data"), QJsonArray{picture}}});
}

ScriptedAnswer bytesAnswer(const QByteArray &bytes)
{
    return pictureAnswer({{QStringLiteral("b64_json"), QString::fromLatin1(bytes.toBase64())}});
}

PictureRequest wish()
{
    PictureRequest request;
    request.prompt = QStringLiteral("a red wall");
    request.style = QStringLiteral("Monet");
    request.size = QSize(160, 90);
    return request;
}

PictureSettings settingsFor(const ScriptedServer &server)
{
    PictureSettings settings;
    settings.address = upstream::addressOf(server);
    settings.key = QByteArrayLiteral("secret-key");
    settings.model = QStringLiteral("painter");
    settings.sizes = {{1024, 1024}, {1536, 1024}};
    return settings;
}

PictureResult draw(const ScriptedServer &server, const PictureRequest &request = wish())
{
    const std::atomic<bool> cancelled{false};
    return UpstreamPictures(settingsFor(server)).draw(request, cancelled);
}

} // namespace

/// Pictures that a model makes, over real connections.
class UpstreamPicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestSaysWhatIsWanted();
    void pictureHasTheWantedSize();
    void describedAsTheModelUnderstoodIt();
    void longDescriptionIsCut();
    void playingItIsAPartOfTheWish();
    void logoIsStamped();
    void refusedFormatIsLeftOut_data();
    void refusedFormatIsLeftOut();
    void addressIsFetchedWithoutTheKey();
    void addressMaySendOn();
    void addressMustNotLeadAnywhere_data();
    void addressMustNotLeadAnywhere();
    void pictureAtAnAddressMayBeGone();
    void hostOfThePictureIsNotQuoted();
    void failuresAreToldInWords_data();
    void failuresAreToldInWords();
    void requestIsNeverRepeated_data();
    void requestIsNeverRepeated();
};

void UpstreamPicturesTest::requestSaysWhatIsWanted()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget, bytesAnswer(redPng()));
    QVERIFY(!draw(server).error);
    const auto sent = server.requests().first();
    QCOMPARE(sent.header("Authorization").value_or(""), QByteArray("Bearer secret-key"));
    QCOMPARE(QJsonDocument(sent.json()).toJson(QJsonDocument::Compact),
             QByteArray(R"({"model":"painter","n":1,"prompt":"a red wall\nStyle: Monet",)"
                        R"("response_format":"b64_json","size":"1536x1024"})"));
}

void UpstreamPicturesTest::pictureHasTheWantedSize()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget, bytesAnswer(redPng()));
    const PictureResult result = draw(server);
    const QImage picture = QImage::fromData(result.bytes, "PNG");
    QCOMPARE(picture.size(), QSize(160, 90));
    QCOMPARE(picture.pixelColor(80, 45), QColor(Qt::red));
    QCOMPARE(result.mediaType, QByteArray("image/png"));
    QCOMPARE(result.description, QStringLiteral("a red wall"));
    QVERIFY(result.agentCommands.isEmpty());
}

void UpstreamPicturesTest::describedAsTheModelUnderstoodIt()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  pictureAnswer({{QStringLiteral("b64_json"), QString::fromLatin1(redPng().toBase64())},
                                 {QStringLiteral("revised_prompt"), QStringLiteral("A wall, painted red")}}));
    QCOMPARE(draw(server).description, QStringLiteral("A wall, painted red"));
}

void UpstreamPicturesTest::longDescriptionIsCut()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  pictureAnswer({{QStringLiteral("b64_json"), QString::fromLatin1(redPng().toBase64())},
                                 {QStringLiteral("revised_prompt"), QString(5000, u'x') + QChar(0x202e)}}));
    QCOMPARE(draw(server).description, QString(999, u'x') + u'…');
}

void UpstreamPicturesTest::playingItIsAPartOfTheWish()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget, bytesAnswer(redPng()));
    PictureRequest request = wish();
    request.prompt = QStringLiteral("a red wall, play it on layer 2");
    const PictureResult result = draw(server, request);
    QCOMPARE(QJsonDocument(result.agentCommands).toJson(QJsonDocument::Compact),
             QByteArray(R"([{"cmdType":0,"params":{"bPlay":true,"layerId":2}}])"));
    QVERIFY(result.description.endsWith(QStringLiteral("Playing the generated picture on layer 2.")));
}

void UpstreamPicturesTest::logoIsStamped()
{
    ScriptedServer server;
    server.always("POST", upstream::pictureTarget, bytesAnswer(redPng()));
    PictureRequest request = wish();
    const PictureResult plain = draw(server, request);
    request.logoEnabled = true;
    request.logoOpacity = 1.0;
    const PictureResult stamped = draw(server, request);
    QVERIFY(!stamped.error);
    QVERIFY(plain.bytes != stamped.bytes);
}

void UpstreamPicturesTest::refusedFormatIsLeftOut_data()
{
    QTest::addColumn<int>("status");
    for (const int status : {400, 422, 500}) {
        QTest::newRow(qPrintable(QString::number(status))) << status;
    }
}

void UpstreamPicturesTest::refusedFormatIsLeftOut()
{
    QFETCH(int, status);
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  upstream::failure(status, QStringLiteral("Unknown parameter: 'response_format'.")));
    server.expect("POST", upstream::pictureTarget, bytesAnswer(redPng()));
    QVERIFY(!draw(server).error);
    QVERIFY(!server.requests()[1].json().contains(QLatin1String("response_format")));
    QVERIFY(server.requests()[1].json().contains(QLatin1String("prompt")));
}

void UpstreamPicturesTest::addressIsFetchedWithoutTheKey()
{
    ScriptedServer server;
    const QString url = server.url() + QStringLiteral("/files/a%20b.png?signature=a+b%2Fc");
    server.expect("POST", upstream::pictureTarget, pictureAnswer({{QStringLiteral("url"), url}}));
    server.expect("GET", "/files/a%20b.png?signature=a+b%2Fc", ScriptedAnswer::bytes(redPng(), "image/png"));
    const PictureResult result = draw(server);
    QVERIFY2(!result.error, qPrintable(result.error.message));
    QCOMPARE(QImage::fromData(result.bytes).size(), QSize(160, 90));
    QCOMPARE(server.requests()[1].headerCount("Authorization"), 0);
}

void UpstreamPicturesTest::pictureAtAnAddressMayBeGone()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  pictureAnswer({{QStringLiteral("url"), server.url() + QStringLiteral("/gone.png")}}));
    server.expect("GET", "/gone.png", ScriptedAnswer::status(404));
    const PictureResult result = draw(server);
    QVERIFY(result.error.code == ErrorCode::UpstreamFailed);
    QCOMPARE(result.error.message,
             QStringLiteral("The picture is not at the picture's host %1 (any more). Please ask for it again.")
                 .arg(server.url()));
}

void UpstreamPicturesTest::hostOfThePictureIsNotQuoted()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  pictureAnswer({{QStringLiteral("url"), server.url() + QStringLiteral("/broken.png")}}));
    server.expect("GET", "/broken.png", upstream::failure(500, QStringLiteral("inner secret")));
    const QString message = draw(server).error.message;
    QVERIFY2(message.contains(QStringLiteral("The picture's host")) && message.contains(QStringLiteral("500")),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("secret")) && !message.contains(QStringLiteral("model")),
             qPrintable(message));
}

void UpstreamPicturesTest::addressMaySendOn()
{
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  pictureAnswer({{QStringLiteral("url"), server.url() + QStringLiteral("/0")}}));
    for (int i = 0; i < 5; ++i) {
        server.expect("GET", "/" + QByteArray::number(i),
                      ScriptedAnswer::redirect(302, "/" + QByteArray::number(i + 1)));
    }
    server.expect("GET", "/5", ScriptedAnswer::bytes(redPng(), "image/png"));
    const PictureResult result = draw(server);
    QVERIFY2(!result.error, qPrintable(result.error.message));
    QCOMPARE(server.requests().last().headerCount("Authorization"), 0);
}

void UpstreamPicturesTest::addressMustNotLeadAnywhere_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("part");
    const QString notAllowed = QStringLiteral("does not go");
    for (const char *location :
         {"http://10.0.0.1/", "http://192.168.0.1/", "http://169.254.169.254/latest/meta-data/", "http://0.0.0.0/",
          "http://[::]/", "http://[fd00::1]/", "http://[fe80::1]/", "http://[::ffff:10.0.0.1]/",
          "http://[64:ff9b::10.0.0.1]/", "http://[2002:a00:1::]/", "http://100.64.0.1/", "http://224.0.0.1/",
          "http://0xa000001/", "http://167772161/", "ftp://127.0.0.1/", "file:///etc/passwd", "gopher://127.0.0.1/",
          "http://user:word@127.0.0.1/"}) {
        QTest::newRow(location) << QByteArray(location) << notAllowed;
    }
    QTest::newRow("to itself") << QByteArray("/a") << "again and again";
}

void UpstreamPicturesTest::addressMustNotLeadAnywhere()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, part);
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget,
                  pictureAnswer({{QStringLiteral("url"), server.url() + QStringLiteral("/a")}}));
    server.always("GET", "/a", ScriptedAnswer::redirect(302, location));
    const QString message = draw(server).error.message;
    QVERIFY2(message.contains(part), qPrintable(message));
}

Q_DECLARE_METATYPE(ScriptedAnswer)

void UpstreamPicturesTest::failuresAreToldInWords_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("part");
    QTest::newRow("no such endpoint") << ScriptedAnswer::bytes("404 page not found").withStatus(404)
                                      << "does not know this address";
    QTest::newRow("no such model") << upstream::failure(404, QStringLiteral("The model 'painter' does not exist"))
                                   << "There is no model \"painter\"";
    QTest::newRow("refused prompt") << upstream::failure(400, QStringLiteral("Rejected by the safety system."))
                                    << "It says: Rejected by the safety system.";
    QTest::newRow("no picture in it") << ScriptedAnswer::bytes(R"({"data":[]})") << "nothing in its \"data\"";
    QTest::newRow("bytes of something else") << bytesAnswer("hello") << "is not a picture";
}

void UpstreamPicturesTest::failuresAreToldInWords()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, part);
    ScriptedServer server;
    server.expect("POST", upstream::pictureTarget, answer);
    const PictureResult result = draw(server);
    QVERIFY(result.error.code == ErrorCode::UpstreamFailed);
    QVERIFY2(result.error.message.contains(part), qPrintable(result.error.message));
}

void UpstreamPicturesTest::requestIsNeverRepeated_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::newRow("busy") << upstream::failure(429, QStringLiteral("later"));
    QTest::newRow("not ready") << upstream::failure(503, QStringLiteral("later"));
    QTest::newRow("failed") << upstream::failure(500, QStringLiteral("no"));
    QTest::newRow("dropped") << ScriptedAnswer::drop();
}

void UpstreamPicturesTest::requestIsNeverRepeated()
{
    QFETCH(ScriptedAnswer, answer);
    ScriptedServer server;
    server.always("POST", upstream::pictureTarget, answer);
    QVERIFY(draw(server).error);
    QCOMPARE(server.requestCount(), 1);
}

QTEST_GUILESS_MAIN(UpstreamPicturesTest)
#include "tst_upstreampictures.moc"
