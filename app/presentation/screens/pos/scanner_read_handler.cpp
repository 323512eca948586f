/*
 * Turns each barcode read into one unit in the cart or a refusal with a message. Connected sources
 * all end in onDetect, which drops reads that come too soon, looks the code up, checks the stock
 * and then adds. The sources share one time window and one repeat count.
 */
#include "presentation/screens/pos/scanner_read_handler.h"

#include "core/platform/haptics.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/pos/barcode_source.h"
#include "presentation/widgets/floating_messages.h"

std::optional<ScannerReadHandler::SkuMatch> ScannerReadHandler::findSkuMatch(const QList<Producto>& productos,
                                                                              const QString& code) {
    const QString c = code.trimmed();
    for (const Producto& p : productos) {
        if (!p.activo) continue;
        // Catalogue order comes first: a variant of an earlier product wins over a later product's
        // own code.
        if (p.sku && p.sku->trimmed() == c) return SkuMatch{p, std::nullopt};
        for (const ProductoVariante& v : p.variantes)
            if (v.activo && v.sku && v.sku->trimmed() == c) return SkuMatch{p, v};
    }
    return std::nullopt;
}

ScannerReadHandler::ScannerReadHandler(CatalogoProvider& catalogo, CartProvider& cart, Clock clock, QObject* parent)
    : QObject(parent), catalogo_(catalogo), cart_(cart), clock_(std::move(clock)) {
    elapsed_.start();
    if (!clock_) clock_ = [this] { return elapsed_.elapsed(); };
}

void ScannerReadHandler::listenTo(BarcodeSource* source) {
    connect(source, &BarcodeSource::detected, this, &ScannerReadHandler::onDetect);
}

void ScannerReadHandler::onDetect(const QString& code) {
    const QString texto = code.trimmed();
    if (texto.isEmpty()) return;
    const qint64 now = clock_();
    // The limit is inclusive: after a read at 1000 ms, one at 2500 is dropped and one at 2501 is
    // taken.
    if (lastAcceptedMs_ && now - *lastAcceptedMs_ <= kWindowMs) return;
    // Set before the lookup, so a refused read opens the window too, while a dropped read does not
    // extend it.
    lastAcceptedMs_ = now;

    const std::optional<SkuMatch> match = findSkuMatch(catalogo_.productos(), texto);
    // No vibrator on this device: the refused and accepted reads give a heavy pulse.
    if (!match) {
        emit readRefused();
        Haptics::heavy();
        FloatingMessages::error(QStringLiteral("Producto no encontrado"), FloatingMessages::kLongMs);
        return;
    }
    if (match->producto.controlarStock && cart_.getAvailableStock(match->producto, match->variante) < 1) {
        emit readRefused();
        Haptics::heavy();
        FloatingMessages::error(QStringLiteral("Sin stock disponible para ") + match->producto.nombre,
                                FloatingMessages::kShortMs);
        return;
    }
    cart_.addConfiguracion(match->producto, {}, 1, match->variante);
    Haptics::heavy();
    // Names are compared, so different variants of one product raise the same count.
    if (match->producto.nombre == lastName_) {
        ++count_;
    } else {
        lastName_ = match->producto.nombre;
        count_ = 1;
    }
    // Emitted after the name and count are updated, so a slot reads the new values.
    emit readAdded();
    FloatingMessages::success(QStringLiteral("Agregado: ") + match->producto.nombre, 800);
}
