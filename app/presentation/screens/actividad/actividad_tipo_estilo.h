#pragma once
// The colour and icon that mark each kind of activity entry on its card and in its
// detail dialog.

#include <QtCore/QString>
#include <QtGui/QRgb>

class ActividadTipoEstilo {
public:
    static QRgb colorTarjeta(const QString& tipoEvento);
    static QRgb colorDialogo(const QString& tipoEvento);
    static QString iconoTarjeta(const QString& tipoEvento);
    static QString iconoDialogo(const QString& tipoEvento);

    // Icons shared by the chips and the banner.
    static QString iconoSalida() { return QStringLiteral("\u2197"); }
    static QString iconoCancelacion() { return QStringLiteral("\u2298"); }
    static QString iconoDevolucion() { return QStringLiteral("\u21A9"); }
    static QString iconoAbono() { return QStringLiteral("\u2714"); }
    static QString iconoRegistro() { return QStringLiteral("\u2630"); }
    static QString iconoPin() { return QStringLiteral("\U0001F511"); }
    static QString iconoPersona() { return QStringLiteral("\u263A"); }
};
