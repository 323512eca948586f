#pragma once
// The kiosk's sheet of every menu category as a card; a tap closes it and
// names the category chosen.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/categoria.h"

class AutoservicioCategoriasSheet : public QWidget {
    Q_OBJECT
public:
    // The chosen category id; none when the sheet was closed otherwise.
    static QCoro::Task<std::optional<QString>> show(QWidget* context, QList<Categoria> categorias);

    AutoservicioCategoriasSheet(const QList<Categoria>& categorias, int ancho, QWidget* parent = nullptr);
    std::optional<QString> elegida() const { return elegida_; }
    using QWidget::show;

signals:
    void elegir();

private:
    std::optional<QString> elegida_;
};
