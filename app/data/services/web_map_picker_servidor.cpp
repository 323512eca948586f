/*
 * Serves the page of one pick over plain HTTP on the loopback interface and turns the page's
 * requests into calls on the pick. escuchar opens the port, atender collects the bytes of a socket
 * up to the end of the header, responder checks and routes the request, and escribir sends the
 * answer and ends the connection. The server closes at once when the pick ends elsewhere, but with
 * a delay when a route ended it, so that the answer gets out first; terminoPorRuta_ tells the two
 * apart. Lookups suspend responder, so server, socket and pick are checked again after them.
 */
#include "data/services/web_map_picker_servidor.h"

#include <QtCore/QDebug>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <cmath>
#include <optional>

#include "data/services/geocoding_service.h"
#include "data/services/web_map_picker_pagina_html.h"
#include "data/services/web_map_picker_solicitud.h"

using namespace Qt::StringLiterals;

namespace {

// Bounds what is stored for a socket whose header has not ended yet.
constexpr qsizetype kCabeceraMaxima = 16 * 1024;
// The state of a request lives in properties of its socket and so goes away with it.
const char* const kBufferPropiedad = "cobaluPeticion";
const char* const kAtendidaPropiedad = "cobaluAtendida";

std::optional<double> numero(const QUrlQuery& q, const QString& clave) {
    if (!q.hasQueryItem(clave)) return std::nullopt;
    bool ok = false;
    const double v = q.queryItemValue(clave, QUrl::FullyDecoded).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A point of the map: a latitude within [-90, 90]; a longitude of a world copy
// panned past the date line is brought back into [-180, 180].
std::optional<std::pair<double, double>> punto(const QUrlQuery& q) {
    const std::optional<double> lat = numero(q, u"lat"_s), lng = numero(q, u"lng"_s);
    if (!lat || !lng || *lat < -90 || *lat > 90) return std::nullopt;
    double l = *lng;
    if (l < -180 || l > 180) {
        // Shifts the range to start at 0, takes the rest by 360 and shifts back: 190 gives 370,
        // then 10, then -170. fmod keeps the sign, so -190 gives -10, is raised to 350 and ends as
        // 170.
        l = std::fmod(l + 180.0, 360.0);
        if (l < 0) l += 360.0;
        l -= 180.0;
    }
    return std::pair{*lat, l};
}

QByteArray razon(int estado) {
    switch (estado) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

// Both texts go into the markup unescaped, so callers pass fixed text, not values of a request.
QByteArray paginaSimple(const QString& titulo, const QString& cuerpo) {
    return (u"<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>"_s + titulo +
            u"</title></head><body style=\"background:#0f172a;color:#f8fafc;font-family:sans-serif;text-align:center;"
            "padding-top:80px\">"_s +
            cuerpo + u"<script>setTimeout(function(){window.close();},300);</script></body></html>"_s)
        .toUtf8();
}

}  // namespace

WebMapPickerServidor::WebMapPickerServidor(WebMapPickerSolicitud* solicitud, GeocodingService* geocoding,
                                           Recursos recursos, QObject* parent)
    : QObject(parent), solicitud_(solicitud), geocoding_(geocoding), recursos_(std::move(recursos)) {
    // 128 random bits, known only to the page this pick opens.
    QByteArray bytes;
    // Four draws of 32 bits give 16 bytes, written as 32 hex digits that need no escaping in an
    // address or in the script.
    for (int i = 0; i < 4; ++i) {
        const quint32 v = QRandomGenerator::system()->generate();
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    secreto_ = QString::fromLatin1(bytes.toHex());
    if (solicitud) {
        // Ended by anything but its own page (a newer pick, cancel, the time limit): closed at once.
        // A confirmed point came from the page: the route closes once its answers are written.
        connect(solicitud, &WebMapPickerSolicitud::terminada, this, [this] {
            // A result means the point was confirmed. Closing now would abort the socket that
            // still waits for its answer, so the flag leaves the closing to the route.
            if (solicitud_ && solicitud_->resultado()) terminoPorRuta_ = true;
            if (!terminoPorRuta_) cerrar();
        });
        // pickLocation deletes a confirmed pick soon after it ends, perhaps before the delayed
        // close; the flag keeps that from closing the server early. A pick deleted without such an
        // end closes it here.
        connect(solicitud, &QObject::destroyed, this, [this] {
            if (!terminoPorRuta_) cerrar();
        });
    }
}

WebMapPickerServidor::~WebMapPickerServidor() {
    if (servidor_) servidor_->close();
}

bool WebMapPickerServidor::escuchar(QString* error) {
    servidor_ = new QTcpServer(this);
    if (!servidor_->listen(QHostAddress::LocalHost, 0)) {
        if (error) *error = servidor_->errorString();
        return false;
    }
    connect(servidor_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (servidor_ && servidor_->hasPendingConnections()) {
            QTcpSocket* socket = servidor_->nextPendingConnection();
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { atender(socket); });
        }
    });
    connect(servidor_, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        qWarning().noquote() << "[WebMapPickerService] Error en servidor loopback:"
                             << (servidor_ ? servidor_->errorString() : QString());
        // Ends the pick, so that its caller does not wait for the time limit on a server that
        // cannot accept the page.
        if (solicitud_) solicitud_->cancelar();
    });
    return true;
}

quint16 WebMapPickerServidor::puerto() const { return servidor_ ? servidor_->serverPort() : 0; }
bool WebMapPickerServidor::abierto() const { return servidor_ && servidor_->isListening(); }
QString WebMapPickerServidor::origenPropio() const { return u"http://127.0.0.1:"_s + QString::number(puerto()); }

QUrl WebMapPickerServidor::direccion() const { return QUrl(origenPropio() + u"/?t="_s + secreto_); }

void WebMapPickerServidor::cerrar() {
    if (!servidor_) return;
    QTcpServer* s = servidor_;
    // Set to null first, so that a second call returns at once and cerrado is emitted a single
    // time.
    servidor_ = nullptr;
    s->close();
    // abort drops data not yet sent, which is why the routes close through cerrarEn. The sockets
    // delete themselves later, not during this loop.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
    emit cerrado();
    deleteLater();
}

void WebMapPickerServidor::cerrarEn(int ms) {
    QPointer<WebMapPickerServidor> self(this);
    QTimer::singleShot(ms, this, [self] {
        if (self) self->cerrar();
    });
}

QCoro::Task<> WebMapPickerServidor::atender(QTcpSocket* socket) {
    // One request per connection: whatever arrives after the header was handled is read and
    // dropped.
    if (socket->property(kAtendidaPropiedad).toBool()) {
        socket->readAll();
        co_return;
    }
    // A header may arrive in several pieces; the earlier ones wait in the socket's property until
    // the blank line is found.
    QByteArray buffer = socket->property(kBufferPropiedad).toByteArray() + socket->readAll();
    const qsizetype fin = buffer.indexOf("\r\n\r\n");
    if (fin < 0) {
        if (buffer.size() > kCabeceraMaxima) {
            socket->setProperty(kAtendidaPropiedad, true);
            escribir(socket, 431, "text/plain; charset=utf-8", "Cabeceras demasiado grandes");
        } else {
            socket->setProperty(kBufferPropiedad, buffer);
        }
        co_return;
    }
    // Marked before responder can suspend, so that more bytes during a lookup do not start a
    // second answer on the same socket.
    socket->setProperty(kAtendidaPropiedad, true);
    socket->setProperty(kBufferPropiedad, QVariant());
    const QList<QByteArray> lineas = buffer.left(fin).split('\n');
    // The request line, such as "GET /?t=... HTTP/1.1", gives method and target; the protocol part
    // is not looked at.
    const QList<QByteArray> inicio = lineas.value(0).trimmed().split(' ');
    if (inicio.size() < 2) {
        escribir(socket, 400, "text/plain; charset=utf-8", "Petición inválida");
        co_return;
    }
    QByteArray origen;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray l = lineas[i].trimmed();
        const qsizetype dos = l.indexOf(':');
        if (dos > 0 && l.left(dos).trimmed().toLower() == "origin") origen = l.mid(dos + 1).trimmed();
    }
    co_await responder(socket, inicio[0].toUpper(), QUrl(QString::fromLatin1(inicio[1]), QUrl::TolerantMode), origen);
}

// Method, address and origin are taken by value because the coroutine still needs its own copies
// after a suspension.
QCoro::Task<> WebMapPickerServidor::responder(QTcpSocket* socket, QByteArray metodo, QUrl url, QByteArray origen) {
    QPointer<QTcpSocket> s(socket);
    QPointer<WebMapPickerServidor> self(this);
    if (metodo == "OPTIONS") {
        escribir(socket, 200, "text/plain; charset=utf-8", {});
        co_return;
    }
    // Opening the page in the browser normally sends no Origin header, so an absent one is
    // accepted and the secret decides alone.
    const QUrlQuery q(url);
    // Only this pick's page: its secret, and no other site's origin.
    if (!url.isValid() || q.queryItemValue(u"t"_s) != secreto_ ||
        (!origen.isEmpty() && QString::fromLatin1(origen) != origenPropio())) {
        escribir(socket, 403, "text/plain; charset=utf-8", "Acceso denegado");
        co_return;
    }
    const QString ruta = url.path();
    if (ruta == u"/"_s) {
        const WebMapPickerPagina pagina = solicitud_ ? solicitud_->pagina() : WebMapPickerPagina{};
        escribir(socket, 200, "text/html; charset=utf-8",
                 WebMapPickerPaginaHtml::generar(pagina, puerto(), secreto_, recursos_.bibliotecaMapa, recursos_.teselas,
                                                 recursos_.geocodificador)
                     .toUtf8());
    } else if (ruta == u"/reverse"_s) {
        const std::optional<std::pair<double, double>> p = punto(q);
        if (!p) {
            escribir(socket, 400, "text/plain; charset=utf-8", "Coordenadas requeridas");
            co_return;
        }
        const std::optional<double> lat = p->first, lng = p->second;
        QJsonObject r;
        // A failed lookup is still answered with 200, but with an error field and no street or
        // neighbourhood; the page then turns to the geocoder by itself. Without a geocoding
        // service the fields are empty strings, with the same effect.
        try {
            std::optional<DireccionGeocodificada> d;
            if (geocoding_) d = co_await geocoding_->reverseGeocode(*lat, *lng);
            const QString cn = d ? d->calleNumero() : QString();
            // Street with number is preferred; when that is empty or just the general text
            // "Ubicación seleccionada", the plain street is sent.
            r = QJsonObject{{u"calle"_s, d ? (!cn.isEmpty() && cn != u"Ubicación seleccionada"_s ? cn : d->calle) : QString()},
                            {u"colonia"_s, d ? d->colonia : QString()},
                            {u"ciudad"_s, d ? d->ciudad : QString()},
                            {u"estado"_s, d ? d->estado : QString()},
                            {u"formatted"_s, d ? d->direccionFormateada : QString()}};
        } catch (const std::exception& e) {
            r = QJsonObject{{u"error"_s, QString::fromUtf8(e.what())}};
        }
        // The pick may have ended or the browser may have dropped the connection during the
        // lookup.
        if (!self || !s) co_return;
        escribir(s, 200, "application/json; charset=utf-8", QJsonDocument(r).toJson(QJsonDocument::Compact));
    } else if (ruta == u"/confirmar"_s) {
        const std::optional<std::pair<double, double>> p = punto(q);
        if (!p) {
            escribir(socket, 400, "text/plain; charset=utf-8", "Parámetros de coordenadas inválidos");
            co_return;
        }
        const std::optional<double> lat = p->first, lng = p->second;
        const QString calle = q.queryItemValue(u"calle"_s, QUrl::FullyDecoded).trimmed();
        const QString colonia = q.queryItemValue(u"colonia"_s, QUrl::FullyDecoded).trimmed();
        // A confirmation that comes after the pick has ended changes nothing and gets the same
        // page as answer.
        if (solicitud_ && solicitud_->pendiente()) {
            QPointer<WebMapPickerSolicitud> sol = solicitud_;
            co_await sol->confirmar(*lat, *lng, calle, colonia);
            if (!self) co_return;
            // Still pending: an earlier confirmation is being looked up and ends the pick itself.
            if (!sol || !sol->pendiente()) cerrarEn(500);
        }
        if (!s) co_return;
        escribir(s, 200, "text/html; charset=utf-8",
                 paginaSimple(u"Ubicación Confirmada"_s, u"<h2>\u2713 Ubicación guardada</h2>"_s));
    } else if (ruta == u"/cancelar"_s) {
        escribir(socket, 200, "text/html; charset=utf-8", paginaSimple(u"Operación cancelada"_s, u"<h3>Operación cancelada</h3>"_s));
        // Set before cancelar, whose signal would otherwise close the server and abort the socket
        // with the answer just written.
        terminoPorRuta_ = true;
        if (solicitud_) solicitud_->cancelar();
        cerrarEn(300);
    } else {
        escribir(socket, 404, "text/plain; charset=utf-8", "No encontrado");
    }
}

void WebMapPickerServidor::escribir(QTcpSocket* socket, int estado, const QByteArray& tipo, const QByteArray& cuerpo) {
    // The browser may have hung up in the meantime; there is nobody left to answer then.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    QByteArray r = "HTTP/1.1 " + QByteArray::number(estado) + ' ' + razon(estado) + "\r\n";
    r += "Content-Type: " + tipo + "\r\n";
    // Counts bytes, not characters: the body is already UTF-8, where "ó" takes two.
    r += "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n";
    r += "Access-Control-Allow-Origin: " + origenPropio().toLatin1() + "\r\n";
    r += "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n";
    // no-store keeps the page, which contains the secret, out of the browser's cache.
    r += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    socket->write(r + cuerpo);
    // Closes only after the bytes written above have been sent, unlike abort.
    socket->disconnectFromHost();
}
