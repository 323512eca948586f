#pragma once
// The selection rules of the sale-time configurator, shared by its sheet and
// its dialog: chosen variant, option counts per group, quantity and note; the
// visible and invalid groups, the stock cap, validity, the error text, the unit
// price and the result. Reads the cart (stock left, vehicle) but never changes it.
//
//   ModificadoresState s({.producto = p}, &cart);
//   s.toggle(grupo, opcion);
//   if (s.esValido()) done(s.confirmar());

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/cliente_vehiculo.h"
#include "presentation/screens/pos/configuracion_pedido.h"

class CartProvider;

// Where a text is shown: the two layouts word some of them differently.
enum class ModificadoresLayout { sheet, dialog };

class ModificadoresState {
public:
    struct Entrada {
        Producto producto{};
        // Given: edit mode, started from this line.
        std::optional<ConfiguracionPedido> inicial{};
        // Edit mode: the units of the line being edited.
        int unidadesLinea = 1;
        // Ignored in edit mode.
        QList<OpcionPersonalizacion> opcionesPreseleccionadas{};
    };

    // `cart` may be none (the cart cannot be read: the stored stock caps).
    ModificadoresState(Entrada entrada, const CartProvider* cart);

    const Producto& producto() const { return entrada_.producto; }
    bool esEdicion() const { return entrada_.inicial.has_value(); }
    const std::optional<ProductoVariante>& variante() const { return variante_; }
    QList<ProductoVariante> variantesActivas() const;
    int cantidad() const { return cantidad_; }
    const QString& nota() const { return nota_; }
    void setNota(const QString& nota) { nota_ = nota; }
    // Dialog only: set by an attempt to confirm while invalid, cleared by any change of variant or options.
    bool confirmAttempted() const { return confirmAttempted_; }
    std::optional<ClienteVehiculo> vehiculo() const;

    // Groups shown: active with options, their trigger variant chosen, their trigger
    // option chosen in a group that is itself shown.
    QList<const GrupoPersonalizacion*> gruposVisibles() const;
    QList<const GrupoPersonalizacion*> gruposInvalidos() const;
    bool esVisible(const QString& idGrupo) const;
    bool isOpcionSelected(const QString& idOpcion) const;
    int countInGroup(const QString& idGrupo) const;
    int countOf(const QString& idGrupo, const QString& idOpcion) const;
    // Maximum 0 or below the maximum.
    bool puedeAgregar(const GrupoPersonalizacion& grupo) const;
    static bool esUnicaObligatoria(const GrupoPersonalizacion& grupo);
    int maxStockPermitido() const;
    bool esValido() const;
    std::optional<QString> errorText(ModificadoresLayout layout) const;
    double precioUnitario() const;
    // The variant the cart's vehicle fixes for a car-wash product, if any.
    std::optional<ProductoVariante> varianteFijada() const;

    void toggle(const GrupoPersonalizacion& grupo, const OpcionPersonalizacion& opcion);
    void incrementarOpcion(const GrupoPersonalizacion& grupo, const OpcionPersonalizacion& opcion);
    void decrementarOpcion(const GrupoPersonalizacion& grupo, const OpcionPersonalizacion& opcion);
    // None when applied; the message to show when the vehicle keeps the variant.
    std::optional<QString> seleccionarVariante(const ProductoVariante& variante);
    void incQty();
    void decQty();
    // After the first showing: no stock left sets the quantity to 0.
    void alMostrar();
    void marcarIntentoInvalido() { confirmAttempted_ = true; }
    ConfiguracionPedido confirmar() const;

private:
    bool candidato(const GrupoPersonalizacion& g) const;
    QList<const GrupoPersonalizacion*> calcularVisibles() const;
    void prune();
    void cambio() { confirmAttempted_ = false; }

    Entrada entrada_;
    QPointer<CartProvider> cart_;
    std::optional<ProductoVariante> variante_;
    QHash<QString, QHash<QString, int>> seleccion_;  // group id → option id → count ≥ 1
    int cantidad_ = 1;
    QString nota_;
    bool confirmAttempted_ = false;
};
