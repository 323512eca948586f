#pragma once
// Settings of the finance console for one business.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

struct ErpConfiguracion {
    QString idNegocio;
    QString monedaSimbolo = QStringLiteral("$");
    QString monedaCodigo = QStringLiteral("MXN");
    std::optional<QString> idGrupoPredeterminado;  // none: no default group
    // Share of each group in percent, in the order read.
    QList<QPair<QString, double>> prorrateoPredeterminado;
    int diasAnticipacionRecordatorio = 3;
    bool exigirPinErp = true;
    bool notificacionesLocales = true;
    std::optional<QDateTime> actualizadoEn;

    static ErpConfiguracion porDefecto(const QString& idNegocio) {
        ErpConfiguracion c;
        c.idNegocio = idNegocio;
        return c;
    }

    // A value left none is kept; idGrupoPredeterminado given as an empty
    // optional (std::optional<QString>{}) clears the default group.
    struct Patch {
        std::optional<QString> monedaSimbolo;
        std::optional<QString> monedaCodigo;
        std::optional<std::optional<QString>> idGrupoPredeterminado;
        std::optional<QList<QPair<QString, double>>> prorrateoPredeterminado;
        std::optional<int> diasAnticipacionRecordatorio;
        std::optional<bool> exigirPinErp;
        std::optional<bool> notificacionesLocales;
    };
    ErpConfiguracion copyWith(const Patch& patch) const;

    bool operator==(const ErpConfiguracion&) const = default;
};
