/*
 * Remembers just the latest input, so returning to an earlier one makes a new UUID.
 */
#include "core/utils/id_operacion.h"

#include <QtCore/QUuid>

QString IdOperacion::para(const QString& entrada) {
    // The empty-id test covers a first call with empty text, which would equal the initial
    // entrada_.
    if (id_.isEmpty() || entrada != entrada_) {
        entrada_ = entrada;
        id_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return id_;
}
