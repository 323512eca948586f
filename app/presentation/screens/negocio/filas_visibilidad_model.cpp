/*
 * Keeps the catalogue rows as one flat list and tells the view the least that changed. Views get
 * just the name as text through data(); fila() hands out the whole record as a pointer into
 * filas_, not to be kept past the next setFilas.
 */
#include "presentation/screens/negocio/filas_visibilidad_model.h"

int FilasVisibilidadModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(filas_.size());
}

QVariant FilasVisibilidadModel::data(const QModelIndex& index, int role) const {
    const FilaVisibilidad* f = fila(index.row());
    if (!f) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return f->nombre;
    return {};
}

const FilaVisibilidad* FilasVisibilidadModel::fila(int row) const {
    return row >= 0 && row < filas_.size() ? &filas_[row] : nullptr;
}

int FilasVisibilidadModel::buscar(FilaVisibilidad::Tipo tipo, const QString& id) const {
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_[i].tipo == tipo && filas_[i].id == id) return i;
    return -1;
}

void FilasVisibilidadModel::setFilas(QList<FilaVisibilidad> filas) {
    // Same shape: repaint only what changed (a switch flips one row, not the list).
    bool mismaForma = filas.size() == filas_.size();
    // Kind and id, in order, make the shape: [A, B] becoming [B, A] resets the model, while a
    // flipped publicado on B signals row 1 alone.
    for (int i = 0; mismaForma && i < filas.size(); ++i)
        mismaForma = filas[i].tipo == filas_[i].tipo && filas[i].id == filas_[i].id;
    if (!mismaForma) {
        beginResetModel();
        filas_ = std::move(filas);
        endResetModel();
        return;
    }
    for (int i = 0; i < filas.size(); ++i) {
        // Compares all fields, so an unchanged row sends no signal.
        if (filas[i] == filas_[i]) continue;
        filas_[i] = filas[i];
        emit dataChanged(index(i), index(i));
    }
}
