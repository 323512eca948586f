#pragma once
// Icon tiles of a choice, as many to a row as the width holds, each named
// "icono_<clave>" with its key as tooltip; the chosen one filled, its glyph white.
// A tap hands its key back.
//
//   new UiSelectorIconos({{u"tag"_s, AppGlyphs::tag()}, …}, elegido, [this](QString k) { elegir(k); }, this);

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

class UiSelectorIconos : public QWidget {
    Q_OBJECT
public:
    // (key, glyph) pairs in their order.
    UiSelectorIconos(const QList<std::pair<QString, QString>>& iconos, const QString& elegido,
                     std::function<void(QString)> elegir, QWidget* parent = nullptr);
};
