#pragma once
// One employee's tip movements (tips earned and their payouts) with the
// balance the caller says is still to collect. It only reads and closes: a
// dialog from 600 px of width, a bottom sheet below.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>

#include "domain/entities/movimiento_propina_historial.h"
#include "presentation/widgets/adaptive_content.h"

class CortesCajaProvider;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class ModalHistorialPropinas : public AdaptiveContent {
    Q_OBJECT
public:
    // The history request (business id, user id).
    using Cargador = std::function<QCoro::Task<QList<MovimientoPropinaHistorial>>(QString, QString)>;
    enum class Estado { cargando, error, vacio, lista };

    static constexpr int kAnchoDialogo = 600;  // from here on a dialog

    // Opens the history over the screen of `context`; done when it closes.
    static QCoro::Task<> mostrar(QWidget* context, CortesCajaProvider& cortes, QString idNegocio, QString idUsuario,
                                 QString nombre, double saldo);
    // "09/11 12:15 AM": day/month and the 12-hour time, no year.
    static QString formatFecha(const QDateTime& fecha);
    static Cargador cargadorDe(CortesCajaProvider& cortes);

    ModalHistorialPropinas(Cargador cargador, QString idNegocio, QString idUsuario, QString nombre, double saldo,
                           QWidget* parent = nullptr);

    Estado estado() const { return estado_; }
    QPushButton* cerrar() const { return cerrar_; }
    // Shows the panel's own grab handle (the sheet brings its own).
    void setHandleVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> cargar();
    void mostrarEstado(Estado estado, const QString& error = QString());
    QWidget* fila(const MovimientoPropinaHistorial& m);

    Cargador cargador_;
    QString idNegocio_, idUsuario_;
    Estado estado_ = Estado::cargando;
    QList<MovimientoPropinaHistorial> movimientos_;
    QWidget* handle_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QVBoxLayout* cuerpoLayout_ = nullptr;
    QPushButton* cerrar_ = nullptr;
};
