#pragma once
// A request for an administrator's authorisation (cancellation, partial edit,
// cash-out, closing) and its answer; a node of the realtime database.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct SolicitudCancelacion {
    QString idNegocio{};
    QString id{};
    QString folio{};
    std::optional<QString> idMesa{};
    std::optional<QString> nombreMesa{};
    QString solicitadoPor{};
    QString solicitadoPorId{};
    QString motivo{};
    double total = 0;
    QDateTime creadoEn{};
    QString tipo = QStringLiteral("total");  // "total", "parcial", "salida_caja", "cierre_caja"
    std::optional<QString> draftJson{};        // an edit: the camel-case JSON of the edited order
    double totalNuevo = 0;
    QStringList itemsEliminados{};
    QString estado = QStringLiteral("pendiente");  // "pendiente", "aprobada", "rechazada"
    std::optional<QString> autorizadoPor{};
    std::optional<QString> autorizadoPorId{};
    std::optional<QString> autorizadoMetodo{};
    std::optional<QDateTime> autorizadoEn{};
    std::optional<QString> motivoRechazo{};

    bool esPendiente() const { return estado == QStringLiteral("pendiente"); }
    bool esAprobada() const { return estado == QStringLiteral("aprobada"); }
    bool esRechazada() const { return estado == QStringLiteral("rechazada"); }
    bool esTotal() const { return tipo == QStringLiteral("total"); }
    bool esParcial() const { return tipo == QStringLiteral("parcial"); }
    bool esSalidaCaja() const { return tipo == QStringLiteral("salida_caja"); }
    bool esCierreCaja() const { return tipo == QStringLiteral("cierre_caja"); }

    // A copy with the decision replaced; motivoRechazo keeps the old one when none is given.
    SolicitudCancelacion copyWith(const QString& estado, const QString& autorizadoPor,
                                  const QString& autorizadoPorId, const QString& autorizadoMetodo,
                                  const QDateTime& autorizadoEn,
                                  const std::optional<QString>& motivoRechazo = std::nullopt) const;
};
