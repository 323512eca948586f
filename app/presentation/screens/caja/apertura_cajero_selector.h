#pragma once
// "Cajero en turno:" on the opening screen: who the session is opened for and,
// for administrators, the sheet to pick another person or enter an open session.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/corte_caja.h"
#include "domain/entities/empleado.h"
#include "domain/entities/user_profile.h"
#include "presentation/screens/caja/destinatario_caja.h"

class CortesCajaProvider;
class QLabel;
class UiPildora;
class UiSuperficie;

class AperturaCajeroSelector : public QFrame {
    Q_OBJECT
public:
    AperturaCajeroSelector(CortesCajaProvider& cortes, QWidget* parent = nullptr);

    void setDatos(const DestinatarioCaja& destinatario, QList<DestinatarioCaja> candidatos);
    bool esSeleccionable() const { return !candidatos_.isEmpty(); }
    const QList<DestinatarioCaja>& candidatos() const { return candidatos_; }

    // Who an administrator may pick, in order; nobody for other roles.
    static QList<DestinatarioCaja> candidatosPara(const std::optional<UserRole>& rolActuante,
                                                  const std::optional<Empleado>& empleadoActivo,
                                                  const std::optional<UserProfile>& profile,
                                                  const QList<Empleado>& empleados);

    // The sheet; it reads the open sessions once, when it opens.
    QCoro::Task<> abrirSelectorModal();

signals:
    void onChanged(const DestinatarioCaja& destinatario);
    // A candidate with an open session was picked.
    void onOperar(const CorteCaja& corte, const QString& nombre);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elidir();

    CortesCajaProvider& cortes_;
    DestinatarioCaja destinatario_;
    QList<DestinatarioCaja> candidatos_;
    QLabel* avatar_ = nullptr;
    QLabel* nombre_ = nullptr;
    UiPildora* badge_ = nullptr;
    UiSuperficie* avatarFondo_ = nullptr;
    QLabel* chevron_ = nullptr;
    bool abierto_ = false;
};
