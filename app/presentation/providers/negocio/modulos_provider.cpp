#include "presentation/providers/negocio/modulos_provider.h"

#include "domain/errors/error_text.h"
#include "domain/repositories/modulos_repository.h"

ModulosProvider::ModulosProvider(ModulosRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

ModulosProvider::~ModulosProvider() { *vivo_ = false; }

void ModulosProvider::setState(ModulosState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> ModulosProvider::cargar(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = ++generation_;
    {
        ModulosState s = state_;
        s.idNegocio = idNegocio;
        s.status = ModulosStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    ModulosState s;
    try {
        ConfiguracionModulos config = co_await repository_.getConfiguracion(idNegocio);
        if (!*vivo || generation != generation_) co_return;
        s = state_;
        s.config = std::move(config);
        s.status = ModulosStatus::loaded;
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        s = state_;
        s.error = errorText(e);
        s.status = ModulosStatus::error;
    }
    setState(std::move(s));
}

QCoro::Task<> ModulosProvider::setModoKds(QString idNegocio, QString modo) {
    ConfiguracionModulos nueva = state_.config.copyWith({.modoKds = std::move(modo)});
    co_await guardarCambio(std::move(idNegocio), std::move(nueva));
}

QCoro::Task<> ModulosProvider::guardarPeriodoPromedioLavado(QString idNegocio, QString periodo) {
    ConfiguracionModulos nueva = state_.config.copyWith({.periodoPromedioLavado = std::move(periodo)});
    co_await guardarCambio(std::move(idNegocio), std::move(nueva));
}

QCoro::Task<> ModulosProvider::guardarCambio(QString idNegocio, ConfiguracionModulos nueva) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const ConfiguracionModulos anterior = state_.config;
    {
        ModulosState s = state_;
        s.config = nueva;
        s.error.reset();
        setState(std::move(s));
    }
    try {
        co_await repository_.guardarConfiguracion(idNegocio, nueva);
    } catch (const std::exception& e) {
        // A load started meanwhile (another business) keeps its own switches.
        if (!*vivo || generation != generation_) co_return;
        ModulosState s = state_;
        s.config = anterior;
        s.error = errorText(e);
        setState(std::move(s));
    }
}
