#pragma once
// Runs a cleanup when the scope ends, a failed ASSERT included (its own failure is
// swallowed: it must not hide the test's).

#include <functional>
#include <utility>

namespace testing_support {

class AlSalir {
public:
    explicit AlSalir(std::function<void()> limpiar) : limpiar_(std::move(limpiar)) {}
    ~AlSalir() {
        try {
            if (limpiar_) limpiar_();
        } catch (...) {
        }
    }
    AlSalir(const AlSalir&) = delete;
    AlSalir& operator=(const AlSalir&) = delete;

private:
    std::function<void()> limpiar_;
};

}  // namespace testing_support
