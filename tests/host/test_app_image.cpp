// Records the entry point's arguments on the application object.
#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include "engine/engine_context.h"

// C linkage and default visibility keep the entry point findable by its plain name in the shared
// library.
extern "C" __attribute__((visibility("default"))) int cobalu_main(EngineContext* context) {
    QVariantList args;
    for (const QByteArray& a : context->arguments) args.append(a);
    // Set even without arguments: an empty list is still a valid property, so a waiting test sees
    // that the image ran.
    QCoreApplication::instance()->setProperty("testImageArgs", args);
    auto* label = new QLabel(QStringLiteral("imagen de prueba"), context->view);
    context->view->layout()->addWidget(label);
    return 0;
}
