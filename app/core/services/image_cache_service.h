#pragma once
// Copies of product, category, logo and cover images in a folder of the
// device, named after the MD5 of their address. One instance for the process.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

class ImageCacheService {
public:
    static ImageCacheService& instance();

    // Finds or creates the cache folder; again when it was removed.
    void init();
    QString cacheFolder() const { return folder_; }

    // The cached file of the address when it exists; never downloads.
    std::optional<QString> getLocalImageFile(const QString& url);
    // The cached file, downloading it first when missing; none for an empty
    // address or a failed download.
    QCoro::Task<std::optional<QString>> downloadAndCacheImage(QString url);
    // Tries every distinct non-empty address, ten downloads at a time.
    QCoro::Task<> syncImages(QStringList urls);

    // md5(address) + "." + extension ("bin" unless a known picture type).
    static QString fileName(const QString& url);

    static constexpr int kGroupSize = 10;
    static constexpr int kTimeoutMs = 6000;

    // Tests point the cache at a fresh folder.
    void resetForTests(const QString& folder = {});

private:
    ImageCacheService() = default;
    QNetworkAccessManager& network();
    QString folder_;
    bool fijada_ = false;  // set by resetForTests: not looked up again
    QNetworkAccessManager* network_ = nullptr;
};
