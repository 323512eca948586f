#pragma once
// "Dispositivos": the kitchen mode of the business, the printers of this
// device and the business, and the form to add or edit one.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/printer_config.h"

class CatalogoProvider;
class EmpleadosProvider;
class ModoCocinaCard;
class ModulosProvider;
class PrintersProvider;
class PullToRefresh;
class ProfileProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ImpresoraFormSheet;

class DispositivosTab : public QWidget {
    Q_OBJECT
public:
    struct Fuentes {
        PrintersProvider* printers = nullptr;
        ModulosProvider* modulos = nullptr;
        const ProfileProvider* perfil = nullptr;
        const EmpleadosProvider* empleados = nullptr;
        const CatalogoProvider* catalogo = nullptr;
    };
    DispositivosTab(Fuentes fuentes, std::function<QCoro::Task<>()> refresh, QWidget* parent = nullptr);

    ModoCocinaCard* modoCocinaCard() const { return modoCard_; }
    QPushButton* addButton() const { return agregar_; }
    PullToRefresh* pullToRefresh() const { return pull_; }
    // The form opened last, while it is open.
    ImpresoraFormSheet* openForm() const;

    QCoro::Task<> _abrirFormularioImpresora(std::optional<PrinterConfig> printer = std::nullopt);

private:
    void render();
    std::optional<QString> idNegocio() const;

    Fuentes f_;
    std::function<QCoro::Task<>()> refresh_;
    ModoCocinaCard* modoCard_ = nullptr;
    QWidget* lista_ = nullptr;
    QVBoxLayout* listaLayout_ = nullptr;
    QPushButton* agregar_ = nullptr;
    PullToRefresh* pull_ = nullptr;
    QPointer<ImpresoraFormSheet> form_;
};
