#pragma once
// "Sin Mesas Libres": the notice of a move or a seating with no free table.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

class QWidget;

namespace sin_mesas_libres {

QCoro::Task<> avisar(QWidget* context, QString texto);

}  // namespace sin_mesas_libres
