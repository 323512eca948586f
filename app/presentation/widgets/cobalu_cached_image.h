#pragma once
// The image view of every address of object storage: the device's copy when
// there is one, else the picture from the network while the copy is fetched.
// A copy that cannot be decoded is deleted and the network picture shown.

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QNetworkAccessManager;

class CobaluCachedImage : public QWidget {
    Q_OBJECT
public:
    using ErrorBuilder = std::function<QWidget*(const QString& error, QWidget* parent)>;
    struct Options {
        QString imageUrl;
        std::optional<int> width{};
        std::optional<int> height{};
        int radius = 0;
        ErrorBuilder errorBuilder{};
        // Keeps the previous picture on screen while a new one loads.
        bool keepPreviousWhileLoading = false;
        // Draws nothing (instead of the error builder) when the picture cannot be shown.
        bool showNothingOnError = false;
        // The whole picture inside the box (letterboxed) instead of filling it.
        bool contain = false;
    };

    explicit CobaluCachedImage(Options options, QWidget* parent = nullptr);

    void setImageUrl(const QString& url);
    QString imageUrl() const { return options_.imageUrl; }

    enum class Source { none, localFile, network, error };
    Source source() const { return source_; }
    std::optional<QString> localFile() const { return localFile_; }
    bool isLoading() const { return loading_; }
    QWidget* errorWidget() const { return errorWidget_; }

    QSize sizeHint() const override;

signals:
    void shown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void checkCache();
    void showLocal(const QString& path);
    void loadFromNetwork();
    void showError(const QString& error);
    QNetworkAccessManager& network();

    Options options_;
    quint64 generation_ = 0;
    std::optional<QString> localFile_;
    bool loading_ = true;
    QPixmap pixmap_;
    Source source_ = Source::none;
    QPointer<QWidget> errorWidget_;
    static QNetworkAccessManager* network_;
};
