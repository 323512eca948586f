/*
 * Maps the event type string to a colour and an icon. The card functions hold the full mapping,
 * and the dialog functions handle a few exceptions before delegating to them, so a new type
 * normally needs adding only to the card versions.
 */
#include "presentation/screens/actividad/actividad_tipo_estilo.h"

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

namespace {
bool esCancelacion(const QString& t) { return t == u"cancelacion_pedido"_s || t == u"cancelacion_parcial"_s; }
}  // namespace

// An unlisted type, "cierre_caja" among them, ends in the final default rather than failing.
QRgb ActividadTipoEstilo::colorTarjeta(const QString& t) {
    if (t == u"salida_caja"_s) return AppPalette::kRed500;
    if (esCancelacion(t)) return AppPalette::kAmber500;
    if (t == u"devolucion_reembolso"_s) return AppPalette::kSky500;
    if (t == u"descuento_aplicado"_s) return AppPalette::kViolet500;
    if (t == u"abono_credito"_s) return AppPalette::kEmerald500;
    if (t == u"venta_credito"_s) return AppPalette::kTeal700;
    return AppPalette::kBlue900;
}

// In the dialog both credit types drop their own card colours for the default blue.
QRgb ActividadTipoEstilo::colorDialogo(const QString& t) {
    if (t == u"abono_credito"_s || t == u"venta_credito"_s) return AppPalette::kBlue900;
    return colorTarjeta(t);
}

QString ActividadTipoEstilo::iconoTarjeta(const QString& t) {
    if (t == u"salida_caja"_s) return iconoSalida();
    if (esCancelacion(t)) return iconoCancelacion();
    if (t == u"devolucion_reembolso"_s) return iconoDevolucion();
    if (t == u"descuento_aplicado"_s) return AppGlyphs::percent();
    if (t == u"abono_credito"_s) return iconoAbono();
    if (t == u"venta_credito"_s) return AppGlyphs::edit();
    return iconoRegistro();
}

// "cierre_caja" has its lock only here; on a card it falls back to the history icon.
QString ActividadTipoEstilo::iconoDialogo(const QString& t) {
    if (t == u"abono_credito"_s || t == u"venta_credito"_s) return iconoRegistro();
    if (t == u"cierre_caja"_s) return AppGlyphs::lock();
    return iconoTarjeta(t);
}
