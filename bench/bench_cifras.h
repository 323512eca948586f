#pragma once
// What the benchmarks share: driving a task to its end on this thread and the
// median, 95th percentile and worst of a set of timings.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

// The program's start names the machine's zone as TZ when none is set; a bench
// of date-heavy work does the same before it measures.
inline void zonaComoElPrograma() {
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

template <typename T>
T esperar(QCoro::Task<T> tarea) {
    std::optional<T> valor;
    std::exception_ptr fallo;
    bool listo = false;
    auto conductor = [](QCoro::Task<T> t, std::optional<T>* v, std::exception_ptr* f, bool* l) -> QCoro::Task<> {
        try {
            v->emplace(co_await std::move(t));
        } catch (...) {
            *f = std::current_exception();
        }
        *l = true;
    }(std::move(tarea), &valor, &fallo, &listo);
    while (!listo) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (fallo) std::rethrow_exception(fallo);
    return std::move(*valor);
}

inline void esperar(QCoro::Task<> tarea) {
    bool listo = false;
    std::exception_ptr fallo;
    auto conductor = [](QCoro::Task<> t, std::exception_ptr* f, bool* l) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            *f = std::current_exception();
        }
        *l = true;
    }(std::move(tarea), &fallo, &listo);
    while (!listo) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (fallo) std::rethrow_exception(fallo);
}

struct Cifras {
    double mediana = 0, p95 = 0, peor = 0;
};

inline Cifras cifras(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t at95 = std::min(ms.size() - 1, size_t(std::ceil(0.95 * double(ms.size()))) - 1);
    return {ms[ms.size() / 2], ms[at95], ms.back()};
}

// The figures of `rondas` timed runs of the step.
inline Cifras medir(int rondas, const std::function<void()>& paso) {
    std::vector<double> ms;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer t;
        t.start();
        paso();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return cifras(std::move(ms));
}

}  // namespace bench
