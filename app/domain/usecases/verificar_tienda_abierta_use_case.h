#pragma once
// Whether the business is open now by its weekly hours and closed-day exceptions.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class HorariosRepository;

class VerificarTiendaAbiertaUseCase {
public:
    explicit VerificarTiendaAbiertaUseCase(HorariosRepository& repository) : repository_(repository) {}

    // Repository failures and unreadable times are raised to the caller.
    QCoro::Task<bool> call(QString idNegocio);

private:
    HorariosRepository& repository_;
};
