/*
 * Builds a small form with one text field and writes the edited name to the provider under the
 * index given at construction. Nothing reaches the provider while the user types; closing the
 * dialog by any way other than guardar() leaves the menu as it was.
 */
#include "presentation/screens/auth/dialogo_editar_categoria_menu.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/screens/auth/auth_widgets.h"

DialogoEditarCategoriaMenu::DialogoEditarCategoriaMenu(MenuOnboardingProvider& menu, int categoria,
                                                       const QString& nombre, QWidget* parent)
    : QDialog(parent), menu_(menu), categoria_(categoria) {
    setObjectName(QStringLiteral("dialogoEditarCategoriaMenu"));
    setWindowTitle(QStringLiteral("Editar Categoría"));
    setMaximumWidth(480);
    setMinimumWidth(320);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* titulo = new QLabel(QStringLiteral("Editar Categoría"), this);
    titulo->setProperty("role", QStringLiteral("title"));
    v->addWidget(titulo);
    auto* etiqueta = new QLabel(QStringLiteral("Nombre de la Categoría"), this);
    etiqueta->setProperty("role", QStringLiteral("muted"));
    v->addWidget(etiqueta);
    nombre_ = new QLineEdit(nombre, this);
    nombre_->setObjectName(QStringLiteral("campoNombreCategoria"));
    v->addWidget(nombre_);
    auto* guardarBtn = AuthWidgets::filaCancelarGuardar(this, v);
    connect(guardarBtn, &QPushButton::clicked, this, &DialogoEditarCategoriaMenu::guardar);
    // Enter in the field takes the same path as the button, so both pass the blank check.
    connect(nombre_, &QLineEdit::returnPressed, this, &DialogoEditarCategoriaMenu::guardar);
}

// "  Bebidas " is stored as "Bebidas", while "   " trims to nothing and returns early. The
// provider is updated before accept(), so a caller that sees the dialog accepted finds the new
// name already in place.
void DialogoEditarCategoriaMenu::guardar() {
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) return;
    menu_.actualizarCategoriaNombre(categoria_, nombre);
    accept();
}
