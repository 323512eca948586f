/*
 * Runs the image cache and the image widget against a local HTTP server and a temporary folder.
 * The server's list of requested paths shows what was really downloaded, while the files on disk
 * show what was kept. The cache service is one shared instance, so each test that stores files
 * redirects it through a local Cache and resets it at the end.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include "core/services/image_cache_service.h"
#include "local_http_server.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "test_support.h"
#include "case_names.h"

using testing_support::await;
using testing_support::waitUntil;

namespace {

// A valid image 4 pixels wide; later tests recognise a good copy on disk by that width.
QByteArray png() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Cache {
    QTemporaryDir dir;
    ImageCacheService& service = ImageCacheService::instance();
    // The reset comes first because cacheFolder() must already point into the temporary folder
    // when it is created.
    Cache() { service.resetForTests(dir.filePath(QStringLiteral("product_images_cache"))); QDir().mkpath(service.cacheFolder()); }
    // Runs before dir is destroyed, so the service has left the temporary folder by the time it is
    // deleted.
    ~Cache() { service.resetForTests(); }
};

struct NameCase {
    const char* url;
    const char* ext;
};
class FileNames : public ::testing::TestWithParam<NameCase> {};
TEST_P(FileNames, Md5OfTheWholeAddressAndAKnownExtension) {
    const QString name = ImageCacheService::fileName(QString::fromLatin1(GetParam().url));
    EXPECT_TRUE(name.endsWith(QLatin1Char('.') + QString::fromLatin1(GetParam().ext))) << name.toStdString();
    // An MD5 digest is 16 bytes, which makes 32 hexadecimal digits before the dot.
    EXPECT_EQ(name.section(u'.', 0, 0).size(), 32);
}
// The extension is lowercased (JPG gives jpg) and read without the query (a.webp?v=2 gives webp).
// An unlisted one such as svg, a missing one, or text that is no address gives bin.
INSTANTIATE_TEST_SUITE_P(Addresses, FileNames, ::testing::Values(
    NameCase{"https://cdn.x/p/foto.JPG", "jpg"}, NameCase{"https://cdn.x/p/foto.svg", "bin"},
    NameCase{"https://cdn.x/p/foto", "bin"}, NameCase{"https://cdn.x/p/foto.", "bin"},
    NameCase{"https://cdn.x/p/a.webp?v=2", "webp"}, NameCase{"no es una dirección", "bin"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.url; }));

TEST(ImageCache, QueriesGiveDifferentFiles) {
    EXPECT_NE(ImageCacheService::fileName(QStringLiteral("https://x/a.png?v=1")),
              ImageCacheService::fileName(QStringLiteral("https://x/a.png?v=2")));
}

TEST(ImageCache, SyncDownloadsDistinctAddressesTenAtATime) {
    Cache cache;
    LocalHttpServer server;
    QStringList urls;
    for (int i = 0; i < 18; ++i) {
        const QString path = QStringLiteral("/img%1.png").arg(i);
        // The 100 ms delay keeps replies pending long enough for requests to overlap; without it
        // maxInFlight could stay at 1.
        server.route(path, {200, png(), true, 100});
        urls.append(server.url(path));
    }
    QStringList list = urls;
    // Five repeats and two empty strings bring the list to 25 entries, of which only the 18
    // distinct addresses may reach the server.
    for (int i = 0; i < 5; ++i) list.append(urls[i]);
    list << QString() << QString();
    await(cache.service.syncImages(list), std::chrono::seconds(20));
    EXPECT_EQ(server.requested.size(), 18);
    // Never more than a group at once (the network stack may hold fewer per host).
    EXPECT_LE(server.maxInFlight, 10);
    EXPECT_GT(server.maxInFlight, 1);
    for (const QString& u : urls) EXPECT_TRUE(cache.service.getLocalImageFile(u).has_value());
    // A cached image never causes a request.
    await(cache.service.downloadAndCacheImage(urls[0]));
    // Still 18: the extra call for urls[0] was answered from disk.
    EXPECT_EQ(server.requested.size(), 18);
}

TEST(ImageCache, NotFoundWritesNothingAndTheViewShowsTheErrorBuilder) {
    Cache cache;
    LocalHttpServer server;
    // No route is set for this path, so the server answers with its default 404.
    const QString url = server.url(QStringLiteral("/falta.png"));
    EXPECT_FALSE(await(cache.service.downloadAndCacheImage(url)).has_value());
    EXPECT_FALSE(cache.service.getLocalImageFile(url).has_value());
    QString error;
    CobaluCachedImage::Options o;
    o.imageUrl = url;
    o.width = 40;
    o.height = 40;
    // Writes to the local error by reference. The copy given to the second view below writes to
    // the same variable.
    o.errorBuilder = [&](const QString& e, QWidget* parent) {
        error = e;
        return new QWidget(parent);
    };
    CobaluCachedImage view(o);
    ASSERT_TRUE(waitUntil([&] { return view.source() == CobaluCachedImage::Source::error; }));
    EXPECT_NE(view.errorWidget(), nullptr);
    CobaluCachedImage::Options empty;
    empty.errorBuilder = o.errorBuilder;
    CobaluCachedImage none(empty);
    // With no address there is nothing to wait for: the error text is there as soon as the
    // constructor returns.
    EXPECT_EQ(error, QStringLiteral("URL vacía"));
}

TEST(ImageCache, ACorruptedCopyIsDeletedAndReplaced) {
    Cache cache;
    LocalHttpServer server;
    server.route(QStringLiteral("/a.png"), {200, png()});
    const QString url = server.url(QStringLiteral("/a.png"));
    // Built from the service's own folder and file name, so the broken bytes sit exactly where the
    // view will look first.
    const QString path = cache.service.cacheFolder() + QLatin1Char('/') + ImageCacheService::fileName(url);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("no es imagen");
    f.close();
    CobaluCachedImage::Options o;
    o.imageUrl = url;
    CobaluCachedImage view(o);
    ASSERT_TRUE(waitUntil([&] { return view.source() == CobaluCachedImage::Source::network; }));
    // The broken copy went away; the background download stores a good one.
    ASSERT_TRUE(waitUntil([&] { return QImage(path).width() == 4; }));
}

TEST(ImageCache, AFolderRemovedWhileRunningIsMadeAgain) {
    Cache cache;
    LocalHttpServer server;
    server.route(QStringLiteral("/b.png"), {200, png()});
    const QString url = server.url(QStringLiteral("/b.png"));
    // Cache created this folder, so the download has to create it again before it can write.
    ASSERT_TRUE(QDir(cache.service.cacheFolder()).removeRecursively());
    const std::optional<QString> copia = await(cache.service.downloadAndCacheImage(url));
    ASSERT_TRUE(copia.has_value());
    EXPECT_EQ(QImage(*copia).width(), 4);
    EXPECT_EQ(cache.service.getLocalImageFile(url), copia);
}

}  // namespace
