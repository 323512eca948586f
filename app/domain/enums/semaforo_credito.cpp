/*
 * Gives a credit age level its declared name and a prefixed form, such as
 * "SemaforoCredito.vencida"; no text is parsed here.
 */
#include "domain/enums/semaforo_credito.h"

QString SemaforoCredito::name() const {
    switch (v_) {
    case reciente: return QStringLiteral("reciente");
    case moderada: return QStringLiteral("moderada");
    case vencida: return QStringLiteral("vencida");
    }
    return {};
}

QString SemaforoCredito::toString() const { return QStringLiteral("SemaforoCredito.") + name(); }

