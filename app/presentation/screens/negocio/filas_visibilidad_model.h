#pragma once
// The rows of the consumer-catalogue lists: category headers or tiles and
// product rows, painted by FilaVisibilidadDelegate (never one widget per row).

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct FilaVisibilidad {
    enum class Tipo { categoria, producto };
    Tipo tipo = Tipo::producto;
    QString id;                          // category id ("__sin_categoria__" for the group) or product id
    QString nombre;
    bool publicado = true;
    int conteo = 0;                      // a category's products
    bool sinCategoria = false;           // the group without switch nor hours
    bool atenuada = false;               // a product of a hidden category
    bool expandida = false;              // a phone category card that shows its products
    bool seleccionada = false;           // the wide layout's chosen tile
    bool ultimaDeGrupo = false;          // the last product row under a phone card

    bool operator==(const FilaVisibilidad&) const = default;
};

class FilasVisibilidadModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr const char* kSinCategoria = "__sin_categoria__";

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces the rows; rows equal to the held ones at the same place are only repainted when changed.
    void setFilas(QList<FilaVisibilidad> filas);
    const QList<FilaVisibilidad>& filas() const { return filas_; }
    const FilaVisibilidad* fila(int row) const;
    // The row of the record with this id and kind, or -1.
    int buscar(FilaVisibilidad::Tipo tipo, const QString& id) const;

private:
    QList<FilaVisibilidad> filas_;
};
