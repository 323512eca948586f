#pragma once
// The operation id a form sends with its save: the same for every try of one
// input, a new one once the input differs, so that a retried save is matched to
// the first and an edited one is never answered with the first one's result.
//
//   const QString id = idOperacion_.para(QStringList{monto, idDestino}.join(u'|'));

#include <QtCore/QString>

class IdOperacion {
public:
    // The id for this input (its text form).
    QString para(const QString& entrada);

private:
    QString entrada_;
    QString id_;
};
