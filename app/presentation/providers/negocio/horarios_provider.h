#pragma once
// The active business's weekly opening rows and exceptions, and whether it is
// open now (checked again every 60 s while a business is bound).

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/excepcion_horario.h"
#include "domain/entities/horario_estandar.h"
#include "domain/repositories/horarios_repository.h"

class VerificarTiendaAbiertaUseCase;

struct HorariosState {
    std::optional<QString> idNegocio;
    QList<HorarioEstandar> horarios;      // 1 = Monday … 7 = Sunday, in the back end's order
    QList<ExcepcionHorario> excepciones;  // earliest first day first
    bool isLoading = false;
    bool estaAbierto = false;
};

class HorariosProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervaloVerificacionMs = 60'000;

    HorariosProvider(HorariosRepository& repository, VerificarTiendaAbiertaUseCase& verificar,
                     QObject* parent = nullptr);
    ~HorariosProvider() override;

    const HorariosState& state() const { return state_; }
    const QList<HorarioEstandar>& horarios() const { return state_.horarios; }
    const QList<ExcepcionHorario>& excepciones() const { return state_.excepciones; }
    bool estaAbierto() const { return state_.estaAbierto; }
    bool isLoading() const { return state_.isLoading; }
    const std::optional<QString>& idNegocio() const { return state_.idNegocio; }

    // The same business does nothing; else binds it, loads and starts the timer.
    QCoro::Task<> start(QString idNegocio);
    // Cancels the timer and forgets the business; no notification.
    void stop();
    // Never fails: a failed read keeps the lists.
    QCoro::Task<> cargarDatos();
    QCoro::Task<> verificarAbierto();
    // Writes raise their failure after the loading flag is cleared; no business: nothing.
    QCoro::Task<> guardarHorariosDia(int diaSemana, QList<HorariosRepository::Turno> turnos);
    QCoro::Task<> crearExcepcion(QDate fechaInicio, QDate fechaFin);
    QCoro::Task<> eliminarExcepcion(QString idExcepcion);
    void dispose() { timer_.stop(); }

signals:
    void changed();

private:
    void setState(HorariosState s);
    void setLoading(bool loading);

    HorariosRepository& repository_;
    VerificarTiendaAbiertaUseCase& verificar_;
    HorariosState state_;
    QTimer timer_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
