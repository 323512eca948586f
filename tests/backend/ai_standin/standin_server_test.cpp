// The stand-in over HTTP, in process: the key rule and the hosted error form,
// queued failures, and menus read from a drawn photo and from PDFs with and
// without a text layer.

#include "backend/ai_standin/standin_server.h"

#include "backend_fixture.h"
#include "test_support.h"

#include <QCoro/QCoroNetworkReply>
#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

using ai_standin::StandinServer;
using testing_support::await;

namespace {

// Both the fixture's server and the one in StandinServerModes are built with this key, so requests
// that should pass must send exactly this text.
const QString kKey = QStringLiteral("clave-de-prueba-123");
// The menu drawn into the test photo and the test PDFs. expectMenu() holds the values these lines
// should give, so a change here needs the same change there.
const char* kMenu[] = {"TACOS", "Taco al pastor ...... $22", "Salsas (1 obligatoria): Verde, Roja, Habanero +$10",
                       "BEBIDAS", "Agua fresca Chica $25 / Grande $35"};

// Plain copies of what the tests look at, so they stay usable after the network reply itself has
// been deleted.
struct Reply {
    // Stays 0 when no HTTP answer came at all, as with a cut connection; the status attribute is
    // then missing and converts to 0.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QJsonObject body;
};

class StandinServerTest : public ::testing::Test {
protected:
    // Each test gets its own listening server. A failed assertion here makes the framework skip
    // the test body, so no test runs against a server that did not start.
    void SetUp() override {
        QString error;
        // Port 0 leaves the choice to the system, which avoids clashes with whatever else is
        // listening; url() asks the server for the number it got.
        ASSERT_TRUE(server_.listen(0, &error)) << error.toStdString();
    }

    // The port is filled in first and the path last, so a percent sign inside the path is not
    // taken for a placeholder.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.port()).arg(path);
    }
    // The query is appended as it is, so callers bring the leading "?" themselves.
    QString generate(const QString& query = QString()) const {
        return url(QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent") + query);
    }

    // Sends one JSON request and blocks until the answer is complete, so the tests read as
    // straight-line code. HTTP error statuses are returned in the Reply like any other result and
    // left to the caller to judge.
    Reply post(const QString& address, const QJsonObject& body, const QByteArray& keyHeader = QByteArray()) {
        // The coroutine takes address, body and header by value so that its frame owns them across
        // the co_await. Only the access manager comes by reference, and it is a fixture member
        // that outlives the call.
        return await(
            [](QNetworkAccessManager& nam, QString address, QJsonObject body, QByteArray keyHeader) -> QCoro::Task<Reply> {
                QNetworkRequest request{QUrl(address)};
                request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
                // An empty value sends no header at all, which lets a case test a request that
                // carries no key anywhere.
                if (!keyHeader.isEmpty()) request.setRawHeader("x-goog-api-key", keyHeader);
                QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
                // Status, error and body are read only after this point, when the reply is
                // finished.
                co_await qCoro(reply).waitForFinished();
                Reply r;
                r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                r.error = reply->error();
                // A body that is not a JSON object, or no body, ends as an empty object here.
                r.body = QJsonDocument::fromJson(reply->readAll()).object();
                // Deletion waits for the event loop. By then all that is needed has been copied
                // into r.
                reply->deleteLater();
                co_return r;
            }(nam_, address, body, keyHeader),
            std::chrono::seconds(90));
    }

    static QJsonObject chat(const QString& text) {
        return QJsonObject{{"contents", QJsonArray{QJsonObject{{"role", "user"},
                                                               {"parts", QJsonArray{QJsonObject{{"text", text}}}}}}}};
    }
    // A request with an instruction and a file in the same user turn. The bytes travel as Base64
    // because a JSON string cannot hold raw binary data.
    static QJsonObject menuRequest(const QByteArray& bytes, const QString& mime) {
        const QJsonArray parts{QJsonObject{{"text", "Lee detalladamente este menú."}},
                               QJsonObject{{"inlineData", QJsonObject{{"mimeType", mime},
                                                                      {"data", QString::fromLatin1(bytes.toBase64())}}}}};
        return QJsonObject{{"contents", QJsonArray{QJsonObject{{"role", "user"}, {"parts", parts}}}}};
    }
    // The menu JSON an answer carries as its first part's text.
    static QJsonObject answerJson(const Reply& r) {
        // Indexing a missing key or position gives an undefined value, not a crash, so an error
        // answer ends here as an empty object. The menu is JSON inside a JSON string, which is why
        // it is decoded a second time.
        const QJsonObject part = r.body.value("candidates")[0]["content"]["parts"][0].toObject();
        return QJsonDocument::fromJson(part.value("text").toString().toUtf8()).object();
    }

    // Draws kMenu as black text on white, one line every 90 pixels.
    static QImage drawnMenu() {
        // The height follows the number of lines: five lines give 90 * 5 + 80 = 530 pixels, and
        // the last baseline falls at 450.
        QImage image(1400, 90 * int(std::size(kMenu)) + 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the letters equally large whatever the screen resolution of the
        // machine.
        font.setPixelSize(40);
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText() takes the baseline, not the top, so the first line needs this room above it.
        int y = 90;
        for (const char* line : kMenu) {
            p.drawText(40, y, QString::fromUtf8(line));
            y += 90;
        }
        return image;
    }
    static QByteArray png(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // A PDF of the menu, as text or as a picture of it.
    static QByteArray pdf(bool textLayer, bool blank = false) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Painter coordinates are now units of 1/150 inch. The 14 point text is about 29 units
        // high, so the step of 60 between lines leaves clear space.
        writer.setResolution(150);
        QPainter p(&writer);
        // blank wins over textLayer: with it set, neither branch draws and the result is a PDF
        // with an empty page.
        if (!blank && textLayer) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSize(14);
            p.setFont(font);
            int y = 100;
            for (const char* line : kMenu) {
                p.drawText(60, y, QString::fromUtf8(line));
                y += 60;
            }
        } else if (!blank) {
            // The product is taken before the division, since these are integers: 1200 * 530 /
            // 1400 gives 454, while 530 / 1400 alone would give 0. The picture keeps its
            // proportions and the page holds no text objects.
            p.drawImage(QRect(0, 0, 1200, 1200 * drawnMenu().height() / 1400), drawnMenu());
        }
        // Ending the painter completes the document in the buffer. Left to the destructor, that
        // would happen only after bytes had been taken as the return value.
        p.end();
        return bytes;
    }

    // Checks the values kMenu should give, whichever way the text was read. A failed ASSERT leaves
    // only this function, so the calling test goes on to its next case.
    static void expectMenu(const QJsonObject& menu) {
        const QJsonArray cats = menu.value("categorias").toArray();
        // Guards the indexing below and prints the whole menu on failure, which shows how the text
        // was misread.
        ASSERT_EQ(cats.size(), 2) << QJsonDocument(menu).toJson().toStdString();
        EXPECT_EQ(cats[0]["nombre"].toString(), "TACOS");
        const QJsonObject taco = cats[0]["productos"][0].toObject();
        EXPECT_EQ(taco.value("nombre").toString(), "Taco al pastor");
        EXPECT_EQ(taco.value("precio_base").toDouble(), 22);
        const QJsonObject salsas = taco.value("modificadores")[0].toObject();
        EXPECT_EQ(salsas.value("nombre_grupo").toString(), "Salsas");
        EXPECT_EQ(salsas.value("min_selecciones").toInt(), 1);
        EXPECT_EQ(salsas.value("opciones").toArray().size(), 3);
        // Habanero is the third option and the only one with a price in kMenu, so this checks both
        // the order and the "+$10".
        EXPECT_EQ(salsas.value("opciones")[2]["precio_extra"].toDouble(), 10);
        EXPECT_EQ(cats[1]["nombre"].toString(), "BEBIDAS");
        const QJsonObject agua = cats[1]["productos"][0].toObject();
        EXPECT_EQ(agua.value("nombre").toString(), "Agua fresca");
        // The lower of Chica 25 and Grande 35.
        EXPECT_EQ(agua.value("precio_base").toDouble(), 25);
        EXPECT_EQ(agua.value("variantes").toArray().size(), 2);
    }

    // Test mode opens the route that queues failures; StandinServerModes checks that it is closed
    // otherwise. The server is declared before nam_, so the client side is destroyed first.
    StandinServer server_{kKey, /*testMode=*/true};
    QNetworkAccessManager nam_;
};

TEST_F(StandinServerTest, KeyByQueryOrHeaderElseHostedInvalidArgument) {
    struct Case {
        QString query;
        QByteArray header;
        bool accepted;
    };
    // The key may come in the query or in the header. A query key that is empty or wrong is
    // refused, and so is a wrong header key on its own.
    const Case cases[] = {{QStringLiteral("?key=") + kKey, {}, true},
                          {QString(), kKey.toUtf8(), true},
                          {QString(), {}, false},
                          {QStringLiteral("?key="), {}, false},
                          {QStringLiteral("?key=otra"), kKey.toUtf8(), false},  // a wrong key in the query is not saved by the header
                          {QString(), "otra", false}};
    for (const Case& c : cases) {
        const Reply r = post(generate(c.query), chat(QStringLiteral("hola")), c.header);
        // Names the failing case in the output, since all of them share the assertions below.
        SCOPED_TRACE(c.query.toStdString() + " / " + c.header.toStdString());
        if (c.accepted) {
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.body.value("candidates")[0]["content"]["parts"][0].toObject().contains("text"));
        } else {
            EXPECT_EQ(r.status, 400);
            const QJsonObject e = r.body.value("error").toObject();
            // The error body repeats the HTTP status as a number, and both must agree.
            EXPECT_EQ(e.value("code").toInt(), 400);
            EXPECT_EQ(e.value("status").toString(), "INVALID_ARGUMENT");
            EXPECT_FALSE(e.value("message").toString().isEmpty());
            EXPECT_FALSE(r.body.contains("candidates"));
        }
    }
}

TEST_F(StandinServerTest, QueuedFailuresAnswerTheNextRequestsInOrder) {
    // Three failures are queued in one request, sent without a key. Each later post to the
    // generate address should meet the next one: 503, then 429, then a dropped connection.
    const Reply queued = post(url(QStringLiteral("/_standin/siguientes")),
                              QJsonObject{{"fallos", QJsonArray{QJsonObject{{"status", 503}},
                                                                QJsonObject{{"status", 429}, {"cuerpo", "lento"}},
                                                                QJsonObject{{"cortar", true}}}}});
    EXPECT_EQ(queued.body.value("pendientes").toInt(), 4);  // a cut counts the client's two silent resends
    const QString address = generate(QStringLiteral("?key=") + kKey);
    const Reply first = post(address, chat(QStringLiteral("hola")));
    EXPECT_EQ(first.status, 503);
    // With only a status given, the server makes up the error body itself, with the code and its
    // matching status name.
    EXPECT_EQ(first.body.value("error")["code"].toInt(), 503);
    EXPECT_EQ(first.body.value("error")["status"].toString(), "UNAVAILABLE");
    EXPECT_EQ(post(address, chat(QStringLiteral("hola"))).status, 429);
    const Reply cut = post(address, chat(QStringLiteral("hola")));
    // 0 means no status line was received, so the connection really was dropped and not answered
    // with an error.
    EXPECT_EQ(cut.status, 0) << cut.error;
    EXPECT_NE(cut.error, QNetworkReply::NoError);
    // Three posts have used up all 4 pending entries. A leftover from the cut would make this one
    // fail.
    EXPECT_EQ(post(address, chat(QStringLiteral("hola"))).status, 200);  // the queue is spent
}

// Uses its own server because the fixture's is always in test mode. The queue address must then
// answer like an unknown path, with 404.
TEST(StandinServerModes, FailureQueueOnlyInTestMode) {
    StandinServer server(kKey, /*testMode=*/false);
    ASSERT_TRUE(server.listen(0, nullptr));
    QNetworkAccessManager nam;
    const int status = await([](QNetworkAccessManager& nam, quint16 port) -> QCoro::Task<int> {
        QNetworkRequest request{QUrl(QStringLiteral("http://127.0.0.1:%1/_standin/siguientes").arg(port))};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = nam.post(request, R"({"fallos":[{"status":503}]})");
        co_await qCoro(reply).waitForFinished();
        reply->deleteLater();
        // Reading the reply after deleteLater() works because the object is destroyed only when
        // control returns to the event loop.
        co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }(nam, server.port()));
    EXPECT_EQ(status, 404);
}

// The stand-in the back-end scripts started, on the port and key of the settings file.
TEST(StandinStartedWithTheBackEnd, AnswersOnTheSettingsPortWithTheSettingsKey) {
    auto& be = testing_support::BackendFixture::instance();
    // Without an address and a key from the settings the requests below would mean nothing, so the
    // test stops here.
    ASSERT_FALSE(be.aiBaseUrl().isEmpty());
    ASSERT_GE(be.aiKey().size(), 32);
    QNetworkAccessManager nam;
    auto status = [&](const QString& key) {
        return await([](QNetworkAccessManager& nam, QString url) -> QCoro::Task<int> {
            QNetworkRequest request{QUrl(url)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            QNetworkReply* reply = nam.post(request, R"({"contents":[{"role":"user","parts":[{"text":"hola"}]}]})");
            co_await qCoro(reply).waitForFinished();
            reply->deleteLater();
            co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }(nam, be.aiBaseUrl() + QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent?key=") + key));
    };
    EXPECT_EQ(status(be.aiKey()), 200);
    // The 200 above would also come from a server that accepts any key; this refusal shows that
    // the key is compared.
    EXPECT_EQ(status(QStringLiteral("otra")), 400);
}

TEST_F(StandinServerTest, ReadsADrawnPhotoOfTheMenu) {
    const Reply r = post(generate(QStringLiteral("?key=") + kKey), menuRequest(png(drawnMenu()), "image/png"));
    // An error answer holds no menu, so stopping here reports the status and not a chain of
    // missing fields.
    ASSERT_EQ(r.status, 200);
    expectMenu(answerJson(r));
}

TEST_F(StandinServerTest, ReadsPdfsWithAndWithoutTextLayer) {
    // Both forms must give the same menu. With true the words are in the file as text; with false
    // there is only a picture, so they must be recognised from its pixels.
    for (const bool textLayer : {true, false}) {
        SCOPED_TRACE(textLayer ? "con texto" : "solo imagen");
        const Reply r = post(generate(QStringLiteral("?key=") + kKey), menuRequest(pdf(textLayer), "application/pdf"));
        ASSERT_EQ(r.status, 200);
        expectMenu(answerJson(r));
    }
}

TEST_F(StandinServerTest, UnreadableFilesAre400) {
    QImage white(600, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    // Four ways to send nothing readable: an empty PDF page, a white picture, bytes that are no
    // picture under a JPEG label, and PNG bytes labelled as GIF. Each must come back as the
    // request's error, a 400, and not as an empty menu.
    const struct {
        QByteArray bytes;
        const char* mime;
    } cases[] = {{pdf(false, /*blank=*/true), "application/pdf"},
                 {png(white), "image/png"},
                 {"esto no es una imagen", "image/jpeg"},
                 {png(white), "image/gif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime);
        const Reply r = post(generate(QStringLiteral("?key=") + kKey), menuRequest(c.bytes, c.mime));
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.body.value("error")["status"].toString(), "INVALID_ARGUMENT");
    }
}

}  // namespace
