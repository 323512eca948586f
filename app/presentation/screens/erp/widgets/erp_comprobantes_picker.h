#pragma once
// The strip of receipt photos of a movement: image files chosen on this device,
// kept as their paths (never copied or uploaded). Only absolute paths of local
// files are taken: a network share or a link would send the reader to another host.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QHBoxLayout;

class ErpComprobantesPicker : public QWidget {
    Q_OBJECT
public:
    using Selector = std::function<QCoro::Task<QStringList>()>;

    ErpComprobantesPicker(QStringList comprobantes, std::function<void(QStringList)> onChanged, QWidget* parent = nullptr);

    void setComprobantes(QStringList comprobantes);
    // Replaces the system's file chooser (tests).
    void setSelector(Selector selector) { selector_ = std::move(selector); }

    // The picked paths that are absolute local files, in order.
    static QStringList rutasLocales(const QStringList& elegidas);

    QCoro::Task<> seleccionarFotos();
    void eliminarFoto(int posicion);
    QCoro::Task<> verFotoCompleta(QString ruta);

private:
    void render();

    QStringList comprobantes_;
    std::function<void(QStringList)> onChanged_;
    Selector selector_;
    QHBoxLayout* tira_ = nullptr;
};
