#pragma once
// What one scanner read does at the point of sale: a read is taken only when
// more than 1.5 s passed since the last one taken; the code names a product or
// a variant of the catalogue, which is added to the cart as a new line of one
// unit, or the read is refused with a message. Every BarcodeSource feeds it.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "domain/entities/producto.h"
#include "domain/entities/producto_variante.h"

class BarcodeSource;
class CartProvider;
class CatalogoProvider;

class ScannerReadHandler : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWindowMs = 1500;
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    struct SkuMatch {
        Producto producto;
        std::optional<ProductoVariante> variante;
    };
    // The first active product whose code is the code, tested before its active
    // variants; case counts; codes are trimmed.
    static std::optional<SkuMatch> findSkuMatch(const QList<Producto>& productos, const QString& code);

    ScannerReadHandler(CatalogoProvider& catalogo, CartProvider& cart, Clock clock = {}, QObject* parent = nullptr);

    void listenTo(BarcodeSource* source);
    void onDetect(const QString& code);

    // The last product added and how many times in a row.
    const QString& lastName() const { return lastName_; }
    int count() const { return count_; }

signals:
    void readAdded();
    // A read taken but refused: unknown code or no stock.
    void readRefused();

private:
    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    Clock clock_;
    QElapsedTimer elapsed_;
    std::optional<qint64> lastAcceptedMs_;
    QString lastName_;
    int count_ = 0;
};
