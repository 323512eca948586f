/*
 * Works out which businesses a writer must belong to before one link record may replace another.
 * The old value is first classed against the time passed in, and the new value is then tested
 * against the moves open to that class. An empty list means no membership is needed, while nullopt
 * refuses the change for everyone. No state is kept and membership itself is not checked here.
 */
#include "backend/identity/screen_link_rules.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace identity {

namespace {
const QString kStatus = QStringLiteral("status");
const QString kExpira = QStringLiteral("expira_en");
const QString kNegocio = QStringLiteral("id_negocio");

// All the conditions must hold: with "vinculado" but an empty id_negocio, or another tipo_monitor,
// the record is not linked and stateOf falls through to libre.
bool isLinked(const QJsonObject& o) {
    const QString tipo = o.value(QStringLiteral("tipo_monitor")).toString();
    return o.value(kStatus).toString() == u"vinculado" && o.value(kNegocio).isString() &&
           !o.value(kNegocio).toString().isEmpty() && (tipo == u"cocina" || tipo == u"clientes");
}
}  // namespace

bool ScreenLinkRules::isValidCode(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{6}$"));
    return re.match(code).hasMatch();
}

ScreenLinkRules::State ScreenLinkRules::stateOf(const QJsonValue& record, qint64 nowMs, QString* negocio) {
    const QJsonObject o = record.toObject();
    if (isLinked(o)) {
        if (negocio) *negocio = o.value(kNegocio).toString();
        return State::vinculado;
    }
    // The comparison is strict, so expira_en 5000 at nowMs 5000 is already libre.
    if (o.value(kStatus).toString() == u"pendiente" && o.value(kExpira).isDouble() &&
        o.value(kExpira).toDouble() > static_cast<double>(nowMs))
        return State::pendiente;
    return State::libre;
}

std::optional<QStringList> ScreenLinkRules::requiredBusinesses(const QString& code, const QJsonValue& before,
                                                               const QJsonValue& after, qint64 nowMs) {
    if (!isValidCode(code)) return std::nullopt;
    if (before == after) return QStringList{};
    QString antes, despues;
    const State desde = stateOf(before, nowMs, &antes);
    const bool borrado = after.isNull() || after.isUndefined();
    const QJsonObject nuevo = after.toObject();
    const bool nuevoVinculado = !borrado && isLinked(nuevo);
    if (nuevoVinculado) despues = nuevo.value(kNegocio).toString();

    switch (desde) {
    case State::libre: {
        if (borrado) return QStringList{};
        const QJsonValue expira = nuevo.value(kExpira);
        // Exactly two fields, so nothing extra can ride along. At nowMs 1000000, expira_en may be
        // above 1000000 and up to 1600000.
        const bool pendiente = nuevo.size() == 2 && nuevo.value(kStatus).toString() == u"pendiente" &&
                               expira.isDouble() && expira.toDouble() > static_cast<double>(nowMs) &&
                               expira.toDouble() <= static_cast<double>(nowMs + kPendingMaxMs);
        if (pendiente) return QStringList{};
        return std::nullopt;
    }
    case State::pendiente:
        if (nuevoVinculado) return QStringList{despues};
        return std::nullopt;
    case State::vinculado:
        if (borrado) return QStringList{antes};
        // Moving from A to B asks for both businesses.
        if (nuevoVinculado) return despues == antes ? QStringList{antes} : QStringList{antes, despues};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace identity
