#pragma once
// What the payables screen tests share: the shown dialog body of a type.

#include <QtWidgets/QApplication>

#include "test_support.h"

namespace payables_test {

// The visible widget of type T, once it shows (none after the wait).
template <class T>
T* contenido() {
    T* found = nullptr;
    testing_support::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<T*>(w); f && f->isVisible()) found = f;
        return found != nullptr;
    });
    return found;
}

}  // namespace payables_test
