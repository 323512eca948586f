#pragma once
// Which buttons the order detail's action bar offers, from the order and the
// acting role, in the bar's arrangement.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/venta.h"
#include "domain/enums/user_role.h"

class PedidoAccionesReglas {
public:
    enum class Boton {
        confirmarDevolucion,
        cargarARepartidor,
        cobrarSeleccion,
        cancelarDivision,
        entregarARepartidor,
        cobrar,
        registrarAbono,  // "Registrar Abono" and "Cobrar Crédito (…)"
        dividir,
        precuenta,
        marcarEntregado,
        editar,
        cancelar,
    };
    struct Item {
        Boton boton;
        QString texto;
        bool habilitado = true;
    };
    struct Barra {
        std::optional<QString> aviso;  // the panel of a cancelled or returned order
        QList<Item> primaria;
        QList<Item> secundaria;
    };
    static Barra barra(const Venta& v, const std::optional<UserRole>& rol, bool modoDivision, double totalSeleccionado);

    // How each button is drawn: filled in its colour, or outlined in it.
    enum class Color { verde, azul, rojo, grisOscuro, ambar };
    struct Estilo {
        Color color;
        bool relleno = false;
        bool operator==(const Estilo&) const = default;
    };
    static Estilo estilo(Boton b);
};
