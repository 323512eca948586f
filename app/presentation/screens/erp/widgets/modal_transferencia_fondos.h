#pragma once
// Moves an amount from one finance group to another.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/adaptive_content.h"
#include "core/utils/id_operacion.h"

class AppContainer;
class QComboBox;
class QLineEdit;
class QPushButton;

class ModalTransferenciaFondos : public AdaptiveContent {
    Q_OBJECT
public:
    // True after a transfer; none when closed otherwise.
    static QCoro::Task<std::optional<bool>> show(QWidget* context, AppContainer& c,
                                                 std::optional<QString> initialGrupoOrigenId = std::nullopt);

    ModalTransferenciaFondos(AppContainer& c, std::optional<QString> initialGrupoOrigenId, QWidget* parent = nullptr);

    const std::optional<QString>& origen() const { return origen_; }
    const std::optional<QString>& destino() const { return destino_; }
    void elegirOrigen(const QString& id);
    void elegirDestino(const QString& id);
    QLineEdit* monto() const { return monto_; }
    QLineEdit* concepto() const { return concepto_; }
    QCoro::Task<> ejecutarTransferencia();
    // The operation id a transfer now would carry.
    QString idOperacionActual();

private:
    void elegirGrupos();
    void render();
    QCoro::Task<> abrirCalculadora();

    AppContainer& c_;
    std::optional<QString> origen_;
    std::optional<QString> destino_;
    bool guardando_ = false;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    QComboBox* origenBox_ = nullptr;
    QComboBox* destinoBox_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QLineEdit* concepto_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};
