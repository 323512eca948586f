#pragma once
// The three actions behind the ticket's buttons (send to the kitchen, charge,
// save an edited order), written once for the phone and the wide point of
// sale; the variant gives what differs (which screen must still be shown after
// the wait, whether the cart sheet closes, how the charge opens, log prefixes).
// Every action takes the screen position it is called from. A running action
// ignores a second call.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/cart_item.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "domain/enums/user_role.h"

class AppContainer;
class QDialog;
class QWidget;

enum class VariantePos { telefono, amplia };

class AccionesVentaPos : public QObject {
    Q_OBJECT
public:
    // What other screens provide; the integrator wires them. An empty member
    // falls back as its comment says.
    struct Enlaces {
        // The charge of the cart: phone, the full-screen charge page on the root
        // stack; wide, the charge dialog. Completes when it closes. Empty: the
        // shell's placeholder route when there is one, else one log line.
        std::function<QCoro::Task<>(QWidget* posicion, VentaDraft draft)> cobrarDraft;
        // The charge of an edited sale, likewise.
        std::function<QCoro::Task<>(QWidget* posicion, Venta venta)> cobrarVenta;
        // Kitchen tickets (the lines as loaded for editing and as they are now),
        // started and not awaited. Empty: PrintersProvider::printKitchenTickets.
        std::function<QCoro::Task<>(QWidget* posicion, Venta venta, bool soloCambios,
                                    std::optional<QList<CartItem>> originales, std::optional<QList<CartItem>> actuales)>
            imprimirComandas;
        // The customer's order ticket. Empty: PrintersProvider::printCashierTicket.
        std::function<QCoro::Task<>(QWidget* posicion, Venta venta)> imprimirOrdenCliente;
        // The day summary's reload, not awaited. Empty: nothing.
        std::function<void()> refrescarDashboard;
    };

    // host: the screen that holds the actions (the wide layout checks itself after a wait).
    AccionesVentaPos(AppContainer& container, VariantePos variante, QWidget* host, Enlaces enlaces = {},
                     QObject* parent = nullptr);

    VariantePos variante() const { return variante_; }
    Enlaces& enlaces() { return enlaces_; }
    bool ocupada() const { return *ocupada_; }

    // The three actions as a panel's button callbacks (`enviar`, `cobrar`,
    // `guardarEdicion`), doing nothing once this object is gone.
    template <class A>
    A botones();

    // The actions.
    QCoro::Task<> onSendOrder(QWidget* posicion);
    QCoro::Task<> onCheckout(QWidget* posicion);
    QCoro::Task<> onSaveEdit(QWidget* posicion);

    // The draft of the current cart; none without a profile, without a business
    // id or without lines.
    std::optional<VentaDraft> buildDraft() const;
    // "d|HH:MM" → the local date-time d whole days from `ahora` at HH:MM; none
    // when the text does not read so.
    static std::optional<QDateTime> parseScheduled(const std::optional<QString>& texto, const QDateTime& ahora);

    // Runs `operacion` behind a blocking progress dialog on the root navigator;
    // the dialog closes whether it returns or throws, and a failure passes on.
    template <class T>
    static QCoro::Task<T> conLoading(QWidget* posicion, QString mensaje, std::function<QCoro::Task<T>()> operacion);
    static void toast(QWidget* posicion, const QString& mensaje);
    // The refund confirmation; completes when closed.
    static QCoro::Task<> confirmarReembolso(QWidget* posicion, QString folio, double monto);

    // Whether the position's screen is still shown (its sheet or dialog not ended).
    static bool montada(const QWidget* posicion);

    // The two activity events of a saved edit.
    struct Solicitante {
        std::optional<UserRole> rol;
        QString nombre;
        QString id;
    };
    // What an edit sends for its activity entries (p_auditoria); the back end takes
    // amounts, folio, lines and the authoriser from the rows and the PIN's grant.
    static QJsonObject auditoriaEdicion(const Solicitante& solicitante, const QStringList& agregados,
                                        const QStringList& eliminados, const std::optional<QString>& idAutorizacion,
                                        const QString& idAutorizador = {});

private:
    using Accion = QCoro::Task<> (AccionesVentaPos::*)(QWidget*);
    static QCoro::Task<> correr(QPointer<AccionesVentaPos> acciones, Accion accion, QWidget* posicion);
    // The progress dialog, open on the navigator until closed here.
    static QDialog* abrirProgreso(QWidget* posicion, const QString& mensaje);
    static void cerrarProgreso(QDialog* dialogo);

    QString prefijoDraft() const;
    QString prefijoOrdenCliente() const;
    QCoro::Task<> enviar(QWidget* posicion);
    QCoro::Task<> cobrar(QWidget* posicion);
    QCoro::Task<> guardar(QWidget* posicion);
    Solicitante solicitante() const;
    std::optional<UserRole> rolActual() const;
    static void cerrarHoja(QWidget* posicion);

    AppContainer& container_;
    VariantePos variante_;
    QPointer<QWidget> host_;
    Enlaces enlaces_;
    std::shared_ptr<bool> ocupada_ = std::make_shared<bool>(false);
};

template <class A>
A AccionesVentaPos::botones() {
    const QPointer<AccionesVentaPos> self(this);
    A a;
    a.enviar = [self](QWidget* p) { return correr(self, &AccionesVentaPos::onSendOrder, p); };
    a.cobrar = [self](QWidget* p) { return correr(self, &AccionesVentaPos::onCheckout, p); };
    a.guardarEdicion = [self](QWidget* p) { return correr(self, &AccionesVentaPos::onSaveEdit, p); };
    return a;
}

template <class T>
QCoro::Task<T> AccionesVentaPos::conLoading(QWidget* posicion, QString mensaje,
                                            std::function<QCoro::Task<T>()> operacion) {
    QPointer<QDialog> dialogo = abrirProgreso(posicion, mensaje);
    std::exception_ptr fallo;
    std::optional<T> resultado;
    try {
        resultado.emplace(co_await operacion());
    } catch (...) {
        fallo = std::current_exception();
    }
    cerrarProgreso(dialogo);
    if (fallo) std::rethrow_exception(fallo);
    co_return std::move(*resultado);
}
