#pragma once
// A business of its own in the local back end and a client signed in for it.
// The token the client sends can be swapped (tokenActual) to make requests fail.

#include "backend_fixture.h"
#include "test_support.h"

#include "backendkit/backend_client.h"

#include <gtest/gtest.h>

#include <memory>

class PromosFixture : public ::testing::Test {
protected:
    void SetUp() override;

    std::unique_ptr<backendkit::BackendClient> newClient() const;
    // A second business, with the owner's token switched to it when asked.
    QString nuevoNegocio(const QString& nombre);
    void usarNegocio(const QString& idNegocio);

    QString insertCategoria(const QString& nombre, const QString& idNegocio = {});
    QString insertProducto(const QString& nombre, double precio, const QString& idCategoria,
                           const QString& idNegocio = {});

    testing_support::BackendFixture* be = nullptr;
    QString negocio, uid;
    std::shared_ptr<QString> tokenActual = std::make_shared<QString>();
    std::unique_ptr<backendkit::BackendClient> client;
};
