#pragma once
// The active business's commission partners, by name. A failure keeps the
// list and stores its text; answers for a business no longer shown are dropped.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/socio_negocio.h"

class SociosRepository;

struct SociosState {
    std::optional<QString> idNegocio;  // the business the list belongs to
    QList<SocioNegocio> socios;
    std::optional<QString> error;
};

class SociosProvider : public QObject {
    Q_OBJECT
public:
    explicit SociosProvider(SociosRepository& repository, QObject* parent = nullptr);
    ~SociosProvider() override;

    const SociosState& state() const { return state_; }
    const QList<SocioNegocio>& socios() const { return state_.socios; }
    const std::optional<QString>& error() const { return state_.error; }

    QCoro::Task<> cargarSocios(QString idNegocio);
    // The stored row (with its id) when saved; none on failure, with the text in error().
    QCoro::Task<std::optional<SocioNegocio>> guardarSocio(SocioNegocio socio);
    QCoro::Task<bool> eliminarSocio(QString idSocio);
    void limpiar();

    // Names by UTF-16 code unit: upper case before lower case, accents after z.
    static void ordenar(QList<SocioNegocio>& socios);

signals:
    void changed();

private:
    void setState(SociosState s);

    SociosRepository& repository_;
    SociosState state_;
    quint64 generation_ = 0;  // moves on with another business and with limpiar()
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
