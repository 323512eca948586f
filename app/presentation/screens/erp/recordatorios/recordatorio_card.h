#pragma once
// One reminder: type, title and priority, its links, notes, the due badge, the
// estimated amount and "Resolver"; its menu postpones, edits or deletes it.

#include "presentation/widgets/ui/ui_superficie.h"

#include <QCoro/QCoroTask>

#include "domain/entities/erp_recordatorio.h"

class AppContainer;
class QPushButton;

class RecordatorioCard : public UiSuperficie {
    Q_OBJECT
public:
    RecordatorioCard(ErpRecordatorio recordatorio, AppContainer& c, QWidget* parent = nullptr);

    const ErpRecordatorio& recordatorio() const { return r_; }
    QPushButton* botonResolver() const { return resolver_; }
    QPushButton* botonMenu() const { return menu_; }
    // The actions of the menu, in order ("Posponer..." only for a pending one).
    QStringList opcionesMenu() const;

    static QString etiquetaTipo(const QString& tipo);
    static QColor colorTipo(const QString& tipo);
    static QString iconoTipo(const QString& tipo);
    // The due badge's text.
    static QString textoVencimiento(const ErpRecordatorio& r);

    QCoro::Task<> resolver();
    QCoro::Task<> confirmarEliminar();
    QCoro::Task<> posponer();
    QCoro::Task<> editar();

private:
    ErpRecordatorio r_;
    AppContainer& c_;
    QPushButton* resolver_ = nullptr;
    QPushButton* menu_ = nullptr;
    bool resolviendo_ = false;
};
