#pragma once
// The colour and icon that mark each kind of activity entry on its card and in its
// detail dialog.

#include <QtCore/QString>
#include <QtGui/QRgb>

#include "core/theme/app_glyphs.h"

class ActividadTipoEstilo {
public:
    static QRgb colorTarjeta(const QString& tipoEvento);
    static QRgb colorDialogo(const QString& tipoEvento);
    static QString iconoTarjeta(const QString& tipoEvento);
    static QString iconoDialogo(const QString& tipoEvento);

    // Icons shared by the chips and the banner.
    static QString iconoSalida() { return AppGlyphs::trendingDown(); }
    static QString iconoCancelacion() { return AppGlyphs::ban(); }
    static QString iconoDevolucion() { return AppGlyphs::undo(); }
    static QString iconoAbono() { return AppGlyphs::checkCircle(); }
    static QString iconoRegistro() { return AppGlyphs::history(); }
    static QString iconoPin() { return AppGlyphs::key(); }
    static QString iconoPersona() { return AppGlyphs::shield(); }
};
