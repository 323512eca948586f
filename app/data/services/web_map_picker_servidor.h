#pragma once
// The loopback side of a map pick: an HTTP server on 127.0.0.1 at a port the
// system chooses, serving the map page to the external browser and taking the
// page's questions and answer:
//   /            the map page
//   /reverse     lat, lng: the address of the point (400 "Coordenadas requeridas")
//   /confirmar   lat, lng, calle, colonia: ends the pick with the point (400 on bad coordinates)
//   /cancelar    ends the pick with none
//   other paths  404 "No encontrado"
// Every request carries the pick's secret (query item "t"), and the server
// answers only its own origin; each answer is closed once written. It closes
// 500 ms after a confirmation, 300 ms after /cancelar and at once when the pick
// ends any other way.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

class GeocodingService;
class QTcpServer;
class QTcpSocket;
class WebMapPickerSolicitud;

class WebMapPickerServidor : public QObject {
    Q_OBJECT
public:
    // Public addresses the page uses: the map library's folder, the tile template
    // ({s}, {z}, {x}, {y}) and the street-map geocoder.
    struct Recursos {
        QString bibliotecaMapa = QStringLiteral("https://unpkg.com/leaflet@1.9.4/dist");
        QString teselas = QStringLiteral("https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png");
        QString geocodificador = QStringLiteral("https://nominatim.openstreetmap.org");
    };

    WebMapPickerServidor(WebMapPickerSolicitud* solicitud, GeocodingService* geocoding, Recursos recursos,
                         QObject* parent = nullptr);
    ~WebMapPickerServidor() override;

    // Binds to 127.0.0.1 on a free port; false (with the reason) when it cannot.
    bool escuchar(QString* error = nullptr);
    quint16 puerto() const;
    // The page's address, secret included.
    QUrl direccion() const;
    QString secreto() const { return secreto_; }
    bool abierto() const;
    // Closes at once, dropping open connections.
    void cerrar();

signals:
    void cerrado();

private:
    QCoro::Task<> atender(QTcpSocket* socket);
    QCoro::Task<> responder(QTcpSocket* socket, QByteArray metodo, QUrl url, QByteArray origen);
    void escribir(QTcpSocket* socket, int estado, const QByteArray& tipo, const QByteArray& cuerpo);
    void cerrarEn(int ms);
    QString origenPropio() const;

    QPointer<WebMapPickerSolicitud> solicitud_;
    GeocodingService* geocoding_;
    Recursos recursos_;
    QTcpServer* servidor_ = nullptr;
    QString secreto_;
    bool terminoPorRuta_ = false;
};
