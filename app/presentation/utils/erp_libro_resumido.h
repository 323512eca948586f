#pragma once
// A ledger reduced to what a period's totals read of each movement: its kind,
// its principal category and groups as numbers, its amount and split shares in
// centavos. Made once per ledger and category tree, so a period step or a group
// change compares numbers instead of hashing texts for every movement.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"

class ErpLibroResumido {
public:
    enum class Tipo : quint8 { otro, ingreso, gasto };
    struct Movimiento {
        qint64 centavos = 0;  // of the whole amount
        qint32 clave = 0;     // position in claves() of its principal category
        qint32 grupo = -1;    // its own group; -1: none
        qint32 reparto = 0;   // first share in the shares
        qint32 partes = 0;    // shares of a "prorrateo"
        Tipo tipo = Tipo::otro;
        bool prorrateo = false;
    };
    struct Parte {
        qint32 grupo = 0;
        qint64 centavos = 0;
    };

    ErpLibroResumido(const QList<ErpTransaccion>& transacciones, const QList<ErpCategoria>& categorias);

    // Made from these very lists (not copies that changed since).
    bool resume(const QList<ErpTransaccion>& transacciones, const QList<ErpCategoria>& categorias) const {
        return transacciones_.isSharedWith(transacciones) && transacciones_.size() == transacciones.size() &&
               categorias_.isSharedWith(categorias) && categorias_.size() == categorias.size();
    }

    const Movimiento& operator[](qsizetype i) const { return movimientos_[static_cast<size_t>(i)]; }
    const Parte& parte(qint32 i) const { return partes_[static_cast<size_t>(i)]; }
    const QStringList& claves() const { return claves_; }
    // The number of a group id; one that no movement names matches none.
    qint32 grupo(const QString& idGrupo) const { return grupos_.value(idGrupo, kNinguno); }

    static constexpr qint32 kNinguno = -2;

private:
    QList<ErpTransaccion> transacciones_;  // shares the lists' data
    QList<ErpCategoria> categorias_;
    std::vector<Movimiento> movimientos_;
    std::vector<Parte> partes_;
    QStringList claves_;
    QHash<QString, qint32> grupos_;
};
