/*
 * Shows one picture by its address, from a cached file or the network, scaled into the widget.
 * checkCache starts each load: a cached copy is shown at once, otherwise a network request and a
 * background download run side by side. Each load has its own generation number, and the
 * coroutines that change the view compare it after waiting, so a late answer for an earlier
 * address is dropped. source_ tells what is on screen and settles the race: a local file replaces
 * a network picture, not the reverse.
 */
#include "presentation/widgets/cobalu_cached_image.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include "core/services/image_cache_service.h"

// Shared by all instances and created on first use, so connections can be reused between pictures.
QNetworkAccessManager* CobaluCachedImage::network_ = nullptr;

CobaluCachedImage::CobaluCachedImage(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    if (options_.width && options_.height) setFixedSize(*options_.width, *options_.height);
    else if (options_.width) setFixedWidth(*options_.width);
    else if (options_.height) setFixedHeight(*options_.height);
    checkCache();
}

QNetworkAccessManager& CobaluCachedImage::network() {
    if (!network_) network_ = new QNetworkAccessManager();
    return *network_;
}

QSize CobaluCachedImage::sizeHint() const {
    return {options_.width.value_or(0), options_.height.value_or(0)};
}

void CobaluCachedImage::setImageUrl(const QString& url) {
    // Setting the same address again does nothing, so it does not retry a failed load.
    if (url == options_.imageUrl) return;
    options_.imageUrl = url;
    if (!options_.keepPreviousWhileLoading) pixmap_ = QPixmap();
    checkCache();
}

void CobaluCachedImage::checkCache() {
    // Makes answers still pending for the previous load stale: if load 3 is waiting and this
    // becomes 4, its answer finds 3 != 4 and is dropped.
    const quint64 generation = ++generation_;
    if (errorWidget_) {
        // hide() takes the widget off the screen at once, while deleteLater() waits for the event
        // loop in case it is still handling an event.
        errorWidget_->hide();
        errorWidget_->deleteLater();
    }
    errorWidget_.clear();
    localFile_.reset();
    // A new address is loading: nothing shown yet, not a failure.
    source_ = Source::none;
    loading_ = true;
    const QString url = options_.imageUrl;
    if (url.isEmpty()) {
        loading_ = false;
        showError(QStringLiteral("URL vacía"));
        return;
    }
    localFile_ = ImageCacheService::instance().getLocalImageFile(url);
    loading_ = false;
    if (localFile_) {
        showLocal(*localFile_);
        return;
    }
    loadFromNetwork();
    // Copy fetched in the background; the view switches to it when it arrives.
    QPointer<CobaluCachedImage> self(this);
    // These values are parameters, not captures: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at the end of the statement.
    [](QPointer<CobaluCachedImage> self, QString url, quint64 generation) -> QCoro::Task<> {
        const auto file = co_await ImageCacheService::instance().downloadAndCacheImage(url);
        // The view may have been deleted or given another address during the wait; self is tested
        // first because the generation is read through it.
        if (!self || self->generation_ != generation || !file) co_return;
        self->localFile_ = file;
        self->showLocal(*file);
    }(self, url, generation);
}

void CobaluCachedImage::showLocal(const QString& path) {
    QPixmap pm;
    if (!pm.load(path)) {
        // A copy that does not decode (corrupted or cut short) is thrown away.
        QFile::remove(path);
        localFile_.reset();
        // A network picture already on screen stays there; otherwise one is requested now.
        if (source_ != Source::network) loadFromNetwork();
        // A later download replaces the broken copy.
        QPointer<CobaluCachedImage> self(this);
        [](QPointer<CobaluCachedImage> self, QString url, quint64 generation) -> QCoro::Task<> {
            const auto file = co_await ImageCacheService::instance().downloadAndCacheImage(url);
            Q_UNUSED(file);
            Q_UNUSED(self);
            Q_UNUSED(generation);
        }(self, options_.imageUrl, generation_);
        return;
    }
    pixmap_ = pm;
    source_ = Source::localFile;
    update();
    emit shown();
}

void CobaluCachedImage::loadFromNetwork() {
    const quint64 generation = generation_;
    const QUrl address(options_.imageUrl);
    QPointer<CobaluCachedImage> self(this);
    [](QPointer<CobaluCachedImage> self, QUrl address, quint64 generation) -> QCoro::Task<> {
        QNetworkRequest request(address);
        request.setTransferTimeout(ImageCacheService::kTimeoutMs);
        // Qt leaves the reply to the caller to delete; held in the coroutine's frame, it is freed
        // on every exit below.
        std::unique_ptr<QNetworkReply> reply(self->network().get(request));
        co_await qCoro(reply.get()).waitForFinished();
        if (!self || self->generation_ != generation) co_return;
        // The background copy may have arrived first, and then it stays.
        if (self->source_ == Source::localFile) co_return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QPixmap pm;
        if (reply->error() != QNetworkReply::NoError || status != 200 || !pm.loadFromData(reply->readAll())) {
            self->showError(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                     : QStringLiteral("HTTP %1").arg(status));
            co_return;
        }
        self->pixmap_ = pm;
        self->source_ = Source::network;
        self->update();
        emit self->shown();
    }(self, address, generation);
}

void CobaluCachedImage::showError(const QString& error) {
    source_ = Source::error;
    pixmap_ = QPixmap();
    // A second failure of the same load replaces the first one's widget.
    if (errorWidget_) {
        errorWidget_->hide();
        errorWidget_->deleteLater();
    }
    errorWidget_.clear();
    if (!options_.showNothingOnError && options_.errorBuilder) {
        errorWidget_ = options_.errorBuilder(error, this);
        if (errorWidget_) {
            // No layout manages this child, so it is sized by hand here and again in resizeEvent.
            errorWidget_->setGeometry(rect());
            errorWidget_->show();
        }
    }
    update();
}

void CobaluCachedImage::resizeEvent(QResizeEvent*) {
    if (errorWidget_) errorWidget_->setGeometry(rect());
}

void CobaluCachedImage::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (options_.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), options_.radius, options_.radius);
        p.setClipPath(clip);
    }
    // Cover: fill the box, cropping what falls outside; contain: all of it inside the box.
    const QSize scaled =
        pixmap_.size().scaled(size(), options_.contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // Half the difference centres the picture, and a negative offset crops it. For a 400x200
    // picture in a 100x100 box, cover scales to 200x100 and starts at x = -50; contain scales to
    // 100x50 and starts at y = 25.
    const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
    p.drawPixmap(target, pixmap_);
}
