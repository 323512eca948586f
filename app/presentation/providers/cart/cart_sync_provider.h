#pragma once
// Shares the cart between two devices of one business through the realtime
// database: the host publishes under a 6-digit code, the guest takes that cart
// over, and each writes its whole cart 250 ms after its last local change.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/producto.h"

class CartProvider;
class DatabaseValueListener;
class RealtimeDatabase;

struct CartSyncState {
    std::optional<QString> code{};
    bool isHost = false;
};

class CartSyncProvider : public QObject {
    Q_OBJECT
public:
    // The catalogue's loaded products, used to rebuild received lines.
    using Productos = std::function<QList<Producto>()>;

    explicit CartSyncProvider(RealtimeDatabase* db, QObject* parent = nullptr);
    ~CartSyncProvider() override;

    const CartSyncState& state() const { return state_; }
    const std::optional<QString>& code() const { return state_.code; }
    bool isHost() const { return state_.isHost; }
    const QString& writerId() const { return writerId_; }

    void update(CartProvider* cart, Productos productos, std::optional<QString> idNegocio);

    // The new code, or none without a business or a database. A failed write raises.
    QCoro::Task<std::optional<QString>> host();
    // True when a shared cart was found under the code and taken over.
    QCoro::Task<bool> join(QString code);
    QCoro::Task<> unpair();
    void dispose();

    static QString rutaCarrito(const QString& idNegocio, const QString& code);

signals:
    void changed();

private:
    void onLocalChange();
    QCoro::Task<> pushLocal();
    void startListening();
    void stopListening();
    void applyRemoteMap(const QJsonObject& map);
    void setState(CartSyncState s) {
        state_ = std::move(s);
        emit changed();
    }

    RealtimeDatabase* db_;
    QString writerId_{};
    QPointer<CartProvider> cart_;
    Productos productos_{};
    std::optional<QString> idNegocio_{};
    bool subscribedToCart_ = false;
    bool applyingRemote_ = false;
    std::unique_ptr<DatabaseValueListener> remoteSub_;
    QTimer pushTimer_;
    CartSyncState state_;
};
