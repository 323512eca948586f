#pragma once
// One consumer-app order waiting in the inbox: a compact summary that a tap
// expands in place to the whole order (lines, address, deposit or transfer,
// appointment, contact links) with "Rechazar" and the accept button. The phone
// and the wide inbox share it and differ only in sizes and one note.

#include <QtCore/QDateTime>
#include <QtCore/QUrl>
#include <QtWidgets/QFrame>

#include <functional>
#include <utility>

#include "domain/entities/venta.h"

class NegocioProvider;
class NotificationsProvider;
class QVBoxLayout;
class UiTarjetaAcento;

class PosIncomingOrderCard : public QFrame {
    Q_OBJECT
public:
    enum class Variante { telefono, tablet };
    using Accion = std::function<void()>;

    PosIncomingOrderCard(Variante variante, const NotificationsProvider& inbox, const NegocioProvider* negocio,
                         Venta venta, Accion onAceptar, Accion onRechazar, QWidget* parent = nullptr);

    // Draws the card again for the order as the inbox now holds it; keeps the expanded flag.
    void actualizar(Venta venta);
    bool expandida() const { return expandida_; }
    void setExpandida(bool expandida);
    const Venta& venta() const { return venta_; }

    static QString iniciales(const std::optional<QString>& nombre);
    static QString tiempoTranscurrido(const QDateTime& creado, const QDateTime& ahora);
    // Deposit D (P % of T, halves away from zero) and balance B (never below 0).
    static std::pair<qint64, double> anticipo(int porcentaje, double total);
    // "Cita: 5 de marzo a las 1:07 PM".
    static QString textoCita(const QDateTime& momento);
    // Digits only, the last 10 when there are more.
    static QString digitosTelefono(const QString& telefono);
    static QUrl enlaceWhatsApp(const QString& telefono, const QString& mensaje = QString());
    static QString etiquetaAceptar(const Venta& venta);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void render();
    // What the card shows of the order, its lines and totals; the same text draws nothing again.
    QString firma() const;
    void construirCabecera(QVBoxLayout* col);
    void construirDetalle(QVBoxLayout* col);

    Variante variante_;
    const NotificationsProvider& inbox_;
    const NegocioProvider* negocio_;
    Venta venta_;
    Accion onAceptar_;
    Accion onRechazar_;
    bool expandida_ = false;
    QString firma_;
    UiTarjetaAcento* marco_ = nullptr;
    QWidget* contenido_ = nullptr;
    QWidget* cabecera_ = nullptr;
};
