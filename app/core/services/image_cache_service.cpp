/*
 * Keeps downloaded images in one folder, under a name computed from the address, so finding a copy
 * is just a check that the file exists. Lookup, download and batch sync all call init first, which
 * settles the folder, and then use fileName for the path. A failed download yields no value and
 * does not throw, so a batch goes on past it.
 */
#include "core/services/image_cache_service.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTextStream>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <QCoro/QCoroNetworkReply>

#include <cstdio>
#include <memory>

ImageCacheService& ImageCacheService::instance() {
    static ImageCacheService service;
    return service;
}

// Made on first use. Qt ties the manager to the thread that creates it, so downloads must be
// started from that thread.
QNetworkAccessManager& ImageCacheService::network() {
    if (!network_) network_ = new QNetworkAccessManager();
    return *network_;
}

void ImageCacheService::resetForTests(const QString& folder) {
    folder_ = folder;
    // An empty folder lifts the pin, and the next init looks up the normal location again.
    fijada_ = !folder.isEmpty();
}

void ImageCacheService::init() {
    // The folder may be removed while the program runs (a cleaned cache or
    // temporary folder): it is found or made again rather than failing every write.
    if (!folder_.isEmpty() && QFileInfo(folder_).isDir()) return;
    // A pinned folder is made again at the same path and never replaced by the default one.
    if (fijada_) {
        QDir().mkpath(folder_);
        return;
    }
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString candidate = support.isEmpty() ? QString() : support + QStringLiteral("/product_images_cache");
    // When there is no application data folder or it can't be created, the cache moves to the
    // temporary folder.
    if (candidate.isEmpty() || !QDir().mkpath(candidate)) {
        candidate = QDir::tempPath() + QStringLiteral("/product_images_cache");
        QDir().mkpath(candidate);
    }
    folder_ = candidate;
}

QString ImageCacheService::fileName(const QString& url) {
    // The hash covers the whole address, query included, so "a.png?v=1" and "a.png?v=2" are two
    // files.
    const QByteArray md5 = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    QString ext = QStringLiteral("bin");
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.path().isEmpty()) {
        // The extension comes from the path alone: for "/img/Foto.PNG?v=2" the last part is
        // "Foto.PNG" and the result is "png". A name that ends in a dot, or has none, keeps "bin".
        const QString last = parsed.path().section(QLatin1Char('/'), -1);
        const int dot = last.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && dot < last.size() - 1) {
            const QString candidate = last.mid(dot + 1).toLower();
            static const QSet<QString> known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                             QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")};
            if (known.contains(candidate)) ext = candidate;
        }
    }
    return QString::fromLatin1(md5) + QLatin1Char('.') + ext;
}

std::optional<QString> ImageCacheService::getLocalImageFile(const QString& url) {
    if (url.isEmpty()) return std::nullopt;
    init();
    const QString path = folder_ + QLatin1Char('/') + fileName(url);
    if (QFileInfo::exists(path)) return path;
    return std::nullopt;
}

// The address is taken by value because the coroutine still needs it after the caller's statement
// has ended.
QCoro::Task<std::optional<QString>> ImageCacheService::downloadAndCacheImage(QString url) {
    if (url.isEmpty()) co_return std::nullopt;
    init();
    const QString path = folder_ + QLatin1Char('/') + fileName(url);
    // An existing file is returned without asking the server, so a picture changed under the same
    // address is not fetched again.
    if (QFileInfo::exists(path)) co_return path;
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty()) {
        std::fprintf(stdout, "[ImageCacheService] Error downloading image: %s\n", "dirección no válida");
        co_return std::nullopt;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(network().get(request));
    co_await qCoro(reply.get()).waitForFinished();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer came, as with a lost connection or a timeout, and is logged.
    // Answers other than 200 give none without a log line.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        std::fprintf(stdout, "[ImageCacheService] Error downloading image: %s\n", qPrintable(reply->errorString()));
        co_return std::nullopt;
    }
    if (status != 200) co_return std::nullopt;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial file that later lookups would take for a cached image.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0 || !file.commit()) {
        std::fprintf(stdout, "[ImageCacheService] Error downloading image: %s\n", qPrintable(file.errorString()));
        co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<> ImageCacheService::syncImages(QStringList urls) {
    init();
    QStringList distinct;
    // Removing duplicates keeps two downloads in one group from fetching and writing the same
    // file; the list beside the set keeps the given order.
    QSet<QString> seen;
    for (const QString& u : urls) {
        if (u.isEmpty() || seen.contains(u)) continue;
        seen.insert(u);
        distinct.append(u);
    }
    for (int start = 0; start < distinct.size(); start += kGroupSize) {
        // The tasks start running when they are created, so filling the vector launches the group
        // and the loop below waits for it. With 25 addresses the groups hold 10, 10 and 5, and the
        // next begins only once the previous has finished.
        std::vector<QCoro::Task<std::optional<QString>>> group;
        for (int i = start; i < qMin(start + kGroupSize, int(distinct.size())); ++i)
            group.push_back(downloadAndCacheImage(distinct[i]));
        for (auto& t : group) co_await std::move(t);
    }
}
