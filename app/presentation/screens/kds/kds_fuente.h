#pragma once
// What both kitchen displays read: the viewer's role and kitchen filter, the
// business, and its live ticket list (one stream per business id, opened
// again only when the id changes).

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

#include "core/utils/stream_subscription.h"
#include "domain/entities/ticket_kds.h"
#include "domain/enums/user_role.h"
#include "presentation/screens/kds/kds_station.h"

class AppContainer;

class KdsFuente : public QObject {
    Q_OBJECT
public:
    enum class Estado { sinNegocio, cargando, lista, error };
    KdsFuente(AppContainer& c, QObject* parent = nullptr);

    Estado estado() const { return estado_; }
    const QString& error() const { return error_; }
    const QList<TicketKds>& tickets() const { return tickets_; }
    const QString& idNegocio() const { return idNegocio_; }
    std::optional<UserRole> rol() const { return rol_; }
    bool esCocinero() const { return rol_ && *rol_ == UserRole::cocinero; }
    bool esMesero() const { return rol_ && *rol_ == UserRole::mesero; }
    // Where the display opens: packing for a non-cook where the kitchen works on paper.
    KdsStation estacionInicial() const;
    // The acting employee's filter, for a cook only.
    std::optional<QJsonObject> filtro() const { return esCocinero() ? filtro_ : std::nullopt; }
    // Streams opened so far (one per business id shown).
    int aperturas() const { return aperturas_; }

signals:
    void rolCambiado();
    void ticketsCambiados();

private:
    void leer();

    AppContainer& c_;
    Estado estado_ = Estado::sinNegocio;
    QString error_;
    QList<TicketKds> tickets_;
    QString idNegocio_;
    std::optional<UserRole> rol_;
    std::optional<QJsonObject> filtro_;
    StreamSubscription suscripcion_;
    int aperturas_ = 0;
};
