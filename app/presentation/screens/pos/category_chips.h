#pragma once
// The chip row above the wide product column: "Categorías" (opens the
// picker), "Favoritos", and a scrolling row with "Todo" and one chip per
// category; the active chip is kept in view.

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/entities/categoria.h"

class CatalogoProvider;
class PosScrollController;
class QAbstractButton;
class QHBoxLayout;
class QScrollArea;

class CategoryChips : public QWidget {
    Q_OBJECT
public:
    struct ChipData {
        QString key;
        QString label;
        QString icon;
    };
    using OnSelected = std::function<void(const QString& key)>;

    CategoryChips(CatalogoProvider& catalogo, OnSelected onSelected, PosScrollController* scrollSync = nullptr,
                  QWidget* parent = nullptr);

    void setCategorias(const QList<Categoria>& categorias);
    void setActiveKey(const std::optional<QString>& key);
    const std::optional<QString>& activeKey() const { return activeKey_; }

    // "Todo" then the categories by lower-cased name.
    static QList<ChipData> chips(const QList<Categoria>& categorias);
    QAbstractButton* chip(const QString& key) const { return chips_.value(key); }
    QScrollArea* row() const { return row_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void restyle();
    void scrollToActiveChip();

    CatalogoProvider& catalogo_;
    OnSelected onSelected_;
    QPointer<PosScrollController> scrollSync_;
    QList<Categoria> categorias_;
    std::optional<QString> activeKey_;
    QAbstractButton* favoritos_;
    QScrollArea* row_;
    QWidget* rowContent_;
    QHBoxLayout* rowLayout_;
    QHash<QString, QAbstractButton*> chips_;
};
